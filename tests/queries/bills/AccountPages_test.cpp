// The account pages headless: the screens are built, fed answers as the request service
// delivers them, and their pages, rows and texts read back.
#include "DataFlow/CommonClass.h"
#include "DataFlow/RequestData.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Testing.h"
#include "queries/bills/BillMonths.h"
#include "queries/bills/M3PayHistoryViewController.h"
#include "queries/bills/M3billHistoryViewController.h"
#include "queries/bills/MyInfoViewController.h"
#include "shell/ShellScreens.h"
#include "tests/DataFlow/RequestRoadFixture.h"
#include "tests/places/FailureAnswers.h"
#include "tests/shell/KitChecks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

using dataflow::CommonClass;
using dataflow::DataStruct;
using queries::M3billHistoryViewController;
using queries::M3PayHistoryViewController;
using queries::MyInfoViewController;

// The request road against the stand-in (its demo subscriber 13600136000 signed in), and a
// fresh toolkit per test.
class AccountPages : public dataflow::testing::RequestRoad {
  protected:
    // The base fixture goes first, so the province and number written here stand whatever its own
    // setup left in the session. A test that needs another subscriber sets the number again in its
    // body.
    void SetUp() override {
        RequestRoad::SetUp();
        ui::Application::shared().reset();
        CommonClass::getLocCommonDict().set("LocProvince", "11");
        CommonClass::setLogOnNumber("13600136000");
    }
    // The request road comes down before the toolkit is emptied, so views and alerts left by one
    // test do not reach the next.
    void TearDown() override {
        RequestRoad::TearDown();
        ui::Application::shared().reset();
    }
    // Gives false when requests are still in flight after 30 seconds, so callers wrap it in an
    // expectation. True says nothing about whether a request went out or succeeded; the tests pair
    // it with sent() or a check of the screen.
    static bool settled() {
        return core::RunLoop::main().runUntil([] { return dataflow::RequestData::inFlight() == 0; },
                                              std::chrono::seconds(30));
    }
    // Waits for a state of the screen itself, such as a loaded page or an alert, where an idle
    // request service would not prove it. The time limit turns an answer that never comes into a
    // failed test instead of a hang.
    static bool until(const std::function<bool()>& pred) {
        return core::RunLoop::main().runUntil(pred, std::chrono::seconds(30));
    }
    // Counts over the whole test, not since the last check: a second screen or a second fetch in
    // the same test adds to the number.
    size_t sent(const std::string& code) const { return receivedWithCode(code).size(); }
    // Walks the received requests in order and lets later ones overwrite earlier ones, so the last
    // bill request decides. The opening tag is 12 characters long, so the two characters after it
    // are the month: "03" for March. Gives an empty string when no bill request carried the tag.
    static std::string lastMonthAsked() {
        std::string month;
        for (const auto& r : server().received()) {
            if (r.header("Code") != "1101") continue;
            const auto at = r.body.find("<QUERY_DATE>");
            if (at != std::string::npos) month = r.body.substr(at + 12, 2);
        }
        return month;
    }
    // The month strips count back from this session value, not from the machine's clock. The tests
    // set it before they build a screen, since captions and periods are laid out from it.
    static void setToday(const std::string& curTime) {
        CommonClass::getLocCommonDict().set("CurTime", curTime);
    }
    // Wraps a value as a successful answer that can be handed straight to a screen's receive
    // method, so a test chooses the exact data and no request is sent for it.
    static std::shared_ptr<DataStruct> success(core::Value data) {
        auto d = std::make_shared<DataStruct>();
        d->setArrayReturnData(std::move(data));
        return d;
    }
    // The texts of the cells a list shows now.
    static bool listShows(const std::shared_ptr<ui::TableView>& table, const std::string& text) {
        // Cells come into being during layout; without this step the search could miss rows of a
        // table that was just filled or unfolded.
        table->layoutIfNeeded();
        return ui::testing::findByText(text, table) != nullptr;
    }
};

