// Usage statistics (action ids, the user-action log, the "tollIndex" record, time stamps,
// the export filter), the month-end reminder and the unread-message count of CommonClass.
#include "DataFlow/CommonClass.h"

#include "DataFlow/MessageStore.h"
#include "DataFlow/UserActionLog.h"
#include "platform/core/Clock.h"
#include "platform/core/DateFormat.h"
#include "platform/core/LocalNotifications.h"
#include "platform/core/UserDefaults.h"

#include <chrono>
#include <mutex>
#include <utility>

namespace dataflow {

namespace {

// Turns business codes into action ids, logs actions under the signed-in number, and keeps the
// current request's details in one dictionary of the user defaults. The per-number settings become
// a piece of SQL that narrows an export by Action_ID. The month-end reminder is both scheduled as
// a notification and put in the guest message list, and the unread count reads that same list.
// These parts meet through string keys such as "PushKind", "ReadStaus" and "PushType", so a
// changed key or value must change on the writing and the reading side together.
constexpr const char* kTollIndexKey = "tollIndex";
constexpr const char* kBillPushText = "尊敬的用户，已到月末请查看您当前的套餐余量";
constexpr int kReminderFirstDay = 25;

// Guards the read, change and write of the "tollIndex" record as one step; without it two threads
// could load the same record and the later write would drop the other's field.
std::mutex& tollIndexMutex() {
    static std::mutex m;
    return m;
}

}  // namespace

// Several codes may share an id (291 and 5401 both give 2001, 3 and 90 both give 8001), so an id
// cannot be turned back into one code. 0 means that no id is assigned.
int CommonClass::ActionID(int businessCode) {
    switch (businessCode) {
        case 1:
            return 1001;
        case 291:
        case 5401:
            return 2001;
        case 73:
            return 2002;
        case 74:
            return 2003;
        case 100:
            return 2007;
        case 1101:
            return 3003;
        case 1301:
            return 3004;
        case 1401:
            return 3005;
        case 2701:
            return 3006;
        case 2801:
            return 3007;
        case 4701:
            return 3008;
        case 68:
            return 3014;
        case 75:
            return 3015;
        case 30:
            return 4001;
        case 34:
            return 4002;
        case 2001:
            return 4003;
        case 2301:
            return 4004;
        case 2501:
            return 4005;
        case 203:
            return 4008;
        case 62:
            return 5002;
        case 31:
            return 6001;
        case 32:
            return 6002;
        case 35:
            return 6003;
        case 36:
            return 6004;
        case 26:
            return 7001;
        case 3:
        case 90:
            return 8001;
        case 5:
            return 8002;
        case 4:
            return 8004;
        case 50:
            return 8005;
        case 51:
            return 8006;
        case 49:
            return 8007;
        case 29:
            return 8008;
        case 59:
            return 8009;
        case 60:
            return 8010;
        case 61:
            return 8011;
        case 70:
            return 8014;
        case 81:
            return 8016;
        case 85:
            return 8019;
        case 88:
            return 8021;
        case 89:
            return 8022;
        case 15:
            return 9001;
        case 16:
            return 9002;
        case 33:
            return 9003;
        default:
            break;
    }
    // A run of codes shares one id: 6305 gives 3009, while 6308 falls through to 0.
    if (businessCode >= 6301 && businessCode <= 6307) return 3009;
    return 0;
}

void CommonClass::tollUserAction(int actionId, const std::string& start, const std::string& end,
                                 bool success) {
    // A guest's action is logged too, with an empty number.
    UserActionLog::append(signedInNumber().value_or(""), actionId, start, end, success);
}

// Changes one field and keeps the others from earlier calls, as nothing here clears the record.
// Nil content for the business code, type code or error count leaves that field as it was, but the
// record is still written back.
void CommonClass::setTollIndex(int slot, std::optional<std::string> content) {
    std::lock_guard lock(tollIndexMutex());
    auto& defaults = core::UserDefaults::standard();
    core::Dictionary record = defaults.dictionaryForKey(kTollIndexKey);
    switch (slot) {
        case TollIndexBussCode:
            if (content) record.set("bussCode", *content);
            break;
        case TollIndexTypeCode:
            if (content) record.set("typeCode", *content);
            break;
        case TollIndexStartTime:
            // The start and end slots stamp the time of the call and ignore `content`.
            record.set("startTime", getCurrentTollTime());
            break;
        case TollIndexEndTime:
            record.set("endTime", getCurrentTollTime());
            break;
        case TollIndexExceptionTime:
            if (!content) return;  // nil leaves the record untouched
            record.set("exceptionTime", *content);
            break;
        case TollIndexErrorCnt:
            if (content) record.set("errorCnt", *content);
            break;
        default:
            break;  // an unknown slot rewrites the record unchanged
    }
    // Still under the lock, so the next caller loads this version. `record` is moved from here and
    // must not be read afterwards.
    defaults.setObject(kTollIndexKey, core::Value(std::move(record)));
    defaults.synchronize();
}

std::string CommonClass::getCurrentTollTime() {
    return core::DateFormat::format(core::Clock::now(), core::DateFormat::kDateTimeMillis);
}

std::string CommonClass::getCurrentTime() {
    return core::DateFormat::format(core::Clock::now(), core::DateFormat::kDateTime);
}

// Builds text to append to an SQL condition that already exists, hence the leading "and". An empty
// result adds no restriction.
std::string CommonClass::getExportStr() {
    const core::Dictionary settings = sysSetRead();
    auto is = [&](std::string_view key, std::string_view value) {
        const core::Value* v = settings.find(key);
        // A missing key or a value that is not a string counts as no match, so a number 1 does not
        // switch a condition on.
        return v && v->isString() && v->asString() == value;
    };
    // This switch is tested first and overrides the three below: 1=0 is false for all rows.
    if (is("IsUseUserAction", "0")) return " and 1=0";
    std::vector<std::string> conditions;
    if (is("IsHttpUseUserAction", "1")) conditions.push_back("substr(Action_ID,0,1)='1'");
    if (is("IsButtonUseUserAction", "1")) conditions.push_back("substr(Action_ID,0,1)='2'");
    if (is("IsAlertUseUserAction", "1")) conditions.push_back("substr(Action_ID,0,1)='3'");
    if (conditions.empty()) return "";
    // The brackets keep the "or" parts together, since "and" binds tighter in SQL. With the Http
    // and Alert settings at "1", the text is " and (", the '1' test, " or ", the '3' test and " )
    // ".
    std::string out = " and (";
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        if (i > 0) out += " or ";
        out += conditions[i];
    }
    return out + " ) ";
}

