#include "platform/core/LocalNotifications.h"

#include <gtest/gtest.h>

#include "platform/core/Background.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "tests/platform/core/TempHome.h"

using core::LocalNotification;
using core::LocalNotifications;
using core::RunLoop;
using core::Value;
using namespace std::chrono_literals;

namespace {

class LocalNotificationsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RunLoop::main().adoptCurrentThreadAsMain();
        center().cancelAll();
        center().setApplicationActive(true);
        center().setHandler([this](const LocalNotification& n) { delivered.push_back(n); });
    }
    void TearDown() override {
        center().cancelAll();
        center().setHandler(nullptr);
        center().setApplicationActive(true);
        center().flush();  // the file's last write lands before the home goes
    }
    static LocalNotifications& center() { return LocalNotifications::shared(); }

    static LocalNotification reminder(std::chrono::milliseconds in) {
        LocalNotification n;
        n.fireDate = core::Clock::now() + in;
        n.alertBody = "尊敬的用户，已到月末请查看您当前的套餐余量";
        n.badgeNumber = 1;
        n.soundName = LocalNotifications::kDefaultSoundName;
        n.userInfo = Value::dictionary({{"PushKind", "billPush"}, {"ReadStaus", "0"}});
        return n;
    }

    core::testing::TempHome home;
    std::vector<LocalNotification> delivered;
};

}  // namespace

TEST_F(LocalNotificationsTest, DueNotificationIsDeliveredOnTheMainLoop) {
    const auto id = center().schedule(reminder(30ms));
    ASSERT_EQ(center().scheduled().size(), 1u);
    EXPECT_EQ(center().scheduled()[0].identifier, id);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !delivered.empty(); }, 60s));
    EXPECT_EQ(delivered[0].identifier, id);
    EXPECT_EQ(delivered[0].alertBody, "尊敬的用户，已到月末请查看您当前的套餐余量");
    EXPECT_EQ(delivered[0].userInfo["PushKind"].asString(), "billPush");
    EXPECT_TRUE(center().scheduled().empty());
    EXPECT_EQ(center().applicationIconBadgeNumber(), 0);  // active: the delegate decides
}

TEST_F(LocalNotificationsTest, CancelledNotificationNeverFiresOthersStay) {
    const auto first = center().schedule(reminder(20ms));
    auto other = reminder(40ms);
    other.userInfo = Value::dictionary({{"PushKind", "other"}});
    const auto second = center().schedule(other);
    EXPECT_TRUE(center().cancel(first));
    EXPECT_FALSE(center().cancel(first));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !delivered.empty(); }, 60s));
    RunLoop::main().runUntil([] { return false; }, 50ms);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].identifier, second);
}

TEST_F(LocalNotificationsTest, BadgeSetWhileInactiveAndPersisted) {
    center().setApplicationActive(false);
    center().schedule(reminder(0ms));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !delivered.empty(); }, 60s));
    EXPECT_EQ(center().applicationIconBadgeNumber(), 1);
    center().setApplicationIconBadgeNumber(3);
    center().reload();
    EXPECT_EQ(center().applicationIconBadgeNumber(), 3);
    center().setApplicationIconBadgeNumber(0);
}

TEST_F(LocalNotificationsTest, ScheduledNotificationsSurviveARestart) {
    center().schedule(reminder(1h));
    center().reload();  // as a new process would read the home
    auto list = center().scheduled();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].badgeNumber, 1);
    EXPECT_EQ(list[0].soundName, "default");
    EXPECT_EQ(list[0].userInfo["ReadStaus"].asString(), "0");
    center().cancelAll();
    center().reload();
    EXPECT_TRUE(center().scheduled().empty());
}

// Without a thread for the writer the change is written in place: kept, and nothing waits for a
// write that never comes (reload and flush wait for the writes on their way).
TEST_F(LocalNotificationsTest, ChangeIsWrittenInPlaceWhenNoWriterCanBeMade) {
    center().flush();  // no writer runs: the change below must start one
    core::background::failNextRunsForTesting(1);
    const auto id = center().schedule(reminder(1h));
    core::background::failNextRunsForTesting(0);
    center().reload();  // as a new process would read the home
    const auto list = center().scheduled();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].identifier, id);
    center().cancelAll();  // and the next change finds a writer again
    center().reload();
    EXPECT_TRUE(center().scheduled().empty());
}

TEST_F(LocalNotificationsTest, ManyAtOnceKeepTheirOrderAndTheFileFollowsTheirDelivery) {
    std::vector<LocalNotification> notes;
    for (int i = 0; i < 300; ++i) {
        auto n = reminder(i < 200 ? 0ms : 1h);
        n.alertBody = std::to_string(i);
        notes.push_back(std::move(n));
    }
    const auto ids = center().scheduleAll(notes);
    ASSERT_EQ(ids.size(), 300u);
    center().reload();  // as a new process would read the home
    auto list = center().scheduled();
    ASSERT_EQ(list.size(), 300u);
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i].identifier, ids[i]);
        EXPECT_EQ(list[i].alertBody, std::to_string(i));
    }
    // The due ones are delivered in a burst; the file then holds only the others.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return delivered.size() == 200u; }, 60s));
    center().setApplicationIconBadgeNumber(7);
    center().reload();
    EXPECT_EQ(center().scheduled().size(), 100u);
    EXPECT_EQ(center().applicationIconBadgeNumber(), 7);
}
