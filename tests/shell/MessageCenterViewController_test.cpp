// The message centre: what it lists, the empty state, and marking exactly the opened entry
// read in the store with the badge lowered.
#include "MoreSectionFixture.h"
#include "DataFlow/MessageStore.h"
#include "platform/core/Background.h"
#include "platform/core/LocalNotifications.h"
#include "shell/more/MessageCenterViewController.h"
#include "KitChecks.h"
#include "shell/FeatureScreens.h"

namespace shelltest {
namespace {

using dataflow::MessageStore;

// Stores push entries under an account number or "guest", shows a message centre page in the
// launched client's root view, and checks the rows, the empty state and what opening a row does.
// Each test stores its entries before open(), so the page is built over a filled store. Opening
// goes through the table's userSelectRow, and its results are read back from MessageStore, the
// application icon badge or the detail page handed out by a registered factory. The store and the
// badge are polled with pump(), as the read mark need not be there when the selection returns.
class MessageCentre : public MoreSectionFixture {
  protected:
    // Entries built without a time share one PushTime, so two of them differ only in PushId and in
    // the text made from it: id "p1" gives "消息p1".
    static core::Value entry(const char* kind, const char* id, const char* type,
                             const char* time = "2026-12-12 10:00:00") {
        return core::Value::dictionary({{"PushKind", kind},
                                        {"ReadStaus", "0"},
                                        {"PushTime", time},
                                        {"PushId", id},
                                        {"PushInfo", std::string("消息") + id},
                                        {"PushType", type}});
    }
    // Lays the table out before returning, so a test can ask for cells and select rows straight
    // away.
    std::shared_ptr<shell::MessageCenterViewController> open() {
        auto page = std::make_shared<shell::MessageCenterViewController>();
        show(page);
        page->mainTableview_()->layoutIfNeeded();
        return page;
    }
    // Asks the page itself for the cell, so the row must exist. A cell whose tag 2 is not a label
    // gives an empty title, which then fails the comparison.
    std::string titleAt(shell::MessageCenterViewController& page, int row) {
        auto cell = page.cellForRow(*page.mainTableview_(), ui::IndexPath{0, row});
        auto label = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(2));
        return label ? label->text() : "";
    }
};

TEST_F(MessageCentre, ListsGuestThenOwnMessagesWithoutNotices) {
    signIn("13800138000");
    // The billPush entry carries no PushInfo, so its title in row 0 has to come from the page. The
    // checkPush entry is the notice: three entries are stored and two rows are expected.
    MessageStore::addEntries(
        "guest",
        {core::Value::dictionary(
             {{"PushKind", "billPush"}, {"ReadStaus", "0"}, {"PushTime", "t0"}}),
         entry("checkPush", "n1", "2")},
        false);
    MessageStore::addEntries("13800138000", {entry("loginPush", "p1", "1")}, true);
    auto page = open();
    ASSERT_EQ(page->numberOfRows(*page->mainTableview_(), 0), 2);
    EXPECT_EQ(titleAt(*page, 0), "尊敬的用户，已到月末请查看您当前的套餐余量");
    EXPECT_EQ(titleAt(*page, 1), "消息p1");
    EXPECT_EQ(page->noDataView(), nullptr);
}

TEST_F(MessageCentre, NothingButNoticesShowsTheEmptyState) {
    // The store is not empty here, so the empty state must follow from the rows left after
    // filtering and not from the stored count.
    MessageStore::addEntries("guest", {entry("checkPush", "n1", "2")}, false);
    auto page = open();
    EXPECT_EQ(page->numberOfRows(*page->mainTableview_(), 0), 0);
    ASSERT_NE(page->noDataView(), nullptr);
    EXPECT_NE(ui::testing::findByText("暂无消息", page->noDataView()), nullptr);
    expectLayoutFollowsRotation(*page);
}

TEST_F(MessageCentre, OpeningMarksThatEntryReadEvenWhenOthersShareItsTime) {
    signIn("13800138000");
    // Written in one call: newest first, same time.
    MessageStore::addEntries("13800138000",
                             {entry("loginPush", "p1", "3"), entry("loginPush", "p2", "3")}, true);
    // Set by hand to 1 although two unread entries are stored: one opening must take it to 0,
    // whatever the store still counts.
    core::LocalNotifications::shared().setApplicationIconBadgeNumber(1);
    auto page = open();
    // Row 1 is p1 (p2 is the newest, row 0).
    page->mainTableview_()->userSelectRow(ui::IndexPath{0, 1});
    // Reads the store afresh on each call. An unknown id gives an empty string, which equals
    // neither "0" nor "1", so a lost entry cannot pass for a read or an unread one.
    auto readOf = [](const char* id) {
        for (const auto& e : MessageStore::list("13800138000"))
            if (e["PushId"].toString() == id) return e["ReadStaus"].toString();
        return std::string();
    };
    ASSERT_TRUE(pump([&] { return readOf("p1") == "1"; }));
    // Checked once p1's mark has landed, when a match by time alone would have marked p2 too.
    EXPECT_EQ(readOf("p2"), "0");
    ASSERT_TRUE(
        pump([] { return core::LocalNotifications::shared().applicationIconBadgeNumber() == 0; }));
    // Opening it again changes neither the store nor the badge.
    page->mainTableview_()->userSelectRow(ui::IndexPath{0, 1});
    // The entry passed in still says unread, so the false result has to come from the stored
    // state.
    EXPECT_FALSE(shell::MessageCenterViewController::setReadForItem("13800138000",
                                                                    entry("loginPush", "p1", "3")));
    EXPECT_EQ(core::LocalNotifications::shared().applicationIconBadgeNumber(), 0);
}

// Without a worker the opened entry is still marked read, and the badge still goes down.
TEST_F(MessageCentre, OpeningWithoutAWorkerStillMarksTheEntryRead) {
    signIn("13800138000");
    MessageStore::addEntries("13800138000", {entry("loginPush", "p1", "3")}, true);
    core::LocalNotifications::shared().setApplicationIconBadgeNumber(1);
    auto page = open();
    // Armed after open(), so that showing the page cannot use up the one failure meant for the
    // selection.
    core::background::failNextRunsForTesting(1);
    page->mainTableview_()->userSelectRow(ui::IndexPath{0, 0});
    // Cleared before waiting, so a failure left over cannot hit later background work.
    core::background::failNextRunsForTesting(0);
    EXPECT_TRUE(pump(
        [] { return MessageStore::list("13800138000")[0]["ReadStaus"].toString() == "1"; }));
    EXPECT_TRUE(
        pump([] { return core::LocalNotifications::shared().applicationIconBadgeNumber() == 0; }));
}

TEST_F(MessageCentre, MessageDetailOpensOverTheCentreAsItsSuperController) {
    std::shared_ptr<RecordingDetailPage> detail;
    // The factory writes to a local by reference, so it may be called only while this test's body
    // runs.
    shell::FeatureScreens::registerFactory("DetailPresentViewController", [&] {
        detail = std::make_shared<RecordingDetailPage>();
        return detail;
    });
    signIn("13800138000");
    MessageStore::addEntries("13800138000", {entry("loginPush", "p1", "1")}, true);
    auto page = open();
    page->mainTableview_()->userSelectRow(ui::IndexPath{0, 0});
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->openerAtRequest.lock(), page);
    EXPECT_EQ(detail->view()->superview(), page->view());
    // The entry's PushId is what reaches the detail page as its code.
    EXPECT_EQ(detail->values["bussinessDirCode_"].toString(), "p1");
    EXPECT_EQ(detail->values["requestDataByCode"].asInteger(), 36);
    shell::FeatureScreens::reset();
}

}  // namespace
}  // namespace shelltest
