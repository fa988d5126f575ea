// PushNotificationHandler: what the client does with the push items of the client-start
// answer and with a local notification the user opened. Within the user's notification
// hours each new start-up item is stored in the "guest" list of the message store and
// announced as a local notification; the month-end reminder is armed once per start. An
// opened notification marks its stored message read, recounts the home page's badge and
// opens the notice or promotion it names in the detail page over the root navigation
// container.
// Thread rule: `pushDefaultInfo` runs on a detached thread (it touches only the session,
// the settings, the message store and the notification scheduler, which are all locked);
// everything else on the main thread.
#pragma once

#include "platform/core/Value.h"
#include "shell/ShellScreens.h"

#include <atomic>

namespace shell {

class PushNotificationHandler : public PushHandling {
  public:
    static constexpr int kDetailPageTag = 1281;
    static constexpr const char* kDefaultHours = "09:00-20:00";

    void clickPushHandler() override;
    void pushDefaultInfo() override;

    // Stores and announces the start-up items kept in the session's "PushInfoList".
    void pushInfoProcess();
    // Marks the stored entry of an opened notification read and lowers the badge.
    static void setReadForItem(const core::Value& item);
    // Whether `hour` lies within the notification hours `hours` ("HH:MM-HH:MM"; a text of
    // another form counts as the default hours).
    static bool insideHours(const std::string& hours, int hour);

  private:
    std::atomic<bool> isNeedPushBill_{false};
};

}  // namespace shell
