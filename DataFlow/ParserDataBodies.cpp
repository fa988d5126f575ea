// Body converters of the start-up, login, account and bill answers.
#include "DataFlow/CommonClass.h"
#include "DataFlow/ParserDataCodes.h"
#include "DataFlow/ParserDataFields.h"
#include "interface/iface.h"

namespace dataflow::converters {

namespace {

using fields::listOf;
using fields::put;

// Views the header pointer as the full answer record that begins with it. The cast checks nothing,
// so Answer must be the record type that belongs to the business code being converted. The result
// is a reference into the caller's record, so it must not be kept after the conversion.
template <class Answer>
const Answer& as(const AnswerHeader* a) {
    return *reinterpret_cast<const Answer*>(a);
}

// A session value from an answer field, written only when the field is valid text.
template <std::size_t N>
void putSession(std::string key, const char (&field)[N]) {
    // When the text is not accepted, `set` is not called, so a value stored by an earlier answer
    // stays in the session instead of being blanked.
    if (auto text = fields::acceptedText(field)) {
        SessionDictionary::shared().set(std::move(key), *text);
    }
}

// One row of a package-usage category: its totals and their details.
void usageTotals(const UsageTotals& t, Dictionary& d) {
    // These keys are written again for each detail row below, so a total and its details can be
    // read by the same names; only the details add MealName and SecResName.
    put(d, "MealFreeResources", t.free);
    put(d, "UsageAmount", t.used);
    put(d, "SuRplus", t.left);
    put(d, "Unit", t.unit);
    // A constant, not an answer field: each totals row starts with the text "1" here, whatever the
    // server sent.
    d.set("Expand", "1");
    d.set("SecResourceList", listOf(t.details, [](const UsageDetail& u, Dictionary& e) {
              put(e, "MealName", u.MealName);
              put(e, "SecResName", u.SecResourcesName);
              put(e, "MealFreeResources", u.MealFreeResources);
              put(e, "UsageAmount", u.UsageAmount);
              put(e, "SuRplus", u.SuRplus);
              put(e, "Unit", u.Unit);
          }));
}

// The dictionaries of one category (none when the answer does not name it).
core::Array usageCategory(const UsageCategory* category) {
    // The result holds no dictionary or exactly one. Returning an empty array for a null category
    // lets packageUsage store or append the result without a null test of its own.
    core::Array out;
    if (category == nullptr) return out;
    Dictionary d;
    put(d, "ResourceCode", category->code);
    // usageTotals fills one dictionary per totals row and calls listOf again for its details, so
    // the finished tree has three levels: category, totals, details.
    d.set("ResourceInfoChildList", listOf(category->totals, usageTotals));
    out.emplace_back(std::move(d));
    return out;
}

}  // namespace

// Writes nothing to the data dictionary; its only effect is on the session. The "interActCode"
// value must already be in the session when this answer is converted, because it decides which
// recommendation is picked.
void recommendations(const AnswerHeader* a, int, Dictionary&) {
    const auto& r = as<RecommendationsAnswer>(a);
    const std::string kind = SessionDictionary::shared().string("interActCode");
    // Translates the session's word into the server's flag: "gprs" looks for items flagged "2" and
    // "wlan" for items flagged "1". With any other word neither putSession call below can run, so
    // the session stays as it was.
    const std::string flag = kind == "gprs" ? "2" : kind == "wlan" ? "1" : "";
    for (const RecommendationItem* item = r.INFO_LIST; item != nullptr; item = item->next) {
        // The first matching item wins and ends the walk. With "wlan" and items flagged "2", "1",
        // "1", the first is skipped, the second item's PDCT_ID goes to "wlanCode", and the third
        // is not looked at.
        if (fields::fixedText(item->GUID_FLG) != flag) continue;
        if (kind == "gprs") putSession("gprsCode", item->PDCT_ID);
        if (kind == "wlan") putSession("wlanCode", item->PDCT_ID);
        return;
    }
}

void currentCost(const AnswerHeader* a, int, Dictionary& d) {
    put(d, "TotalBalance", as<CurrentCostAnswer>(a).TOTALBILL);
}

void vipValue(const AnswerHeader* a, int, Dictionary& d) {
    put(d, "Flag", as<VipValueAnswer>(a).VALUE);
}

// The key is "UniqueID" while the record's field is UID; as in the other converters here, the
// reader of the dictionary depends on the key's spelling, not on the field's.
void uniqueId(const AnswerHeader* a, int, Dictionary& d) {
    put(d, "UniqueID", as<UniqueIdAnswer>(a).UID);
}

void realnameStatus(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = as<RealnameStatusAnswer>(a);
    put(d, "Status", r.STATUS);
    put(d, "Cause", r.CAUSE);
    // The key is spelled "PushStatue"; it is a lookup name, so correcting the spelling here alone
    // would break the reader that asks for it.
    put(d, "PushStatue", r.PUSH_FLAG);
}

void passwordSms(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = as<PasswordSmsAnswer>(a);
    put(d, "Flag", r.FLAG);
    put(d, "Message", r.MESSAGE);
    put(d, "SendNumber", r.SENDNUM);
    put(d, "SendInfo", r.SENDINFO);
}

// Uses the same B003-1 and B003-2 keys as `login`, though the second is filled from BRAND here and
// from MEAL there. The session keys ProvinceName, CityName and PersonFlag are also shared with
// `startup` and `login`, so the answer converted last decides their values.
void loginProfile(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = as<LoginProfileAnswer>(a);
    put(d, "LocCity", r.CITY);
    put(d, "LocProvince", r.PROV);
    put(d, "CurTime", r.CTIME);
    put(d, "UnRead", r.UNRD);
    put(d, "B003-2", r.BRAND);
    put(d, "B003-1", r.CLIENT_NAME);
    putSession("ProvinceName", r.PVNE);
    putSession("CityName", r.CYNE);
    putSession("PersonFlag", r.PERSONFLAG);
}

void packageUsage(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = as<PackageUsageAnswer>(a);
    // The order of this table matters. Both WLAN entries use one key, the by-volume entry has to
    // come before the by-time entry, and the by-time entry has to be the last, because the loop
    // recognises it by its position.
    const std::pair<const char*, const UsageCategory*> passes[] = {
        {"ResourceInfoGPRSList", r.data},         {"ResourceInfoMMSList", r.MMS},
        {"ResourceInfoSMSList", r.SMS},           {"ResourceInfoVoiceList", r.voice},
        {"ResourceInfoWLANList", r.wlanByVolume}, {"ResourceInfoWLANList", r.wlanByTime},
    };
    for (std::size_t i = 0; i < std::size(passes); ++i) {
        core::Array groups = usageCategory(passes[i].second);
        // Only the last round, index 5 of 6, appends; the others store. If a new category is added
        // after it, the by-time groups would be stored with `set` and replace the by-volume
        // groups. Example: one group by volume and one by time give a list of two, volume first.
        if (i == std::size(passes) - 1) {
            // WLAN by time joins the WLAN-by-volume groups stored just before.
            core::Value& wlan = d[passes[i].first];
            for (auto& g : groups) wlan.push(std::move(g));
        } else {
            // An absent category is stored as an empty array, so its key exists all the same. For
            // WLAN this also guarantees that the last round finds an array to push into, even when
            // there was no by-volume category.
            d.set(passes[i].first, core::Value(std::move(groups)));
        }
        put(d, "OprTime", r.OprTime);
    }
}

// A flat list, unlike packageUsage: each row carries its own ResourceCode and there is no category
// or totals level above it. The amount keys keep the same names in both.
void dataUsage(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = as<DataUsageAnswer>(a);
    put(d, "ExtData", r.Extd);
    d.set("MealInfoList", listOf(r.DTL_LIST, [](const DataUsageItem& u, Dictionary& e) {
              put(e, "MealName", u.MealName);
              put(e, "ResourceCode", u.ResourcesCode);
              put(e, "SecResName", u.SecResourcesName);
              put(e, "MealFreeResources", u.MealFreeResources);
              put(e, "UsageAmount", u.UsageAmount);
              put(e, "SuRplus", u.SuRplus);
              put(e, "Unit", u.Unit);
          }));
}

void billDetailAccess(const AnswerHeader* a, int, Dictionary& d) {
    d.set("DetailVerifyList", listOf(as<BillDetailAccessAnswer>(a).INFO_LIST,
                                     [](const DetailTypeItem& t, Dictionary& e) {
                                         put(e, "Code", t.TP);
                                         put(e, "Name", t.TP_NAME);
                                     }));
}

// One record type serves all the detail codes and has a separate list for each of them. `code`
// picks the single list that is read, so it must be the code the request was made with.
void billDetail(const AnswerHeader* a, int code, Dictionary& d) {
    const auto& r = as<BillDetailAnswer>(a);
    put(d, "Type", r.TP);
    put(d, "TotalCount", r.CNT);
    // Starts as an empty array so that a code without a case below still gives DetailList an array
    // value rather than leaving the key out.
    core::Value list = core::Value::array();
    switch (code) {
        case 6301:
            list = listOf(r.FIXLIST, [](const FixedFeeItem& i, Dictionary& e) {
                put(e, "Time", i.BTIME);
                put(e, "Period", i.DISP);
                put(e, "Name", i.MNM);
                put(e, "Fee", i.FEE);
            });
            break;
        case 6302:
            // Rows differ from case to case, so a reader of DetailList has to know the code as
            // well. StartTime is common to 6302 through 6307, while 6301 uses Time and Period
            // instead.
            list = listOf(r.CALLIST, [](const CallItem& i, Dictionary& e) {
                put(e, "StartTime", i.STIME);
                put(e, "Place", i.CPL);
                put(e, "COMMode", i.MOD);
                put(e, "Phone", i.OTL);
                put(e, "COMTime", i.CTM);
                put(e, "TypeName", i.CTP);
                put(e, "Favour", i.MFB);
                put(e, "Consume", i.CFE);
            });
            break;
        case 6303:
            list = listOf(r.MSGLIST, [](const MessageItem& i, Dictionary& e) {
                put(e, "StartTime", i.STIME);
                put(e, "Place", i.CPL);
                put(e, "Phone", i.OTL);
                put(e, "TypeName", i.ITP);
                put(e, "Name", i.BNM);
                put(e, "Meal", i.MEL);
                put(e, "Consume", i.CFE);
                put(e, "COMMode", i.MOD);
            });
            break;
        case 6304:
            list = listOf(r.NETLIST, [](const DataSessionItem& i, Dictionary& e) {
                put(e, "StartTime", i.STIME);
                put(e, "Place", i.CPL);
                put(e, "NetMode", i.NTP);
                put(e, "TotalTime", i.CTM);
                put(e, "TotalFlow", i.SFL);
                put(e, "Meal", i.MEL);
                put(e, "Consume", i.CFE);
            });
            break;
        case 6305:
            list = listOf(r.ADDLIST, [](const ValueAddedItem& i, Dictionary& e) {
                put(e, "StartTime", i.STIME);
                put(e, "UseMode", i.UMD);
                put(e, "BusinessName", i.BNM);
                put(e, "ServerPort", i.SPT);
                put(e, "FEE", i.FEE);
            });
            break;
        case 6306:
            list = listOf(r.GNRLIST, [](const AgencyFeeItem& i, Dictionary& e) {
                put(e, "StartTime", i.STIME);
                put(e, "UseMode", i.UMD);
                put(e, "BusinessName", i.BNM);
                // The same "ServerPort" key is filled from BPT here and from SPT in case 6305,
                // since the two row types name the field differently.
                put(e, "ServerPort", i.BPT);
                put(e, "ServerSP", i.ISP);
                put(e, "SID", i.SID);
                put(e, "FeeType", i.FTY);
                put(e, "FEE", i.FEE);
            });
            break;
        case 6307:
            list = listOf(r.OEXLIST, [](const OtherFeeItem& i, Dictionary& e) {
                put(e, "StartTime", i.STIME);
                put(e, "FeeType", i.FTY);
                put(e, "BusinessName", i.BNM);
                put(e, "FEE", i.FEE);
            });
            break;
        default:
            break;
    }
    d.set("DetailList", std::move(list));
}

}  // namespace dataflow::converters

