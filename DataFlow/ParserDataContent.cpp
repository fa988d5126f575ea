// Body converters of the content, place, roaming and activity answers.
#include "DataFlow/ParserDataCodes.h"
#include "DataFlow/ParserDataFields.h"
#include "interface/iface.h"

namespace dataflow::converters {

namespace {

using fields::listOf;
using fields::put;
using fields::putAllocated;

// The same unchecked view of the record as in the other converter file: Answer has to be the type
// that the business code delivers, and the reference is good only as long as the caller's record
// exists.
template <class Answer>
const Answer& answerAs(const AnswerHeader* a) {
    return *reinterpret_cast<const Answer*>(a);
}

// Every "," of a valid text replaced by a line break; the key is left out otherwise.
template <std::size_t N>
void putLines(Dictionary& d, std::string key, const char (&field)[N]) {
    // Works on a copy of the field, so the record itself is not changed.
    auto text = fields::acceptedText(field);
    if (!text) return;
    // One character replaces one character, so the length stays the same: "A,B" becomes two lines,
    // and "A,,B" has an empty line between them. Only the ASCII comma is matched; a full-width
    // Chinese comma stays in the text.
    for (char& ch : *text) {
        if (ch == ',') ch = '\n';
    }
    d.set(std::move(key), std::move(*text));
}

// One row shape for the three lists of contentSearch. The key "SeachType" is spelled this way for
// its readers, so it has to change on both sides or not at all.
void contentItem(const ContentSearchItem& i, Dictionary& e) {
    put(e, "Product_id", i.PRODUCT_ID);
    put(e, "Title", i.PRODUCT_NAME);
    put(e, "SeachType", i.SECH_TYPE);
}

}  // namespace

void contentSearch(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = answerAs<ContentSearchAnswer>(a);
    // The total is the server's own figure. It is not computed from the three lists below, nor
    // compared with the number of their rows.
    put(d, "TotalCount", r.TOTAL_COUNT);
    d.set("businessList", listOf(r.businessList, contentItem));
    d.set("movableList", listOf(r.movableList, contentItem));
    d.set("announcementList", listOf(r.announcementList, contentItem));
}

// AdURL and IMGUrl are easy to mix up: IMGUrl comes from ADD_URL, the picture, while AdURL comes
// from VISIT_URL and belongs with AdVisitType.
void adverts(const AnswerHeader* a, int, Dictionary& d) {
    d.set("ADList",
          listOf(answerAs<AdvertsAnswer>(a).ADDLIST, [](const AdvertItem& i, Dictionary& e) {
              put(e, "AdCode", i.ADD_CODE);
              put(e, "IMGUrl", i.ADD_URL);
              put(e, "AdType", i.ADD_TYPE);
              put(e, "AdName", i.ADD_NAME);
              put(e, "AdVisitType", i.VISIT_TYPE);
              put(e, "AdURL", i.VISIT_URL);
          }));
}

void provinceEntries(const AnswerHeader* a, int, Dictionary& d) {
    d.set("ProvinceList",
          listOf(answerAs<ProvinceEntriesAnswer>(a).PROVLIST,
                 [](const ProvinceEntryItem& p, Dictionary& e) {
                     put(e, "ProCode", p.PROCODE);
                     // Each code becomes a dictionary with the single key BusCode, not a bare
                     // string, so a reader has to go through that key to get at it.
                     e.set("CodeList", listOf(p.DIVLIST, [](const BizCodeItem& b, Dictionary& c) {
                               put(c, "BusCode", b.BIZ_CODE);
                           }));
                 }));
}

void shareInfo(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = answerAs<ShareInfoAnswer>(a);
    put(d, "ShareDesc", r.SHARE_DESC);
    put(d, "PicUrl", r.PIC_PATH);
    put(d, "ShareUrl", r.SHARE_URL);
}

// Here as in the other paged answers TotalCount stands beside the list, at the top level, and is
// not repeated in the rows.
void specialZone(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = answerAs<SpecialZoneAnswer>(a);
    put(d, "TotalCount", r.TOTAL_COUNT);
    d.set("List", listOf(r.DIVLIST, [](const SpecialZoneItem& i, Dictionary& e) {
              put(e, "Name", i.BNAME);
              put(e, "ImgUrl", i.IPATH);
              put(e, "WapUrl", i.ADURL);
              put(e, "LDWay", i.LDWAY);
              put(e, "PackId", i.PCKID);
              put(e, "PackName", i.PCKNM);
              put(e, "APPId", i.APPID);
              put(e, "BCode", i.BCODE);
          }));
}

void hotspotSearch(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = answerAs<HotspotSearchAnswer>(a);
    put(d, "TotalCount", r.TOTAL_COUNT);
    put(d, "ProvinceId", r.PROVINCE_ID);
    // CityId is filled from CITY_CODE here, but from CITY_ID in hallSearch; the dictionary key is
    // the same for both searches.
    put(d, "CityId", r.CITY_CODE);
    d.set("PositionList", listOf(r.WLANLIST, [](const HotspotItem& i, Dictionary& e) {
              put(e, "Name", i.NAME);
              put(e, "AddType", i.ADD_TYPE);
              put(e, "AreaName", i.AREA_NAME);
              put(e, "Address", i.ADDRESS);
              put(e, "Latitude", i.LATITUDE);
              put(e, "Longitude", i.LONGITUDE);
              put(e, "SSID", i.SSID);
              put(e, "Dist", i.DIST);
          }));
}

void servicePoints(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = answerAs<ServicePointsAnswer>(a);
    put(d, "TotalCount", r.TOTAL_COUNT);
    d.set("List", listOf(r.SVCLIST, [](const ServicePointItem& i, Dictionary& e) {
              put(e, "ID", i.ID);
              put(e, "Name", i.NAME);
              put(e, "Address", i.ADDR);
              put(e, "HotTel", i.HOTL);
          }));
}

// The keys are Chinese labels for the outlet's name, opening hours, address, kind, accepted brands
// and service hotlines. They are lookup keys as well as readable text, so rewording one changes
// what a reader has to ask for.
void placeDetail(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = answerAs<PlaceDetailAnswer>(a);
    put(d, "网点名称", r.NAME);
    put(d, "营业时间", r.TIME);
    put(d, "详细地址", r.ADDR);
    // "0" gives the word for a repair centre. Any other text, an empty one included, gives the
    // word for a device reception point, so this key is set for every answer.
    d.set("网点性质", fields::fixedText(r.SCTY) == "0" ? "维修中心" : "接机点");
    // Brands and hotlines come as one comma-separated text each; putLines puts every entry on a
    // line of its own. If the text is not valid, the label is missing from the dictionary, unlike
    // the kind above.
    putLines(d, "受理品牌", r.BDNM);
    putLines(d, "服务热线", r.HOTL);
}

void cityNumbers(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = answerAs<CityNumbersAnswer>(a);
    put(d, "TotalCount", r.TOTAL_COUNT);
    d.set("List", listOf(r.TELLIST, [](const CityNumberItem& i, Dictionary& e) {
              put(e, "PhoneNumber", i.TELNO);
              put(e, "PhoneInfo", i.TELDESC);
          }));
}

void numberOwner(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = answerAs<NumberOwnerAnswer>(a);
    // The keys end in "Code", but the values are taken from the fields PROVNM and CITYNM as they
    // come; no lookup from one to the other takes place here.
    put(d, "ProvCode", r.PROVNM);
    put(d, "CityCode", r.CITYNM);
}

// Uses the RoamList key and three row keys of roamingCountries, so rows from either answer can be
// read alike as long as ContinentCode and FlagName are not needed.
void roamingSearch(const AnswerHeader* a, int, Dictionary& d) {
    d.set("RoamList", listOf(answerAs<RoamingCountrySearchAnswer>(a).CNLIST,
                             [](const RoamingCountryMatchItem& i, Dictionary& e) {
                                 put(e, "NationalID", i.CNID);
                                 put(e, "NationalEName", i.CNENM);
                                 put(e, "NationalCName", i.CNCNM);
                             }));
}

void roamingCountries(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = answerAs<RoamingCountriesAnswer>(a);
    // The picture path is stored once for the whole answer, while each country row carries only
    // its own FlagName.
    put(d, "NationalFlagPicPath", r.NTUR);
    d.set("RoamList", listOf(r.CNLIST, [](const RoamingCountryItem& i, Dictionary& e) {
              put(e, "NationalID", i.CNID);
              put(e, "NationalEName", i.CNENM);
              put(e, "NationalCName", i.CNCNM);
              put(e, "ContinentCode", i.CNCT);
              put(e, "FlagName", i.NTNM);
          }));
}

void roamingDestinations(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = answerAs<RoamingDestinationsAnswer>(a);
    put(d, "TotalCount", r.TOTAL_COUNT);
    put(d, "remindInfo", r.HEAD);
    d.set("RoamHotList", listOf(r.ROMLIST, [](const DestinationItem& i, Dictionary& e) {
              put(e, "CountryName", i.CNCNM);
              // Each destination holds its own list of charges as pairs of type and description,
              // so the number of charge lines may differ from one country to the next.
              e.set("typeList", listOf(i.CNLIST, [](const DestinationChargeItem& c, Dictionary& f) {
                        put(f, "type", c.YNM);
                        put(f, "description", c.CNFEE);
                    }));
          }));
}

void lotteryState(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = answerAs<LotteryStateAnswer>(a);
    put(d, "ProdId", r.PROD_ID);
    put(d, "StatFlag", r.STAT_FLAG);
    put(d, "StatDesc", r.STAT_DESC);
    // The description goes through putAllocated while the fields above go through `put`; the
    // helper has to match how the record stores the text, so check the field's declaration before
    // changing either.
    putAllocated(d, "ActiveDesc", r.ACTIVE_DESC);
}

void lotteryDraw(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = answerAs<LotteryDrawAnswer>(a);
    put(d, "ActiveId", r.ACTIVE_ID);
    put(d, "Flag", r.ERNIE_FLAG);
    put(d, "PrizeId", r.PRIZE_ID);
    // The key "Active" holds the prize name, not an activity; the activity's id is under ActiveId.
    put(d, "Active", r.PRIZE_NAME);
    putAllocated(d, "ResultDesc", r.ERNIE_DESC);
}

void activityPrize(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = answerAs<ActivityPrizeAnswer>(a);
    put(d, "ActiveId", r.ACTIVE_ID);
    put(d, "PrizeId", r.PRIZE_ID);
    put(d, "ActiveFlag", r.ACTIVE_FLAG);
    // Two separate texts: PrizeDesc is about the prize and ResultDesc about the outcome.
    // activityJoin and lotteryDraw also use ResultDesc, so that key can be read the same way after
    // each of these answers.
    putAllocated(d, "PrizeDesc", r.PRIZE_DESC);
    putAllocated(d, "ResultDesc", r.RESULT_DESC);
}

void activityJoin(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = answerAs<ActivityJoinAnswer>(a);
    put(d, "ActiveFlag", r.ACTIVE_FLAG);
    put(d, "ResultType", r.RESULT_TYPE);
    putAllocated(d, "ResultDesc", r.RESULT_DESC);
}

void prizes(const AnswerHeader* a, int, Dictionary& d) {
    d.set("dataArray",
          listOf(answerAs<PrizeListAnswer>(a).PRZLIST, [](const PrizeItem& i, Dictionary& e) {
              put(e, "ProId", i.PROD_ID);
              put(e, "ActiveId", i.ACTIVE_ID);
              // Written to the row `e`, not to the outer dictionary, so each prize keeps its own
              // description.
              putAllocated(e, "ResultDesc", i.RESULT_DESC);
          }));
}

}  // namespace dataflow::converters

