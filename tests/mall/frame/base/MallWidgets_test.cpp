// The mall widgets, the pick list, the advertisement page and the frame screen's controls:
// cell backgrounds, the busy pop-up (also closed during a request), the footer, the pick
// list's reports, the page's address rule and sizes, and one table tapping every control.
#include "tests/mall/frame/MallFrameFixture.h"

#include "mall/frame/base/MallWidgets.h"
#include "mall/frame/base/ROZavuHDAdvertisementVC.h"
#include "mall/frame/base/ROZavuHDFrameViewController.h"
#include "mall/frame/base/ROZavuHDSelectTableViewController.h"
#include "mall/frame/lists/ROZavuHDFrameListViewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Popover.h"
#include "standin/MallService.h"

namespace mallframetest {
namespace {

using namespace mall::frame;
using ui::InterfaceOrientation;
using ui::Rect;

class MallWidgets : public MallFrameFixture {
  protected:
    // `mall` is dereferenced here and the result in `control`, so `showMall` has to come first;
    // the cast gives null if the home is of another type.
    std::shared_ptr<ROZavuHDFrameViewController> home() {
        return std::dynamic_pointer_cast<ROZavuHDFrameViewController>(
            mall->tmpDetailViewController());
    }
    ui::ViewPtr control(int tag) { return ui::testing::findByTag(tag, home()->view()); }
};

// With one row the single picture is used; otherwise row 0 gets the top, row total - 1 the bottom
// and the rest the middle, so row 1 is the bottom of 2 but the middle of 3. The caps are the left
// and top parts kept from stretching, and they differ with the picture, for example 8 and 13 for
// the top but 3 and 0 for the middle.
TEST_F(MallWidgets, CellBackgroundsForOneTwoAndThreeRows) {
    struct Case {
        int row, total;
        const char* picture;
        int left, top;
    } cases[] = {
        {0, 1, "rozavu_single_cell.png", 8, 13},   {0, 2, "rozavu_cell_bg_top.png", 8, 13},
        {1, 2, "rozavu_cell_bg_bottom.png", 8, 2}, {0, 3, "rozavu_cell_bg_top.png", 8, 13},
        {1, 3, "rozavu_cell_bg_middle.png", 3, 0}, {2, 3, "rozavu_cell_bg_bottom.png", 8, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " of " + std::to_string(c.total));
        EXPECT_STREQ(CellBackColor::pictureFor(c.row, c.total), c.picture);
        ui::TableViewCell cell(ui::TableViewCellStyle::Default, "");
        CellBackColor::setBackgroundImageROzavu(cell, c.row, c.total);
        auto background = std::dynamic_pointer_cast<ui::ImageView>(cell.backgroundView());
        ASSERT_TRUE(background && background->image());
        EXPECT_EQ(background->image()->leftCapWidth(), c.left);
        EXPECT_EQ(background->image()->topCapHeight(), c.top);
        EXPECT_EQ(background->contentMode(), ui::ContentMode::ScaleToFill);
    }
}

// With no navigation to cover, the pop-up grows by 20 above and 20 below: from 672 to 712 with y
// at -20. The close button is expected at x 271 + 162 = 433 and y 306 + 25 = 331.
TEST_F(MallWidgets, BusyPopUpExtendsAboveAScreenWithoutNavigationAndClosesOnce) {
    auto screen = std::make_shared<ui::ViewController>();
    ui::Application::shared().keyWindow()->addSubview(screen->view());
    auto hud = ROZavuHDProgressHUD::initWithFrame(Rect(0, 0, 742, 672), *screen);
    EXPECT_EQ(hud->superview(), screen->view());
    EXPECT_EQ(hud->progressHUDView()->frame(), Rect(0, -20, 742, 712));
    EXPECT_TRUE(hud->progressHUDIndicatorView()->isAnimating());
    EXPECT_TRUE(ui::testing::findByText("加载中......", hud));
    EXPECT_EQ(hud->closeButton()->frame(), Rect(271 + 162, 306 + 25, 20, 20));
    // Held separately so that it can still be asked after the pop-up has closed. The second close,
    // through `closeLoad`, must change nothing.
    auto indicator = hud->progressHUDIndicatorView();
    ASSERT_TRUE(ui::testing::tap(hud->closeButton()));
    EXPECT_FALSE(hud->superview());
    EXPECT_FALSE(hud->isUp());
    EXPECT_FALSE(indicator->isAnimating());
    hud->closeLoad();
    EXPECT_FALSE(hud->isUp());
}

TEST_F(MallWidgets, ClosingTheBusyPopUpLeavesTheRequestRunningAndItsAnswerHandled) {
    showMall();
    standin::MallOverride late;
    // The 600 ms delay keeps the request open while the pop-up is shown and closed. Hence the
    // handled count is still 0 after the tap, and reaches 1 only when the late answer arrives.
    late.delay = 600ms;
    server_->mall().setOverride(ROZavuHDFrameViewController::kBusyInterface, late);
    ASSERT_TRUE(ui::testing::tap(control(ROZavuHDFrameViewController::kBusyTag)));
    auto hud = home()->progressHUD();
    ASSERT_TRUE(hud && hud->isUp());
    // Over the mall's navigation, not above it.
    EXPECT_EQ(hud->superview(), navigation()->view());
    EXPECT_EQ(hud->progressHUDView()->frame().y(), 0);
    ASSERT_TRUE(ui::testing::tap(hud->closeButton()));
    EXPECT_FALSE(hud->isUp());
    EXPECT_EQ(home()->answersHandled(), 0);
    ASSERT_TRUE(pump([&] { return home()->answersHandled() == 1; }, 60s));
    EXPECT_EQ(home()->statusLabel()->text(), "应答已处理");
}

// The indicator and the label come from the static `init`; a footer made by the constructor has no
// subviews. The indicator is centred across, 742 / 2 = 371, but sits at y 20 and not at 22, the
// middle of the 44 high footer.
TEST_F(MallWidgets, FooterHasItsIndicatorAndLabelOnlyFromInit) {
    auto footer = ROZavuHDGiftListTableFooterView::init();
    EXPECT_EQ(footer->frame(), Rect(0, 0, 742, 44));
    EXPECT_EQ(footer->activityIndicator()->center(), ui::Point(371, 20));
    EXPECT_EQ(footer->activityIndicator()->style(), ui::ActivityIndicatorStyle::Gray);
    EXPECT_EQ(footer->infoLabel()->frame(), Rect(0, 0, 742, 44));
    EXPECT_EQ(footer->infoLabel()->text(), "");
    ROZavuHDGiftListTableFooterView plain(Rect(0, 0, 100, 10));
    EXPECT_TRUE(plain.subviews().empty());
}

// A delegate of the pick list that records what it is told; `choices` off answers only the
// close.
class PickDelegate : public ROZavuHDSelectTableViewControllerDelegate {
  public:
    explicit PickDelegate(bool choices) : choices_(choices) {}
    // The list asks this before it reports a choice. With `choices_` off, `selectName` is not
    // called and only the close arrives.
    bool respondsToSelectName() const override { return choices_; }
    void selectName(const std::string& name) override { events.push_back("select " + name); }
    // The delegate closes the popover itself. `list` is set only after `presentFrom` has returned,
    // so it may still be null here.
    void killPopoversOnSight() override {
        events.push_back("close");
        if (list && list->popoverController()) list->popoverController()->dismiss(false);
    }
    std::vector<std::string> events;
    std::shared_ptr<ROZavuHDSelectTableViewController> list;

