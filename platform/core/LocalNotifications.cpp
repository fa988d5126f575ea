/*
 * Keeps a list of notifications, one timer for each and a badge number, all guarded by `mutex_`,
 * and mirrors list and badge in a plist in the home. A change edits the state under the lock and
 * calls `persistLocked`, which starts a background writer or leaves the change to the one running.
 * A timer that fires enters `deliver`, which takes the entry out under the lock and calls the
 * handler after letting it go. `changed_` and `writing_` tie callers to the writer: both must be
 * false before the state is dropped for another home. Methods ending in `Locked` expect the caller
 * to hold `mutex_`.
 */
#include "platform/core/LocalNotifications.h"

#include <algorithm>
#include <system_error>

#include "platform/core/AppPaths.h"
#include "platform/core/Background.h"
#include "platform/core/Clock.h"
#include "platform/core/Codec.h"
#include "platform/core/Plist.h"

namespace core {

namespace {

constexpr const char* kNotificationsFileName = "LocalNotifications.plist";

Value toValue(const LocalNotification& n) {
    Value v = Value::dictionary({{"identifier", n.identifier},
                                 {"fireDate", n.fireDate},
                                 {"alertBody", n.alertBody},
                                 {"badgeNumber", n.badgeNumber},
                                 {"soundName", n.soundName}});
    // A `userInfo` the plist cannot hold is left out, so the rest of the notification is still
    // saved; after a reload it comes back without it.
    if (!n.userInfo.isNull() && Plist::isSerialisable(n.userInfo)) v.set("userInfo", n.userInfo);
    return v;
}

// An item without a string identifier or a date is refused, since timers, `cancel` and `deliver`
// depend on these two; `reloadLocked` then skips that item and keeps the others.
std::optional<LocalNotification> fromValue(const Value& v) {
    if (!v.isDictionary() || !v["identifier"].isString() || !v["fireDate"].isDate())
        return std::nullopt;
    LocalNotification n;
    n.identifier = v["identifier"].asString();
    n.fireDate = v["fireDate"].asDate();
    n.alertBody = v["alertBody"].asString();
    n.badgeNumber = v["badgeNumber"].asInteger();
    n.soundName = v["soundName"].asString();
    n.userInfo = v["userInfo"];
    return n;
}

// What the file holds: the badge and the scheduled notifications.
Value notificationsFileRoot(const std::vector<LocalNotification>& scheduled, std::int64_t badge) {
    Value list = Value::array();
    for (const auto& n : scheduled) list.push(toValue(n));
    return Value::dictionary({{"badge", badge}, {"scheduled", std::move(list)}});
}

}  // namespace

LocalNotifications& LocalNotifications::shared() {
    // Timers and the writer hold a bare `this`, so the instance has to outlive them.
    static LocalNotifications* instance = new LocalNotifications();  // never destroyed
    // Runs at every access, so a changed home is noticed at the next call of `shared`.
    instance->ensureLoaded();
    return *instance;
}

void LocalNotifications::ensureLoaded() {
    auto home = AppPaths::home();
    std::unique_lock lock(mutex_);
    if (!loaded_ || home != home_) {
        // The old home's last write lands before its state is let go.
        written_.wait(lock, [this] { return !changed_ && !writing_; });
        home_ = home;
        reloadLocked();
    }
}

void LocalNotifications::reload() {
    auto home = AppPaths::home();
    std::unique_lock lock(mutex_);
    written_.wait(lock, [this] { return !changed_ && !writing_; });
    home_ = home;
    reloadLocked();
}

// Both flags are tested because the writer clears `changed_` before it writes: during the write
// only `writing_` tells that it is still going on.
void LocalNotifications::flush() {
    std::unique_lock lock(mutex_);
    written_.wait(lock, [this] { return !changed_ && !writing_; });
}

void LocalNotifications::reloadLocked() {
    for (auto& [id, timer] : timers_) timer->invalidate();
    timers_.clear();
    scheduled_.clear();
    badge_ = 0;
    // Set before the file is read: a missing or unreadable file counts as loaded, with an empty
    // list and badge 0.
    loaded_ = true;
    auto file = Plist::readFile(home_ / kNotificationsFileName);
    if (!file || !file->isDictionary()) return;
    badge_ = (*file)["badge"].asInteger();
    for (const Value& item : (*file)["scheduled"].asArray())
        if (auto n = fromValue(item)) scheduled_.push_back(std::move(*n));
    // Notifications whose time passed while the client was not running are delivered on
    // the first turn of the loop.
    for (const auto& n : scheduled_) armLocked(n.identifier, n.fireDate);
}

// The caller holds `mutex_`, which `writeWhileChanged` takes too, so the writer has to run on
// another thread.
void LocalNotifications::persistLocked() {
    changed_ = true;
    if (writing_) return;  // the running writer takes this change in its next round
    writing_ = true;
    try {
        background::run([this] { writeWhileChanged(); });
    } catch (const std::system_error&) {
        // No writer could be made: the state is written here, under the lock, so that the
        // change is kept and no one waits for a write that never comes.
        changed_ = false;
        Plist::writeFileAtomic(home_ / kNotificationsFileName,
                               notificationsFileRoot(scheduled_, badge_), 0600);
        writing_ = false;
        written_.notify_all();
    }
}

void LocalNotifications::writeWhileChanged() {
    std::unique_lock lock(mutex_);
    while (changed_) {
        // Cleared in the same hold of the lock that takes the snapshot, so a later change sets it
        // again and brings another round. Three changes during one write thus cost one more write.
        changed_ = false;
        Value root = notificationsFileRoot(scheduled_, badge_);
        const auto path = home_ / kNotificationsFileName;
        // The file is written without the lock: scheduling, delivering and the badge go on
        // meanwhile, and what they change is written in the next round.
        lock.unlock();
        Plist::writeFileAtomic(path, root, 0600);
        lock.lock();
    }
    // The lock has been held since `changed_` was found false, so no change can slip in between:
    // the next `persistLocked` sees `writing_` false and starts a new writer.
    writing_ = false;
    written_.notify_all();
}

void LocalNotifications::armLocked(const std::string& identifier, Date fireDate) {
    // Rounded up so that the timer is not set short of the date: 1500.2 ms ahead gives 1501. A
    // date 5 s past gives -5000, raised to 0.
    auto delay = std::chrono::ceil<std::chrono::milliseconds>(fireDate - Clock::now());
    if (delay.count() < 0) delay = std::chrono::milliseconds(0);
    auto timer = RunLoop::main().after(delay, [this, identifier] { deliver(identifier); });
    timers_.emplace_back(identifier, std::move(timer));
}

std::string LocalNotifications::schedule(LocalNotification n) {
    std::vector<LocalNotification> one;
    one.push_back(std::move(n));
    return scheduleAll(std::move(one)).front();
}

std::vector<std::string> LocalNotifications::scheduleAll(std::vector<LocalNotification> notes) {
    std::vector<std::string> ids;
    ids.reserve(notes.size());
    std::lock_guard lock(mutex_);
    for (auto& n : notes) {
        // Replaces whatever identifier the caller had set.
        n.identifier = Codec::uuidString();
        ids.push_back(n.identifier);
        // The timer may be armed before its entry is in the list: `deliver` needs the lock held
        // here, so it finds the entry.
        armLocked(n.identifier, n.fireDate);
        scheduled_.push_back(std::move(n));
    }
    if (!ids.empty()) persistLocked();
    return ids;
}

std::vector<LocalNotification> LocalNotifications::scheduled() const {
    std::lock_guard lock(mutex_);
    return scheduled_;
}

bool LocalNotifications::cancel(const LocalNotification& n) {
    return cancel(n.identifier);
}

bool LocalNotifications::cancel(const std::string& given) {
    const std::string identifier = given;  // the caller's may be an entry of the list changed
    std::lock_guard lock(mutex_);
    auto it = std::find_if(scheduled_.begin(), scheduled_.end(),
                           [&](const auto& n) { return n.identifier == identifier; });
    if (it == scheduled_.end()) return false;
    scheduled_.erase(it);
    // A timer callback already waiting for the lock finds no entry in `deliver` and returns
    // without calling the handler.
    std::erase_if(timers_, [&](auto& t) {
        if (t.first != identifier) return false;
        t.second->invalidate();
        return true;
    });
    persistLocked();
    return true;
}

void LocalNotifications::cancelAll() {
    std::lock_guard lock(mutex_);
    for (auto& [id, timer] : timers_) timer->invalidate();
    timers_.clear();
    scheduled_.clear();
    persistLocked();
}

void LocalNotifications::deliver(const std::string& identifier) {
    LocalNotification n;
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        std::erase_if(timers_, [&](const auto& t) { return t.first == identifier; });
        auto it = std::find_if(scheduled_.begin(), scheduled_.end(),
                               [&](const auto& s) { return s.identifier == identifier; });
        if (it == scheduled_.end()) return;  // cancelled meanwhile
        n = std::move(*it);
        scheduled_.erase(it);
        // The badge is replaced, not added to: deliveries with 2 and then 1 leave 1.
        if (!active_) badge_ = n.badgeNumber;
        persistLocked();
        handler = handler_;
    }
    // Called on a copy and without the lock, so the handler may itself schedule, cancel or set the
    // badge; with `mutex_` held that would deadlock. With no handler set, the notification is
    // still used up.
    if (handler) handler(n);
}

void LocalNotifications::setHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

std::int64_t LocalNotifications::applicationIconBadgeNumber() const {
    std::lock_guard lock(mutex_);
    return badge_;
}

void LocalNotifications::setApplicationIconBadgeNumber(std::int64_t n) {
    std::lock_guard lock(mutex_);
    // A negative number is stored as 0.
    badge_ = std::max<std::int64_t>(n, 0);
    persistLocked();
}

bool LocalNotifications::isApplicationActive() const {
    std::lock_guard lock(mutex_);
    return active_;
}

void LocalNotifications::setApplicationActive(bool active) {
    std::lock_guard lock(mutex_);
    // Not part of the file, so no write is asked for; the badge stays as it is.
    active_ = active;
}

}  // namespace core