TEST(BillMonths, SixMonthsAcrossTheYearBoundary) {
    core::RunLoop::main();
    struct Case {
        const char* today;
        // Oldest first, as the strip shows them from left to right.
        std::vector<int> months;  // pages 0..5
        int earliestYear;
    };
    const Case cases[] = {
        {"2014-03-09 08:00", {10, 11, 12, 1, 2, 3}, 2013},
        {"2014-07-01 08:00", {2, 3, 4, 5, 6, 7}, 2014},
        {"2014-01-31 08:00", {8, 9, 10, 11, 12, 1}, 2013},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today);
        const auto now = queries::CurrentDate::fromText(c.today);
        // Page p lies 5 - p months back. For March, page 0 is five back, which is month 10, and
        // page 5 is March itself; 3 - 5 falls below 1 and has to wrap into the year before.
        for (int p = 0; p < 6; ++p) EXPECT_EQ(queries::monthBack(now, 5 - p), c.months[size_t(p)]);
        // The year moves only when the count back passes January: five back from July 2014 is
        // February 2014, five back from March 2014 is October 2013.
        EXPECT_EQ(queries::yearBack(now, 5), c.earliestYear);
    }
    // An unreadable server time still gives a month strip.
    EXPECT_EQ(queries::CurrentDate::fromText("bad").month, 1);
}

TEST_F(AccountPages, BillMonthButtonsAndYearLabelsInMarch) {
    // March puts the turn of the year in the middle of the strip: December falls on page 2 and
    // January on page 3, so both year labels are needed.
    setToday("2014-03-09 08:00:00");
    auto screen = std::make_shared<M3billHistoryViewController>();
    screen->view();
    const char* titles[] = {"10月", "11月", "12月", "1月", "2月", "当月"};
    // The present month is captioned 当月 instead of by its number, so page 5 does not read 3月.
    for (int p = 0; p < 6; ++p) EXPECT_EQ(screen->monthButton(p)->currentTitle(), titles[p]);
    const double december = screen->monthButton(2)->frame().origin.x;
    EXPECT_EQ(screen->firstYearView_()->text(), "2013");
    // Both year labels are placed from the December button, the last month of the old year: 19
    // points to its right for the old year and 100 for the new one. Moving the buttons moves the
    // labels with them.
    EXPECT_EQ(screen->firstYearView_()->frame().origin.x, december + 19);
    EXPECT_EQ(screen->secondYearView_()->frame().origin.x, december + 100);
    // The present month's period ends today, on the 9th, and not on the last day of March.
    EXPECT_EQ(screen->timeText_()->text(), "2014年03月01日-2014年03月09日");
    // The December page runs over the whole month of the previous year; February 2012 of a
    // leap year would end on the 29th.
    auto december_page = screen->pageView(2);
    EXPECT_NE(ui::testing::findByText("2013年12月01日-2013年12月31日", december_page), nullptr);
    EXPECT_EQ(CommonClass::theDaysInYear(2012, 2), 29);
    // The page of the present month is selected from the start, and its month is given with two
    // digits.
    EXPECT_EQ(screen->getSelectMonth(), "03");
}

