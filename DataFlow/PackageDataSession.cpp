// Packers of the codes fed from the session, the settings and the device.
#include "DataFlow/CommonClass.h"
#include "DataFlow/PackageDataCodes.h"
#include "interface/iface.h"
#include "platform/core/Config.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Numbers.h"
#include "platform/core/UserDefaults.h"

#include <cstdlib>
#include <mutex>

namespace dataflow::packers {

namespace {

constexpr const char* kChannelCode = "B2001";

}  // namespace

// A null session value comes back as nullopt, so callers can tell "nothing stored" from a stored
// empty text. Values of other types are turned into text by toString.
std::optional<std::string> sessionText(std::string_view key) {
    const core::Value v = SessionDictionary::shared().get(key);
    if (v.isNull()) return std::nullopt;
    return v.toString();
}

std::string coordinateText(double value) {
    return core::numbers::fixed(value, 6);
}

// Strips spaces and tabs from both ends; line breaks count as content and stay. Text made up of
// spaces and tabs alone has to return early, because substr throws when it is given npos as its
// start. For " \tab c " first is 2 and last is 5, so the four characters "ab c" remain and the
// inner space is kept.
std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

RequestRecord packCurrentCost(PackContext& c) {
    RequestRecord record = RequestRecord::make<CostQueryRequest>();
    auto* r = record.as<CostQueryRequest>();
    // Null means there is no record to fill. It is returned as it is, so callers must be ready for
    // a record without contents.
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    // "CurTime" is the server time, "yyyy-MM…": its 6th and 7th characters are the month.
    const std::string now = SessionDictionary::shared().string("CurTime");
    // For "2024-07-15" this takes "07". The length test keeps substr inside the text and leaves
    // QUERY_DATE untouched when the session has no usable time. The limit of sizeof - 1 keeps the
    // last byte of the array out of the copy.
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
    // The two tests exclude each other, and a value other than "gprs" or "wlan", or a missing one,
    // leaves GUID_FLAG as make created it.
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
    // Held as a local value for the whole function, because tapText binds references to what lies
    // inside it.
    const core::Value tap = SessionDictionary::shared().get("staticalTapInfo");
    // Follows the same rule as sessionText, null becoming nullopt, but for the members of one
    // nested session value.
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

// Sends the login measurements kept in the user defaults under "tollIndex" as one text of twelve
// fields joined by '|'. The fields carry no names, so their meaning rests on position alone: a
// value that is missing must still take up its place, and adding or moving an entry changes what
// the receiver reads in each later place.
RequestRecord packLoginReport(PackContext& c) {
    RequestRecord record = RequestRecord::make<LoginReportRequest>();
    auto* r = record.as<LoginReportRequest>();
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    const core::Dictionary toll = core::UserDefaults::standard().dictionaryForKey("tollIndex");
    // A missing key gives an empty text instead of dropping the field, which keeps the later
    // fields in their positions.
    auto slot = [&](std::string_view key) {
        const core::Value* v = toll.find(key);
        return v != nullptr ? v->toString() : std::string();
    };
    const core::Value* errors = toll.find("errorCnt");
    // A missing "errorCnt" counts as no errors. The flag decides only whether "exceptionTime" is
    // sent: with a count of 0 a time still stored there is left out, while the count itself is
    // sent in either case.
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
        // Compares addresses, not contents, so that just the first part goes without a separator.
        // Testing whether joined is empty would lose the '|' after an empty phone number. Parts
        // "a", "" and "b" give "a||b", and the twelve parts here always give eleven separators of
        // their own.
        if (&part != &parts[0]) joined += '|';
        joined += part;
    }
    // The limit of 200 applies to the joined text as a whole, not to the single fields.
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

namespace dataflow::packers {

namespace {

constexpr const char* kDistinguishKey = "Distinguish";
// The identifier the server knows this client by (configuration "Distinguish").
constexpr const char* kDistinguishDefault = "com.lanchuan.selfservice.tablet.client7";

// The default is registered before the first read and once per process. When several threads
// arrive together, call_once holds the others back until the registration has finished, so none of
// them reads the setting too early.
std::string distinguishingIdentifier() {
    static std::once_flag once;
    std::call_once(once,
                   [] { core::Config::registerDefault(kDistinguishKey, kDistinguishDefault); });
    return core::Config::shared().string(kDistinguishKey);
}

// Takes void* because the record stores its release function without knowing the type. The cast is
// correct only for memory allocated as a UserActionRequest, as packUserActions does.
void releaseUserActions(void* record) {
    iface_report_user_actions_request_free(static_cast<UserActionRequest*>(record));
}

}  // namespace

// Unlike the other packers, this one can rewrite the context itself: with automatic login it
// replaces the phone number and interface code in c.header and sets c.bussinessCode. Code that
// uses the context afterwards sees the login values.
RequestRecord packStartup(PackContext& c) {
    RequestRecord record = RequestRecord::make<StartupRequest>();
    auto* r = record.as<StartupRequest>();
    if (r == nullptr) return record;
    copyAtMost(r->MB_TYPE, CommonClass::doDevicePlatform(), 9);
    copyAtMost(r->IMEI, CommonClass::getIMEI(), 19);
    copyAtMost(r->IMSI, CommonClass::getSimIMSI(), 19);
    copyAtMost(r->SYS_TYPE, "7", sizeof r->SYS_TYPE - 1);
    copyAtMost(r->SYS_VER, core::DeviceInfo::systemVersion(), 50);
    copyAtMost(r->CLIENT_VER, CommonClass::getAppBuildVersion(), 32);
    copyAtMost(r->NET_TYPE, CommonClass::getNetType(), 1);
    copyAtMost(r->SCN_TYPE, PackageData::screenClass(), sizeof r->SCN_TYPE - 1);
    // Two conditions must hold: automatic login is switched on, and the session has no
    // "autoLoginFail" entry. Only the presence of that key counts, so even a false or empty value
    // stored under it blocks the login.
    if (CommonClass::isAutoLogin() && !SessionDictionary::shared().contains("autoLoginFail")) {
        // The client start logs in at the same time with the remembered password.
        copyAtMost(r->PS, CommonClass::getMainMobileNumberPswd(), 9);
        copyAtMost(c.header.phoneNumber, CommonClass::getMainMobileNumber(), 20);
        // The array is cleared over its full length first, so that no character of the earlier
        // code can remain behind "5401".
        std::fill(std::begin(c.header.interfaceCode), std::end(c.header.interfaceCode), '\0');
        copyAtMost(c.header.interfaceCode, "5401", 39);
        // The numeric counterpart of the interface code set above, so the two have to change
        // together. c.code keeps its earlier value.
        c.bussinessCode = 5401;
        CommonClass::setTollIndex(TollIndexBussCode, "54");
    } else {
        CommonClass::setTollIndex(TollIndexBussCode, std::to_string(c.code));
    }
    copyAtMost(r->DISTINGUISH, distinguishingIdentifier(), sizeof r->DISTINGUISH - 1);
    // Has to come after the branch above, which may change c.header; copied earlier, the record
    // would go out with the old phone number and interface code.
    c.copyHeader(r->header);
    return record;
}

// packHeaderCopy is given the context and returns the record, so only the body fields are set
// here. If there is no record to fill, the block is skipped and the result is returned all the
// same. The packers below that start this way follow the same pattern.
RequestRecord packSearchKeys(PackContext& c) {
    RequestRecord record = packHeaderCopy<SearchKeysRequest>(c);
    if (auto* r = record.as<SearchKeysRequest>()) {
        // The same session entries go into packRecommendations with a limit of 39; the limits
        // belong to the record's fields, not to the values.
        copyAtMost(r->LOC_CITY, sessionText("LocCity"), 9);
        copyAtMost(r->LOC_PROVINCE, sessionText("LocProvince"), 9);
    }
    return record;
}

RequestRecord packAppList(PackContext& c) {
    RequestRecord record = packHeaderCopy<AppListRequest>(c);
    if (auto* r = record.as<AppListRequest>()) copyAtMost(r->IMEI, CommonClass::getIMEI(), 19);
    return record;
}

// The product is not passed in: it is whatever "bussinessDirCode" holds in the session at this
// moment, so the entry must be set before the request is packed. packBusinessDetail and
// packOrderBusiness depend on the same entry.
RequestRecord packSessionProduct(PackContext& c) {
    RequestRecord record = packHeaderCopy<ProductDetailRequest>(c);
    if (auto* r = record.as<ProductDetailRequest>()) {
        copyAtMost(r->PRODUCT_ID, sessionText("bussinessDirCode"), 39);
    }
    return record;
}

RequestRecord packSpendingLimit(PackContext& c) {
    RequestRecord record = packHeaderCopy<SpendingLimitRequest>(c);
    if (auto* r = record.as<SpendingLimitRequest>()) {
        copyAtMost(r->IMSI, CommonClass::getSimIMSI(), 19);
    }
    return record;
}

RequestRecord packAdvertVersions(PackContext& c) {
    RequestRecord record = packHeaderCopy<AdvertVersionsRequest>(c);
    if (auto* r = record.as<AdvertVersionsRequest>()) {
        copyAtMost(r->SCN_TYPE, PackageData::screenClass(), sizeof r->SCN_TYPE - 1);
    }
    return record;
}

RequestRecord packLoginPush(PackContext& c) {
    RequestRecord record = packHeaderCopy<LoginPushRequest>(c);
    if (auto* r = record.as<LoginPushRequest>()) {
        copyAtMost(r->MEAL, sessionText("mealCode"), 39);
        copyAtMost(r->LOC_CITY, sessionText("LocCity"), 39);
        copyAtMost(r->LOC_PROVINCE, sessionText("LocProvince"), 39);
    }
    return record;
}

RequestRecord packDeviceInfo(PackContext& c) {
    RequestRecord record = packHeaderCopy<DeviceInfoRequest>(c);
    auto* r = record.as<DeviceInfoRequest>();
    if (r == nullptr) return record;
    // For a guest, BRAND_NO and USRNM stay as the record was created, even if the session still
    // holds values for them.
    if (!CommonClass::isGuest()) {
        copyAtMost(r->BRAND_NO, sessionText("mealCode"), 3);
        copyAtMost(r->USRNM, sessionText("B003-1"), 65);
    }
    copyAtMost(r->CHANNEL_CODE, kChannelCode, sizeof r->CHANNEL_CODE - 1);
    copyAtMost(r->IMEI, CommonClass::getIMEI(), 19);
    copyAtMost(r->CITY_ID, sessionText("LocCity"), 7);
    copyAtMost(r->PROV_CODE, sessionText("LocProvince"), 7);
    const auto screen = core::DeviceInfo::screenSize();
    // The cast drops the fraction of the scale. Width and height are then multiplied separately,
    // so a width of 1024 at scale 2 becomes 2048, and '*' stands between the two numbers.
    const int scale = static_cast<int>(PackageData::screenScale());
    copyAtMost(r->SCR_PIX,
               std::to_string(screen.width * scale) + "*" + std::to_string(screen.height * scale),
               11);
    copyAtMost(r->SYS_PLAT, "7", sizeof r->SYS_PLAT - 1);
    copyAtMost(r->MBOSVESRION, core::DeviceInfo::systemVersion(), 50);
    copyAtMost(r->MB_TYPE_INFO, CommonClass::doDevicePlatform(), 21);
    copyAtMost(r->CLIENT_VER, CommonClass::getAppVersion(), 32);
    copyAtMost(r->INNER_VER, CommonClass::getAppVersion(), 19);
    copyAtMost(r->IMSI, CommonClass::getSimIMSI(), 19);
    return record;
}

// Builds a linked list of groups, one per entry of the batch, each with its own linked list of
// actions. The batch is also kept in c.userActions, so it remains available to the holder of the
// context after packing.
RequestRecord packUserActions(PackContext& c) {
    // The record, its groups and their actions are released together by the library.
    RequestRecord record(std::calloc(1, sizeof(UserActionRequest)), &releaseUserActions);
    auto* r = record.as<UserActionRequest>();
    // Returning before takeBatch means that no actions are taken from the log when there is no
    // record to carry them.
    if (r == nullptr) return record;
    c.copyHeader(r->header);
    // At most 30 actions in log order; the rest waits for a later upload.
    c.userActions = UserActionLog::takeBatch(UserActionLog::kUploadLimit);
    const std::string imei = CommonClass::getIMEI();
    // groupTail holds the address of the link to be filled next: first r->groups, then the next
    // field of the group just added. This appends in log order and needs no special case for the
    // first group. itemTail does the same for the actions of one group.
    UserActionGroup** groupTail = &r->groups;
    for (const auto& entry : c.userActions.groups) {
        auto* group = static_cast<UserActionGroup*>(std::calloc(1, sizeof(UserActionGroup)));
        // Tested before the group is linked, so a failed allocation leaves a list that still ends
        // properly: calloc has zeroed the next field of the last group.
        if (group == nullptr) break;
        *groupTail = group;
        // From here on the group belongs to the record and is released with it, so it must not be
        // freed separately.
        groupTail = &group->next;
        copyAtMost(group->TL, entry.userPhoneNumber, 20);
        copyAtMost(group->EI, imei, 19);
        copyAtMost(group->CNT, std::to_string(entry.actions.size()), 9);
        UserActionItem** itemTail = &group->actions;
        for (const auto& action : entry.actions) {
            auto* item = static_cast<UserActionItem*>(std::calloc(1, sizeof(UserActionItem)));
            if (item == nullptr) break;
            *itemTail = item;
            itemTail = &item->next;
            copyAtMost(item->AID, action["actionID"].toString(), 39);
            copyAtMost(item->AST, action["startActionTime"].toString(), 101);
            copyAtMost(item->AET, action["endActionTime"].toString(), 101);
            copyAtMost(item->RFG, action["bSuccsess"].toString(), 9);
        }
    }
    return record;
}

RequestRecord packBillDetailSms(PackContext& c) {
    RequestRecord record = packHeaderCopy<BillDetailSmsRequest>(c);
    if (auto* r = record.as<BillDetailSmsRequest>()) copyAtMost(r->BIZ_CODE, "63", 39);
    return record;
}

RequestRecord packBusinessDetail(PackContext& c) {
    RequestRecord record = packHeaderCopy<BusinessDetailRequest>(c);
    if (auto* r = record.as<BusinessDetailRequest>()) {
        copyAtMost(r->PCTID, sessionText("bussinessDirCode"), 39);
        copyAtMost(r->PROCODE, sessionText("LocProvince"), 39);
    }
    return record;
}

RequestRecord packOrderBusiness(PackContext& c) {
    RequestRecord record = packHeaderCopy<OrderBusinessRequest>(c);
    if (auto* r = record.as<OrderBusinessRequest>()) {
        copyAtMost(r->PRODUCT_ID, sessionText("bussinessDirCode"), 39);
    }
    return record;
}

}  // namespace dataflow::packers
