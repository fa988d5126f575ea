// Packers of the codes fed from the session, the settings and the device.
#include "DataFlow/CommonClass.h"
#include "DataFlow/PackageDataCodes.h"
#include "interface/iface.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/UserDefaults.h"

#include <cstdio>

namespace dataflow::packers {

namespace {

constexpr const char* kChannelCode = "B2001";

}  // namespace

std::optional<std::string> sessionText(std::string_view key) {
    const core::Value v = SessionDictionary::shared().get(key);
    if (v.isNull()) return std::nullopt;
    return v.toString();
}

std::string coordinateText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

RequestRecord packHeaderOnly(PackContext& c) {
    RequestRecord record = RequestRecord::make<RequestHeader>();
    if (record) c.copyHeader(*record.as<RequestHeader>());
    return record;
}

RequestRecord packBlank(PackContext&) {
    return RequestRecord::make<RequestHeader>();
}

RequestRecord packCurrentCost(PackContext& c) {
    RequestRecord record = RequestRecord::make<CostQueryRequest>();
    auto* r = record.as<CostQueryRequest>();
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    // "CurTime" is the server time, "yyyy-MM…": its 6th and 7th characters are the month.
    const std::string now = SessionDictionary::shared().string("CurTime");
    if (now.size() >= 7) copyAtMost(r->QUERY_DATE, now.substr(5, 2), sizeof r->QUERY_DATE - 1);
    return record;
}

RequestRecord packRecommendations(PackContext& c) {
    RequestRecord record = RequestRecord::make<RecommendationsRequest>();
    auto* r = record.as<RecommendationsRequest>();
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    copyAtMost(r->LOC_CITY, sessionText("LocCity"), 39);
    copyAtMost(r->LOC_PROVINCE, sessionText("LocProvince"), 39);
    const std::string kind = SessionDictionary::shared().string("interActCode");
    if (kind == "gprs") copyAtMost(r->GUID_FLAG, "2", 9);
    if (kind == "wlan") copyAtMost(r->GUID_FLAG, "1", 9);
    return record;
}

RequestRecord packClientVersion(PackContext& c) {
    RequestRecord record = RequestRecord::make<ClientVersionRequest>();
    auto* r = record.as<ClientVersionRequest>();
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    copyAtMost(r->CLIENT_VER, CommonClass::getAppVersion(), 19);
    return record;
}

RequestRecord packPrizes(PackContext& c) {
    RequestRecord record = RequestRecord::make<ClientScreenRequest>();
    auto* r = record.as<ClientScreenRequest>();
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    copyAtMost(r->CLIENT_VER, CommonClass::getAppVersion(), 19);
    copyAtMost(r->SCN_TYPE, PackageData::screenClass(), sizeof r->SCN_TYPE - 1);
    return record;
}

RequestRecord packShareInfo(PackContext& c) {
    RequestRecord record = RequestRecord::make<ShareInfoRequest>();
    auto* r = record.as<ShareInfoRequest>();
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    copyAtMost(r->CLIENT_VER, CommonClass::getAppVersion(), 19);
    copyAtMost(r->FUN_CODE, sessionText("shareFuncCode"), 11);
    return record;
}

RequestRecord packAdvertClick(PackContext& c) {
    RequestRecord record = RequestRecord::make<AdvertClickRequest>();
    auto* r = record.as<AdvertClickRequest>();
    if (r == nullptr) return record;
    copyAtMost(r->IMEI, CommonClass::getIMEI(), 19);
    copyAtMost(r->LFLAG, CommonClass::isGuest() ? "0" : "1", 9);
    copyAtMost(r->CLIENT_VER, CommonClass::getAppVersion(), 32);
    const core::Value tap = SessionDictionary::shared().get("staticalTapInfo");
    auto tapText = [&](std::string_view key) -> std::optional<std::string> {
        const core::Value& v = tap[key];
        if (v.isNull()) return std::nullopt;
        return v.toString();
    };
    copyAtMost(r->CODE, tapText("staticalCode"), 19);
    copyAtMost(r->CODE_NAME, tapText("staticalName"), 256);
    copyAtMost(r->TYPE, tapText("staticalType"), 19);
    c.copyHeader(r->header);
    return record;
}

RequestRecord packLoginReport(PackContext& c) {
    RequestRecord record = RequestRecord::make<LoginReportRequest>();
    auto* r = record.as<LoginReportRequest>();
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    const core::Dictionary toll = core::UserDefaults::standard().dictionaryForKey("tollIndex");
    auto slot = [&](std::string_view key) {
        const core::Value* v = toll.find(key);
        return v != nullptr ? v->toString() : std::string();
    };
    const core::Value* errors = toll.find("errorCnt");
    const bool hadErrors = errors != nullptr && errors->asInteger() > 0;
    const std::string parts[] = {c.phone,
                                 CommonClass::getIMEI(),
                                 kChannelCode,
                                 CommonClass::getAppVersion(),
                                 "7",
                                 CommonClass::getNetType().value_or(""),
                                 slot("bussCode"),
                                 slot("typeCode"),
                                 slot("startTime"),
                                 slot("endTime"),
                                 hadErrors ? slot("exceptionTime") : std::string(),
                                 slot("errorCnt")};
    std::string joined;
    for (const auto& part : parts) {
        if (&part != &parts[0]) joined += '|';
        joined += part;
    }
    copyAtMost(r->STRJOIN, joined, 200);
    return record;
}

RequestRecord packRealnameStatus(PackContext& c) {
    RequestRecord record = RequestRecord::make<RealnameStatusRequest>();
    auto* r = record.as<RealnameStatusRequest>();
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    copyAtMost(r->FLAG, "1", 9);
    return record;
}

RequestRecord packUniqueId(PackContext& c) {
    RequestRecord record = RequestRecord::make<UniqueIdRequest>();
    auto* r = record.as<UniqueIdRequest>();
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    copyAtMost(r->SYS_VER, core::DeviceInfo::systemVersion(), 50);
    copyAtMost(r->CLIENT_VER, CommonClass::getAppVersion(), 19);
    return record;
}

}  // namespace dataflow::packers