// The demo bills of 13600136000 count from the present month: the month three back has no bill
// data (message category 2), the month four back no fee categories; the others have the six
// (five in months 3, 6, 9 and 12) categories with the voice fees' three items.
TEST_F(AccountPages, BillMonthsFetchedOnceAndUnfoldedOnPastMonthsOnly) {
    // The real present time is used because the demo bills are counted back from it; a fixed date
    // would ask for months with other contents or none.
    setToday(CommonClass::getCurrentTime());
    const auto now = queries::CurrentDate::fromSession();
    auto screen = std::make_shared<M3billHistoryViewController>();
    screen->view();
    screen->viewWillAppear(false);
    ASSERT_TRUE(until([&] { return screen->isPageLoaded(5); }));
    EXPECT_EQ(lastMonthAsked(), now.monthText);
    const size_t rows = screen->pageRows(5).size();
    // Row 0 is the header, row 1 the total, and the categories start at row 2. With the smaller
    // set of five categories that makes 2 + 5 = 7 rows, the least that may appear.
    ASSERT_GE(rows, 7u);
    EXPECT_EQ(screen->pageRows(5)[2].title, "固定费用");
    EXPECT_TRUE(listShows(screen->pageTable(5), "语音通信费"));
    EXPECT_FALSE(screen->goPayBtn_()->isHidden());
    const std::string note = screen->currTextView_()->text();
    // A match at position 0 tests the beginning alone, since the date that ends the note changes
    // with the day of the run.
    EXPECT_EQ(note.rfind("以上信息为澜川用户13600136000截止至", 0), 0u) << note;
    // The current month's categories do not unfold.
    screen->didSelectRow(*screen->pageTable(5), {0, 2});
    EXPECT_EQ(screen->pageRows(5).size(), rows);

    // Page 3 is two months back, one of the months with full categories, and choosing it is what
    // sends its request.
    screen->monthSelect(screen->monthButton(3));
    ASSERT_TRUE(until([&] { return screen->isPageLoaded(3); }));
    EXPECT_EQ(lastMonthAsked(), queries::getIntString(queries::monthBack(now, 2)));
    auto table = screen->pageTable(3);
    const int shown = screen->numberOfRow();
    const double before = screen->getTotalHeight();
    // Row 3 is the voice fees: header, total and the fixed fees come before it.
    screen->didSelectRow(*table, {0, 3});  // the three items of the voice fees unfold
    EXPECT_EQ(screen->numberOfRow(), shown + 3);
    // Three items add 78 points, so an item row is 26 high. The total height has to grow with the
    // rows.
    EXPECT_EQ(screen->getTotalHeight() - before, 78);
    // The items are inserted directly below their category, so the first of them takes index 4 and
    // is marked as second level.
    EXPECT_EQ(screen->pageRows(3)[4].level, 2);
    EXPECT_EQ(screen->pageRows(3)[4].number, 3);
    EXPECT_TRUE(listShows(table, "国内长途费"));
    for (int row : {0, 1}) screen->didSelectRow(*table, {0, row});  // header, total: nothing
    EXPECT_EQ(screen->numberOfRow(), shown + 3);

    // Leaving the month keeps it unfolded; coming back sends nothing.
    screen->monthSelect(screen->monthButton(5));
    screen->monthSelect(screen->monthButton(3));
    // Choosing the month that is already showing must neither fold its rows nor send a request.
    screen->monthSelect(screen->monthButton(3));
    EXPECT_EQ(screen->numberOfRow(), shown + 3);
    EXPECT_TRUE(settled());
    // One request for the present month and one for page 3; the three selections above added none.
    EXPECT_EQ(sent("1101"), 2u);
    // A second tap on the same category removes its items again and brings back the earlier row
    // count.
    screen->didSelectRow(*table, {0, 3});
    EXPECT_EQ(screen->numberOfRow(), shown);

    // Swiping the pager past half a page selects the month that comes into view.
    const double w = screen->scrollView_()->frame().size.width;
    // An offset of four page widths brings page 4, one month back, fully into view. No button is
    // pressed, so both the selection and the request must come from the scrolling.
    screen->scrollView_()->setContentOffset({4 * w, 0});
    EXPECT_EQ(screen->currPage_(), 4);
    ASSERT_TRUE(until([&] { return screen->isPageLoaded(4); }));
    EXPECT_EQ(lastMonthAsked(), queries::getIntString(queries::monthBack(now, 1)));
}

TEST_F(AccountPages, PagesFollowTheOrientation) {
    setToday(CommonClass::getCurrentTime());
    auto bill = std::make_shared<M3billHistoryViewController>();
    auto pay = std::make_shared<M3PayHistoryViewController>();
    auto info = std::make_shared<MyInfoViewController>();
    bill->view();
    bill->viewWillAppear(false);
    // The bill page is loaded first, because its table height is measured below; the other two
    // screens are only built and never ask for data.
    ASSERT_TRUE(until([&] { return bill->isPageLoaded(5); }));
    struct Case {
        ui::InterfaceOrientation orientation;
        // Note and button hang below the list at fixed distances: the note starts 60 below the
        // list height and the button 65 below the note, in both orientations (658, 718, 783 and
        // 405, 465, 530). A change to the list height has to move all three.
        double rootHeight, infoHeight, noteY, buttonY, listHeight;
    };
    const Case cases[] = {
        {ui::InterfaceOrientation::Portrait, 926, 930, 718, 783, 658},
        {ui::InterfaceOrientation::LandscapeRight, 672, 680, 465, 530, 405},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.orientation));
        ui::Application::shared().setStatusBarOrientation(c.orientation);
        for (const std::shared_ptr<shell::OverTimeViewController>& screen :
             std::initializer_list<std::shared_ptr<shell::OverTimeViewController>>{bill, pay,
                                                                                   info}) {
            // Asking for the view builds it on the first round; the layout for the new orientation
            // needs the subviews to exist. On the second round the same views are laid out again,
            // so the change of orientation is tested and not just a fresh build.
            screen->view();
            screen->loadDirectionView();
        }
        EXPECT_EQ(bill->view()->frame(), ui::Rect(19, 0, 492, c.rootHeight));
        EXPECT_EQ(pay->view()->frame(), ui::Rect(19, 0, 492, c.rootHeight));
        // The account page is 480 wide where the other two are 492, and its height differs too.
        EXPECT_EQ(info->view()->frame(), ui::Rect(19, 0, 480, c.infoHeight));
        EXPECT_EQ(bill->currTextView_()->frame(), ui::Rect(15, c.noteY, 470, 50));
        EXPECT_EQ(bill->goPayBtn_()->frame(), ui::Rect(10, c.buttonY, 470, 44));
        EXPECT_EQ(bill->pageTable(5)->frame().size.height, c.listHeight);
        EXPECT_EQ(bill->scrollView_()->frame().size.height, c.rootHeight);
    }
}

