// Packers of the codes that read the calling screen's named properties.
#include "DataFlow/CommonClass.h"
#include "DataFlow/PackageDataCodes.h"
#include "DataFlow/RequestNames.h"
#include "interface/iface.h"
#include "platform/core/DeviceInfo.h"

#include <cstring>

namespace dataflow::packers {

namespace {

// The header's province and city replaced by the screen's (the local header changes too).
void placeHeader(PackContext& c, std::string_view provinceKey, std::string_view cityKey) {
    // The fill comes first because copying an absent or empty text leaves a field untouched, so
    // the session's place would otherwise go out when the screen names none. Callers run this
    // before `copyHeader`, which takes the header as it stands at that moment.
    std::fill(std::begin(c.header.province), std::end(c.header.province), '\0');
    std::fill(std::begin(c.header.city), std::end(c.header.city), '\0');
    copyAtMost(c.header.province, c.text(provinceKey), 9);
    copyAtMost(c.header.city, c.text(cityKey), 9);
}

// The coordinate of the selected place when `isSingleSearch` is 1 ((0, 0) without one), else
// the user's stored position.
CommonClass::Coordinate searchPoint(const PackContext& c) {
    // The place is read only when the flag is exactly 1; any other value falls through to the
    // stored position.
    if (c.property(names::isSingleSearch).asInteger() == 1) {
        const core::Value place = c.property(names::singleDetailAnnotation);
        return {place["latitude"].asReal(), place["longitude"].asReal()};
    }
    return CommonClass::myLocationing();
}

// Serves any record with LATITUDE and LONGITUDE character fields. "%f" writes six decimals, so
// even "-179.999999" has 11 bytes and stays well under the limit of 23.
template <class Record>
void putPosition(Record& r, CommonClass::Coordinate at) {
    copyAtMost(r.LATITUDE, coordinateText(at.latitude), 23);
    copyAtMost(r.LONGITUDE, coordinateText(at.longitude), 23);
}

// With `commonFlag_` -1 the stored position, when there is one, goes with a search by words.
template <class Record>
void putStoredPositionForNearbySearch(const PackContext& c, Record& r) {
    // Only the exact value -1 asks for the position, so callers that reset the flag to 0 must do
    // so after this call.
    if (c.property(names::commonFlag_).asInteger() != -1) return;
    const auto at = CommonClass::myLocationing();
    // Only the pair (0, 0) counts as having no position; a point with just one coordinate at 0 is
    // still sent.
    if (at.latitude != 0 || at.longitude != 0) putPosition(r, at);
}

// The text of a screen property cut to `characters` characters.
std::optional<std::string> cutText(const PackContext& c, std::string_view key, int characters,
                                   bool trim = false) {
    // A property the screen lacks stays nullopt, while an empty text gives "". Trimming comes
    // before the cut so that leading blanks do not use up the character count. The count here is
    // in UTF-16 units, whereas the limit of `copyAtMost` is in bytes: 120 characters of three
    // bytes each pass this cut as 360 bytes, and the copy then keeps the first 40 of them.
    auto text = c.text(key);
    if (!text) return std::nullopt;
    return PackageData::mySubstr(trim ? trimmed(*text) : *text, characters);
}

// The common tail of the lottery and activity requests.
template <class Record>
void putActivityBase(PackContext& c, Record& r) {
    // Fills only the fields that the lottery, prize and join records share; the packers of the
    // latter two add their own afterwards. The limit `sizeof - 1` uses the whole field except its
    // closing NUL.
    c.copyHeader(r.header);
    copyAtMost(r.SCN_TYPE, PackageData::screenClass(), sizeof r.SCN_TYPE - 1);
    copyAtMost(r.CLIENT_VER, CommonClass::getAppVersion(), 19);
    copyAtMost(r.PROD_ID, c.text(names::productId), 20);
}

// Header fields are fixed arrays, so the length search is bounded by N and cannot run past the
// field even if no NUL is found.
template <std::size_t N>
std::string headerText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

}  // namespace

// The typed number is written over the main number in the record's own header, so it must follow
// `copyHeader`, which would otherwise overwrite it. An empty text field copies nothing, and the
// main number then stays (for a guest, an empty field). The local header in `c` is not changed.
RequestRecord packLoginSms(PackContext& c) {
    RequestRecord record = RequestRecord::make<RequestHeader>();
    auto* r = record.as<RequestHeader>();
    // `make` gives a null block when memory runs out. The packers then return the empty record,
    // which a caller can detect through its `operator bool`.
    if (r == nullptr) return record;
    c.copyHeader(*r);
    copyAtMost(r->phoneNumber, c.text(names::userNumbers), 20);
    return record;
}

// Works as `packLoginSms` does, with the number taken from `queryText`: an empty query leaves the
// main number in the header.
RequestRecord packNumberOwner(PackContext& c) {
    RequestRecord record = RequestRecord::make<RequestHeader>();
    auto* r = record.as<RequestHeader>();
    if (r == nullptr) return record;
    c.copyHeader(*r);
    copyAtMost(r->phoneNumber, c.text(names::queryText), 20);
    return record;
}

// The page numbers may be integer properties; `text` turns them into decimal, so page 2 goes out
// as "2". A property the screen lacks leaves its field zero-filled.
RequestRecord packPaged(PackContext& c) {
    RequestRecord record = RequestRecord::make<PagedRequest>();
    auto* r = record.as<PagedRequest>();
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    copyAtMost(r->PAGE, c.text(names::requestPage), 11);
    copyAtMost(r->UNIT, c.text(names::countPerPage), 11);
    return record;
}

// Uses the same record as `packPaged` but other property names: `requestPage_` with its underscore
// is a different key from `requestPage`, and a screen must answer the one its code reads.
RequestRecord packSpecialZone(PackContext& c) {
    RequestRecord record = RequestRecord::make<PagedRequest>();
    auto* r = record.as<PagedRequest>();
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    copyAtMost(r->UNIT, c.text(names::pageCount_), 11);
    copyAtMost(r->PAGE, c.text(names::requestPage_), 11);
    return record;
}

RequestRecord packServicePoints(PackContext& c) {
    RequestRecord record = RequestRecord::make<ServicePointsRequest>();
    auto* r = record.as<ServicePointsRequest>();
    if (r == nullptr) return record;
    // Only the interface code, province and city: no phone and no system type.
    copyAtMost(r->header.interfaceCode, "88", 39);
    // Province and city come from the screen alone. The session's values in the local header are
    // not a fallback here, so a missing code leaves the field empty.
    copyAtMost(r->header.province, c.text(names::ProvCode), 9);
    copyAtMost(r->header.city, c.text(names::CityCode), 9);
    copyAtMost(r->TYPE, c.text(names::Type), 19);
    copyAtMost(r->PAGE, c.text(names::Page), sizeof r->PAGE - 1);
    copyAtMost(r->UNIT, "20", sizeof r->UNIT - 1);
    return record;
}

RequestRecord packPlaceDetail(PackContext& c) {
    RequestRecord record = RequestRecord::make<PlaceDetailRequest>();
    auto* r = record.as<PlaceDetailRequest>();
    if (r == nullptr) return record;
    // Must precede `copyHeader`, or the record would carry the session's province and city instead
    // of the screen's.
    placeHeader(c, names::ProvCode, names::CityCode);
    c.copyHeader(r->header);
    // `listarray` is read by position: entry 0 is the type and entry 1 a dictionary holding "ID".
    // The array is kept in a local because `id` below may refer into it.
    const core::Value list = c.property(names::listarray);
    // Testing for null first keeps the text form of a missing entry out of the request; the field
    // then stays empty.
    if (!list[std::size_t{0}].isNull()) copyAtMost(r->TYPE, list[std::size_t{0}].toString(), 19);
    const core::Value& id = list[std::size_t{1}]["ID"];
    if (!id.isNull()) copyAtMost(r->ID, id.toString(), 11);
    return record;
}

RequestRecord packHotspotSearch(PackContext& c) {
    RequestRecord record = RequestRecord::make<HotspotSearchRequest>();
    auto* r = record.as<HotspotSearchRequest>();
    if (r == nullptr) return record;
    copyAtMost(r->MAP_TYPE, "2", sizeof r->MAP_TYPE - 1);
    placeHeader(c, names::selectProvinceCode, names::selectCityCode);
    c.copyHeader(r->header);
    // The flag chooses the kind of search: 0 or below searches by words, above 0 around a point.
    // With -1 and the key "airport", the record gets the key, unit "20", the screen's page and the
    // stored position, if there is one.
    if (c.property(names::commonFlag_).asInteger() <= 0) {
        // A search by words.
        const auto key = cutText(c, names::keyStr, 120);
        copyAtMost(r->KEY_WORD, key, 120);
        // Without a key the paging fields stay empty, so a search with -1 and no words carries the
        // position but neither UNIT nor PAGE.
        if (key && !key->empty()) {
            copyAtMost(r->UNIT, "20", 11);
            copyAtMost(r->PAGE, c.text(names::requestPage), 11);
        }
        // Has to run before the next line, which resets the flag it reads. The reset makes the
        // position a one-time addition: the next search by words goes without it unless the screen
        // sets -1 again.
        putStoredPositionForNearbySearch(c, *r);
        c.setProperty(names::commonFlag_, 0);
    } else {
        // A search around a point.
        copyAtMost(r->PAGE, "1", 11);
        // The point is written even when it is (0, 0), as "0.000000" twice, unlike the stored
        // position of a search by words, which is then left out.
        putPosition(*r, searchPoint(c));
    }
    return record;
}

RequestRecord packRoamingSearch(PackContext& c) {
    RequestRecord record = RequestRecord::make<RoamingCountrySearchRequest>();
    auto* r = record.as<RoamingCountrySearchRequest>();
    if (r == nullptr) return record;
    const auto key = c.text(names::keyField);
    // Trimmed but not cut by characters: only the limit of 120 bytes applies. A key made of blanks
    // alone becomes "", which copies nothing and leaves KEY empty.
    if (key) copyAtMost(r->KEY, trimmed(*key), 120);
    c.copyHeader(r->header);
    return record;
}

RequestRecord packAdverts(PackContext& c) {
    RequestRecord record = RequestRecord::make<ClientScreenRequest>();
    auto* r = record.as<ClientScreenRequest>();
    if (r == nullptr) return record;
    // Only the province is replaced, and the city remains the session's. Clearing it first means
    // that a screen without `provinceID` sends no province rather than the session's.
    std::fill(std::begin(c.header.province), std::end(c.header.province), '\0');
    copyAtMost(c.header.province, c.text(names::provinceID), 9);
    c.copyHeader(r->header);
    copyAtMost(r->CLIENT_VER, CommonClass::getAppVersion(), 19);
    // The home page's adverts ask by an exact scale of 1 (the other codes by scale below 2).
    copyAtMost(r->SCN_TYPE, PackageData::screenScale() == 1.0 ? "7" : "8", sizeof r->SCN_TYPE - 1);
    return record;
}

RequestRecord packLottery(PackContext& c) {
    RequestRecord record = RequestRecord::make<LotteryRequest>();
    // If memory runs out the block is skipped and the empty record returned, as in the other
    // packers.
    if (auto* r = record.as<LotteryRequest>()) putActivityBase(c, *r);
    return record;
}

RequestRecord packActivityPrize(PackContext& c) {
    RequestRecord record = RequestRecord::make<ActivityPrizeRequest>();
    auto* r = record.as<ActivityPrizeRequest>();
    if (r == nullptr) return record;
    // Shared fields first, then the activity's own. PROD_ID in the shared part comes from
    // `productId`, while ACTIVE_ID below comes from `activityId`.
    putActivityBase(c, *r);
    copyAtMost(r->ACTIVE_ID, c.text(names::activityId), 20);
    return record;
}

RequestRecord packActivityJoin(PackContext& c) {
    RequestRecord record = RequestRecord::make<ActivityJoinRequest>();
    auto* r = record.as<ActivityJoinRequest>();
    if (r == nullptr) return record;
    // Extends the same base as `packActivityPrize` with four screen texts; each one the screen
    // leaves out stays an empty field.
    putActivityBase(c, *r);
    copyAtMost(r->ACTIVE_ID, c.text(names::activityId), 20);
    copyAtMost(r->ACTIVE_FLAG, c.text(names::flag), 9);
    copyAtMost(r->PRESENT_NO, c.text(names::friendTel), 20);
    copyAtMost(r->PRIZE_ID, c.text(names::prizeId), 11);
    return record;
}

RequestRecord packContentSearch(PackContext& c) {
    RequestRecord record = RequestRecord::make<ContentSearchRequest>();
    auto* r = record.as<ContentSearchRequest>();
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    // City and province travel twice, in the header with at most 9 bytes and here with at most 29,
    // both read from the same session keys.
    copyAtMost(r->LOC_CITY, sessionText("LocCity"), 29);
    copyAtMost(r->LOC_PROVINCE, sessionText("LocProvince"), 29);
    // The only search text that is both trimmed and cut by characters; the key searches for halls
    // and hotspots keep their blanks.
    copyAtMost(r->KEY_NAME, cutText(c, names::inputFild, 120, true), 120);
    copyAtMost(r->CUR_PAGE, c.text(names::searchPage), 5);
    copyAtMost(r->SECH_TYPE, c.text(names::searchType_), 7);
    return record;
}

RequestRecord packBillDetailAccess(PackContext& c) {
    RequestRecord record = RequestRecord::make<BillDetailAccessRequest>();
    auto* r = record.as<BillDetailAccessRequest>();
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    copyAtMost(r->PS, c.text(names::passWord), 9);
    copyAtMost(r->SCRTCD, c.text(names::codeValue), 9);
    copyAtMost(r->EB, "0", 9);
    // Names the interface code that `packBillDetail` writes into its header, while this request's
    // own header carries the code it was asked for.
    copyAtMost(r->BIZ_CODE, "63", 39);
    return record;
}

RequestRecord packBillDetail(PackContext& c) {
    RequestRecord record = RequestRecord::make<BillDetailRequest>();
    auto* r = record.as<BillDetailRequest>();
    if (r == nullptr) return record;
    // All seven kinds go out as "63"; the entry function tells them apart. No system type and
    // no city.
    copyAtMost(r->header.interfaceCode, "63", 39);
    // The header is filled field by field instead of with `copyHeader`, which would bring the
    // system type, the city and the original code (such as "6301") along.
    copyAtMost(r->header.phoneNumber, headerText(c.header.phoneNumber), 20);
    copyAtMost(r->header.province, headerText(c.header.province), 9);
    copyAtMost(r->TYP, c.text(names::_codestring), 19);
    // The month is entry 1 of `littview`; when it is null, MTH stays empty.
    const core::Value month = c.property(names::littview)[std::size_t{1}];
    if (!month.isNull()) copyAtMost(r->MTH, month.toString(), 9);
    return record;
}

}  // namespace dataflow::packers

