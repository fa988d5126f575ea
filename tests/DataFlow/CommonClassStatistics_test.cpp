// Action ids, the user-action log and its upload batches, the "tollIndex" record, the
// month-end reminder and the unread-message count.
#include "DataFlow/CommonClass.h"
#include "DataFlow/MessageStore.h"
#include "DataFlow/UserActionLog.h"
#include "TestHome.h"
#include "platform/core/FileWriter.h"
#include "platform/core/DateFormat.h"
#include "platform/core/Plist.h"

namespace dataflow {
namespace {

using testing::TestHome;

// Drives the static CommonClass calls against a test home and checks what they leave in the saved
// dictionary, the message store, UserDefaults and the scheduled notifications. Tests of the
// month-end reminder pin the clock with setToday, because the outcome depends on the day of the
// month, and open its window through pushAdjustTime in the dictionary that getLocCommonDict
// returns. Actions pass from tollUserAction into the log, from there into a batch, and leave the
// log once removeSent gets that batch back. Memory can be read at once, but a test that reads the
// file must flush the writer first.
class CommonClassStatistics : public TestHome {
  protected:
    // The result of fromComponents is dereferenced unchecked, so the arguments must form a real
    // date. Later calls that ask core::Clock see this moment, which makes exact time comparisons
    // possible.
    static void setToday(int year, int month, int day, int hour = 10) {
        core::DateComponents c;
        c.year = year;
        c.month = month;
        c.day = day;
        c.hour = hour;
        core::Clock::setForTesting(*core::DateFormat::fromComponents(c));
    }
    static core::Array guestList() { return MessageStore::list(MessageStore::kGuestList); }
    // Counts by PushKind rather than taking the size of the scheduled list, so notifications of
    // other kinds do not disturb the number.
    static std::size_t billPushesScheduled() {
        std::size_t n = 0;
        for (const auto& s : core::LocalNotifications::shared().scheduled()) {
            if (s.userInfo["PushKind"].toString() == "billPush") ++n;
        }
        return n;
    }
};

TEST_F(CommonClassStatistics, ActionIds) {
    // Codes 6301, 6304 and 6307 share id 3009 while their neighbours 6300 and 6308 give 0, the
    // answer for a code without an action id. Code 57, which uploads the action log itself, also
    // has none.
    const std::pair<int, int> cases[] = {{1, 1001},    {291, 2001},  {5401, 2001}, {6301, 3009},
                                         {6304, 3009}, {6307, 3009}, {6308, 0},    {6300, 0},
                                         {3, 8001},    {90, 8001},   {33, 9003},   {80, 0},
                                         {99, 0},      {-1, 0},      {57, 0}};
    for (const auto& [code, id] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(CommonClass::ActionID(code), id);
    }
}

TEST_F(CommonClassStatistics, ActionsAreGroupedByNumberAndGuestApart) {
    CommonClass::setKeyWords("13900000001", "F001-1");  // last number, but now a guest
    // The action is filed under the current log-on number. The number just saved under F001-1
    // plays no part, so this one goes to the guest group.
    CommonClass::tollUserAction(1001, "s1", "e1", true);
    CommonClass::setLogOnNumber("13800000000");
    CommonClass::tollUserAction(3003, "s2", "e2", false);
    CommonClass::setLogOnNumber(std::nullopt);
    // Back as a guest after a login: the action joins the guest group that already exists instead
    // of opening a third group.
    CommonClass::tollUserAction(1001, "s3", "e3", true);

    // The log is read from disk below, so queued writes have to be finished first.
    ASSERT_TRUE(core::FileWriter::shared().flush());
    const core::Value log = core::Plist::readFile(documents() / "40517_data.conf")
                                .value_or(core::Value())["userActionToll"];
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log.at(0)["userPhoneNumber"], core::Value(""));
    EXPECT_EQ(log.at(0)["userActionList"].size(), 2u);
    EXPECT_EQ(log.at(1)["userPhoneNumber"], core::Value("13800000000"));
    // Id and success flag are stored as text: 3003 becomes "3003" and false becomes "0". The key
    // bSuccsess is compared with exactly this spelling.
    EXPECT_EQ(log.at(1)["userActionList"].at(0), core::Value::dictionary({{"actionID", "3003"},
                                                                          {"startActionTime", "s2"},
                                                                          {"endActionTime", "e2"},
                                                                          {"bSuccsess", "0"}}));
}

TEST_F(CommonClassStatistics, UploadBatchRemovesOnlyWhatWasSent) {
    CommonClass::setLogOnNumber("13800000000");
    // The running number in the start time marks each action, a0 to a19 here and b0 to b14 below,
    // so the test can tell which ones remain.
    for (int i = 0; i < 20; ++i)
        CommonClass::tollUserAction(1001, std::string("a").append(std::to_string(i)), "e", true);
    CommonClass::setLogOnNumber("13900000000");
    for (int i = 0; i < 15; ++i)
        CommonClass::tollUserAction(3003, std::string("b").append(std::to_string(i)), "e", true);
    ASSERT_EQ(UserActionLog::count(), 35u);

    const UserActionLog::Batch batch = UserActionLog::takeBatch();
    // A batch stops at 30 actions: all 20 of the first number and then 10 of the 15 of the second,
    // which are b0 to b9.
    ASSERT_EQ(batch.count(), 30u);
    ASSERT_EQ(batch.groups.size(), 2u);
    EXPECT_EQ(batch.groups[0].actions.size(), 20u);
    EXPECT_EQ(batch.groups[1].actions.size(), 10u);

    // Recorded while the upload was on its way: must survive the upload's success.
    CommonClass::tollUserAction(3004, "late", "e", true);
    UserActionLog::removeSent(batch);

    const core::Value log = CommonClass::getCommonDict().get("userActionToll");
    // The first number has nothing left, and its group is gone rather than kept empty, so the
    // second number moves up to index 0.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.at(0)["userPhoneNumber"].asString(), "13900000000");
    const core::Array& left = log.at(0)["userActionList"].asArray();
    // Five unsent actions, b10 to b14, plus the one recorded after the batch was taken. Removal by
    // count or by number alone would risk losing "late".
    ASSERT_EQ(left.size(), 6u);
    EXPECT_EQ(left[0]["startActionTime"].asString(), "b10");
    EXPECT_EQ(left[5]["startActionTime"].asString(), "late");

    // Six actions fit into one batch, so a single round empties the log.
    UserActionLog::removeSent(UserActionLog::takeBatch());
    EXPECT_EQ(UserActionLog::count(), 0u);
}

TEST_F(CommonClassStatistics, TollIndexSlots) {
    setToday(2026, 3, 4, 5);
    // Reads the record anew at each call, so a check sees the writes made just before it.
    auto record = [] { return core::UserDefaults::standard().dictionaryForKey("tollIndex"); };
    // Without a text the slot is not created at all, rather than stored empty.
    CommonClass::setTollIndex(TollIndexExceptionTime, std::nullopt);
    EXPECT_FALSE(record().contains("exceptionTime"));
    // The start-time slot discards the given text and stores the clock's time with milliseconds.
    CommonClass::setTollIndex(TollIndexStartTime, "ignored");
    EXPECT_EQ(record().find("startTime")->asString(), "2026-03-04 05:00:00:000");
    CommonClass::setTollIndex(TollIndexExceptionTime, "x");
    CommonClass::setTollIndex(TollIndexBussCode, "1101");
    // Number 99 is no slot and adds nothing: the size check below finds just startTime,
    // exceptionTime and bussCode.
    CommonClass::setTollIndex(99, "y");
    EXPECT_EQ(record().find("exceptionTime")->asString(), "x");
    EXPECT_EQ(record().find("bussCode")->asString(), "1101");
    EXPECT_EQ(record().size(), 3u);
    EXPECT_EQ(CommonClass::getCurrentTime(), "2026-03-04 05:00:00");
}

TEST_F(CommonClassStatistics, ReminderOnThe24thOnlyUsesUpTheMonth) {
    setToday(2026, 5, 24);
    CommonClass::getLocCommonDict().set("pushAdjustTime", "1");
    CommonClass::pushBillInfo();
    // The month number, "5" for May, is recorded although no notification is scheduled and no
    // message is stored.
    EXPECT_EQ(CommonClass::getCommonDict().get("isHaveBillPush"), core::Value("5"));
    EXPECT_EQ(billPushesScheduled(), 0u);
    EXPECT_TRUE(guestList().empty());
}

TEST_F(CommonClassStatistics, ReminderOnThe25thIsScheduledAndStored) {
    setToday(2026, 5, 25);
    CommonClass::getLocCommonDict().set("pushAdjustTime", "1");
    // Names the same moment as the pinned clock, whose hour defaults to 10. Change the two
    // together, because the expected PushTime below equals both.
    CommonClass::getLocCommonDict().set("CurTime", "2026-05-25 10:00:00");
    CommonClass::pushBillInfo();

    EXPECT_EQ(CommonClass::getCommonDict().get("isHaveBillPush"), core::Value("5"));
    const auto scheduled = core::LocalNotifications::shared().scheduled();
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].alertBody, "尊敬的用户，已到月末请查看您当前的套餐余量");
    EXPECT_EQ(scheduled[0].fireDate - core::Clock::now(), std::chrono::seconds(3));
    EXPECT_EQ(scheduled[0].badgeNumber, 1);
    const core::Value entry = core::Value::dictionary(
        {{"PushKind", "billPush"}, {"ReadStaus", "0"}, {"PushTime", "2026-05-25 10:00:00"}});
    // The notification and the stored message carry the same dictionary. ReadStaus "0" makes the
    // new message count as unread.
    EXPECT_EQ(scheduled[0].userInfo, entry);
    ASSERT_EQ(guestList().size(), 1u);
    EXPECT_EQ(guestList()[0], entry);
}