TEST_F(AccountPages, RotationGivesThePartsOfEachPageTheirTableFrames) {
    auto bill = std::make_shared<M3billHistoryViewController>();
    auto pay = std::make_shared<M3PayHistoryViewController>();
    auto info = std::make_shared<MyInfoViewController>();
    for (const std::shared_ptr<shell::OverTimeViewController>& page :
         std::vector<std::shared_ptr<shell::OverTimeViewController>>{bill, pay, info}) {
        SCOPED_TRACE(page->className());
        // The view is built before the rotation check, so the check works on existing parts and
        // sees them move.
        page->view();
        shelltest::expectLayoutFollowsRotation(*page);
    }
}

// The query section that presents the password sheet for the account page.
class AccountPagesQuerySection : public shell::ShellServices {
  public:
    // Only section 2 has a controller here; asking for another number gives null.
    ui::ViewController::Ptr section(int number) override { return number == 2 ? query : nullptr; }
    // Kept public so the test can look at what was presented on it.
    ui::ViewController::Ptr query = std::make_shared<ui::ViewController>();
};

TEST_F(AccountPages, PasswordSheetTakesItsPlaceForTheOrientation) {
    auto services = std::make_shared<AccountPagesQuerySection>();
    // The account page reaches the presenting section through these installed services, so they
    // must be in place before changePswd(). The null install at the end takes them out again for
    // later tests.
    shell::ShellServices::install(services);
    ui::Application::shared().keyWindow()->addSubview(services->query->view());
    auto info = std::make_shared<MyInfoViewController>();
    info->view();
    using O = ui::InterfaceOrientation;
    // The sheet keeps its size of 532 by 532 and changes only its place. Both portrait directions
    // share one frame, and so do both landscape ones.
    const std::pair<O, ui::Rect> cases[] = {
        {O::Portrait, {118, 266, 532, 532}},
        {O::LandscapeLeft, {245, 152, 532, 532}},
        {O::PortraitUpsideDown, {118, 266, 532, 532}},
        {O::LandscapeRight, {245, 152, 532, 532}},
    };
    for (const auto& [o, frame] : cases) {
        SCOPED_TRACE(ui::toInt(o));
        ui::Application::shared().setStatusBarOrientation(o);
        info->changePswd();
        auto sheet = services->query->presentedViewController();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->modalPresentationStyle(), ui::ModalPresentationStyle::FormSheet);
        ASSERT_TRUE(sheet->modalSheetView());
        EXPECT_EQ(sheet->modalSheetView()->frame(), frame);
        // The sheet is dismissed and its animations run out before the next orientation, since a
        // sheet still presented would be read back as the new one.
        services->query->dismissModal(false);
        ASSERT_TRUE(ui::testing::finishAnimations());
        ASSERT_FALSE(services->query->presentedViewController());
    }
    shell::ShellServices::install(nullptr);
}

TEST_F(AccountPages, BillMonthsWithoutBillShowTheirMessageInline) {
    setToday(CommonClass::getCurrentTime());
    auto screen = std::make_shared<M3billHistoryViewController>();
    screen->view();
    // No bill data three months back (message category 2): the server's text on the page,
    // and the month counts as loaded.
    screen->monthSelect(screen->monthButton(2));
    ASSERT_TRUE(until([&] { return screen->isPageLoaded(2); }));
    // A month without bill data is an answer and not a failure, so no alert may cover the page.
    EXPECT_EQ(ui::testing::topAlert(), nullptr);
    // Searched by the beginning of the text over everything in the pager, as the message goes on
    // after it.
    EXPECT_NE(ui::testing::find(
                  [](const ui::View& v) {
                      return ui::testing::textOf(v).rfind("尊敬的用户，当前为特殊时期", 0) == 0;
                  },
                  screen->scrollView_()),
              nullptr);
    // No fee categories four months back: the no-bill text on its page.
    screen->monthSelect(screen->monthButton(1));
    ASSERT_TRUE(until([&] { return screen->isPageLoaded(1); }));
    EXPECT_NE(
        ui::testing::findByText(M3billHistoryViewController::kNoBillText, screen->scrollView_()),
        nullptr);
    screen->monthSelect(screen->monthButton(2));
    screen->monthSelect(screen->monthButton(1));
    EXPECT_TRUE(settled());
    // viewWillAppear() is not called in this test, so the present month was never asked for and
    // the two requests are those of pages 2 and 1.
    EXPECT_EQ(sent("1101"), 2u);  // each month once
}