namespace dataflow::converters {

namespace {

// Shared by `startup` and `login`, so a key changed here changes in both answers. The lists
// themselves are stored under different names: PushInfoList for `startup` and PushList for
// `login`.
void pushItem(const PushItem& i, Dictionary& e) {
    put(e, "PushFlag", i.PUSH_FLAG);
    put(e, "PushId", i.PUSH_ID);
    put(e, "PushInfo", i.PUSH_INFO);
    put(e, "PushType", i.PUSH_TYPE);
}

}  // namespace

// From here on the converters read their fields from the record's `body` member, whereas those in
// the first half of the file read them from the record itself.
void startup(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = as<StartupAnswer>(a).body;
    put(d, "SysTime", r.CURSYS_DATE_TIME);
    put(d, "B002-1", r.CLIENT_VER);
    put(d, "B002-2", r.DOWN_TYPE);
    put(d, "B002-3", r.DOWN_URL);
    put(d, "B002-4", r.UPDATE_MSG);
    put(d, "NewUserUrl", r.NEW_USER_URL);
    put(d, "AreaCode", r.AREA_CODE);
    put(d, "Brand", r.MEAL);
    put(d, "LocCity", r.LOC_CITY);
    put(d, "LocProvince", r.LOC_PROVINCE);
    put(d, "UserName", r.CLIENT_NAME);
    put(d, "UnRead", r.UNREAD);
    put(d, "FdBackTime", r.FDBACK_TM);
    // The unread count goes both to the dictionary and to the session. `login` and `loginProfile`
    // put it only in the dictionary, so the session copy is not refreshed by them.
    putSession("UnRead", r.UNREAD);
    putSession("ProvinceName", r.PROVINCE_NAME);
    putSession("CityName", r.CITY_NAME);
    putSession("PersonFlag", r.PERSONFLAG);
    d.set("PushInfoList", listOf(r.pushItems, pushItem));
    d.set("StartImgList", listOf(r.startImages, [](const StartImageItem& i, Dictionary& e) {
              put(e, "StartImgDataTime", i.START_IMG_DATETIEM);
              put(e, "EndImgDataTime", i.END_IMG_DATETIEM);
              put(e, "StartImgUrl", i.START_IMG_URL);
          }));
}

// Some fields have other keys than in `startup`: CLIENT_NAME is "B003-1" here but "UserName"
// there, and MEAL is "B003-2" here but "Brand" there. A change to one converter does not carry
// over to the other.
void login(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = as<LoginAnswer>(a).body;
    d.set("PushList", listOf(r.pushItems, pushItem));
    put(d, "B003-1", r.CLIENT_NAME);
    put(d, "B003-2", r.MEAL);
    put(d, "AreaCode", r.AREA_CODE);
    put(d, "LocCity", r.LOC_CITY);
    put(d, "LocProvince", r.LOC_PROVINCE);
    put(d, "CurTime", r.CUR_DATETIME);
    put(d, "UnRead", r.UNREAD);
    put(d, "FdBackTime", r.FDBACK_TM);
    putSession("ProvinceName", r.PROVINCE_NAME);
    putSession("CityName", r.CITY_NAME);
    putSession("PersonFlag", r.PERSONFLAG);
}

void amount(const AnswerHeader* a, int code, Dictionary& d) {
    const auto& r = as<AmountAnswer>(a).body;
    // Both codes send the same single amount, and the code decides its meaning for the reader. 701
    // stores it as Balance with an empty List, so that key is present without any rows; any other
    // code stores it as Available and sets no List.
    if (code == 701) {
        put(d, "Balance", r.amount);
        d.set("List", core::Value::array());
    } else {
        put(d, "Available", r.amount);
    }
}

void monthlyTraffic(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = as<MonthlyTrafficAnswer>(a).body;
    put(d, "B005-A1", r.MONTH);
    put(d, "TotalFlow", r.TOTAL_FLOW);
    put(d, "UsedFlow", r.USED_FLOW);
    put(d, "BalanFlow", r.BALANCE_FLOW);
}

void pointsHistory(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = as<PointsHistoryAnswer>(a).body;
    put(d, "ScoreType", r.TYPE);
    d.set("List", listOf(r.entries, [](const PointsItem& i, Dictionary& e) {
              put(e, "DateTime", i.SCORE_TIME);
              put(e, "Score", i.SCORE);
          }));
}

// Entries and their sub-items use the same two keys, "B003-B2" for the name and "B004-A2" for the
// value, so both levels can be read alike. Only the entry has "B004-A4", which holds its
// sub-items.
void monthlyBill(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = as<MonthlyBillAnswer>(a).body;
    put(d, "OprTime", r.OprTime);
    put(d, "ToatlBill", r.ToatlBill);
    put(d, "InBill", r.InBill);
    d.set("B004-A", listOf(r.entries, [](const BillEntryItem& i, Dictionary& e) {
              put(e, "B003-B2", i.BillEntries);
              put(e, "B004-A2", i.BillEntriesValue);
              e.set("B004-A4", listOf(i.subItems, [](const BillSubItem& s, Dictionary& f) {
                        put(f, "B003-B2", s.ThirdItemsName);
                        put(f, "B004-A2", s.ThirdItemsValue);
                    }));
          }));
}

void paymentHistory(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = as<PaymentHistoryAnswer>(a).body;
    put(d, "OprTime", r.OprTime);
    d.set("B005-A", listOf(r.months, [](const PaymentMonthItem& m, Dictionary& e) {
              put(e, "B005-A1", m.QryMonth);
              // The nested payments of a month use the key "B004-A4", the one monthlyBill uses for
              // its sub-items, although the outer list is "B005-A" here.
              e.set("B004-A4", listOf(m.payments, [](const PaymentItem& p, Dictionary& f) {
                        put(f, "B005-A2", p.PaymentDate);
                        put(f, "B005-A5", p.Staffappprem);
                        put(f, "B005-A3", p.paymentDateCode);
                    }));
          }));
}

void accountInfo(const AnswerHeader* a, int, Dictionary& d) {
    d.set("List",
          listOf(as<AccountInfoAnswer>(a).body.items, [](const AccountItem& i, Dictionary& e) {
              put(e, "Index", i.ID);
              put(e, "Value", i.VALUE);
              put(e, "ModifFlag", i.EDITABLE_FLAG);
          }));
}

void paymentAmount(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = as<PaymentAmountAnswer>(a).body;
    put(d, "Type", r.Type);
    put(d, "PayAmount", r.PayAmount);
    put(d, "Balance", r.Balance);
    put(d, "OprTime", r.OprTime);
    put(d, "OprNumb", r.OprNumb);
}

void businessMessage(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = as<MessageAnswer>(a).body;
    put(d, "MsgCode", r.MESSAGE_CODE);
    put(d, "MsgInfo", r.MESSAGE_INFO);
}

// Two levels: the outer list has one row per product type, and each row holds its own
// ExistBusinessList. The inner lambda reads only its own item, so a business does not repeat the
// type of its parent row.
void orderedBusinesses(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = as<OrderedBusinessesAnswer>(a).body;
    put(d, "OprTime", r.OPRTIME);
    d.set("List", listOf(r.productTypes, [](const ProductTypeItem& t, Dictionary& e) {
              put(e, "ProductType", t.PRODUCTTYPE);
              e.set("ExistBusinessList",
                    listOf(t.businesses, [](const OrderedBusinessItem& b, Dictionary& f) {
                        put(f, "BunessType", b.BunessType);
                        put(f, "SPID", b.SPID);
                        put(f, "BizCode", b.BizCode);
                        put(f, "BusId", b.PRODUCT_ID);
                        put(f, "BusName", b.PRODUCT_NAME);
                        put(f, "BusOrderTime", b.ORDER_TIME);
                        put(f, "BusStartTime", b.START_TIME);
                        put(f, "BusEndTime", b.DEAD_TIME);
                        put(f, "BusTraffic", b.FEE);
                    }));
          }));
}

}  // namespace dataflow::converters
