// The records of one itemised-bill type against the stand-in: the business code and fields
// of each type, the rows revealed twenty at a time, the back-to-top bar, an empty month and
// the failures.
#include "tests/places/FailureAnswers.h"
#include "ItemisedFixture.h"

#include "queries/itemised/NoticeCell.h"
#include "queries/itemised/NoticeDetailViewController.h"

namespace itemisedtest {
namespace {

using queries::NoticeDetailViewController;

// An answer of the calls type with `count` records.
std::string callsAnswer(int count) {
    // The minute stays between 10 and 59 so that it always has two digits, and it repeats after 50
    // records. The other party's number keeps records apart: record 0 is 10:10 with 13912341000,
    // record 50 is 10:10 again with 13912341050.
    std::string items;
    for (int i = 0; i < count; ++i)
        items += "<ITEM><STIME>2026-03-01 10:" + std::to_string(10 + i % 50) +
                 ":00</STIME><CPL>北京</CPL><MOD>主叫</MOD><OTL>1391234" +
                 std::to_string(1000 + i) +
                 "</OTL><CTM>00:01:00</CTM><CTP>本地通话</CTP><MFB>套餐内</MFB><CFE>0.10</CFE></"
                 "ITEM>\n";
    // CNT is written from the same count as the items, so the two always agree. TP is fixed at 02,
    // so the answer suits a page opened for the calls type; a count of 0 gives a well-formed
    // answer with an empty list.
    return "<ROOT>\n<TP>02</TP>\n<CNT>" + std::to_string(count) +
           "</CNT>\n<OTIME>2026-12-12 10:00:00</OTIME>\n<CALLIST>\n" + items +
           "</CALLIST>\n</ROOT>\n";
}

// Opens the records page as a child of a fresh parent whose view is in the key window. Tests of
// paging use openCalls, which prepares a calls answer of a chosen length, and then move the table
// with toEnd and pullUp; the others call open directly.
class Records : public ItemisedFixture {
  protected:
    std::shared_ptr<NoticeDetailViewController> open(const std::string& code,
                                                     const std::string& month,
                                                     const std::string& name = "详单") {
        parent = std::make_shared<ui::ViewController>();
        host()->addSubview(parent->view());
        auto page = std::make_shared<NoticeDetailViewController>();
        // The page takes its input as a two-element array, the type's dictionary first and the
        // month second, and gets it before it enters the parent.
        page->setLittview(
            core::Value::array({core::Value::dictionary({{"Code", code}, {"Name", name}}), month}));
        page->enterFromFather(parent);
        // Waits until no request is in flight, so the answer has been handled when the page is
        // returned. The result of the wait is not checked here; the tests judge by what the page
        // shows.
        pump([] { return dataflow::RequestData::inFlight() == 0; });
        return page;
    }
    std::shared_ptr<NoticeDetailViewController> openCalls(int count) {
        standin::Override o;
        o.body = callsAnswer(count);
        answerWith("63", o);
        auto page = open("02", "03");
        // Laying out builds the first rows, so the table has real content before a test scrolls
        // it.
        page->_TableView->layoutIfNeeded();
        return page;
    }
    // Scrolls the table to the end of its content (building the last rows shown).
    static void toEnd(NoticeDetailViewController& page) {
        auto& t = *page._TableView;
        // The end is worked out at the time of the call, so after more rows are revealed the same
        // helper goes further down.
        t.setContentOffset(t.maxContentOffset());
        t.layoutIfNeeded();
    }
    // A drag that pulls the content past its end.
    static void pullUp(NoticeDetailViewController& page) {
        // The drag has to start at the end of the content; from higher up, 150 points might just
        // scroll and not pull past it.
        toEnd(page);
        ui::testing::drag(page._TableView, {0, -150});
        page._TableView->layoutIfNeeded();
    }
    std::shared_ptr<ui::ViewController> parent;
};

// The cases fit a number read after the first character: x12 gives 12, while 1 has nothing left
// and gives 0. Heights follow the lines a type fills: 60 for the two lines of 01 and 07, 80 for
// the three of 02 and 05, 100 for the four of 06. Any other number here falls back to 60.
TEST_F(Records, TypeCodeGivesTheBusinessCodeAndRowHeight) {
    struct Case {
        std::string code;
        int number, height;
    } cases[] = {{"01", 1, 60}, {"02", 2, 80}, {"05", 5, 80},  {"06", 6, 100},
                 {"07", 7, 60}, {"1", 0, 60},  {"x12", 12, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(NoticeDetailViewController::typeNumber(c.code), c.number);
        EXPECT_EQ(NoticeDetailViewController::cellHeightForType(c.code), c.height);
    }
}

TEST_F(Records, EachTypeAsksWithItsCodeAndMonthAndListsTheRecords) {
    for (int type = 1; type <= 7; ++type) {
        const std::string code = "0" + std::to_string(type);
        SCOPED_TRACE(code);
        // The received requests are cleared for each type, so that exactly one request with code
        // 63 can be expected below.
        server().clearReceived();
        auto page = open(code, "04", "类型" + code);
        ASSERT_EQ(ui::testing::topAlert(), nullptr);
        const auto sent = receivedWithCode("63");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(element(sent[0].body, "TYP"), code);
        EXPECT_EQ(element(sent[0].body, "MTH"), "04");
        EXPECT_EQ(element(sent[0].body, "TEL_NO"), kNumber);
        // The request goes out under 63 for all seven types; the page's own code adds the type
        // number, so type 02 gives 6302.
        EXPECT_EQ(page->busCode_(), 6300 + type);

        // Stops here on an empty list, because the checks below need a first row.
        ASSERT_GT(page->listdata().size(), 0u);
        EXPECT_EQ(page->Page(), static_cast<int>(page->listdata().size()));
        EXPECT_EQ(page->_TableView->superview(), page->view());
        page->_TableView->layoutIfNeeded();
        auto cell =
            std::dynamic_pointer_cast<queries::NoticeCell>(page->_TableView->cellForRow({0, 0}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->frame().size.height, NoticeDetailViewController::cellHeightForType(code));
        // The amount stands on a different line from type to type, so it is enough that one of the
        // lines starts with the currency sign.
        bool amount = false;
        for (const auto& line : cell->night) amount = amount || line->text().starts_with("￥");
        EXPECT_TRUE(amount);
        EXPECT_TRUE(ui::testing::findByText("类型" + code, page->view()));
        EXPECT_TRUE(ui::testing::findByText("客户姓名：张三", page->_TableView));
        EXPECT_TRUE(ui::testing::findByText("手机号码：13800138000", page->_TableView));
        page->goBack();
    }
}

// Page() runs ahead of the table: reaching the end of the first 20 rows raises it to 40, and the
// rows follow only when the content is pulled past its end. The next round is capped by the
// records, 45 instead of 60, and the last pull shows 45 rows.
TEST_F(Records, FortyFiveRecordsAreRevealedTwentyAtATime) {
    auto page = openCalls(45);
    EXPECT_EQ(page->_TableView->numberOfRows(0), 20);
    toEnd(*page);
    EXPECT_EQ(page->Page(), 40);
    EXPECT_TRUE(page->_TableView->tableFooterView());
    EXPECT_TRUE(ui::testing::findByText("向上滑动刷新更多", page->_TableView));

    pullUp(*page);
    EXPECT_EQ(page->_TableView->numberOfRows(0), 40);
    toEnd(*page);
    EXPECT_EQ(page->Page(), 45);
    pullUp(*page);
    EXPECT_EQ(page->_TableView->numberOfRows(0), 45);
    toEnd(*page);
    EXPECT_EQ(page->Scroll(), 45);
    // With all 45 records shown, moving back a single point from the end is enough to take the
    // footer away.
    page->_TableView->setContentOffset({0, page->_TableView->contentOffset().y - 1});
    EXPECT_FALSE(page->_TableView->tableFooterView());
}

// Forty records sit on the boundary: at the end of the first 20 rows Page() is already 40, yet 20
// rows are still to come, so the footer shows. Seven fit in the first reveal and need none. The
// rows field is compared with Page(), not with the table's row count.
TEST_F(Records, FewerRecordsStopTheReveal) {
    struct Case {
        int records, rows;
        bool footer;
    } cases[] = {{40, 40, true}, {7, 7, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        auto page = openCalls(c.records);
        toEnd(*page);
        EXPECT_EQ(page->Page(), c.rows);
        EXPECT_EQ(page->_TableView->tableFooterView() != nullptr, c.footer);
        page->goBack();
    }
}

TEST_F(Records, BackToTopShowsWhileScrollingBackAndReturnsToTheTop) {
    auto page = openCalls(45);
    auto& table = *page->_TableView;
    const double h = table.frame().size.height;
    EXPECT_TRUE(page->tableviewBacktop->isHidden());
    table.setContentOffset({0, h + 100});  // the previous offset is shared by every records page
    // The step before gave the shared offset a known value, so this one is a downward move
    // whatever an earlier page left behind.
    table.setContentOffset({0, h + 300});
    EXPECT_TRUE(page->tableviewBacktop->isHidden());
    table.setContentOffset({0, h + 295});  // back by 5: no change
    EXPECT_TRUE(page->tableviewBacktop->isHidden());
    // This goes back 95 points, from h + 295 to h + 200, against the 5 that were ignored above, so
    // the bar appears.
    table.setContentOffset({0, h + 200});
    EXPECT_FALSE(page->tableviewBacktop->isHidden());
    EXPECT_TRUE(ui::testing::findByText("回到顶部", page->view()));
    page->doloaf();
    EXPECT_EQ(table.contentOffset().y, 0);
    EXPECT_TRUE(page->tableviewBacktop->isHidden());
}

// A successful answer with a count of 0 is not a failure: the notice takes the place of the table,
// which is never added to the page.
TEST_F(Records, MonthWithoutRecordsShowsTheNotice) {
    standin::Override o;
    o.body = callsAnswer(0);
    answerWith("63", o);
    auto page = open("02", "04");
    ASSERT_TRUE(page->noDataView);
    EXPECT_EQ(page->noDataView->superview(), page->view());
    EXPECT_EQ(page->_TableView->superview(), nullptr);
}

// RspCode 3 must give the alert the time-out tag and RspCode 1 must not. In both cases the page
// shows neither the table nor the no-records notice.
TEST_F(Records, FailuresAreShownAndThePageStaysEmpty) {
    struct Case {
        int rspCode;
        bool timeOut;
    } cases[] = {{1, false}, {3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rspCode);
        refuse("63", c.rspCode);
        auto page = open("02", "03");
        auto alert = waitForAlert();
        ASSERT_TRUE(alert);
        EXPECT_FALSE(alert->message().empty());
        EXPECT_EQ(alert->tag() == NoticeDetailViewController::kTimeOutTag, c.timeOut);
        EXPECT_EQ(page->_TableView->superview(), nullptr);
        EXPECT_FALSE(page->noDataView);
        // The alert is answered before the next case, otherwise waitForAlert would find this old
        // one at once.
        ui::testing::answerAlert(0);
        page->goBack();
    }
}

TEST_F(Records, FailedAnswersShowTheFailureAlertNotTheNoRecordsNotice) {
    for (const auto& c : failuretest::failedAnswers()) {
        SCOPED_TRACE(c.name);
        answerWith("63", c.answer);
        auto page = open("02", "03");
        ASSERT_TRUE(waitForAlert());
        EXPECT_TRUE(failuretest::failureAlertShown());
        EXPECT_EQ(page->_TableView->superview(), nullptr);
        // A failed answer must not pass for a month without records, which would tell the
        // subscriber something untrue about the bill.
        EXPECT_FALSE(page->noDataView);
        page->goBack();
    }
}

// The paper picture behind the records holds the table and ends inside the page, whichever
// orientation the page opened in and after each turn.
TEST_F(Records, PaperHoldsTheTableInsideThePage) {
    using O = ui::InterfaceOrientation;
    for (O opened : {O::LandscapeRight, O::Portrait}) {
        SCOPED_TRACE("opened in " + std::to_string(ui::toInt(opened)));
        ui::Application::shared().rotateTo(opened);
        auto page = openCalls(3);
        const O turned = ui::isPortrait(opened) ? O::LandscapeRight : O::Portrait;
        // Goes through the opening orientation, the other one and back again, so a frame that is
        // right at first but not restored after a turn is caught.
        for (O o : {opened, turned, opened}) {
            SCOPED_TRACE(ui::toInt(o));
            // The status bar orientation changes first, so layout code that reads it during the
            // two rotation calls finds the new value.
            ui::Application::shared().setStatusBarOrientation(o);
            page->dispatchWillRotate(o, 0);
            page->dispatchWillAnimateRotation(o, 0);
            const ui::Rect paper = page->imagess->frame();
            EXPECT_LE(paper.maxY(), page->view()->bounds().height());
            EXPECT_TRUE(paper.contains(page->_TableView->frame()));
        }
        page->goBack();
    }
}

TEST_F(Records, ClosingPostsTheGestureNoticeAndLeavesTheParent) {
    int posts = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        NoticeDetailViewController::kAddParentGesture, nullptr,
        [&](const core::Notification&) { ++posts; });
    auto page = open("07", "03");
    EXPECT_EQ(page->parentViewController(), parent);
    EXPECT_EQ(page->view()->frame(), (ui::Rect{0, 6, 495, 660}));
    // Stops when no transition was recorded, since back() on an empty list is undefined. The slide
    // is recorded on the parent's view: from the right on entering, from the left on closing.
    ASSERT_FALSE(parent->view()->recordedTransitions().empty());
    EXPECT_EQ(parent->view()->recordedTransitions().back().subtype, ui::Transition::kFromRight);
    page->goBack();
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(page->parentViewController(), nullptr);
    EXPECT_EQ(parent->view()->recordedTransitions().back().subtype, ui::Transition::kFromLeft);
}

}  // namespace
}  // namespace itemisedtest