  private:
    bool choices_;
};

TEST_F(MallWidgets, PickListReportsTheChoiceThenClosesAndCopesWithEmptyListsAndPartialDelegates) {
    auto anchor = std::make_shared<ui::View>(Rect(100, 100, 200, 44));
    ui::Application::shared().keyWindow()->addSubview(anchor);
    auto delegate = std::make_shared<PickDelegate>(true);
    delegate->list = ROZavuHDSelectTableViewController::presentFrom(
        anchor, {"全球通", "神州行", "动感地带"}, "选择用户品牌", delegate);
    auto popover = delegate->list->popoverController();
    ASSERT_TRUE(popover && popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverContentSize(), ui::Size(250, 250));
    auto& table = *delegate->list->tableView();
    EXPECT_EQ(table.numberOfRows(0), 3);
    EXPECT_EQ(delegate->list->titleForHeader(table, 0), "选择用户品牌");
    // Row 1 counts from zero and is the second name. Choosing it twice gives the same pair of
    // events twice, the choice before the close, even though the first close has already dismissed
    // the popover.
    delegate->list->didSelectRow(table, {0, 1});
    delegate->list->didSelectRow(table, {0, 1});
    EXPECT_EQ(delegate->events,
              (std::vector<std::string>{"select 神州行", "close", "select 神州行", "close"}));
    EXPECT_FALSE(popover->isPopoverVisible());

    auto closeOnly = std::make_shared<PickDelegate>(false);
    closeOnly->list =
        ROZavuHDSelectTableViewController::presentFrom(anchor, {"配送"}, "配送方式", closeOnly);
    // Taken before the choice, so that the popover can still be checked once it has been closed.
    auto closeOnlyPopover = closeOnly->list->popoverController();
    closeOnly->list->didSelectRow(*closeOnly->list->tableView(), {0, 0});
    EXPECT_EQ(closeOnly->events, std::vector<std::string>{"close"});
    EXPECT_FALSE(closeOnlyPopover->isPopoverVisible());

    // No names and no delegate: the list still opens, with zero rows and its heading.
    auto empty = ROZavuHDSelectTableViewController::presentFrom(anchor, {}, "选择分值范围", {});
    EXPECT_EQ(empty->tableView()->numberOfRows(0), 0);
    EXPECT_EQ(empty->titleForHeader(*empty->tableView(), 0), "选择分值范围");
    empty->popoverController()->dismiss(false);
}

TEST_F(MallWidgets, AdvertisementLoadsOnlyWebAddressesAndKeepsItsWebViewSize) {
    struct Case {
        const char* url;
        bool loads;
    } cases[] = {{"http://127.0.0.1:1/ware/W0001.html", true},
                 {"HTTPS://127.0.0.1:1/a", true},
                 {"javascript:alert(1)", false},
                 {"file:///etc/passwd", false},
                 {"不是地址", false},
                 {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto page = std::make_shared<ROZavuHDAdvertisementVC>();
        // The record is set before `view()` because loading the view uses it: the title is checked
        // right after.
        page->setGiftInfoDict(core::Value::dictionary({{"adName", "积分活动"}, {"adURL", c.url}}));
        page->view();
        EXPECT_EQ(page->titleLabel()->text(), "积分活动");
        // Addresses that should load get up to two seconds and end the wait early. The refused
        // ones use the full 200 ms, so that a late load would still be noticed. A page counts as
        // loading once its web view has an address; no answer is needed.
        pump([&] { return !page->giftDetailWebView()->url().empty(); }, c.loads ? 2000ms : 200ms);
        EXPECT_EQ(page->giftDetailWebView()->url().empty(), !c.loads);
    }
    ui::Application::shared().setStatusBarOrientation(InterfaceOrientation::Portrait);
    auto page = std::make_shared<ROZavuHDAdvertisementVC>();
    page->setGiftInfoDict(ROZavuHDFrameViewController::advertisement());
    page->view();
    EXPECT_EQ(page->giftDetailWebView()->frame(), Rect(0, 0, 742, 903));
    EXPECT_EQ(page->view()->frame(), Rect(0, 0, 742, 903));
    // The web view stays at 742 by 903 when the page turns to landscape, while the page itself
    // shrinks to 742 by 650.
    ui::Application::shared().setStatusBarOrientation(InterfaceOrientation::LandscapeLeft);
    page->dispatchWillAnimateRotation(InterfaceOrientation::LandscapeLeft, 0);
    EXPECT_EQ(page->view()->frame(), Rect(0, 0, 742, 650));
    EXPECT_EQ(page->size(), ui::Size(742, 650));
    EXPECT_EQ(page->giftDetailWebView()->frame(), Rect(0, 0, 742, 903));
}

TEST_F(MallWidgets, EveryControlOfTheFrameScreensDoesWhatItSays) {
    showMall();
    auto top = [&] { return navigation()->topViewController(); };
    // The rows run in order and lean on each other: the close row needs the pop-up of the row
    // before, the pick row the open list, the list and advertisement back rows the pushed screen.
    // `find` is a function because some of these views do not exist yet when the table is made.
    struct Row {
        const char* control;
        std::function<ui::ViewPtr()> find;
        std::function<bool()> effect;
    } rows[] = {
        {"加载中", [&] { return control(ROZavuHDFrameViewController::kBusyTag); },
         [&] { return home()->progressHUD() && home()->progressHUD()->isUp(); }},
        {"pop-up close", [&] { return ui::ViewPtr(home()->progressHUD()->closeButton()); },
         [&] { return !home()->progressHUD()->isUp(); }},
        {"选择分值范围", [&] { return control(ROZavuHDFrameViewController::kPickTag); },
         [&] {
             return home()->pickList() &&
                    home()->pickList()->popoverController()->isPopoverVisible();
         }},
        {"pick row 1000-5000",
         [&] {
             auto list = home()->pickList();
             // Cells are made during layout, so the row text can be searched only afterwards.
             list->view()->layoutIfNeeded();
             return ui::testing::findByText("1000-5000", list->view());
         },
         [&] {
             return home()->statusLabel()->text() == "已选择：1000-5000" &&
                    !home()->pickPopover()->isPopoverVisible();
         }},
        {"礼品列表", [&] { return control(ROZavuHDFrameViewController::kListTag); },
         [&] { return std::string(top()->className()) == "ROZavuHDFrameListViewController"; }},
        {"list back",
         [&] {
             return ui::ViewPtr(
                 std::dynamic_pointer_cast<ROZavuHDBaseViewController>(top())->backButton());
         },
         [&] { return top() == mall->tmpDetailViewController(); }},
        {"积分活动", [&] { return control(ROZavuHDFrameViewController::kAdvertTag); },
         [&] { return std::string(top()->className()) == "ROZavuHDAdvertisementVC"; }},
        {"advertisement back",
         [&] {
             return ui::ViewPtr(
                 std::dynamic_pointer_cast<ROZavuHDBaseViewController>(top())->backButton());
         },
         [&] { return top() == mall->tmpDetailViewController(); }},
        {"home back (root stays)", [&] { return ui::ViewPtr(home()->backButton()); },
         [&] { return top() == mall->tmpDetailViewController(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        auto view = row.find();
        ASSERT_TRUE(view);
        // Asked before the tap, because the tap may change the screen; it only serves the failure
        // message.
        const auto reach = ui::testing::reach(view);
        ASSERT_TRUE(ui::testing::tap(view))
            << ui::testing::describe(*view) << " state " << int(reach.state) << " cover "
            << (reach.cover ? ui::testing::describe(*reach.cover) : std::string("none"));
        ui::testing::finishAnimations();
        EXPECT_TRUE(pump(row.effect));
    }
    // The busy request of the first row may still be open. Waiting for its answer keeps it from
    // arriving while the test is being torn down; the outcome is not checked.
    pump([&] { return home()->answersHandled() == 1; }, 10000ms);
}

TEST_F(MallWidgets, FrameScreensMatchTheirLayoutTablesInBothOrientations) {
    using Make = std::function<std::shared_ptr<ROZavuHDBaseViewController>()>;
    // A new screen is made for both start orientations, so the initial layout is compared in each
    // as well as the layout after a turn.
    const std::vector<std::pair<const char*, Make>> screens = {
        {"frame screen", [] { return std::make_shared<ROZavuHDFrameViewController>(); }},
        {"advertisement", [] { return std::make_shared<ROZavuHDAdvertisementVC>(); }},
        {"frame list", [] { return std::make_shared<ROZavuHDFrameListViewController>(); }},
    };
    for (const auto& [name, make] : screens) {
        for (auto start : {InterfaceOrientation::LandscapeLeft, InterfaceOrientation::Portrait}) {
            SCOPED_TRACE(std::string(name) + (ui::isPortrait(start) ? " portrait" : " landscape"));
            ui::Application::shared().setStatusBarOrientation(start);
            auto screen = make();
            screen->view();
            // Comparing with an empty list, and not asking `empty()`, makes a failure print the
            // mismatches themselves.
            EXPECT_EQ(ui::testing::layoutMismatches(*screen, start), std::vector<std::string>{});
            const auto turned = ui::isPortrait(start) ? InterfaceOrientation::LandscapeLeft
                                                      : InterfaceOrientation::Portrait;
            ui::Application::shared().setStatusBarOrientation(turned);
            screen->dispatchWillAnimateRotation(turned, 0);
            EXPECT_EQ(ui::testing::layoutMismatches(*screen, turned), std::vector<std::string>{});
        }
    }
}

// Index paths give the section first, so {1, 6} is the last of the seven rows of the second
// section.
TEST_F(MallWidgets, RootTableHasTwoSectionsOfSevenRows) {
    auto screen = std::make_shared<ROZavuHDRootViewController>();
    screen->view();
    auto& table = *screen->tableView();
    EXPECT_EQ(table.numberOfSections(), 2);
    EXPECT_EQ(table.numberOfRows(1), 7);
    EXPECT_EQ(screen->cellForRow(table, {1, 6})->textLabel()->text(), "ROW 6 section 1");
}

}  // namespace
}  // namespace mallframetest
