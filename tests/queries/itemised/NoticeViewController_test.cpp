// The itemised-bill page: the six months from the server's time, choosing a month by tap and
// by swipe, the access check over the screen until the record types arrive, and opening a
// type's records with the month in two digits.
#include "tests/shell/KitChecks.h"
#include "ItemisedFixture.h"

#include "queries/QueriesScreens.h"
#include "queries/itemised/NoticeDetailViewController.h"
#include "queries/itemised/NoticeViewController.h"
#include "shell/FeatureScreens.h"
#include "shell/query/QueryViewController.h"

namespace itemisedtest {
namespace {

using queries::NoticeDetailViewController;
using queries::NoticeViewController;

// Drives the itemised-bill page through its month buttons, swipes and type list. The server time
// in the session must be set before the page is made, because the six months are worked out from
// it; their buttons carry the tags 111 (oldest) to 116 (current). The tests hand the record types
// to dialogResponseData themselves, which fills the list and lifts the access check. Choosing a
// type then opens the records page over this one, which sends a request for the selected month.
// The two types below are in list order, so row 1 is code 02.
const core::Value kTypes =
    core::Value::array({core::Value::dictionary({{"Code", "01"}, {"Name", "套餐及固定费"}}),
                        core::Value::dictionary({{"Code", "02"}, {"Name", "通话详单"}})});

// Puts a page on the host view for a given server time and reaches its month buttons by tag. A
// test that opens several pages takes each off the host before the next.
class BillPage : public ItemisedFixture {
  protected:
    // The page as the query menu shows it: made, put on screen, shown.
    std::shared_ptr<NoticeViewController> open(const std::string& serverTime,
                                               bool fromMenu = false) {
        CommonClass::getLocCommonDict().set("CurTime", serverTime);
        auto page = std::make_shared<NoticeViewController>();
        // The flag has to be set before the appearance calls, because appearing is when the page
        // decides whether to show the access check.
        page->setValueForKey("noticeTabPressed_", fromMenu ? 1 : 0);
        host()->addSubview(page->view());
        page->beginAppearance(true, false);
        page->endAppearance(false);
        return page;
    }
    static std::vector<std::string> titles(NoticeViewController& page) {
        std::vector<std::string> out;
        for (int i = 0; i < NoticeViewController::kMonths; ++i)
            out.push_back(ui::testing::textOf(*page.view()->viewWithTag(111 + i)));
        return out;
    }
    // Gives null when the tag belongs to something other than a button.
    static std::shared_ptr<ui::Button> month(NoticeViewController& page, int tag) {
        return std::dynamic_pointer_cast<ui::Button>(page.view()->viewWithTag(tag));
    }
};

// The current month is titled 当月 instead of by its number. June is the last month whose first
// button, January, needs the same year only; from January the row reaches back to August, so the
// label names both years and the divider is shown.
TEST_F(BillPage, SixMonthsEndingWithTheServersMonth) {
    struct Case {
        std::string time;
        std::vector<std::string> titles;
        std::string year;
        bool divider;
    } cases[] = {
        {"2026-12-05 10:00", {"7月", "8月", "9月", "10月", "11月", "当月"}, "2026", false},
        {"2026-06-30 23:59", {"1月", "2月", "3月", "4月", "5月", "当月"}, "2026", false},
        {"2026-01-15 08:00", {"8月", "9月", "10月", "11月", "12月", "当月"}, "2025     2026", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        auto page = open(c.time);
        EXPECT_EQ(titles(*page), c.titles);
        EXPECT_EQ(page->YearView_->text(), c.year);
        EXPECT_EQ(page->Yearimage->superview() == page->view(), c.divider);
        if (!c.divider) {
            EXPECT_EQ(page->YearView_->frame(), (ui::Rect{20, 20, 100, 30}));
            EXPECT_EQ(page->YearView_->textAlignment(), ui::TextAlignment::Left);
        }
        EXPECT_EQ(page->selectMonthTag(), 116);
        EXPECT_EQ(page->selectMonth(), page->currMonth());
        EXPECT_TRUE(month(*page, 116)->isSelected());
        page->view()->removeFromSuperview();
    }
}

TEST_F(BillPage, RotationGivesThePageItsTableFramesAndTheRecordsPageToo) {
    auto page = open("2014-03-20 10:00:00");
    shelltest::expectLayoutFollowsRotation(*page);
    auto records = std::make_shared<NoticeDetailViewController>();
    // Asking for the view makes the records page load it without entering a parent, which is
    // enough for the layout check.
    records->view();
    shelltest::expectLayoutFollowsRotation(*records);
}

// The page is designed a few points higher than the query section's panel that shows it; the
// paper behind its type list holds the list and ends at the panel's foot at the latest, its
// lower edge in sight, in both orientations.
TEST_F(BillPage, PaperEndsInsideTheSectionsPanel) {
    using O = ui::InterfaceOrientation;
    auto page = open("2026-12-05 10:00");
    for (O o : {O::Portrait, O::LandscapeRight}) {
        SCOPED_TRACE(ui::toInt(o));
        ui::Application::shared().setStatusBarOrientation(o);
        page->dispatchWillRotate(o, 0);
        page->dispatchWillAnimateRotation(o, 0);
        // The panel's height comes from the query section's layout table, so the check follows
        // that table without building the menu.
        const double panel =
            shell::QueryViewController::layoutTable().find("backgroundView")->frameFor(o).height();
        // The paper's rectangle is converted to the page's coordinates, and adding the page's own
        // y then gives the position in the panel. Leaving out either step would compare different
        // origins.
        const ui::Rect paper = page->imagess->convertRectTo(page->imagess->bounds(), page->view().get());
        EXPECT_LE(page->view()->frame().y() + paper.maxY(), panel);
        EXPECT_TRUE(page->imagess->frame().contains(page->TableView_->frame()));
    }
}

// Sends the touch-down alone, with no release, and the month must change already. For December the
// tags start at July, so 113 is the third month, September.
TEST_F(BillPage, MonthTapActsOnTouchDown) {
    auto page = open("2026-12-05 10:00");
    auto b = month(*page, 113);
    b->sendActions(ui::TouchDown);
    EXPECT_EQ(page->selectMonth(), 9);
    EXPECT_TRUE(b->isSelected());
    EXPECT_FALSE(month(*page, 116)->isSelected());
    EXPECT_EQ(page->circleImageView->frame(), (ui::Rect{b->frame().origin.x + 4, 50, 53, 39}));
}

// A left swipe goes forward and a right swipe back, in a ring: 116 to 111, back to 116, then 115.
// With December as the server's month, 111 is July, hence 7.
TEST_F(BillPage, SwipesStepThroughTheMonthsAndWrapAround) {
    auto page = open("2026-12-05 10:00");
    page->handleSwipeFrom(ui::SwipeDirection::Left);  // from the last month
    EXPECT_EQ(page->selectMonthTag(), 111);
    EXPECT_EQ(page->selectMonth(), 7);
    page->handleSwipeFrom(ui::SwipeDirection::Right);  // from the first month
    EXPECT_EQ(page->selectMonthTag(), 116);
    page->handleSwipeFrom(ui::SwipeDirection::Right);
    EXPECT_EQ(page->selectMonthTag(), 115);
    EXPECT_EQ(page->nextBt, month(*page, 115));
    // The type list wobbles and comes back where it was.
    ASSERT_TRUE(ui::testing::finishAnimations());
    EXPECT_EQ(page->TableView_->frame(), (ui::Rect{8, 2, 465, 560}));
}

// The check is laid over the host view, not inside the page, so it covers the whole screen. An
// empty answer leaves it up and haveDataflag at 0; an answer with types removes it and sets the
// flag to 1.
TEST_F(BillPage, AccessCheckCoversTheScreenUntilTheTypesArrive) {
    auto page = open("2026-12-05 10:00", true);
    const auto& dialog = page->billDetail()->view();
    EXPECT_EQ(dialog->superview(), host());
    page->dialogResponseData(core::Value());
    EXPECT_EQ(dialog->superview(), host());
    EXPECT_EQ(page->haveDataflag(), 0);

    page->dialogResponseData(kTypes);
    EXPECT_EQ(dialog->superview(), nullptr);
    EXPECT_EQ(page->haveDataflag(), 1);
    page->TableView_->layoutIfNeeded();
    EXPECT_TRUE(ui::testing::findByText("通话详单", page->TableView_));

    // Shown again from the menu: the types stay, no check.
    page->beginAppearance(false, false);
    page->endAppearance(false);
    EXPECT_EQ(page->noticeTabPressed_value(), 0);
    // The flag is back at 0 by now, so it is set again as the menu would do. The types already
    // held must then keep the check away.
    page->setValueForKey("noticeTabPressed_", 1);
    page->beginAppearance(true, false);
    page->endAppearance(false);
    EXPECT_EQ(dialog->superview(), nullptr);
}

TEST_F(BillPage, NoAccessCheckUnlessOpenedFromTheMenu) {
    auto page = open("2026-12-05 10:00", false);
    EXPECT_EQ(page->billDetail()->view()->superview(), nullptr);
}

// Counting back from May 2026 the tags are December, January, February, March, April, May, so 114
// is March and must be sent as 03. From December, 115 is November and stays 11.
TEST_F(BillPage, ChoosingATypeOpensItsRecordsForTheMonthInTwoDigits) {
    struct Case {
        std::string time;
        int tag;
        std::string month;
    } cases[] = {
        {"2026-05-20 10:00", 114, "03"},
        {"2026-12-05 10:00", 115, "11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.month);
        auto page = open(c.time);
        page->dialogResponseData(kTypes);
        month(*page, c.tag)->sendActions(ui::TouchDown);
        page->TableView_->layoutIfNeeded();
        page->TableView_->userSelectRow({0, 1});
        auto records = page->notice();
        ASSERT_TRUE(records);
        EXPECT_EQ(records->littview()[std::size_t{1}].toString(), c.month);
        EXPECT_EQ(records->littview()[std::size_t{0}]["Code"].toString(), "02");
        EXPECT_EQ(records->view()->superview(), page->view());
        // While the records are open the page gives up its swipes, so a swipe over them cannot
        // change the month underneath.
        EXPECT_FALSE(page->hasSwipes());
        ASSERT_TRUE(pump([&] { return dataflow::RequestData::inFlight() == 0; }));
        const auto sent = receivedWithCode("63");
        ASSERT_FALSE(sent.empty());
        // The received requests are not cleared between the cases, so the last one belongs to this
        // case.
        EXPECT_EQ(element(sent.back().body, "MTH"), c.month);
        EXPECT_EQ(element(sent.back().body, "TYP"), "02");

        // Closing the records gives the page its swipes back.
        records->goBack();
        EXPECT_EQ(records->view()->superview(), nullptr);
        EXPECT_TRUE(page->hasSwipes());
        page->view()->removeFromSuperview();
    }
}

TEST_F(BillPage, QueryMenuOpensThePageWithTheCheckAndHidesItsShareButton) {
    CommonClass::getLocCommonDict().set("CurTime", "2026-12-05 10:00");
    CommonClass::getLocCommonDict().set("loginType", "1");
    // The screens are registered before the menu is made, so that the menu can build this page for
    // entry 15.
    queries::registerScreens();
    auto menu = std::make_shared<shell::QueryViewController>();
    host()->addSubview(menu->view());
    menu->setUpListView(15);
    menu->tabPressed(15);
    auto page = std::dynamic_pointer_cast<NoticeViewController>(menu->page(15));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->billDetail()->view()->superview(), host());
    ASSERT_TRUE(menu->view()->window());
    EXPECT_FALSE(menu->barButtonWanted());

    page->dialogResponseData(kTypes);
    page->TableView_->layoutIfNeeded();
    page->TableView_->userSelectRow({0, 0});
    // Waits for the request of the records page to end before the button is checked and the page
    // closed.
    ASSERT_TRUE(allDone());
    EXPECT_FALSE(menu->barButtonWanted());
    page->notice()->goBack();
    EXPECT_FALSE(menu->barButtonWanted());  // the page under the records is still shown

    // Another entry of the menu wants the share button again, which shows that it was hidden for
    // this page and not for good.
    menu->tabPressed(1);
    EXPECT_TRUE(menu->barButtonWanted());
    // The registration is shared by the whole program, so it is undone for the tests that follow.
    shell::FeatureScreens::reset();
}

}  // namespace
}  // namespace itemisedtest
