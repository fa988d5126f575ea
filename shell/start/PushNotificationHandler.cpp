/*
 * Turns the push items waiting in the session dictionary into message-list entries and local
 * notifications, and reacts when one is opened. `pushDefaultInfo` works out whether the bill
 * message is due and whether the hour allows announcing, then hands over to `pushInfoProcess` or
 * pushes the bill itself. The flag `isNeedPushBill_` links the two. On opening, `clickPushHandler`
 * has `setReadForItem` mark the entry in the message store and lower the badge, and only then
 * decides whether a detail page is shown.
 */
#include "shell/start/PushNotificationHandler.h"

#include "DataFlow/CommonClass.h"
#include "DataFlow/MessageStore.h"
#include "platform/core/Clock.h"
#include "platform/core/DateFormat.h"
#include "platform/core/LocalNotifications.h"
#include "shell/start/AppDelegate.h"
#include "shell/home/MainPageOpeners.h"
#include "shell/start/RootViewController.h"

#include <chrono>
#include <cstddef>
#include <vector>

namespace shell {

using dataflow::CommonClass;
using dataflow::MessageStore;

namespace {

constexpr int kSettingBillPush = 3;
constexpr int kSettingPush = 4;
constexpr int kSettingPushHours = 5;

// A null setting counts as off, as does any text other than "1".
bool settingIsOne(int type) {
    const core::Value v = CommonClass::settingsForType(type);
    return !v.isNull() && v.toString() == "1";
}

// The hour of "HH" at `at` in the hours text; -1 when it is not two digits from 0 to 23.
int pushHourAt(const std::string& text, size_t at) {
    // Both characters are read below, so the length is checked first; "7:00" then fails on its
    // colon and "24" on the range.
    if (text.size() < at + 2) return -1;
    const char a = text[at], b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    const int h = (a - '0') * 10 + (b - '0');
    return h <= 23 ? h : -1;
}

// The first entry of `list` for which `match` holds; null when none.
core::Value* findEntry(core::Value& list, const std::function<bool(const core::Value&)>& match) {
    // A value that is no array counts as an empty list. The pointer returned leads into the list
    // itself, so the caller can change the entry in place, but only until the list is altered.
    if (!list.isArray()) return nullptr;
    for (auto& entry : list.mutableArray())
        if (match(entry)) return &entry;
    return nullptr;
}

}  // namespace

// Takes the start hour from characters 0 and 1 and the end hour from 6 and 7, ignoring the rest:
// "22:00-07:00" gives 22 and 7.
bool PushNotificationHandler::insideHours(const std::string& hours, int hour) {
    int start = pushHourAt(hours, 0), end = pushHourAt(hours, 6);
    if (start < 0 || end < 0) {
        // A damaged setting counts as the default hours rather than silencing every item.
        start = pushHourAt(kDefaultHours, 0);
        end = pushHourAt(kDefaultHours, 6);
    }
    // Equal hours mean the whole day, not an empty span.
    if (start == end) return true;
    // The end hour is outside: 8 to 22 admits 8 and 21 but not 22.
    if (start < end) return start <= hour && hour < end;
    // With 22 to 7, the hours 23 and 6 are inside, 7 and 12 outside.
    return hour < end || hour >= start;  // across midnight
}

void PushNotificationHandler::pushDefaultInfo() {
    const core::DateComponents now = core::DateFormat::components(core::Clock::now());
    const std::string month = std::to_string(now.month);
    const core::Value last = CommonClass::getCommonDict().get("isHaveBillPush");
    // Due when the month number kept differs from the current one or none is kept: in May a kept
    // "4" makes it due, a kept "5" does not.
    isNeedPushBill_ = (last.isNull() || last.toString() != month) && settingIsOne(kSettingBillPush);
    if (!settingIsOne(kSettingPush)) return;

    const bool inside =
        insideHours(CommonClass::settingsForType(kSettingPushHours).toString(), now.hour);
    auto& session = CommonClass::getLocCommonDict();
    session.set("pushAdjustTime", inside ? "1" : "0");

    const core::Value items = session.get("PushInfoList");
    // `pushInfoProcess` pushes a due bill after its items; the other branch serves when it does
    // not run, outside the hours or with no items.
    if (inside && items.isArray() && !items.asArray().empty()) {
        pushInfoProcess();
    } else if (isNeedPushBill_.exchange(false)) {
        CommonClass::pushBillInfo();
    }
}

void PushNotificationHandler::pushInfoProcess() {
    auto& session = CommonClass::getLocCommonDict();
    const core::Value items = session.get("PushInfoList");
    const core::Value curTime = session.get("CurTime");
    const core::Date now = core::Clock::now();
    std::vector<core::LocalNotification> announced;

    MessageStore::update([&](core::Dictionary& store) {
        core::Value guest = store.contains(MessageStore::kGuestList)
                                ? *store.find(MessageStore::kGuestList)
                                : core::Value::array();
        if (!guest.isArray()) guest = core::Value::array();
        const size_t count = items.isArray() ? items.asArray().size() : 0;
        for (size_t i = 0; i < count; ++i) {
            const core::Value& item = items[i];
            const core::Value pushId = item["PushId"];
            // Entries added earlier in this loop are in `guest` already, so an id repeated within
            // the batch is skipped too.
            const bool known =
                findEntry(guest, [&](const core::Value& e) { return e["PushId"] == pushId; });
            if (known) continue;
            core::Value entry = core::Value::dictionary(
                {{"PushKind", "checkPush"}, {"ReadStaus", "0"}, {"PushTime", curTime}});
            for (const char* key : {"PushId", "PushInfo", "PushType", "PushFlag"})
                entry.set(key, item[key]);
            MessageStore::insertFront(guest.mutableArray(), entry);

            // The first item fires after 3 s and the third after 2 * 8 + 3 = 19 s, even if the
            // second was skipped.
            core::LocalNotification note;
            // The delay counts every item, the skipped ones too.
            note.fireDate = now + std::chrono::seconds(std::int64_t(i) * 8 + 3);
            note.alertBody = item["PushInfo"].toString();
            note.userInfo = entry;
            note.badgeNumber = 1;
            note.soundName = core::LocalNotifications::kDefaultSoundName;
            announced.push_back(std::move(note));
        }
        if (announced.empty()) return false;
        store.set(MessageStore::kGuestList, std::move(guest));
        return true;
    });
    // Only the newest entries stay in the list: the messages it dropped are not announced.
    if (announced.size() > MessageStore::kMaxEntries)
        announced.erase(announced.begin(),
                        announced.end() - std::ptrdiff_t(MessageStore::kMaxEntries));
    core::LocalNotifications::shared().scheduleAll(std::move(announced));

    session.remove("PushInfoList");
    // Reading and clearing the flag in one step keeps a due bill from being pushed twice.
    if (isNeedPushBill_.exchange(false)) CommonClass::pushBillInfo();
}

void PushNotificationHandler::setReadForItem(const core::Value& item) {
    const std::string kind = item["PushKind"].toString();
    // These two kinds are looked up in the list of the number they were sent to, the others in the
    // guest list.
    const std::string listKey = (kind == "realRegisterPush" || kind == "loginPush")
                                    ? item["PushNumber"].toString()
                                    : std::string(MessageStore::kGuestList);
    MessageStore::update([&](core::Dictionary& store) {
        core::Value* list = store.find(listKey);
        if (!list) return false;
        // Bill and registration messages are matched by kind alone, so the first of that kind in
        // the list is marked; the others need the same id.
        core::Value* entry = findEntry(*list, [&](const core::Value& e) {
            if (kind == "billPush" || kind == "realRegisterPush")
                return e["PushKind"].toString() == kind;
            return e["PushId"] == item["PushId"];
        });
        if (!entry) return false;
        entry->set("ReadStaus", "1");
        return true;
    });
    auto& notifications = core::LocalNotifications::shared();
    const auto badge = notifications.applicationIconBadgeNumber();
    // The check keeps the badge from going below zero.
    if (badge >= 1) notifications.setApplicationIconBadgeNumber(badge - 1);
}

void PushNotificationHandler::clickPushHandler() {
    const core::Value info = CommonClass::getLocCommonDict().get("ReadyForPushInfo");
    const std::string kind = info["PushKind"].toString();
    // Marking comes before the home page's refresh, which then runs on the updated store, and
    // before the early returns, so messages without a detail page are marked too.
    setReadForItem(info);
    auto app = AppDelegate::current();
    auto root = app ? app->appRootViewContoller() : nullptr;
    if (auto container = root ? root->detailViewController() : nullptr)
        if (auto home = container->homePage()) home->refreshLeftNumber();

    if (kind == "billPush" || kind == "realRegisterPush") return;
    // A login message opens only while the number it was sent to is the one signed in.
    if (kind == "loginPush" && (CommonClass::isGuest() || info["PushNumber"].toString() !=
                                                              CommonClass::getMainMobileNumber()))
        return;
    const std::string type = info["PushType"].toString();
    const int code = type == "1" ? 36 : type == "2" ? 35 : 0;
    if (code == 0) return;

    std::shared_ptr<ui::ViewController> nav = app ? app->navController() : nullptr;
    if (!nav) return;
    // A detail page opened from an earlier notification gives way to this one.
    for (const auto& v : std::vector<ui::ViewPtr>(nav->view()->subviews()))
        if (v->tag() == kDetailPageTag) v->removeFromSuperview();
    // The tag given here is the one the loop above looks for when the next notification is opened.
    openDetailPage(nav, info["PushId"].toString(), info["PushInfo"].toString(), code,
                   kDetailPageTag);
}

}  // namespace shell
