// The load-more list bases: the load-more rule as a table, a cycle's hooks, the footer slot,
// the tab parameters of each base with their pictures and states, the stale-answer flags, the
// deselection on return, and the frame's own paged list flung to its end.
#include "tests/mall/frame/MallFrameFixture.h"

#include "mall/frame/lists/ROZavuHDFrameListViewController.h"
#include "mall/frame/lists/ROZavuHDGitfListTableViewController.h"

#include <string>
#include <vector>

namespace mallframetest {
namespace {

using namespace mall::frame;
using Kind = ROZavuHDLoadMoreListBase::Kind;
using ui::Rect;

// A subclass as the mall's lists are: it records the hooks and the requested parameters, and
// treats first-page answers by the stale-answer flags.
class RecordingList : public ROZavuHDLoadMoreListBase {
  public:
    explicit RecordingList(Kind kind) : ROZavuHDLoadMoreListBase(kind, "RecordingList") {}
    // Counts the call before asking the base, so loadMoreCalls includes refused calls while
    // pagesAsked grows only when the base reports a started cycle. The gap between the two shows
    // where a request was stopped: before loadMore or inside it.
    bool loadMore() override {
        ++loadMoreCalls;
        const bool started = ROZavuHDLoadMoreListBase::loadMore();
        if (started) ++pagesAsked;
        return started;
    }
    void willBeginLoadingMore() override { ++willBegin; }
    void getGiftListByParam(int param) override { params.push_back(param); }
    // A first-page answer for `list`: dropped when stale, shown otherwise.
    void firstPageArrived(const std::string& list) {
        // A set change flag means a tab was pressed while an answer was still due, so the answer
        // arriving now belongs to the earlier request. Dropping it clears only this flag;
        // isFistLoading stays true, because the answer to the newer request is still to come.
        if (isFistLoadingChange()) {
            setIsFistLoadingChange(false);
            return;
        }
        shown = list;
        setIsFistLoading(false);
    }
    int loadMoreCalls = 0, pagesAsked = 0, willBegin = 0;
    std::vector<int> params;
    std::string shown;
};

std::shared_ptr<RecordingList> makeList(Kind kind) {
    // The view is asked for at once because the table exists only after that; a footer set earlier
    // would be ignored.
    auto list = std::make_shared<RecordingList>(kind);
    list->view();
    return list;
}

TEST(MallLoadMoreRule, ACycleStartsOnlyWhenAFlingEndsCloseEnoughToTheEnd) {
    core::RunLoop::main();  // the test thread is the main thread
    struct Case {
        const char* what;
        // The end of the content lies at offset content - frame, here 1000 - 586 = 414. Without a
        // footer, offset 384 is 30 points short and starts nothing, while 385 at 29 points does.
        // With a footer the limit moves by 8 points: 392 at 22 points starts nothing, 393 at 21
        // does. Content 0 gives a negative distance, which counts as close enough.
        double content, frame, offset;
        bool footer, loading, canLoad;
        bool cycle;
    } cases[] = {
        {"distance equal to 52 without footer", 1000, 586, 384, false, false, true, false},
        {"one point closer without footer", 1000, 586, 385, false, false, true, true},
        {"distance equal to 44 with footer", 1000, 586, 392, true, false, true, false},
        {"one point closer with footer", 1000, 586, 393, true, false, true, true},
        {"list shorter than the table", 0, 586, 0, false, false, true, true},
        {"far from the end", 3000, 586, 100, true, false, true, false},
        {"a cycle running", 1000, 586, 414, true, true, true, false},
        {"no more pages", 1000, 586, 414, true, false, false, false},
        {"no more pages on a short list", 100, 586, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = makeList(Kind::NoSort);
        if (c.footer) list->setFooterView(ROZavuHDGiftListTableFooterView::init());
        // Sets the state directly instead of starting a cycle, so the counters are still zero when
        // the fling comes.
        list->setIsLoadingMore(c.loading);
        list->setCanLoadMore(c.canLoad);
        // The geometry is taken from this separate scroll view handed to the list, so a case can
        // place the end anywhere without giving the list's own table rows.
        ui::ScrollView scroll(Rect(0, 2, 742, c.frame));
        scroll.setContentSize(ui::Size(742, c.content));
        scroll.setContentOffset(ui::Point(0, c.offset));
        // The two calls stand for one fling. The dragging mark has to last from the first to the
        // second, and the load-more decision comes with the second.
        list->scrollViewWillBeginDragging(scroll);
        EXPECT_TRUE(list->isDragging());
        list->scrollViewDidEndDecelerating(scroll);
        EXPECT_FALSE(list->isDragging());
        EXPECT_EQ(list->pagesAsked, c.cycle ? 1 : 0);
        EXPECT_EQ(list->willBegin, c.cycle ? 1 : 0);
        // In the case with a cycle already running the mark must stay set although this fling
        // asked for no page, hence the "or".
        EXPECT_EQ(list->isLoadingMore(), c.cycle || c.loading);
    }
}

TEST(MallLoadMoreRule, ASecondFlingDuringACycleStartsNothingAndCompletionFreesIt) {
    core::RunLoop::main();  // the test thread is the main thread
    auto list = makeList(Kind::GiftList);
    ui::ScrollView scroll(Rect(0, 2, 742, 586));
    // The scroll view gets no content size, so it is in the position of the short list in the
    // table above and each fling on it ends close enough to the end.
    list->scrollViewDidEndDecelerating(scroll);
    list->scrollViewDidEndDecelerating(scroll);
    // The second fling is stopped before loadMore is reached; otherwise this count would be 2.
    EXPECT_EQ(list->loadMoreCalls, 1);
    EXPECT_EQ(list->willBegin, 1);
    // A direct call skips the fling's check, so loadMore must refuse by itself while a cycle runs,
    // without telling the hook a second time.
    EXPECT_FALSE(list->loadMore());
    EXPECT_EQ(list->willBegin, 1);
    list->allLoadingCompleted();
    EXPECT_FALSE(list->isLoadingMore());
    // Completing with no cycle running must do no harm: the next fling still starts a page, the
    // second one asked for.
    list->allLoadingCompleted();
    list->scrollViewDidEndDecelerating(scroll);
    EXPECT_EQ(list->pagesAsked, 2);
}

TEST(MallListFooter, SetBeforeTheTableKeepsNothingAndAFooterLowersTheThreshold) {
    core::RunLoop::main();  // the test thread is the main thread
    // Built without makeList, because that loads the view and this case needs the list before it
    // has a table.
    auto list = std::make_shared<RecordingList>(Kind::NoSort);
    list->setFooterView(ROZavuHDGiftListTableFooterView::init());
    EXPECT_FALSE(list->footerView());
    EXPECT_EQ(list->footerLoadMoreHeight(), 52);
    // Loading the view does not bring back the footer given too early; the caller has to set it
    // again once the table is there.
    list->view();
    EXPECT_FALSE(list->footerView());
    auto footer = ROZavuHDGiftListTableFooterView::init();
    list->setFooterView(footer);
    EXPECT_EQ(list->footerLoadMoreHeight(), 44);
    EXPECT_EQ(list->tableView()->tableFooterView(), footer);
    // Hiding takes the footer off the table while the list keeps hold of it, which is how showing
    // it again can restore the same object.
    list->setFooterViewVisibility(false);
    EXPECT_FALSE(list->tableView()->tableFooterView());
    EXPECT_EQ(list->footerView(), footer);
    list->setFooterViewVisibility(true);
    EXPECT_EQ(list->tableView()->tableFooterView(), footer);
    // Null removes the footer from both the list and the table, and the threshold goes back from
    // 44 to 52.
    list->setFooterView(nullptr);
    EXPECT_FALSE(list->footerView());
    EXPECT_FALSE(list->tableView()->tableFooterView());
    EXPECT_EQ(list->footerLoadMoreHeight(), 52);
    list->releaseViewComponents();
    EXPECT_FALSE(list->tableView());
}

class MallListTabs : public MallFrameFixture {
  protected:
    // A list in the window with its header shown, as its subclass shows it.
    std::shared_ptr<RecordingList> shownList(Kind kind) {
        auto list = makeList(kind);
        ui::Application::shared().keyWindow()->addSubview(list->view());
        // The bases build the header hidden, and NoSort builds none, hence the check before it is
        // shown.
        if (list->headerView()) list->headerView()->setHidden(false);
        return list;
    }
};

TEST_F(MallListTabs, EachBaseBuildsItsHeaderHiddenInTheBarAndItsTable) {
    struct Case {
        Kind kind;
        std::vector<std::string> titles;
        Rect table;
    } cases[] = {
        {Kind::NoSort, {}, Rect(0, 2, 742, 586)},
        {Kind::Sort, {"月排行", "历史排行", "新品排行"}, Rect(0, 2, 742, 586)},
        {Kind::Order, {"三个月内", "半年内", "一年内"}, Rect(0, 0, 742, 586)},
        {Kind::GiftList, {"礼品分值", "兑换排行", "上架时间"}, Rect(0, 2, 742, 586)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        auto list = makeList(c.kind);
        EXPECT_EQ(list->tableView()->frame(), c.table);
        EXPECT_EQ(list->tableView()->superview(), list->detailView());
        EXPECT_TRUE(list->canLoadMore());
        EXPECT_TRUE(list->clearsSelectionOnViewWillAppear());
        EXPECT_FALSE(
            list->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft));
        // NoSort ends here: it has no header, so the tab checks below would have nothing to read.
        if (c.titles.empty()) {
            EXPECT_FALSE(list->headerView());
            continue;
        }
        // The list counts as waiting for its first page from the start, so a tab pressed before
        // that page arrives already makes its answer stale.
        EXPECT_TRUE(list->isFistLoading());
        EXPECT_EQ(list->headerView()->superview(), list->bar());
        EXPECT_TRUE(list->headerView()->isHidden());
        EXPECT_EQ(list->headerView()->frame(), Rect(465, 16, 257, 34));
        const std::vector<std::shared_ptr<ui::Button>> tabs = {
            list->headerButton1(), list->headerButton2(), list->headerButton3()};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(tabs[i]->currentTitle(), c.titles[i]);
            // Tabs are 85 wide at a step of 86, leaving one point between them: they start at 0,
            // 86 and 172, and 172 + 85 = 257 fills the header's width.
            EXPECT_EQ(tabs[i]->frame(), Rect(86.0 * double(i), 0, 85, 34));
            // The middle tab is the current one at the start, and the current tab is disabled.
            // Tests that press tab 2 first therefore get no request from it.
            EXPECT_EQ(tabs[i]->isEnabled(), i != 1);
            EXPECT_FALSE(tabs[i]->adjustsImageWhenDisabled());
        }
        EXPECT_EQ(list->headerView()->subviews().size(), 5u);
    }
}

std::vector<std::string> pictures(const RecordingList& list) {
    std::vector<std::string> names;
    for (const auto& tab : {list.headerButton1(), list.headerButton2(), list.headerButton3()}) {
        auto image = tab->backgroundImageForState(ui::StateNormal);
        // A tab without a picture yields an empty name, so it shows up as a mismatch in the
        // comparison and not as a null access.
        names.push_back(image ? image->name() : "");
    }
    return names;
}

TEST_F(MallListTabs, RankingAndOrderTabsAskTwoThreeFourAndDisableTheCurrentTab) {
    for (Kind kind : {Kind::Sort, Kind::Order}) {
        SCOPED_TRACE(int(kind));
        auto list = shownList(kind);
        // The order 1, 3, 2 matters: tab 2 starts disabled and can be pressed only after another
        // tab has become current. Each tab asks for its own number plus one.
        struct Press {
            int tab, param;
            std::vector<std::string> pictures;
            std::vector<bool> enabled;
        } presses[] = {
            {1,
             2,
             {"rozavu_giftlist_headerview_left_on3.png",
              "rozavu_giftlist_headerview_middle_off.png",
              "rozavu_giftlist_headerview_right_off.png"},
             {false, true, true}},
            {3,
             4,
             {"rozavu_giftlist_headerview_left_off.png",
              "rozavu_giftlist_headerview_middle_off.png",
              "rozavu_giftlist_headerview_right_on.png"},
             {true, true, false}},
            {2,
             3,
             {"rozavu_giftlist_headerview_left_off.png", "rozavu_giftlist_headerview_middle_on.png",
              "rozavu_giftlist_headerview_right_off.png"},
             {true, false, true}},
        };
        for (const Press& p : presses) {
            auto tab = p.tab == 1   ? list->headerButton1()
                       : p.tab == 2 ? list->headerButton2()
                                    : list->headerButton3();
            // Stops the test when the tap does not land, since params may still be empty and
            // back() needs an element.
            ASSERT_TRUE(ui::testing::tap(tab));
            EXPECT_EQ(list->params.back(), p.param);
            EXPECT_EQ(pictures(*list), p.pictures);
            EXPECT_EQ(list->headerButton1()->isEnabled(), p.enabled[0]);
            EXPECT_EQ(list->headerButton2()->isEnabled(), p.enabled[1]);
            EXPECT_EQ(list->headerButton3()->isEnabled(), p.enabled[2]);
        }
        // The current tab is disabled: pressing it again asks nothing.
        ui::testing::tap(list->headerButton2());
        // Compares the whole history, so a fourth entry would reveal that the disabled tab had
        // asked again.
        EXPECT_EQ(list->params, (std::vector<int>{2, 4, 3}));
    }
}

TEST_F(MallListTabs, GiftListFirstTabAlternatesAndStartsAgainAfterAnotherTab) {
    // Tab 1 asks 2 on its first press and 1 on the next, with picture on2 or on1 to match. For {1,
    // 3, 1} the params are 2, 4, 2: tab 3 resets the alternation, so the last press asks 2 again
    // and not 1.
    struct Case {
        std::vector<int> tabs, params;
        std::string lastLeftPicture;
    } cases[] = {
        {{1, 1, 1}, {2, 1, 2}, "rozavu_giftlist_headerview_left_on2.png"},
        {{1, 1}, {2, 1}, "rozavu_giftlist_headerview_left_on1.png"},
        {{1, 3, 1}, {2, 4, 2}, "rozavu_giftlist_headerview_left_on2.png"},
        {{2, 1, 1}, {2, 1}, "rozavu_giftlist_headerview_left_on1.png"},  // tab 2 starts disabled
        {{3, 2, 1, 1}, {4, 3, 2, 1}, "rozavu_giftlist_headerview_left_on1.png"},
    };
    for (const Case& c : cases) {
        auto list = shownList(Kind::GiftList);
        for (int tab : c.tabs)
            ui::testing::tap(tab == 1   ? list->headerButton1()
                             : tab == 2 ? list->headerButton2()
                                        : list->headerButton3());
        EXPECT_EQ(list->params, c.params);
        EXPECT_EQ(pictures(*list),
                  (std::vector<std::string>{c.lastLeftPicture,
                                            "rozavu_giftlist_headerview_middle_off.png",
                                            "rozavu_giftlist_headerview_right_off.png"}));
        // Every sequence ends on tab 1, which here stays enabled while current, because a further
        // press has to switch its order.
        EXPECT_TRUE(list->headerButton1()->isEnabled());
        EXPECT_TRUE(list->headerButton2()->isEnabled());
        EXPECT_TRUE(list->headerButton3()->isEnabled());
        EXPECT_TRUE(list->isHeaderButton1Pressed());
    }
    auto list = shownList(Kind::GiftList);
    ui::testing::tap(list->headerButton3());
    EXPECT_FALSE(list->isHeaderButton1Pressed());
    EXPECT_FALSE(list->headerButton3()->isEnabled());
    const auto before = list->params;
    // Makes tab 2 current in pictures and enabled states only. The params are compared with the
    // copy taken before, since this call must not ask for a page.
    list->headerButton2First();
    EXPECT_EQ(list->params, before);
    EXPECT_EQ(pictures(*list),
              (std::vector<std::string>{"rozavu_giftlist_headerview_left_off.png",
                                        "rozavu_giftlist_headerview_middle_on.png",
                                        "rozavu_giftlist_headerview_right_off.png"}));
    EXPECT_FALSE(list->headerButton2()->isEnabled());
    EXPECT_TRUE(list->headerButton3()->isEnabled());
}

TEST_F(MallListTabs, ATabPressedBeforeThePreviousAnswerDropsThatAnswer) {
    for (Kind kind : {Kind::Sort, Kind::Order, Kind::GiftList}) {
        SCOPED_TRACE(int(kind));
        // Before the screen's own first page arrived.
        auto list = shownList(kind);
        // The list is still waiting for its own first page, so this press sets the change flag and
        // the next answer is dropped, whatever it holds.
        ui::testing::tap(list->headerButton3());
        EXPECT_TRUE(list->isFistLoadingChange());
        list->firstPageArrived("own first page");
        list->firstPageArrived("tab 3");
        EXPECT_EQ(list->shown, "tab 3");
        EXPECT_FALSE(list->isFistLoading());

        // Tab 1, then tab 3 before the tab-1 answer came.
        ui::testing::tap(list->headerButton1());
        // Nothing was pending when tab 1 was pressed, so its answer is not stale yet. The press
        // does start a new wait, and that is why the following press of tab 3 makes the tab 1
        // answer stale.
        EXPECT_FALSE(list->isFistLoadingChange());
        ui::testing::tap(list->headerButton3());
        list->firstPageArrived("tab 1");
        EXPECT_EQ(list->shown, "tab 3");
        list->firstPageArrived("tab 3 again");
        EXPECT_EQ(list->shown, "tab 3 again");

        // A drag clears the first-page mark: later answers count as further pages.
        ui::testing::tap(list->headerButton1());
        ui::ScrollView scroll;
        list->scrollViewWillBeginDragging(scroll);
        EXPECT_FALSE(list->isFistLoading());
    }
    auto plain = makeList(Kind::NoSort);
    ui::ScrollView scroll;
    // NoSort has no tabs to set the mark, so it is set by hand; a drag on this base must leave it
    // alone.
    plain->setIsFistLoading(true);
    plain->scrollViewWillBeginDragging(scroll);
    EXPECT_TRUE(plain->isFistLoading());
}

TEST_F(MallListTabs, ReturningToTheListDeselectsItsRow) {
    auto list = std::make_shared<ROZavuHDFrameListViewController>();
    list->view();
    list->tableView()->selectRow({0, 3});
    list->viewWillAppear(false);
    EXPECT_FALSE(list->tableView()->indexPathForSelectedRow());
    // With the switch off, the same return must keep the selection, which shows that the
    // deselection above depends on it.
    list->setClearsSelectionOnViewWillAppear(false);
    list->tableView()->selectRow({0, 3});
    list->viewWillAppear(false);
    EXPECT_TRUE(list->tableView()->indexPathForSelectedRow());
}

TEST_F(MallListTabs, FrameListFlungToItsEndShowsTheFooterIndicatorThenTheNextPages) {
    showMall();
    auto list = std::make_shared<ROZavuHDFrameListViewController>();
    navigation()->pushViewController(list, false);
    ui::testing::finishAnimations();
    EXPECT_EQ(list->tableView()->numberOfRows(0), 10);
    auto table = list->tableView();
    // Dragged exactly to the end and released without momentum: nothing.
    const double end = table->contentSize().height - table->frame().height();
    ui::testing::drag(table, ui::Point(0, -end), 4, ui::Point(0, 0));
    ui::testing::finishAnimations();
    // The condition is never true, so the loop runs for the whole 400 ms and a load started late
    // would still be noticed by the check below.
    pump([] { return false; }, 400ms);
    EXPECT_FALSE(list->isLoadingMore());
    // A fling that ends at the end.
    ui::testing::drag(table, ui::Point(0, -2000), 4, ui::Point(0, -1500));
    // The cycle starts only when the deceleration has ended, so the loop must run until then. The
    // footer checks below make sense only while the cycle is running.
    ASSERT_TRUE(pump([&] { return list->isLoadingMore(); }));
    EXPECT_TRUE(list->footer()->activityIndicator()->isAnimating());
    EXPECT_TRUE(list->footer()->infoLabel()->isHidden());
    // The test delivers the page itself. The first one takes the table from 10 to 20 rows with
    // more to come; the second, asked for directly below, is the last and turns canLoadMore off.
    list->pageArrived();
    EXPECT_EQ(list->tableView()->numberOfRows(0), 20);
    EXPECT_FALSE(list->footer()->activityIndicator()->isAnimating());
    EXPECT_TRUE(list->canLoadMore());
    list->loadMore();
    list->pageArrived();
    EXPECT_FALSE(list->canLoadMore());
    // The label hidden during loading comes back with the last-page text once no further page can
    // be asked for.
    EXPECT_FALSE(list->footer()->infoLabel()->isHidden());
    EXPECT_EQ(list->footer()->infoLabel()->text(), ROZavuHDFrameListViewController::kLastPageText);
    for (const auto& m :
         ui::testing::layoutMismatches(*list, ui::InterfaceOrientation::LandscapeLeft))
        ADD_FAILURE() << m;
}

}  // namespace
}  // namespace mallframetest