TEST_F(AccountPages, RefusedBillAlertsAndIsAskedAgain) {
    // The demo server refuses this subscriber's requests, which gives the failing path without an
    // override.
    CommonClass::setLogOnNumber("13600136001");
    setToday("2014-03-09 08:00:00");
    auto screen = std::make_shared<M3billHistoryViewController>();
    screen->view();
    screen->viewWillAppear(false);
    ASSERT_TRUE(until([] { return ui::testing::topAlert() != nullptr; }));
    EXPECT_EQ(ui::testing::topAlert()->message(),
              "尊敬的用户，您好，目前无法为您查询该月的账单，请您稍后再试");
    // Unlike a month without bill data, a refused month stays unloaded. That is what lets the next
    // appearance ask again.
    EXPECT_FALSE(screen->isPageLoaded(5));
    ui::testing::answerAlert(0);
    screen->viewWillAppear(false);
    EXPECT_TRUE(settled());
    // The first request and the repeated one. A count of 1 would mean that the refusal had been
    // taken as a loaded page.
    EXPECT_EQ(sent("1101"), 2u);
}

TEST_F(AccountPages, CacheOnlyMissIsResentOnceWithoutLoop) {
    setToday("2014-03-09 08:00:00");
    auto screen = std::make_shared<M3billHistoryViewController>();
    screen->view();
    auto miss = [] {
        auto d = std::make_shared<DataStruct>();
        // Marks the answer as a miss of the cache: there is no stored bill, and the screen has to
        // ask the server.
        d->setCusionMess(200);
        return d;
    };
    // The first miss makes the screen send the request once more. Without a limit on this, an
    // answer that keeps reporting a miss would have it send for ever.
    screen->receiveCallBillData(miss());
    // The resend's answer also reports a miss: the user is told, nothing more is sent.
    screen->receiveCallBillData(miss());
    ASSERT_NE(ui::testing::topAlert(), nullptr);
    EXPECT_TRUE(settled());
    // Both misses were handed in directly, so the one request counted is the resend.
    EXPECT_EQ(sent("1101"), 1u);
    EXPECT_TRUE(screen->isPageLoaded(5));  // the one resend was answered by the server
}

TEST_F(AccountPages, PaymentsSortedIntoMonthSlots) {
    // One payment as the answer carries it: time, channel code and amount.
    auto payment = [](const char* when, const char* channel, const char* amount) {
        return core::Value::dictionary(
            {{"B005-A2", when}, {"B005-A3", channel}, {"B005-A5", amount}});
    };
    // One month's entry: its two-digit month without a year, and the list of payments made in it.
    auto month = [](const char* m, core::Value payments) {
        return core::Value::dictionary({{"B005-A1", m}, {"B004-A4", std::move(payments)}});
    };
    // March: entries for March, February and September (six months back: dropped).
    core::Value entries = core::Value::array(
        {month("02", core::Value::array({payment("2014-02-10 09:00:00", "07", "20.00")})),
         month("09", core::Value::array({payment("2013-09-01 09:00:00", "01", "99.00")})),
         month("03", core::Value::array({payment("2014-03-04 18:30:05", "01", "50.00"),
                                         payment("2014-03-01", "42", "10.00")})),
         month("12", core::Value::array()), month("x", core::Value::array())});
    // The entries come in mixed order and the present month is given as 3. As they carry no year,
    // the month number alone decides how far back one lies: 09 is six back from March and falls
    // outside the range of 0 to 5.
    const auto slots = M3PayHistoryViewController::sortIntoSlots(entries, 3);
    const auto& all = slots.payments[0];
    // List 0 gathers the kept payments of the different months: two of March and one of February.
    // The entry with month "x" adds nothing.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].date, "2014-03-04");
    EXPECT_EQ(all[0].time, "18:30:05");
    EXPECT_EQ(all[0].channel, "营业厅");
    // A date without a time part leaves the time empty; the payment itself is kept.
    EXPECT_EQ(all[1].time, "");
    // Code 42 has no name of its own and falls back to 其他, where 01 gives 营业厅.
    EXPECT_EQ(all[1].channel, "其他");
    // February stood first in the answer but comes after March here, so the months are ordered
    // newest first.
    EXPECT_EQ(all[2].amount, "20.00");
    // The index counts months back from March: 3 is December and 4 is November. The two values
    // keep a month that was answered without payments apart from one that was not answered.
    EXPECT_EQ(slots.effect[3], "1");   // December: an entry without payments
    EXPECT_EQ(slots.effect[4], "-1");  // November: no entry
}

