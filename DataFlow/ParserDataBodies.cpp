// Body converters of the start-up, login, account and bill answers.
#include "DataFlow/CommonClass.h"
#include "DataFlow/ParserDataCodes.h"
#include "DataFlow/ParserDataFields.h"
#include "interface/iface.h"

namespace dataflow::converters {

namespace {

using fields::listOf;
using fields::put;

template <class Answer>
const Answer& as(const AnswerHeader* a) {
    return *reinterpret_cast<const Answer*>(a);
}

// A session value from an answer field, written only when the field is valid text.
template <std::size_t N>
void putSession(std::string key, const char (&field)[N]) {
    if (auto text = fields::fixedText(field)) SessionDictionary::shared().set(std::move(key), *text);
}

// One row of a package-usage category: its totals and their details.
void usageTotals(const UsageTotals& t, Dictionary& d) {
    put(d, "MealFreeResources", t.free);
    put(d, "UsageAmount", t.used);
    put(d, "SuRplus", t.left);
    put(d, "Unit", t.unit);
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
    core::Array out;
    if (category == nullptr) return out;
    Dictionary d;
    put(d, "ResourceCode", category->code);
    d.set("ResourceInfoChildList", listOf(category->totals, usageTotals));
    out.emplace_back(std::move(d));
    return out;
}

}  // namespace

void recommendations(const AnswerHeader* a, int, Dictionary&) {
    const auto& r = as<RecommendationsAnswer>(a);
    const std::string kind = SessionDictionary::shared().string("interActCode");
    const std::string flag = kind == "gprs" ? "2" : kind == "wlan" ? "1" : "";
    for (const RecommendationItem* item = r.INFO_LIST; item != nullptr; item = item->next) {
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

void uniqueId(const AnswerHeader* a, int, Dictionary& d) {
    put(d, "UniqueID", as<UniqueIdAnswer>(a).UID);
}

void realnameStatus(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = as<RealnameStatusAnswer>(a);
    put(d, "Status", r.STATUS);
    put(d, "Cause", r.CAUSE);
    put(d, "PushStatue", r.PUSH_FLAG);
}

void passwordSms(const AnswerHeader* a, int, Dictionary& d) {
    const auto& r = as<PasswordSmsAnswer>(a);
    put(d, "Flag", r.FLAG);
    put(d, "Message", r.MESSAGE);
    put(d, "SendNumber", r.SENDNUM);
    put(d, "SendInfo", r.SENDINFO);
}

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
    const std::pair<const char*, const UsageCategory*> passes[] = {
        {"ResourceInfoGPRSList", r.data},         {"ResourceInfoMMSList", r.MMS},
        {"ResourceInfoSMSList", r.SMS},           {"ResourceInfoVoiceList", r.voice},
        {"ResourceInfoWLANList", r.wlanByVolume}, {"ResourceInfoWLANList", r.wlanByTime},
    };
    for (std::size_t i = 0; i < std::size(passes); ++i) {
        core::Array groups = usageCategory(passes[i].second);
        if (i == std::size(passes) - 1) {
            // WLAN by time joins the WLAN-by-volume groups stored just before.
            core::Value& wlan = d[passes[i].first];
            for (auto& g : groups) wlan.push(std::move(g));
        } else {
            d.set(passes[i].first, core::Value(std::move(groups)));
        }
        put(d, "OprTime", r.OprTime);
    }
}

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
    d.set("DetailVerifyList",
          listOf(as<BillDetailAccessAnswer>(a).INFO_LIST, [](const DetailTypeItem& t, Dictionary& e) {
              put(e, "Code", t.TP);
              put(e, "Name", t.TP_NAME);
          }));
}

void billDetail(const AnswerHeader* a, int code, Dictionary& d) {
    const auto& r = as<BillDetailAnswer>(a);
    put(d, "Type", r.TP);
    put(d, "TotalCount", r.CNT);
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