TEST_F(CommonClassStatistics, ReminderNeedsTheTimeWindow) {
    setToday(2026, 5, 28);
    // A missing value closes the window just as "0" does. The 28th lies after the 25th, so the day
    // is not what holds the reminder back.
    for (const core::Value& adjust : {core::Value(), core::Value("0")}) {
        CommonClass::getLocCommonDict().set("pushAdjustTime", adjust);
        CommonClass::pushBillInfo();
    }
    EXPECT_EQ(billPushesScheduled(), 0u);
    // Unlike on the 24th, the month is not marked when the window is closed.
    EXPECT_TRUE(CommonClass::getCommonDict().get("isHaveBillPush").isNull());
}

TEST_F(CommonClassStatistics, MessageListKeepsFiftyNewestFirst) {
    MessageStore::update([](core::Dictionary& store) {
        core::Array list;
        // Fills the guest list to exactly its limit with ids 0 to 49, so one more message has to
        // push one out.
        for (int i = 0; i < 50; ++i) {
            list.push_back(core::Value::dictionary(
                {{"PushKind", "checkPush"}, {"PushId", std::to_string(i)}, {"ReadStaus", "1"}}));
        }
        store.set(MessageStore::kGuestList, core::Value(std::move(list)));
        // A second list in the same store shows that trimming the guest list leaves other numbers
        // alone.
        store.set("13900000000", core::Value::array({core::Value::dictionary({{"PushId", "n"}})}));
        return true;
    });
    setToday(2026, 5, 30);
    CommonClass::getLocCommonDict().set("pushAdjustTime", "1");
    CommonClass::pushBillInfo();

    const core::Array list = guestList();
    // The reminder takes index 0, ids 0 to 48 move down one place, and id 49 falls off the end.
    ASSERT_EQ(list.size(), 50u);
    EXPECT_EQ(list[0]["PushKind"].asString(), "billPush");
    EXPECT_EQ(list[1]["PushId"].asString(), "0");
    EXPECT_EQ(list[49]["PushId"].asString(), "48");
    EXPECT_EQ(MessageStore::list("13900000000").size(), 1u);
}