TEST_F(AccountPages, PaymentHistoryMonthCaptions) {
    struct Case {
        const char* today;
        const char* january;  // caption of slot 4 .. as the strip shows it
        bool secondYear;
        const char* period;
    };
    const Case cases[] = {
        {"2014-02-20 08:00:00", "1月", true, "2013年09月01日-2014年02月20日"},
        {"2014-01-05 08:00:00", "当月", false, "2013年08月01日-2014年01月05日"},
        {"2014-06-30 08:00:00", "5月", false, "2014年01月01日-2014年06月30日"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today);
        setToday(c.today);
        auto screen = std::make_shared<M3PayHistoryViewController>();
        screen->view();
        // The present month sits in slot 5 under 当月, so the January case looks there; the others
        // look at slot 4, one month back, which is January in February and May in June.
        EXPECT_EQ(screen->monthButton(std::string(c.january) == "当月" ? 5 : 4)->currentTitle(),
                  c.january);
        EXPECT_EQ(screen->timeText_()->text(), c.period);
        // The second label shows for February, where both years have numbered months. In January
        // the new year has only the present month, and in June all six months are of one year.
        EXPECT_EQ(screen->secondYearView_()->isHidden(), !c.secondYear);
        if (c.secondYear) {
            // Counting from September in slot 0, December falls in slot 3. The labels stand 3 and
            // 53 from it, other distances than on the bill page.
            const double december = screen->monthButton(3)->frame().origin.x;
            EXPECT_EQ(screen->firstYearView_()->frame().origin.x, december + 3);
            EXPECT_EQ(screen->secondYearView_()->frame().origin.x, december + 53);
        }
    }
}

TEST_F(AccountPages, PaymentHistoryFromTheStandInAndFetchedAgainAfterRebuild) {
    setToday(CommonClass::getCurrentTime());
    auto screen = std::make_shared<M3PayHistoryViewController>();
    screen->view();
    screen->viewWillAppear(false);
    // The page stays hidden until its answer is in, so no empty table is seen while it loads.
    EXPECT_TRUE(screen->view()->isHidden());
    // The value 1 marks an answer that was taken in; after a refusal it is still 0.
    ASSERT_TRUE(until([&] { return screen->isFirstLoading() == 1; }));
    EXPECT_FALSE(screen->view()->isHidden());
    // The demo payments of this month, of the month before (two), three and five months back;
    // the one seven months back is not shown.
    const auto& shown = screen->shownPayments();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].channel, "空中充值");
    EXPECT_EQ(shown[1].time, "18:30:05");
    EXPECT_EQ(shown[1].channel, "营业厅");
    // Five payments and the header row.
    EXPECT_EQ(screen->payDetailTableView()->numberOfRows(0), 6);
    EXPECT_TRUE(listShows(screen->payDetailTableView(), "交费渠道"));
    EXPECT_TRUE(listShows(screen->payDetailTableView(), "网上营业厅"));

    screen->viewWillAppear(false);
    EXPECT_TRUE(settled());
    // Appearing again with the answer already held sends nothing.
    EXPECT_EQ(sent("1301"), 1u);
    // A rebuilt view asks again instead of staying empty.
    screen->unloadViewIfHidden();
    screen->view();
    screen->viewWillAppear(false);
    // Dropping the view must also clear the loaded mark. If it stayed at 1, this wait would end at
    // once and the count below would still be 1.
    ASSERT_TRUE(until([&] { return screen->isFirstLoading() == 1; }));
    EXPECT_EQ(sent("1301"), 2u);
    EXPECT_EQ(screen->shownPayments().size(), 5u);
}