void CommonClass::pushBillInfo() {
    const core::Value adjust = SessionDictionary::shared().get("pushAdjustTime");
    // Without an adjust time, or with "0", nothing is scheduled, stored or marked.
    if (adjust.isNull() || adjust.toString() == "0") return;

    const core::Date now = core::Clock::now();
    const core::DateComponents today = core::DateFormat::components(now);
    const std::string month = std::to_string(today.month);

    core::LocalNotification note;
    note.fireDate = now + std::chrono::seconds(3);
    note.alertBody = kBillPushText;
    note.badgeNumber = 1;
    note.soundName = core::LocalNotifications::kDefaultSoundName;
    note.userInfo = core::Value::dictionary({{"PushKind", "billPush"}, {"ReadStaus", "0"}});
    const core::Value curTime = SessionDictionary::shared().get("CurTime");
    // Must come before the copy into `entry` below, so that the stored message carries the time as
    // well.
    if (!curTime.isNull()) note.userInfo.set("PushTime", curTime);

    if (today.day < kReminderFirstDay) {
        // Before the 25th the month is used up without a reminder.
        SavedDictionary::shared().setKeyWords(core::Value(month), "isHaveBillPush");
        return;
    }
    // Copied because the notification and the message store both need the data, and `note` is
    // moved away when it is scheduled.
    core::Value entry = note.userInfo;
    // The store is written first under its own lock; the notification is scheduled even when
    // that write failed, as the reminder does not depend on the store.
    MessageStore::update([&](core::Dictionary& store) {
        core::Value& guest = store[MessageStore::kGuestList];
        // A missing or malformed list is replaced by an empty one, so the insert has an array to
        // work on. The reminder goes to the guest list even when a user is signed in.
        if (!guest.isArray()) guest = core::Value::array();
        MessageStore::insertFront(guest.mutableArray(), std::move(entry));
        return true;
    });
    core::LocalNotifications::shared().schedule(std::move(note));
    SavedDictionary::shared().setKeyWords(core::Value(month), "isHaveBillPush");
}

// Finds the reminders by the "PushKind" that pushBillInfo sets. The stored message and the saved
// month stay as they are.
void CommonClass::cancelBillInfo() {
    auto& notifications = core::LocalNotifications::shared();
    for (const auto& n : notifications.scheduled()) {
        if (n.userInfo["PushKind"].toString() == "billPush") notifications.cancel(n);
    }
}

int CommonClass::leavingUnreadMessage(int mode) {
    const core::Dictionary store = MessageStore::read();
    auto listOf = [&](std::string_view key) {
        const core::Value* v = store.find(key);
        return v ? v->asArray() : core::Array{};
    };
    // Read once, so that the guest test and the number agree even if a logout runs meanwhile.
    const auto signedIn = signedInNumber();
    const bool guest = !signedIn;
    const std::string number = signedIn.value_or("");
    int count = 0;
    if (mode == 2) {
        // Mode 2 looks in a single list, the user's own or the guest list, and counts unread login
        // and check pushes of type "2".
        for (const auto& e : listOf(guest ? MessageStore::kGuestList : number)) {
            const std::string kind = e["PushKind"].toString();
            if (e["ReadStaus"].toString() == "0" && (kind == "loginPush" || kind == "checkPush") &&
                e["PushType"].toString() == "2") {
                ++count;
            }
        }
        return count;
    }
    // In the other modes the guest list counts for signed-in users too, with their own list added.
    core::Array entries = listOf(MessageStore::kGuestList);
    if (!guest) {
        const core::Array own = listOf(number);
        entries.insert(entries.end(), own.begin(), own.end());
    }
    for (const auto& e : entries) {
        // An entry without "PushType" counts here, as the month-end reminder does: it is stored
        // with "ReadStaus" "0" and no type. Type "2" is left out, so no entry is counted in both
        // modes.
        if (e["ReadStaus"].toString() == "0" &&
            (!e.contains("PushType") || e["PushType"].toString() != "2")) {
            ++count;
        }
    }
    return count;
}

}  // namespace dataflow