TEST_F(CommonClassStatistics, WriterSkipsKnownPushIds) {
    const auto first = MessageStore::addEntries(
        "13900000000",
        {core::Value::dictionary({{"PushId", "a"}}), core::Value::dictionary({{"PushId", "b"}})},
        true);
    EXPECT_EQ(first.size(), 2u);
    const auto second = MessageStore::addEntries(
        "13900000000",
        {core::Value::dictionary({{"PushId", "b"}}), core::Value::dictionary({{"PushId", "c"}})},
        true);
    // The return value holds just the entries that were added: "b" is already in the list, so "c"
    // alone comes back.
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]["PushId"].asString(), "c");
    const core::Array list = MessageStore::list("13900000000");
    ASSERT_EQ(list.size(), 3u);
    // New entries go to the front, ahead of the two added earlier.
    EXPECT_EQ(list[0]["PushId"].asString(), "c");
}

TEST_F(CommonClassStatistics, CancelBillInfoKeepsOtherNotifications) {
    // Another kind of notification is scheduled first, because cancelling must select by PushKind
    // and not clear the whole list.
    core::LocalNotification other;
    other.fireDate = core::Clock::now() + std::chrono::hours(1);
    other.alertBody = "other";
    other.userInfo = core::Value::dictionary({{"PushKind", "loginPush"}});
    core::LocalNotifications::shared().schedule(other);
    setToday(2026, 5, 26);
    CommonClass::getLocCommonDict().set("pushAdjustTime", "1");
    CommonClass::pushBillInfo();
    // Without this check the zero after cancelling would prove nothing.
    ASSERT_EQ(billPushesScheduled(), 1u);

    CommonClass::cancelBillInfo();
    EXPECT_EQ(billPushesScheduled(), 0u);
    const auto left = core::LocalNotifications::shared().scheduled();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].alertBody, "other");
}