TEST_F(AccountPages, PaymentHistoryRefusedOrEmpty) {
    CommonClass::setLogOnNumber("13600136001");
    setToday("2014-02-20 08:00:00");
    auto screen = std::make_shared<M3PayHistoryViewController>();
    screen->view();
    screen->viewWillAppear(false);
    ASSERT_TRUE(until([] { return ui::testing::topAlert() != nullptr; }));
    // A refusal leaves the mark at 0 and the page hidden, with the alert as the only thing told to
    // the user.
    EXPECT_EQ(screen->isFirstLoading(), 0);
    EXPECT_TRUE(screen->view()->isHidden());

    // No payment within the six months: the no-payment page with the recharge button.
    auto empty = std::make_shared<M3PayHistoryViewController>();
    empty->view();
    // The one entry is June with an empty list, while February's six months run from September to
    // February: nothing is left to show.
    empty->receivePayBillData(success(core::Value::dictionary(
        {{"B005-A", core::Value::array({core::Value::dictionary(
                        {{"B005-A1", "06"}, {"B004-A4", core::Value::array()}})})}})));
    ASSERT_NE(empty->noDataView(), nullptr);
    EXPECT_NE(
        ui::testing::findByText(M3PayHistoryViewController::kNoPaymentText, empty->noDataView()),
        nullptr);
    // The recharge button is moved onto the no-payment page, so it has that page as its parent and
    // not the usual one.
    EXPECT_EQ(empty->goPayBtn_()->superview(), empty->noDataView());
}

// Every kind of failed answer reaches the bill, the payment history and the account page as
// the failure alert; none shows its no-bill or no-payment page or an empty account.
TEST_F(AccountPages, FailedAnswersShowTheFailureAlertNotTheEmptyPages) {
    setToday("2014-02-20 08:00:00");
    // Each reader takes an empty root as an empty bill, history or account; a list item without
    // its required elements is refused.
    struct Refused {
        const char* code;
        const char* body;
    } const refused[] = {
        {"1101", "<ROOT><BillMaterial><BillEntries>x</BillEntries></BillMaterial></ROOT>"},
        {"1301",
         "<ROOT><CapHistoryinfo><Info><PaymentDate>1</PaymentDate></Info>"
         "</CapHistoryinfo></ROOT>"},
        {"1401", "<ROOT><ITEM><ID>35</ID></ITEM></ROOT>"},
    };
    for (size_t i = 0; i < failuretest::failedAnswers().size(); ++i) {
        SCOPED_TRACE(failuretest::failedAnswers()[i].name);
        // The failure list is built again around each body and read at the same index, so in one
        // round all three services fail in the same way. The next round replaces these answers.
        for (const auto& r : refused)
            server().setOverride(r.code, failuretest::failedAnswers(r.body)[i].answer);

        auto bill = std::make_shared<M3billHistoryViewController>();
        bill->view();
        bill->viewWillAppear(false);
        // Waiting for the requests to end, and not for a page to load, because in these cases no
        // page ever does.
        ASSERT_TRUE(settled());
        EXPECT_TRUE(failuretest::failureAlertShown());
        EXPECT_FALSE(bill->isPageLoaded(5));
        EXPECT_EQ(ui::testing::findByText(M3billHistoryViewController::kNoBillText, bill->view()),
                  nullptr);

        auto pay = std::make_shared<M3PayHistoryViewController>();
        pay->view();
        pay->viewWillAppear(false);
        ASSERT_TRUE(settled());
        EXPECT_TRUE(failuretest::failureAlertShown());
        // The no-payment page would claim that the user paid nothing, which a failed answer cannot
        // show.
        EXPECT_EQ(pay->noDataView(), nullptr);
        EXPECT_EQ(pay->isFirstLoading(), 0);

        auto info = std::make_shared<MyInfoViewController>();
        info->view();
        info->viewWillAppear(false);
        ASSERT_TRUE(settled());
        EXPECT_TRUE(failuretest::failureAlertShown());
        EXPECT_EQ(info->isFirstLoading(), 0);
        EXPECT_TRUE(info->view()->isHidden());
    }
}