namespace dataflow::converters {

namespace {

// A roaming charge: "0" is free, "-1" not opened, any other text as it stands.
template <std::size_t N>
void putCharge(Dictionary& d, std::string key, const char (&field)[N]) {
    // The comparison is on the exact text, not on a number: "0" becomes the word for free and "-1"
    // the word for not opened, while "0.00" or "0.99" matches neither and is kept as sent.
    const auto text = fields::fixedText(field);
    if (text == "0") {
        d.set(std::move(key), "免费");
    } else if (text == "-1") {
        d.set(std::move(key), "未开通");
    } else {
        // Hands over the field itself rather than `text`, so an ordinary charge passes through the
        // same `put` as the uncharged fields of the row.
        put(d, std::move(key), field);
    }
}

}  // namespace

// Unlike productList, this answer has its total under TotalPdct and brings an update flag. Both
// call their list BusinessList, but only ProductId, ProductName, ProductTag and ProductImgUrl
// occur in the rows of both.
void catalogue(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = answerAs<CatalogueAnswer>(a).body;
    put(d, "TotalPdct", r.TOTAL_PDCT);
    put(d, "updateflag", r.UPDATE_FLAG);
    d.set("BusinessList", listOf(r.products, [](const CatalogueItem& i, Dictionary& e) {
              put(e, "ProductId", i.PRODUCT_ID);
              put(e, "ProductName", i.PRODUCT_NAME);
              put(e, "ProductTag", i.PRODUCT_TAG);
              put(e, "ProductType", i.PRODUCT_TYPE);
              put(e, "ProductImgUrl", i.PRODUCT_IMG_URL);
              put(e, "Productsecnm", i.PRODUCT_SECNM);
          }));
}

void productList(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = answerAs<ProductListAnswer>(a).body;
    put(d, "InfolistFlag", r.INFOLIST_FLG);
    put(d, "TotalCount", r.TOTAL_COUNT);
    d.set("BusinessList", listOf(r.products, [](const ProductItem& i, Dictionary& e) {
              put(e, "ProductId", i.PRODUCT_ID);
              put(e, "ProductName", i.PRODUCT_NAME);
              put(e, "ProductTag", i.PRODUCT_TAG);
              put(e, "ProductFlag", i.PRODUCT_FLAG);
              put(e, "OnlineDate", i.ONLINE_DATE);
              put(e, "ProductImgUrl", i.PRODUCT_IMGURL);
          }));
}

void productDetail(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = answerAs<ProductDetailAnswer>(a).body;
    put(d, "ProductId", r.PRODUCT_ID);
    // The content is a pointer and may be null. Storing an empty text in that case keeps the key
    // present, so a reader gets "" instead of a missing entry.
    if (r.PRODUCT_CONTENT != nullptr) {
        putAllocated(d, "ProductContent", r.PRODUCT_CONTENT);
    } else {
        d.set("ProductContent", "");
    }
    put(d, "ProductImgName", r.PRODUCT_IMGNAME);
    put(d, "UrlAddress", r.URL_ADDRESS);
}

void businessDetail(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = answerAs<BusinessDetailAnswer>(a).body;
    put(d, "ProductId", r.PCTID);
    // Same rule as in productDetail: a null content becomes an empty text under the same
    // ProductContent key. The picture key differs, being ProductPicUrl here and ProductImgName
    // there.
    if (r.PCTCT != nullptr) {
        putAllocated(d, "ProductContent", r.PCTCT);
    } else {
        d.set("ProductContent", "");
    }
    put(d, "ProductPicUrl", r.PCTNE);
    put(d, "EffctMode", r.ECTME);
    put(d, "PriceInfo", r.PCEIF);
}

void smsCommands(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = answerAs<SmsCommandListAnswer>(a).body;
    put(d, "TotalCount", r.TOTAL_COUNT);
    d.set("InstructionList", listOf(r.commands, [](const SmsCommandItem& i, Dictionary& e) {
              put(e, "ProductId", i.PRODUCT_ID);
              put(e, "SMSCMD", i.SMS_CMD);
          }));
}

void appList(const AnswerHeader* a, int, Dictionary& d) {
    d.set("List", listOf(answerAs<AppListAnswer>(a).body.apps, [](const AppItem& i, Dictionary& e) {
              // Keys and fields are not named alike here: BusName comes from APP_ID, PackageName
              // from APP_NAME, and the download address is stored as "Uil". Readers depend on
              // these exact pairs.
              put(e, "BusName", i.APP_ID);
              put(e, "PackageName", i.APP_NAME);
              putAllocated(e, "Uil", i.DOWN_URL);
          }));
}

void searchKeys(const AnswerHeader* a, int, Dictionary& d) {
    d.set("ItemList",
          listOf(answerAs<SearchKeysAnswer>(a).body.keys,
                 [](const SearchKeyItem& i, Dictionary& e) { put(e, "KeyWord", i.KEY_NAME); }));
}

// Has four of the six row keys of `adverts` under the same ADList key; AdVisitType and AdURL are
// absent, so code that reads both answers must cope without them.
void advertVersions(const AnswerHeader* a, int, Dictionary& d) {
    d.set("ADList", listOf(answerAs<AdvertVersionsAnswer>(a).body.adverts,
                           [](const AdvertVersionItem& i, Dictionary& e) {
                               put(e, "AdCode", i.CODE);
                               put(e, "AdType", i.ADD_TYPE);
                               put(e, "IMGUrl", i.ADD_IMG_URL);
                               put(e, "AdName", i.ADD_NAME);
                           }));
}

// The rows leave out coordinates; a reader that needs them has to use nearbyPoints or hallDetail,
// which both supply Latitude and Longitude.
void hallSearch(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = answerAs<HallSearchAnswer>(a).body;
    put(d, "TotalCount", r.TOTAL_COUNT);
    put(d, "ProvinceId", r.PROVINCE_ID);
    put(d, "CityId", r.CITY_ID);
    d.set("PositionList", listOf(r.halls, [](const HallItem& i, Dictionary& e) {
              put(e, "ID", i.ID);
              put(e, "Name", i.NAME);
              put(e, "Address", i.ADDRESS);
              put(e, "Dist", i.DIST);
          }));
}

void nearbyPoints(const AnswerHeader* a, int, Dictionary& d) {
    d.set("HallWLanPosNearList", listOf(answerAs<NearbyPointsAnswer>(a).body.points,
                                        [](const NearbyPointItem& i, Dictionary& e) {
                                            put(e, "ID", i.ID);
                                            put(e, "Name", i.NAME);
                                            put(e, "Address", i.ADDRESS);
                                            put(e, "Latitude", i.LATITUDE);
                                            put(e, "Longitude", i.LONGITUDE);
                                        }));
}

// The id is stored as PosId here and in hotspotDetail, but as ID in the rows of hallSearch and
// nearbyPoints, so matching a detail to its row means comparing two different keys.
void hallDetail(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = answerAs<HallDetailAnswer>(a).body;
    put(d, "PosId", r.ID);
    put(d, "HallTime", r.HALL_TIME);
    put(d, "HallTel", r.HALL_TEL);
    put(d, "HallType", r.HALL_TYPE);
    put(d, "Latitude", r.LATITUDE);
    put(d, "Longitude", r.LONGITUDE);
}

void hotspotDetail(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = answerAs<HotspotDetailAnswer>(a).body;
    put(d, "PosId", r.ID);
    put(d, "AreaName", r.AREA_NAME);
    put(d, "APCount", r.AP_COUNT);
    put(d, "AddType", r.ADD_TYPE);
    put(d, "Latitude", r.LATITUDE);
    put(d, "Longitude", r.LONGITUDE);
    // The key is "SsId" here but "SSID" in the rows of hotspotSearch; the two differ in case and
    // are therefore different keys.
    put(d, "SsId", r.SSID);
}

void roamingCharges(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = answerAs<RoamingChargesAnswer>(a).body;
    put(d, "CountryCode", r.CD);
    put(d, "CountryLN", r.ZG);
    put(d, "Departure", r.CF);
    put(d, "AfterArrival", r.DD);
    d.set("RoamList", listOf(r.charges, [](const RoamingChargeItem& i, Dictionary& e) {
              put(e, "SPName", i.YNM);
              // The eight charge fields go through putCharge so that "0" and "-1" reach the reader
              // as words; SPName above is a name and keeps its text. A new charge column needs
              // putCharge too, or it would show the raw code.
              putCharge(e, "CChina", i.DL);
              putCharge(e, "RoamL", i.JT);
              putCharge(e, "CRoam", i.MY);
              putCharge(e, "COther", i.QT);
              putCharge(e, "SSMSC", i.DLS);
              putCharge(e, "SSMSO", i.QTS);
              putCharge(e, "RSMS", i.MYS);
              putCharge(e, "GPRS", i.SJ);
          }));
}

void roamingOperators(const AnswerHeader* a, int, Dictionary& d) {
    d.set("NumSegList", listOf(answerAs<RoamingOperatorsAnswer>(a).body.operators,
                               [](const RoamingOperatorItem& i, Dictionary& e) {
                                   put(e, "OpertorName", i.YNM);
                                   put(e, "GSMFLG", i.GSMFLG);
                                   put(e, "DataRFLG", i.SJFLG);
                               }));
}

// Count is taken from the answer's TOTAL and not from the number of notes converted, so the list
// should be measured by its own length.
void feedbackNotes(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = answerAs<FeedbackNotesAnswer>(a).body;
    put(d, "Count", r.TOTAL);
    d.set("FeedBackHistoryList", listOf(r.notes, [](const FeedbackNoteItem& i, Dictionary& e) {
              put(e, "CLContent", i.CLCNT);
              put(e, "CLTime", i.CLTM);
              put(e, "SVContent", i.SVCNT);
              put(e, "SVTime", i.SVTM);
              put(e, "SVFlagContent", i.SVTL);
              put(e, "URLad", i.URLAD);
          }));
}

// Repeats the four keys of the push rows in the start-up and login answers because LoginPushItem
// is a separate record type; a key renamed in one place has to be renamed in the other.
void loginPush(const AnswerHeader* a, int, Dictionary& d) {
    d.set("LoginPushList", listOf(answerAs<LoginPushAnswer>(a).body.items,
                                  [](const LoginPushItem& i, Dictionary& e) {
                                      put(e, "PushId", i.PUSH_ID);
                                      put(e, "PushInfo", i.PUSH_INFO);
                                      put(e, "PushType", i.PUSH_TYPE);
                                      put(e, "PushFlag", i.PUSH_FLAG);
                                  }));
}

}  // namespace dataflow::converters
