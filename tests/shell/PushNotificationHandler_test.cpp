// Start-up push items and opened notifications: the notification hours, which items are
// stored and announced with which delays, the reminder, and what an opened notification
// marks read and opens.
#include "FakeScreens.h"
#include "MainPageFakes.h"
#include "ShellFixture.h"

#include "DataFlow/MessageStore.h"
#include "platform/core/Background.h"
#include "platform/core/DateFormat.h"
#include "shell/FeatureScreens.h"
#include "shell/start/PushNotificationHandler.h"

namespace shelltest {
namespace {

using dataflow::MessageStore;
using shell::PushNotificationHandler;

// An item as the start's answer lists it. It has no PushKind and no ReadStaus, which are added on
// storing, while receiveFlag is dropped then.
core::Value item(const std::string& id, const std::string& type = "2") {
    return core::Value::dictionary({{"PushId", id},
                                    {"PushInfo", "通知" + id},
                                    {"PushType", type},
                                    {"PushFlag", "0"},
                                    {"receiveFlag", "0"}});
}

// An unread entry as the message store keeps it; opening its notification turns ReadStaus from "0"
// to "1".
core::Value stored(const std::string& id, const std::string& kind = "checkPush") {
    return core::Value::dictionary({{"PushKind", kind}, {"ReadStaus", "0"}, {"PushId", id}});
}

// Replaces the whole list under `key`, so a test knows exactly what the store holds before the
// handler runs.
void storeList(const std::string& key, core::Array list) {
    MessageStore::update([&](core::Dictionary& store) {
        store.set(key, core::Value(list));
        return true;
    });
}

std::vector<std::string> ids(const core::Array& list) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e["PushId"].toString());
    return out;
}

class PushItems : public ShellFixture {
  protected:
    // CurTime is what a stored entry gets as its PushTime. It is apart from the test clock that
    // at() sets, which decides the notification hours and the fire dates.
    void SetUp() override {
        ShellFixture::SetUp();
        CommonClass::getLocCommonDict().set("CurTime", "2026-12-12 10:00:00");
    }
    // The clock at `hour`:30 on `day` December 2026, local time.
    void at(int hour, int day = 12) {
        core::DateComponents c;
        c.year = 2026;
        c.month = 12;
        c.day = day;
        c.hour = hour;
        c.minute = 30;
        // Kept in `now` as well, so that a test can subtract it from a fire date and compare the
        // bare delay.
        now = *core::DateFormat::fromComponents(c);
        core::Clock::setForTesting(now);
    }
    std::vector<core::LocalNotification> scheduled() const {
        return core::LocalNotifications::shared().scheduled();
    }

    PushNotificationHandler handler;
    core::Date now;
};

// The first hour belongs to the range and the last does not: "09:00-20:00" takes in 9 but not 20.
// A start later than the end runs over midnight, so "22:00-07:00" holds 23 and 6 but neither 7 nor
// 12. Equal ends mean the whole day, and an empty setting shuts out nothing. Hours written without
// minutes are understood too.
TEST_F(PushItems, NotificationHours) {
    struct Case {
        const char* hours;
        int hour;
        bool inside;
    } cases[] = {{"09:00-20:00", 20, false}, {"09:00-20:00", 9, true}, {"09:00-20:00", 8, false},
                 {"22:00-07:00", 23, true},  {"22:00-07:00", 6, true}, {"22:00-07:00", 7, false},
                 {"22:00-07:00", 12, false}, {"08:00-08:00", 3, true}, {"", 10, true},
                 {"9-20", 21, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hours) + " at " + std::to_string(c.hour));
        EXPECT_EQ(PushNotificationHandler::insideHours(c.hours, c.hour), c.inside);
    }
}