TEST_F(AccountPages, AccountInformationFromTheStandIn) {
    // Province and city names are taken from the session, not from the account answer, so they are
    // set before the page fills.
    CommonClass::getLocCommonDict().set("ProvinceName", "北京");
    CommonClass::getLocCommonDict().set("CityName", "北京");
    auto screen = std::make_shared<MyInfoViewController>();
    screen->view();
    screen->viewWillAppear(false);
    EXPECT_TRUE(screen->view()->isHidden());
    ASSERT_TRUE(until([&] { return screen->isFirstLoading() == 1; }));
    EXPECT_FALSE(screen->view()->isHidden());
    EXPECT_TRUE(screen->isVIP_());
    EXPECT_EQ(screen->VIPType_()->text(), "金卡");
    // Each full group of four digits is followed by three spaces, the last one too.
    EXPECT_EQ(screen->VIPcardNumber()->text(), "6210   8800   1234   5678   ");
    EXPECT_EQ(screen->VIPFreeTimes()->text(), "机场贵宾区服务免费次数：6次");
    EXPECT_EQ(screen->rowValue(6)->text(), "2009-06-18");
    EXPECT_EQ(screen->rowValue(7)->text(), "010-66668888");
    // The long address takes two lines and pushes the postcode row down.
    EXPECT_GT(screen->rowValue(9)->frame().size.height, 20);
    // With rows 33 apart, row 10 would start at 351 + 33 * 6 = 549 if the address took one line. A
    // greater value shows that it was moved by the taller row above.
    EXPECT_GT(screen->rowValue(10)->frame().origin.y, 351 + 33 * 6);
    screen->viewWillAppear(false);
    EXPECT_TRUE(settled());
    // The second appearance found the data loaded and sent nothing. This is checked before the
    // refused screen below adds a request of its own.
    EXPECT_EQ(sent("1401"), 1u);

    CommonClass::setLogOnNumber("13600136001");
    auto refused = std::make_shared<MyInfoViewController>();
    refused->view();
    refused->viewWillAppear(false);
    ASSERT_TRUE(until([] { return ui::testing::topAlert() != nullptr; }));
    EXPECT_TRUE(refused->view()->isHidden());
    EXPECT_EQ(refused->isFirstLoading(), 0);
}

TEST_F(AccountPages, AccountItemsByIndexWithTheVipFlagLast) {
    CommonClass::getLocCommonDict().set("ProvinceName", "北京");
    CommonClass::getLocCommonDict().set("CityName", "北京");
    auto item = [](const char* index, const char* value) {
        return core::Value::dictionary({{"Index", index}, {"Value", value}});
    };
    auto screen = std::make_shared<MyInfoViewController>();
    screen->view();
    // The items are found by their index and not by position. The VIP flag, item 35, comes last on
    // purpose: the page has to read the whole list before it can choose the card, and must still
    // use the values that came earlier.
    screen->receiveAccountData(success(core::Value::dictionary(
        {{"List", core::Value::array({item("3", "王芳"), item("20", "2009-06-18 10:22:31"),
                                      item("16", "100010"), item("36", "02"), item("37", "621088"),
                                      item("99", "x"), item("35", "01")})}})));
    EXPECT_TRUE(screen->isVIP_());
    // The flag is also written to the session, beyond this page.
    EXPECT_EQ(CommonClass::getLocCommonDict().string("clientVIPAttribute"), "1");
    EXPECT_EQ(screen->userName_()->text(), "王芳");
    // The time part of the joining date is cut off.
    EXPECT_EQ(screen->rowValue(6)->text(), "2009-06-18");
    EXPECT_EQ(screen->rowValue(10)->text(), "100010");
    EXPECT_EQ(screen->rowValue(5)->text(), "北京");
    EXPECT_EQ(screen->VIPType_()->text(), "银卡");
    // An unfinished last group gets no spaces after it: 621088 becomes 6210, three spaces and 88.
    EXPECT_EQ(screen->VIPcardNumber()->text(), "6210   88");
    EXPECT_FALSE(screen->vipBackgroundView_()->isHidden());
    EXPECT_TRUE(screen->regularBackgroundView_()->isHidden());

    EXPECT_EQ(MyInfoViewController::groupedCardNumber("6210880012345678"),
              "6210   8800   1234   5678   ");
    // A date that has no time part passes through unchanged.
    EXPECT_EQ(MyInfoViewController::joiningDate("2009-06-18"), "2009-06-18");

    // Without the VIP flag nothing is filled: the regular card with the session's values.
    CommonClass::getLocCommonDict().set("B003-1", "王芳");
    CommonClass::getLocCommonDict().set("mealCode", "05");
    auto regular = std::make_shared<MyInfoViewController>();
    regular->view();
    regular->receiveAccountData(success(core::Value::dictionary(
        {{"List", core::Value::array({item("3", "别名"), item("16", "100010")})}})));
    EXPECT_FALSE(regular->regularBackgroundView_()->isHidden());
    // The answer brings another name in item 3, yet the session's name is shown: without the flag
    // the list is not used to fill the page.
    EXPECT_EQ(regular->userName_()->text(), "王芳");
    // The postcode row is not even created, although item 16 was in the answer; code that reads
    // rows of the regular card must expect null.
    EXPECT_EQ(regular->rowValue(10), nullptr);
}

}  // namespace
