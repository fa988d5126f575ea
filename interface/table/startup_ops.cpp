// Client start, login, login pushes, the data-version query and the reports: their codecs
// (interface ids 1, 7, 52, 53, 54, 55) and operations.
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>

#include "interface/iface_envelope.h"
#include "interface/iface_operation.h"
#include "interface/iface_operations.h"
#include "interface/iface_transport.h"
#include "interface/table/table_codecs.h"

namespace iface::table {
namespace {

// ---- Requests ----

constexpr IfaceRequestField kLoginFields[] = {
    IFACE_SEND(LoginRequest, PS),
    IFACE_SEND(LoginRequest, EB),
    IFACE_SEND(LoginRequest, CLIENT_VER),
    IFACE_SEND_HEADER(LoginRequest, "SYS_TYPE", systemType),
};

// TEL_NO, PS and EB only for an automatic login ("54", "5401"), and then before DISTINGUISH.
constexpr IfaceRequestField kStartupFields[] = {
    IFACE_SEND(StartupRequest, MB_TYPE),
    IFACE_SEND(StartupRequest, IMEI),
    IFACE_SEND(StartupRequest, IMSI),
    IFACE_SEND(StartupRequest, SYS_TYPE),
    IFACE_SEND(StartupRequest, SYS_VER),
    IFACE_SEND(StartupRequest, CLIENT_VER),
    IFACE_SEND(StartupRequest, NET_TYPE),
    IFACE_SEND(StartupRequest, SCN_TYPE),
    IFACE_SEND_HEADER_WHEN(StartupRequest, "TEL_NO", phoneNumber, kIfaceWhenLoginStart),
    IFACE_SEND_WHEN(StartupRequest, PS, kIfaceWhenLoginStart),
    IFACE_SEND_WHEN(StartupRequest, EB, kIfaceWhenLoginStart),
    IFACE_SEND(StartupRequest, DISTINGUISH),
};

// LOC_CITY and LOC_PROVINCE are members of the request itself, not the header's city and province,
// so the caller has to fill them separately.
constexpr IfaceRequestField kLoginPushFields[] = {
    IFACE_SEND(LoginPushRequest, MEAL),
    IFACE_SEND(LoginPushRequest, LOC_CITY),
    IFACE_SEND(LoginPushRequest, LOC_PROVINCE),
};

// TEL_NO is taken from the header under a name of its own. The other entries give just the member,
// so odd spellings such as MBOSVESRION have to be kept in step with the record and with what the
// server expects.
constexpr IfaceRequestField kDeviceInfoFields[] = {
    IFACE_SEND(DeviceInfoRequest, IMEI),
    IFACE_SEND(DeviceInfoRequest, SYS_PLAT),
    IFACE_SEND(DeviceInfoRequest, CLIENT_VER),
    IFACE_SEND(DeviceInfoRequest, CHANNEL_CODE),
    IFACE_SEND(DeviceInfoRequest, SCR_PIX),
    IFACE_SEND(DeviceInfoRequest, MB_TYPE_INFO),
    IFACE_SEND(DeviceInfoRequest, MBOSVESRION),
    IFACE_SEND(DeviceInfoRequest, ROM_VER),
    IFACE_SEND(DeviceInfoRequest, INNER_VER),
    IFACE_SEND_HEADER(DeviceInfoRequest, "TEL_NO", phoneNumber),
    IFACE_SEND(DeviceInfoRequest, IMSI),
    IFACE_SEND(DeviceInfoRequest, USRNM),
    IFACE_SEND(DeviceInfoRequest, CITY_ID),
    IFACE_SEND(DeviceInfoRequest, BRAND_NO),
    IFACE_SEND(DeviceInfoRequest, PROV_CODE),
};

// The element name is made from the member name by the # operator, and the size from the record
// type. Renaming a member of UserActionGroup or UserActionItem therefore changes the request that
// is sent.
#define IFACE_ADD(doc, parent, Record, item, member) \
    iface_add_field_element(doc, parent, #member, (item)->member, sizeof(Record::member))

// CLIST holding one CITM per group (TL, EI, CNT, then one ITM per action); nothing for no group.
int appendUserActions(const void* record, IXML_Document* doc, IXML_Element* root) {
    const auto* request = static_cast<const UserActionRequest*>(record);
    // Returns before CLIST exists, so a request without groups is built successfully and simply
    // lacks the element.
    if (!request->groups) return 0;
    IXML_Element* list = iface_add_element(doc, root, "CLIST");
    if (!list) return 1;
    // The nesting follows the two linked lists. With a first group of two actions and a second
    // group of none, CLIST gets two CITM elements: the first holds TL, EI, CNT and two ITM, the
    // second TL, EI and CNT alone.
    for (const UserActionGroup* group = request->groups; group; group = group->next) {
        IXML_Element* citm = iface_add_element(doc, list, "CITM");
        // The chain stops at the first failure, and testing citm first keeps a null parent from
        // being used. CNT is sent as the caller set it; it is not counted from the actions that
        // follow.
        if (!citm || IFACE_ADD(doc, citm, UserActionGroup, group, TL) ||
            IFACE_ADD(doc, citm, UserActionGroup, group, EI) ||
            IFACE_ADD(doc, citm, UserActionGroup, group, CNT))
            return 1;
        for (const UserActionItem* action = group->actions; action; action = action->next) {
            IXML_Element* itm = iface_add_element(doc, citm, "ITM");
            if (!itm || IFACE_ADD(doc, itm, UserActionItem, action, AID) ||
                IFACE_ADD(doc, itm, UserActionItem, action, AST) ||
                IFACE_ADD(doc, itm, UserActionItem, action, AET) ||
                IFACE_ADD(doc, itm, UserActionItem, action, RFG))
                return 1;
        }
    }
    return 0;
}
#undef IFACE_ADD

// ---- Answers ----

constexpr IfaceFieldSpec kPushItemFields[] = {
    IFACE_FIELD(PushItem, PUSH_ID),
    IFACE_FIELD(PushItem, PUSH_INFO),
    IFACE_FIELD(PushItem, PUSH_TYPE),
    IFACE_FIELD(PushItem, PUSH_FLAG),
};
constexpr IfaceRecordLayout kPushItem = IFACE_LAYOUT_FIELDS(PushItem, kPushItemFields);

// No member is marked optional here, whereas most of the same ones are in the start-up answer,
// where login data depends on the kind of start.
constexpr IfaceFieldSpec kLoginBodyFields[] = {
    IFACE_FIELD(LoginBody, CLIENT_NAME),   IFACE_FIELD(LoginBody, MEAL),
    IFACE_FIELD(LoginBody, D_FLAG),        IFACE_FIELD(LoginBody, AREA_CODE),
    IFACE_FIELD(LoginBody, LOC_CITY),      IFACE_FIELD(LoginBody, LOC_PROVINCE),
    IFACE_FIELD(LoginBody, CUR_DATETIME),  IFACE_FIELD(LoginBody, PROVINCE_NAME),
    IFACE_FIELD(LoginBody, CITY_NAME),     IFACE_FIELD(LoginBody, UNREAD),
    IFACE_FIELD(LoginBody, FDBACK_TM),     IFACE_FIELD(LoginBody, PERSONFLAG),
};
constexpr IfaceListSpec kLoginBodyLists[] = {
    IFACE_LIST(LoginBody, pushItems, "PUSH_ITEM", PushItem, kPushItem),
};

constexpr IfaceFieldSpec kStartImageFields[] = {
    IFACE_FIELD(StartImageItem, START_IMG_URL),
    IFACE_FIELD(StartImageItem, START_IMG_DATETIEM),
    IFACE_FIELD(StartImageItem, END_IMG_DATETIEM),
};
constexpr IfaceRecordLayout kStartImageItem = IFACE_LAYOUT_FIELDS(StartImageItem, kStartImageFields);

// The optional members are the login details. They fit a start that is also an automatic login,
// the case in which the request carries the phone number; an ordinary start sends none, so their
// absence must not spoil the answer.
constexpr IfaceFieldSpec kStartupBodyFields[] = {
    IFACE_FIELD(StartupBody, CLIENT_VER),       IFACE_FIELD(StartupBody, DOWN_TYPE),
    IFACE_FIELD(StartupBody, DOWN_URL),         IFACE_FIELD(StartupBody, UPDATE_MSG),
    IFACE_FIELD(StartupBody, NEW_USER_URL),     IFACE_FIELD(StartupBody, CURSYS_DATE_TIME),
    IFACE_OPTIONAL(StartupBody, CLIENT_NAME),   IFACE_OPTIONAL(StartupBody, MEAL),
    IFACE_OPTIONAL(StartupBody, D_FLAG),        IFACE_OPTIONAL(StartupBody, AREA_CODE),
    IFACE_OPTIONAL(StartupBody, LOC_CITY),      IFACE_OPTIONAL(StartupBody, LOC_PROVINCE),
    IFACE_OPTIONAL(StartupBody, PROVINCE_NAME), IFACE_OPTIONAL(StartupBody, CITY_NAME),
    IFACE_OPTIONAL(StartupBody, UNREAD),        IFACE_OPTIONAL(StartupBody, FDBACK_TM),
    IFACE_OPTIONAL(StartupBody, PERSONFLAG),
};
// Both lists sit in one body and are told apart by element name: PUSH_ITEM fills pushItems and
// START_IMG_ITEM fills startImages. The push items reuse the layout of the login answer because
// the item type is the same.
constexpr IfaceListSpec kStartupBodyLists[] = {
    IFACE_LIST(StartupBody, pushItems, "PUSH_ITEM", PushItem, kPushItem),
    IFACE_LIST(StartupBody, startImages, "START_IMG_ITEM", StartImageItem, kStartImageItem),
};

// The four names match PushItem, but the record is LoginPushItem and the element is ITEM, not
// PUSH_ITEM, so kPushItem cannot serve here.
constexpr IfaceFieldSpec kLoginPushItemFields[] = {
    IFACE_FIELD(LoginPushItem, PUSH_ID),
    IFACE_FIELD(LoginPushItem, PUSH_INFO),
    IFACE_FIELD(LoginPushItem, PUSH_TYPE),
    IFACE_FIELD(LoginPushItem, PUSH_FLAG),
};
constexpr IfaceRecordLayout kLoginPushItem = IFACE_LAYOUT_FIELDS(LoginPushItem, kLoginPushItemFields);
constexpr IfaceListSpec kLoginPushLists[] = {
    IFACE_LIST(LoginPushBody, items, "ITEM", LoginPushItem, kLoginPushItem),
};

// These fields go straight into a DataVersionList, with no answer record around it. PROVDIV_ID is
// optional, so a list without it can still be accepted and compared with the stored one.
constexpr IfaceFieldSpec kDataVersionFields[] = {
    IFACE_FIELD(DataVersionList, HALL_ID),     IFACE_FIELD(DataVersionList, WLAN_ID),
    IFACE_FIELD(DataVersionList, BUSINESS_ID), IFACE_FIELD(DataVersionList, SEARCHKEY_ID),
    IFACE_FIELD(DataVersionList, MASSAGE_ID),  IFACE_FIELD(DataVersionList, MARKET_ID),
    IFACE_FIELD(DataVersionList, FAVOUR_ID),   IFACE_FIELD(DataVersionList, TARIFF_ID),
    IFACE_FIELD(DataVersionList, OPNM_ID),     IFACE_FIELD(DataVersionList, FDBACK_TM),
    IFACE_FIELD(DataVersionList, CNM_ID),      IFACE_FIELD(DataVersionList, IPADFBUS_ID),
    IFACE_FIELD(DataVersionList, IPADSBUS_ID), IFACE_OPTIONAL(DataVersionList, PROVDIV_ID),
};

}  // namespace

const IfaceRequestLayout kLoginRequest{true, 0, kLoginFields, std::size(kLoginFields), nullptr};
const IfaceRequestLayout kStartupRequest{false, 0, kStartupFields, std::size(kStartupFields),
                                         nullptr};
// The header does not open this record, so its offset is given here and again in kLoginPush. The
// two have to stay equal.
const IfaceRequestLayout kLoginPushRequest{false, offsetof(LoginPushRequest, header),
                                           kLoginPushFields, std::size(kLoginPushFields), nullptr};
// No fields and no callback: this layout adds no elements of its own, which suits a query whose
// record is just a RequestHeader.
const IfaceRequestLayout kDataVersionRequest{true, 0, nullptr, 0, nullptr};
const IfaceRequestLayout kDeviceInfoRequest{false, 0, kDeviceInfoFields,
                                            std::size(kDeviceInfoFields), nullptr};
// The mirror case of the other layouts: no field table, because everything this request adds comes
// from the nested lists that appendUserActions walks.
const IfaceRequestLayout kUserActionRequest{false, 0, nullptr, 0, appendUserActions};

const IfaceRecordLayout kLoginBody = IFACE_LAYOUT(LoginBody, kLoginBodyFields, kLoginBodyLists);
const IfaceRecordLayout kStartupBody =
    IFACE_LAYOUT(StartupBody, kStartupBodyFields, kStartupBodyLists);
const IfaceRecordLayout kLoginPushBody = IFACE_LAYOUT_LISTS(LoginPushBody, kLoginPushLists);
const IfaceRecordLayout kDataVersionBody = IFACE_LAYOUT_FIELDS(DataVersionList, kDataVersionFields);

namespace {

// Compares the interface code in the header, not the interface id. The two number ranges overlap:
// id 54 is the device report, while code "54" marks a start-up that logs in.
bool isAutomaticLogin(const RequestHeader& header) {
    return interfaceCodeIs(header, "54") || interfaceCodeIs(header, "5401");
}

// The version store takes the whole start-up answer; the server date comes from the body as the
// reader left it (empty after a rejected body, which leaves the stored date alone).
void startupAfterRead(const void* request, const char* answerText, const void* body) {
    const auto& startup = *static_cast<const StartupRequest*>(request);
    iface_store_update(answerText, isAutomaticLogin(startup.header) ? 1 : 0);
    // One byte longer than the member and zeroed, so a date that fills the whole member still ends
    // in a terminator when it is passed on as a string.
    char date[sizeof StartupBody::CURSYS_DATE_TIME + 1] = {};
    std::memcpy(date, static_cast<const StartupBody*>(body)->CURSYS_DATE_TIME,
                sizeof StartupBody::CURSYS_DATE_TIME);
    iface_set_server_date(date);
}

// The store works from the raw answer text, so the request and the parsed body are not needed and
// stay unnamed.
void loginAfterRead(const void*, const char* answerText, const void*) {
    iface_store_update_login_list(answerText);
}

const OperationSpec kStartClient{.interfaceId = 7,
                                 .answerSize = sizeof(StartupAnswer),
                                 .buildFirst = true,
                                 .afterRead = startupAfterRead,
                                 .bodyLayout = &kStartupBody};
const OperationSpec kLogin{.interfaceId = 1,
                           .answerSize = sizeof(LoginAnswer),
                           .buildFirst = true,
                           .afterRead = loginAfterRead,
                           .bodyLayout = &kLoginBody};
const OperationSpec kLoginPush{.interfaceId = 52,
                               .answerSize = sizeof(LoginPushAnswer),
                               .headerOffset = offsetof(LoginPushRequest, header),
                               .bodyLayout = &kLoginPushBody};
// Neither report names an answer size or a body layout. Their entries below use a bare
// AnswerHeader, so the caller learns the outcome and nothing more.
const OperationSpec kDeviceReport{.interfaceId = 54};
const OperationSpec kUserActions{.interfaceId = 55};
// Not bound to an IFACE_ENTRY: iface_query_data_versions borrows the id and the cache rule from
// this spec and runs the steps itself.
const OperationSpec kDataVersions{.interfaceId = 53, .cacheRule = tableCacheRule};

}  // namespace
}  // namespace iface::table

using namespace iface::table;
using iface::readTableAnswer;

IFACE_ENTRY(iface_start_client, StartupRequest, StartupAnswer, kStartClient)
IFACE_ENTRY(iface_login, LoginRequest, LoginAnswer, kLogin)
IFACE_ENTRY(iface_query_login_push, LoginPushRequest, LoginPushAnswer, kLoginPush)
IFACE_ENTRY(iface_report_device, DeviceInfoRequest, AnswerHeader, kDeviceReport)
IFACE_ENTRY(iface_report_user_actions, UserActionRequest, AnswerHeader, kUserActions)

extern "C" void iface_report_user_actions_request_free(UserActionRequest* request) {
    // Accepts null. The nodes are released with std::free, so the caller has to allocate the
    // request, its groups and its actions with malloc or calloc, each as a block of its own.
    if (!request) return;
    for (UserActionGroup* group = request->groups; group;) {
        // Actions go before the group that points to them, and next is read before each free,
        // because a freed node may no longer be touched.
        for (UserActionItem* action = group->actions; action;) {
            UserActionItem* next = action->next;
            std::free(action);
            action = next;
        }
        UserActionGroup* next = group->next;
        std::free(group);
        group = next;
    }
    std::free(request);
}

// The data-version query runs a flow of its own: the request is a fresh header with only the
// phone number and the code "55"; the answer body is the version list, kept apart from the
// answer record, compared with the list stored the previous time for the same login state.
extern "C" void iface_query_data_versions(const RequestHeader* request, AnswerHeader** answer) {
    if (!request || !answer) return;
    RequestHeader fresh{};
    std::memcpy(fresh.phoneNumber, request->phoneNumber, sizeof fresh.phoneNumber);
    // Three bytes include the terminator. This is the interface code; the interface id of the same
    // query is 53, and id 55 belongs to the user action report.
    std::memcpy(fresh.interfaceCode, "55", 3);
    // Zeroed memory leaves messageText terminated from the start. The record is handed to the
    // caller before the exchange begins, so the returns further down still leave it something to
    // free; if this allocation fails, the caller's pointer is not written.
    auto* record = static_cast<AnswerHeader*>(std::calloc(1, sizeof(AnswerHeader)));
    if (!record) return;
    *answer = record;
    const int loggedIn = fresh.phoneNumber[0] != '\0' ? 1 : 0;
    CacheEntry entry{};
    // The result does not decide whether the server is asked, as it is asked either way. It
    // decides whether the stored list takes part in the comparison and is replaced.
    const bool cached = kDataVersions.cacheRule(kDataVersions, &fresh, &entry);

    char code[10] = {};
    char* built = nullptr;
    iface_build_request(&fresh, kDataVersions.interfaceId, &built, code);
    // Owns the built text from here on, so it is freed on each way out of the function, the early
    // return below included.
    std::unique_ptr<char, decltype(&std::free)> requestText(built, &std::free);
    if (!requestText || code[0] == '\0') return;
    char* received = nullptr;
    std::size_t length = 0;
    int status = iface_post(fresh, requestText.get(), kDataVersions.interfaceId, code, &received,
                            &length);
    // Wrapped before the status is looked at, so text received along with a failure status is
    // freed too.
    std::unique_ptr<char, decltype(&std::free)> answerText(received, &std::free);
    if (status == kStatusSuccess) {
        DataVersionList newList{};
        bool accepted = false;
        // From here status holds the reader's result, where 0 means success, while accepted says
        // separately whether the list itself was taken.
        status = readTableAnswer(answerText.get(), length, kDataVersions.interfaceId, &newList,
                                 &accepted);
        // A list the reader rejected is unknown: it neither purges nor replaces the stored one.
        if (status == 0 && accepted && cached) {
            // The old list has to be read before the write below, which uses the same entry and
            // would replace it. With nothing stored yet, the comparison is skipped and the new
            // list is simply written.
            iface_cache_read(&entry);
            if (entry.data) {
                DataVersionList oldList{};
                bool oldAccepted = false;
                // The cache holds the raw answer text, so the old list goes through the same
                // reader as the new one. An old list that cannot be read purges nothing, yet it is
                // still replaced.
                if (readTableAnswer(entry.data, std::strlen(entry.data), kDataVersions.interfaceId,
                                    &oldList, &oldAccepted) == 0 &&
                    oldAccepted)
                    iface_purge_changed_versions(loggedIn, &newList, &oldList);
                std::free(entry.data);
                entry.data = nullptr;
            }
            // The entry borrows the text for the write while answerText stays its owner. Clearing
            // the pointer afterwards keeps the entry from holding an address that is freed at the
            // end of the function.
            entry.data = answerText.get();
            iface_cache_write(&entry);
            entry.data = nullptr;
        }
        // Turns the reader's 0 back into the status callers expect for success. A nonzero reader
        // result passes through unchanged and is what the record reports.
        if (status == 0) status = kStatusSuccess;
    }
    record->status = status;
    // The size passed is one less than the array, which keeps the last byte at the zero calloc
    // gave it.
    iface_status_text(status, record->messageText, sizeof record->messageText - 1);
}

extern "C" void iface_check_data_versions(const RequestHeader* request, AnswerHeader** answer) {
    if (request && answer) iface_query_data_versions(request, answer);
}

// A single free is enough, because the record is one calloc block and the version lists were
// locals of the query. Null is allowed, as std::free ignores it.
extern "C" void iface_check_data_versions_free(AnswerHeader* answer) {
    std::free(answer);
}