TEST_F(CommonClassStatistics, UnreadCounts) {
    auto entry = [](const char* kind, const char* read, const char* type) {
        core::Value e = core::Value::dictionary({{"PushKind", kind}, {"ReadStaus", read}});
        // Leaves the key out for a null type, so the lists also contain messages without any
        // PushType.
        if (type) e.set("PushType", type);
        return e;
    };
    MessageStore::update([&](core::Dictionary& store) {
        // For argument 2 the guest result is 1: the second entry is the one that is both unread
        // and of type "2". The third is read and the fourth has type "1".
        store.set("guest",
                  core::Value::array({entry("billPush", "0", nullptr), entry("checkPush", "0", "2"),
                                      entry("checkPush", "1", "2"), entry("checkPush", "0", "1")}));
        store.set("13900000000",
                  core::Value::array({entry("loginPush", "0", "2"), entry("loginPush", "0", "2"),
                                      entry("realRegisterPush", "0", nullptr)}));
        return true;
    });
    CommonClass::setKeyWords("13900000000", "F001-1");
    // Guest: only the guest list, whatever the last number was.
    EXPECT_EQ(CommonClass::leavingUnreadMessage(2), 1);
    EXPECT_EQ(CommonClass::leavingUnreadMessage(1), 2);
    CommonClass::setLogOnNumber("13900000000");
    // The two unread loginPush entries of type "2" in the number's own list account for this
    // result; the matching guest message does not add a third.
    EXPECT_EQ(CommonClass::leavingUnreadMessage(2), 2);
    EXPECT_EQ(CommonClass::leavingUnreadMessage(1), 3);
}

}  // namespace
}  // namespace dataflow