TEST_F(PushItems, NewItemsAreStoredAndAnnouncedInsideTheHours) {
    at(23);
    // Setting 5 holds the notification hours; 23:30 lies inside this range over midnight.
    CommonClass::settingValued(core::Value("22:00-07:00"), 5);
    // B is in the store already, so the B in the answer must be neither stored twice nor announced
    // again.
    storeList(MessageStore::kGuestList, {stored("B")});
    CommonClass::getLocCommonDict().set("PushInfoList",
                                        core::Value::array({item("A"), item("B"), item("C", "1")}));
    handler.pushDefaultInfo();

    EXPECT_EQ(CommonClass::getLocCommonDict().string("pushAdjustTime"), "1");
    EXPECT_FALSE(CommonClass::getLocCommonDict().contains("PushInfoList"));
    const core::Array guest = MessageStore::list(MessageStore::kGuestList);
    // Each new item goes to the front: A gives A, B, then C gives C, A, B. The store is thus
    // newest first, the reverse of the answer's order.
    EXPECT_EQ(ids(guest), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(guest[0]["PushKind"].toString(), "checkPush");
    EXPECT_EQ(guest[0]["ReadStaus"].toString(), "0");
    EXPECT_EQ(guest[0]["PushTime"].toString(), "2026-12-12 10:00:00");
    EXPECT_EQ(guest[0]["PushType"].toString(), "1");
    EXPECT_FALSE(guest[0].contains("receiveFlag"));

    // The skipped item still counts for the delays: A after 3 s, C after 19 s.
    auto notes = scheduled();
    ASSERT_EQ(notes.size(), 2u);
    // Sorted by fire date, so the checks do not depend on the order in which scheduled() lists the
    // notes.
    std::sort(notes.begin(), notes.end(),
              [](const auto& a, const auto& b) { return a.fireDate < b.fireDate; });
    EXPECT_EQ(notes[0].fireDate - now, std::chrono::seconds(3));
    EXPECT_EQ(notes[0].alertBody, "通知A");
    // The notification carries the stored entry, not the item as received, so opening it later
    // brings the PushKind and PushId needed to find the entry in the store.
    EXPECT_EQ(notes[0].userInfo, guest[1]);
    // The delay is place times 8 plus 3 seconds. C is at place 2, so 2 * 8 + 3 = 19; had the
    // skipped B not counted, it would be 11.
    EXPECT_EQ(notes[1].fireDate - now, std::chrono::seconds(19));
    EXPECT_EQ(notes[1].badgeNumber, 1);
    EXPECT_EQ(notes[1].soundName, core::LocalNotifications::kDefaultSoundName);
}

// The two cases differ in what they leave behind: outside the hours pushAdjustTime becomes "0",
// while with the switch off it is not written at all. In both the items are neither stored nor
// announced, and no reminder is put in their place.
TEST_F(PushItems, OutsideTheHoursOrSwitchedOffNothingIsAnnounced) {
    struct Case {
        const char* name;
        int hour;
        const char* notifications;
        const char* adjust;  // "" when not set
    } cases[] = {{"outside", 20, "1", "0"}, {"switched off", 10, "0", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken away for each case, or the "0" of the first would still be there in the second,
        // which expects no value.
        CommonClass::getLocCommonDict().remove("pushAdjustTime");
        at(c.hour, 26);  // a day on which the month-end reminder would be stored
        CommonClass::settingValued(core::Value(c.notifications), 4);
        CommonClass::getLocCommonDict().set("PushInfoList", core::Value::array({item("A")}));
        handler.pushDefaultInfo();
        EXPECT_EQ(CommonClass::getLocCommonDict().string("pushAdjustTime"), c.adjust);
        EXPECT_TRUE(MessageStore::list(MessageStore::kGuestList).empty());
        EXPECT_TRUE(scheduled().empty());
    }
    // Inside the hours without items the reminder is armed (once per start).
    at(10, 26);
    // Setting 4 is the notification switch, which the last case left at "0". The items are removed
    // as well, so that the single entry found below can only be the reminder.
    CommonClass::settingValued(core::Value("1"), 4);
    CommonClass::getLocCommonDict().remove("PushInfoList");
    handler.pushDefaultInfo();
    const core::Array guest = MessageStore::list(MessageStore::kGuestList);
    ASSERT_EQ(guest.size(), 1u);
    EXPECT_EQ(guest[0]["PushKind"].toString(), "billPush");
}

TEST_F(PushItems, AFullGuestListDropsItsOldestEntry) {
    at(10);
    core::Array full;
    // The list is newest first, so old0 is the newest and old49 the oldest. With "new" put in
    // front of 50 entries, old49 falls off the end and old48 becomes the last.
    for (int i = 0; i < 50; ++i) full.push_back(stored("old" + std::to_string(i)));
    storeList(MessageStore::kGuestList, full);
    CommonClass::getLocCommonDict().set("PushInfoList", core::Value::array({item("new")}));
    handler.pushDefaultInfo();
    const core::Array guest = MessageStore::list(MessageStore::kGuestList);
    ASSERT_EQ(guest.size(), 50u);
    EXPECT_EQ(guest.front()["PushId"].toString(), "new");
    EXPECT_EQ(guest.back()["PushId"].toString(), "old48");
}

TEST_F(PushItems, ALongListAnnouncesOnlyTheEntriesTheStoreKeeps) {
    at(10);
    core::Array items;
    // Twenty times as many items as the guest list holds. As each goes to the front, the last 50
    // of the answer stay, 999 down to 950, and the earlier ones must not leave a notification
    // without an entry behind it.
    for (int i = 0; i < 1000; ++i) items.push_back(item(std::to_string(i)));
    CommonClass::getLocCommonDict().set("PushInfoList", core::Value(items));
    handler.pushDefaultInfo();
    const core::Array guest = MessageStore::list(MessageStore::kGuestList);
    ASSERT_EQ(guest.size(), 50u);
    auto notes = scheduled();
    ASSERT_EQ(notes.size(), 50u);
    // Each kept entry has its notification, at the delay of its place in the answer.
    std::sort(notes.begin(), notes.end(),
              [](const auto& a, const auto& b) { return a.fireDate > b.fireDate; });
    for (size_t k = 0; k < notes.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(notes[k].userInfo, guest[k]);
        // Latest first, note k belongs to item 999 - k, as guest[k] does. Note 0 is due after 999
        // * 8 + 3 = 7995 seconds, note 49 after 950 * 8 + 3 = 7603.
        EXPECT_EQ(notes[k].fireDate - now, std::chrono::seconds((999 - std::int64_t(k)) * 8 + 3));
    }
    // The notifications' file holds them too (one write, made on a worker).
    core::LocalNotifications::shared().reload();
    EXPECT_EQ(scheduled().size(), 50u);
}

// The start hands its items to a thread of their own; when none can be made (the process has
// no thread left from the client-start answer on), they are stored and announced all the same.
TEST_F(PushItems, StartWithNoThreadToBeHadStillStoresAndAnnouncesItsItems) {
    // An ASSERT that fails returns from the test at once. The destructor still gives the threads
    // back then, so the failure does not spread to later tests.
    struct NoThreads {
        ~NoThreads() { core::background::failNextRunsForTesting(0); }
    } restore;
    at(10);
    notFirstRun();
    answers[1] = [] {
        // Set inside the answer and not before launch(), so the client comes up normally and loses
        // its threads from this answer on.
        core::background::failNextRunsForTesting(1000);
        return answer(0, startData({{"B002-2", "2"},
                                    {"PushInfoList", core::Value::array({item("A"), item("B")})}}));
    };
    launch();
    ASSERT_TRUE(waitForHome());
    core::background::failNextRunsForTesting(0);
    // The same result as with a thread: newest first, both announced, and the list taken out of
    // the dictionary.
    EXPECT_EQ(ids(MessageStore::list(MessageStore::kGuestList)),
              (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(scheduled().size(), 2u);
    EXPECT_FALSE(CommonClass::getLocCommonDict().contains("PushInfoList"));
}

class OpenedNotification : public ShellFixture {
  protected:
    // The factory hands out fake detail pages and keeps each in `pages`, so a test can see how
    // many were opened and with what. The badge starts at 2 once the home page is up, which leaves
    // room to count it down to 0 and then try once more.
    void SetUp() override {
        ShellFixture::SetUp();
        shell::FeatureScreens::registerFactory("DetailPresentViewController", [this] {
            auto page = std::make_shared<FakeDetailPage>();
            pages.push_back(page);
            return page;
        });
        notFirstRun();
        answers[1] = [] { return answer(0, startData()); };
        launch();
        ASSERT_TRUE(waitForHome());
        core::LocalNotifications::shared().setApplicationIconBadgeNumber(2);
    }
    // The registered factory holds `this`, so it is dropped before the pages and the fixture go.
    void TearDown() override {
        shell::FeatureScreens::reset();
        pages.clear();
        ShellFixture::TearDown();
    }
    // clickPushHandler() takes no argument: it finds the opened notification's info under
    // ReadyForPushInfo, which therefore has to be set first.
    void open(const core::Value& info) {
        CommonClass::getLocCommonDict().set("ReadyForPushInfo", info);
        handler.clickPushHandler();
    }
    // Looks at the views really under the navigation view, where `pages` also counts those that
    // have been replaced.
    std::vector<ui::ViewPtr> detailViews() const {
        std::vector<ui::ViewPtr> out;
        for (const auto& v : delegate->navController()->view()->subviews())
            if (v->tag() == PushNotificationHandler::kDetailPageTag) out.push_back(v);
        return out;
    }

    PushNotificationHandler handler;
    std::vector<std::shared_ptr<FakeDetailPage>> pages;
};

TEST_F(OpenedNotification, OpensTheNoticeAndReplacesAnEarlierOne) {
    core::Value notice = item("N1", "2");
    // item() leaves PushKind out, as the start's answer does, but an opened notification carries
    // the stored form, so it is added here.
    notice.set("PushKind", "checkPush");
    core::Value promotion = item("P2", "1");
    promotion.set("PushKind", "checkPush");
    storeList(MessageStore::kGuestList, {stored("P2"), stored("N1")});

    open(notice);
    ASSERT_EQ(pages.size(), 1u);
    // The item's PushType picks the page's code: "2" opens the notice with 35, "1" the promotion
    // with 36.
    EXPECT_EQ(pages[0]->codes, std::vector<int>{35});
    EXPECT_EQ(pages[0]->properties["bussinessDirCode_"].toString(), "N1");
    EXPECT_EQ(pages[0]->properties["mainTitle_"].toString(), "通知N1");
    EXPECT_EQ(pages[0]->superViewController(), delegate->navController());
    // N1 is the second entry of the list stored above, so the mark must be found by PushId and not
    // by position.
    EXPECT_EQ(MessageStore::list(MessageStore::kGuestList)[1]["ReadStaus"].toString(), "1");
    EXPECT_EQ(core::LocalNotifications::shared().applicationIconBadgeNumber(), 1);

    open(promotion);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1]->codes, std::vector<int>{36});
    // A single view with the detail tag is left, that of the second page; the first was taken away
    // and not covered over.
    EXPECT_EQ(detailViews(), std::vector<ui::ViewPtr>{pages[1]->view()});
    EXPECT_EQ(core::LocalNotifications::shared().applicationIconBadgeNumber(), 0);
    // The badge never goes below 0.
    open(promotion);
    EXPECT_EQ(core::LocalNotifications::shared().applicationIconBadgeNumber(), 0);
}

// Three kinds that are marked read but open no page. The list to mark follows the info: a
// PushNumber names that number's list, even when another number is logged on, as in the first
// case. The month-end reminder has no number and is looked up in the guest list.
TEST_F(OpenedNotification, OnlyMarksWhatItDoesNotOpen) {
    CommonClass::setLogOnNumber(std::string("13800138000"));
    struct Case {
        const char* name;
        core::Value info;
        const char* list;
    } cases[] = {
        {"login notice of another number",
         core::Value::dictionary({{"PushKind", "loginPush"},
                                  {"PushId", "L1"},
                                  {"PushNumber", "13900000000"},
                                  {"PushType", "2"}}),
         "13900000000"},
        {"month-end reminder", core::Value::dictionary({{"PushKind", "billPush"}}), "guest"},
        {"account state",
         core::Value::dictionary({{"PushKind", "realRegisterPush"}, {"PushNumber", "13800138000"}}),
         "13800138000"},
    };
    storeList("13900000000", {stored("L1", "loginPush")});
    // The reminder and the account state carry no PushId, so their stored entries have an empty
    // one and are told by their kind.
    storeList("guest", {stored("", "billPush")});
    storeList("13800138000", {stored("", "realRegisterPush")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.info);
        EXPECT_EQ(MessageStore::list(c.list)[0]["ReadStaus"].toString(), "1");
    }
    // Checked after all the cases, so a page opened by any one of them fails the test.
    EXPECT_TRUE(pages.empty());
}

}  // namespace
}  // namespace shelltest