namespace dataflow::packers {

RequestRecord packHallSearch(PackContext& c) {
    RequestRecord record = RequestRecord::make<HallSearchRequest>();
    auto* r = record.as<HallSearchRequest>();
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    copyAtMost(r->KEY_WORD, cutText(c, names::keyStr, 120), 120);
    copyAtMost(r->PAGE, c.text(names::requestPage), 5);
    // The chosen place goes into fields of its own, so the header keeps the session's province and
    // city, unlike in `packHotspotSearch`.
    copyAtMost(r->PROVINCE_ID, c.text(names::selectProvinceCode), 9);
    copyAtMost(r->CITY_ID, c.text(names::selectCityCode), 9);
    // Reads `commonFlag_` and so must come before the reset on the next line. The reset runs
    // whatever the flag was, so each -1 serves one search.
    putStoredPositionForNearbySearch(c, *r);
    c.setProperty(names::commonFlag_, 0);
    return record;
}

RequestRecord packNearbyPoints(PackContext& c) {
    RequestRecord record = RequestRecord::make<NearbyPointsRequest>();
    auto* r = record.as<NearbyPointsRequest>();
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    // Only a `bussCode` of 5 gives "0"; every other value gives "1".
    copyAtMost(r->FLAG, c.property(names::bussCode).asInteger() == 5 ? "0" : "1", 9);
    putPosition(*r, searchPoint(c));
    copyAtMost(r->MAP_TYPE, "2", sizeof r->MAP_TYPE - 1);
    return record;
}

RequestRecord packFeedback(PackContext& c) {
    RequestRecord record = RequestRecord::make<FeedbackSubmitRequest>();
    auto* r = record.as<FeedbackSubmitRequest>();
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    copyAtMost(r->CLENT_VERSION, CommonClass::getAppVersion(), 32);
    // The content is limited twice, to 839 characters and then to 839 bytes, so text in multi-byte
    // characters ends earlier than the character count suggests.
    copyAtMost(r->CONTENT, cutText(c, names::serviceInfo_, 839), 839);
    copyAtMost(r->MESSTYPE, c.text(names::selectedType), 39);
    copyAtMost(r->MBTYPE, "2", sizeof r->MBTYPE - 1);
    copyAtMost(r->SCORE, c.text(names::selecteRate), 3);
    copyAtMost(r->MBOSVESRION, core::DeviceInfo::systemVersion(), 50);
    copyAtMost(r->MBTP_INFO, CommonClass::doDevicePlatform(), 21);
    // The contact number typed on the screen goes in place of the main number.
    copyAtMost(r->header.phoneNumber, c.text(names::numTextField), 20);
    // BRAND_NO is filled only for a signed-in user; a guest's record leaves it empty next to STAT
    // "0".
    if (CommonClass::isGuest()) {
        copyAtMost(r->STAT, "0", 9);
    } else {
        copyAtMost(r->STAT, "1", 9);
        copyAtMost(r->BRAND_NO, sessionText("mealCode"), 9);
    }
    // Only the first entry of `pictureArray` is sent; further pictures are ignored, and an empty
    // first entry leaves URLAD empty.
    const core::Value pictures = c.property(names::pictureArray);
    if (!pictures[std::size_t{0}].isNull()) {
        copyAtMost(r->URLAD, pictures[std::size_t{0}].toString(), 257);
    }
    return record;
}

RequestRecord packCatalogue(PackContext& c) {
    RequestRecord record = RequestRecord::make<CatalogueRequest>();
    auto* r = record.as<CatalogueRequest>();
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    copyAtMost(r->LOC_CITY, sessionText("LocCity"), 39);
    copyAtMost(r->LOC_PROVINCE, sessionText("LocProvince"), 39);
    // `bussinessDirCode_` fills PRODUCT_ID here and in `packProductDetail`, so a screen that sends
    // codes of both groups must set it to suit the request at hand.
    copyAtMost(r->PRODUCT_ID, c.text(names::bussinessDirCode_), 39);
    copyAtMost(r->CUR_PAGE, c.text(names::currPage_), 5);
    return record;
}

RequestRecord packNews(PackContext& c) {
    RequestRecord record = RequestRecord::make<ProductListRequest>();
    auto* r = record.as<ProductListRequest>();
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    // A guest's record has the fixed province "9999" and no city. The header is copied before this
    // choice and still carries the session's place.
    if (CommonClass::isGuest()) {
        copyAtMost(r->LOC_PROVINCE, "9999", 39);
    } else {
        copyAtMost(r->LOC_CITY, sessionText("LocCity"), 39);
        copyAtMost(r->LOC_PROVINCE, sessionText("LocProvince"), 39);
    }
    copyAtMost(r->PAGE, c.text(names::currPage_), 5);
    return record;
}

RequestRecord packPreferential(PackContext& c) {
    RequestRecord record = RequestRecord::make<ProductListRequest>();
    auto* r = record.as<ProductListRequest>();
    if (r == nullptr) return record;
    copyAtMost(r->LOC_CITY, sessionText("LocCity"), 39);
    copyAtMost(r->LOC_PROVINCE, sessionText("LocProvince"), 39);
    // The only codes whose header carries the screen's cache-only flag.
    copyAtMost(c.header.cacheOnly, std::to_string(c.property(names::cusionFlag_).asInteger()), 9);
    // Comes after the cache flag is set, because the record receives a copy of the local header
    // and later changes to `c.header` would not reach it.
    c.copyHeader(r->header);
    copyAtMost(r->PAGE, c.text(names::currPage_), 5);
    return record;
}

RequestRecord packProductDetail(PackContext& c) {
    RequestRecord record = RequestRecord::make<ProductDetailRequest>();
    auto* r = record.as<ProductDetailRequest>();
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    copyAtMost(r->PRODUCT_ID, c.text(names::bussinessDirCode_), 39);
    // Tests the code as asked for. Codes 35 and 36 share the record but leave SECH_TYPE empty.
    if (c.code == 33) copyAtMost(r->SECH_TYPE, c.text(names::searchCode_), 9);
    return record;
}

RequestRecord packSmsCommands(PackContext& c) {
    RequestRecord record = RequestRecord::make<SmsCommandListRequest>();
    auto* r = record.as<SmsCommandListRequest>();
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    // The place is limited to 9 bytes here, against 39 in the catalogue and product lists, so the
    // limits cannot be carried over from one packer to another.
    copyAtMost(r->LOC_CITY, sessionText("LocCity"), 9);
    copyAtMost(r->LOC_PROVINCE, sessionText("LocProvince"), 9);
    copyAtMost(r->CUR_PAGE, c.text(names::currPage_), 5);
    return record;
}

RequestRecord packPlaceId(PackContext& c) {
    RequestRecord record = RequestRecord::make<PlaceIdRequest>();
    auto* r = record.as<PlaceIdRequest>();
    if (r == nullptr) return record;
    // Same order as in the other place requests: replace province and city in the local header,
    // then copy it.
    placeHeader(c, names::provinceCode_, names::cityCode_);
    c.copyHeader(r->header);
    copyAtMost(r->ID, c.text(names::productId), 34);
    return record;
}

RequestRecord packFeedbackNotes(PackContext& c) {
    RequestRecord record = RequestRecord::make<FeedbackNotesRequest>();
    auto* r = record.as<FeedbackNotesRequest>();
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    copyAtMost(r->PAGE, c.text(names::requestPage), 5);
    // Taken from the session, not from the screen; when the session holds no "FdBackTime", the
    // field stays empty.
    copyAtMost(r->FDBACK_TM, sessionText("FdBackTime"), 21);
    copyAtMost(r->UNIT, "10", sizeof r->UNIT - 1);
    return record;
}

RequestRecord packRoamingCharges(PackContext& c) {
    RequestRecord record = RequestRecord::make<RoamingChargeQueryRequest>();
    auto* r = record.as<RoamingChargeQueryRequest>();
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    // `productId` carries the country's id for these codes, although other packers send the same
    // property as a product or place id.
    copyAtMost(r->CNTYID, c.text(names::productId), 9);
    return record;
}

RequestRecord packCardRecharge(PackContext& c) {
    RequestRecord record = RequestRecord::make<CardRechargeRequest>();
    auto* r = record.as<CardRechargeRequest>();
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    // The typed number has a field of its own, and the header keeps the main number, so the two
    // may differ in one request.
    copyAtMost(r->PHONENUMIS, c.text(names::phoneNumTextField_), 20);
    copyAtMost(r->CARDPWD, c.text(names::cardPwdTextField_), 60);
    return record;
}

RequestRecord packLogin(PackContext& c) {
    RequestRecord record = RequestRecord::make<LoginRequest>();
    auto* r = record.as<LoginRequest>();
    if (r == nullptr) return record;
    // A side effect beyond the record: the statistics index is set to "74" for code 74 and to "2"
    // for 291, the other code this packer serves.
    CommonClass::setTollIndex(TollIndexBussCode, c.code == 74 ? "74" : "2");
    // A setting that was never stored counts as switched on: null and 1 both give "1", any other
    // value "0".
    const core::Value notify = CommonClass::settingsForType(SettingLoginSMSNotification);
    copyAtMost(r->EB, notify.isNull() || notify.asInteger() == 1 ? "1" : "0", 9);
    // The typed number, also over the main number of a device signed in with another one.
    copyAtMost(c.header.phoneNumber, c.text(names::userNumbers), 20);
    // Copies the header only once the typed number is in it. If that number is empty, code 74
    // still sends the main number, while 291 sends none, because `packaging` leaves the phone
    // field blank for it.
    c.copyHeader(r->header);
    copyAtMost(r->PS, c.text(names::userPwd), 9);
    // Sends the build version, whereas the advert and activity requests put `getAppVersion` into
    // their CLIENT_VER.
    copyAtMost(r->CLIENT_VER, CommonClass::getAppBuildVersion(), 32);
    return record;
}

RequestRecord packMonthlyBill(PackContext& c) {
    RequestRecord record = RequestRecord::make<MonthQueryRequest>();
    auto* r = record.as<MonthQueryRequest>();
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    // Reading this property runs an operation of the screen, so the month is whatever is selected
    // at the moment of packing.
    copyAtMost(r->QUERY_DATE, c.text(names::getSelectMonth), 99);
    return record;
}

RequestRecord packCancelBusiness(PackContext& c) {
    RequestRecord record = RequestRecord::make<CancelBusinessRequest>();
    auto* r = record.as<CancelBusinessRequest>();
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    const core::Value rows = c.property(names::secondArray_);
    const auto index = c.property(names::selectCount_).asInteger();
    // A negative index means no row is chosen. Without this return the cast below would turn -1
    // into the largest `std::size_t`; the record goes back with its header alone.
    if (index < 0) return record;
    // `rows` must stay alive as long as `chosen`, which may refer into it.
    const core::Value& chosen = rows[static_cast<std::size_t>(index)];
    // Turns a missing or null entry into nullopt, which `copyAtMost` skips, so the field stays
    // zero-filled. Note that the row's "BusId" is what fills PRODUCT_ID.
    auto field = [&](std::string_view key) -> std::optional<std::string> {
        if (chosen[key].isNull()) return std::nullopt;
        return chosen[key].toString();
    };
    copyAtMost(r->BunessType, field("BunessType"), 7);
    copyAtMost(r->SPID, field("SPID"), 39);
    copyAtMost(r->BizCode, field("BizCode"), 39);
    copyAtMost(r->PRODUCT_ID, field("BusId"), 39);
    return record;
}

RequestRecord packChangePassword(PackContext& c) {
    RequestRecord record = RequestRecord::make<ChangePasswordRequest>();
    auto* r = record.as<ChangePasswordRequest>();
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    // Neither password is compared or checked here; an empty field on the screen simply leaves its
    // place in the record empty.
    copyAtMost(r->NEW_PSWD, c.text(names::textNewPswd_), 9);
    copyAtMost(r->OLD_PSWD, c.text(names::oldPwdField), 9);
    return record;
}

RequestRecord packPaymentAmount(PackContext& c) {
    RequestRecord record = RequestRecord::make<RequestHeader>();
    auto* r = record.as<RequestHeader>();
    if (r == nullptr) return record;
    // Paying for another number asks about that number.
    if (c.property(names::commonFlag_).asInteger() != 0) {
        copyAtMost(c.header.phoneNumber, c.text(names::mobailNumber_), 20);
    }
    // Follows the choice of number, since the record is only a copy of the local header. With the
    // flag set but `mobailNumber_` empty, the main number is still the one asked about.
    c.copyHeader(*r);
    return record;
}

}  // namespace dataflow::packers
