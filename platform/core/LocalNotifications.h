// LocalNotifications: notifications the client schedules for itself (the month-end
// reminder), and the application's badge number. Scheduled notifications are kept in the
// home ("LocalNotifications.plist") so that they survive a restart. When a notification's
// fire date comes it is removed from the scheduled list and handed, on the main thread, to
// the registered handler (the application delegate's didReceiveLocalNotification). While
// the application is not active a delivered notification also sets the badge to its
// badge number, as the system would show it.
// The file is written on a worker of its own, never under the lock and never on the caller's
// thread: a change asks for a write, and the changes made while a write is on its way go out
// together in the next one (many notifications scheduled or delivered at once cost one or two
// writes, not one each). The process's end waits for the last write (core::background).
// Thread rule: every member may be called from any thread; the handler runs on the main
// run loop (RunLoop::main()), driven by a timer per notification.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/RunLoop.h"
#include "platform/core/Value.h"

namespace core {

struct LocalNotification {
    Date fireDate{};
    std::string alertBody;
    std::int64_t badgeNumber = 0;
    std::string soundName;  // "default" for the system's default sound; empty: silent
    Value userInfo;
    // Assigned by `schedule` (identifies the notification for `cancel`).
    std::string identifier;
};

class LocalNotifications {
  public:
    using Handler = std::function<void(const LocalNotification&)>;
    static constexpr const char* kDefaultSoundName = "default";

    // The application's notifications, kept in the current home.
    static LocalNotifications& shared();

    // Schedules `n`; returns its identifier. A fire date in the past delivers on the next
    // turn of the main loop.
    std::string schedule(LocalNotification n);
    // Schedules every one of `notes` at once (one write of the file); returns their
    // identifiers in the same order.
    std::vector<std::string> scheduleAll(std::vector<LocalNotification> notes);
    std::vector<LocalNotification> scheduled() const;
    // Cancels the scheduled notification with `n`'s identifier (false when none).
    bool cancel(const LocalNotification& n);
    bool cancel(const std::string& identifier);
    void cancelAll();

    void setHandler(Handler handler);

    std::int64_t applicationIconBadgeNumber() const;
    void setApplicationIconBadgeNumber(std::int64_t n);

    // Whether the application is in the foreground (the delegate's lifecycle sets it).
    bool isApplicationActive() const;
    void setApplicationActive(bool active);

    // Reloads the scheduled list and badge from the current home and re-arms the timers
    // (done on first use; tests call it after changing the home). Waits for the writes on
    // their way first.
    void reload();
    // Waits until the file holds every change made so far.
    void flush();

    LocalNotifications(const LocalNotifications&) = delete;
    LocalNotifications& operator=(const LocalNotifications&) = delete;

  private:
    LocalNotifications() = default;
    void ensureLoaded();
    void reloadLocked();
    void armLocked(const std::string& identifier, Date fireDate);
    void deliver(const std::string& identifier);
    // Asks for a write of the current state (see above).
    void persistLocked();
    void writeWhileChanged();

    mutable std::mutex mutex_;
    std::condition_variable written_;
    bool changed_ = false;  // a change not yet handed to a write
    bool writing_ = false;  // the writer runs
    std::vector<LocalNotification> scheduled_;
    std::vector<std::pair<std::string, std::shared_ptr<Timer>>> timers_;
    Handler handler_;
    std::int64_t badge_ = 0;
    bool active_ = true;
    bool loaded_ = false;
    std::filesystem::path home_;
};

}  // namespace core
