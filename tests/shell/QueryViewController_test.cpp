// The query menu: the login gate, the tab column and its scroll rule, pages made once and
// handed their inputs, dropping the pages, the share text and the location start.
#include "FakeScreens.h"
#include "KitChecks.h"
#include "ShellFixture.h"
#include "platform/ui/Location.h"
#include "shell/FeatureScreens.h"
#include "shell/query/QueryViewController.h"

namespace shelltest {
namespace {

using shell::QueryViewController;

// The side panel, recording the login gate's calls in order.
class RecordingPanel : public FakeSidePanel {
  public:
    void goLoginView(int value) override {
        calls.push_back("goLoginView " + std::to_string(value));
    }
    void setLoginGridCount_(int section) override {
        calls.push_back("setLoginGridCount_ " + std::to_string(section));
    }
    void setSecondGridCount(int item) override {
        second = item;
        calls.push_back("setSecondGridCount " + std::to_string(item));
    }
    int loginSecondGridCount_() const override { return second; }
    std::vector<std::string> calls;
    int second = 0;
};

// A page of the menu, recording what the menu hands it.
class FakePage : public shell::OverTimeViewController {
  public:
    bool setValueForKey(std::string_view key, const core::Value& value) override {
        values.emplace_back(std::string(key), value);
        return true;
    }
    void viewWillAppear(bool animated) override {
        OverTimeViewController::viewWillAppear(animated);
        ++appearances;
    }
    std::vector<std::pair<std::string, core::Value>> values;
    int appearances = 0;
};

class QueryMenu : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        shell::ShellScreens::shared().sidePanel = [this] { return panel; };
        shell::ShellScreens::shared().sharePanel = [this] { return share; };
        shell::FeatureScreens::reset();
        for (const auto& tab : QueryViewController::kTabs)
            if (std::string(tab.pageClass) != "RoamHotPointViewController")
                shell::FeatureScreens::registerFactory(tab.pageClass,
                                                       [] { return std::make_shared<FakePage>(); });
        notFirstRun();
        answers[1] = [] { return answer(0, startData()); };
        launch();
        ASSERT_TRUE(waitForHome());
        ASSERT_TRUE(ui::testing::rotate(ui::InterfaceOrientation::LandscapeLeft));
        root()->view()->addSubview(menu->view());
        root()->addChildViewController(menu);
        menu->view()->setFrame({250, 0, 800, 768});
        // The menu is shown as the section container shows it: its bar button goes to the bar.
        root()->setSectionBarButton(menu->barButton(), [m = std::weak_ptr(menu)] {
            const auto shown = m.lock();
            return shown && shown->barButtonWanted();
        });
    }
    void TearDown() override {
        shell::FeatureScreens::reset();
        ui::DevicePosition::reset();
        ShellFixture::TearDown();
    }
    void signIn(const char* loginType) {
        CommonClass::setLogOnNumber("13800138000");
        CommonClass::getLocCommonDict().set("loginType", loginType);
    }
    std::vector<std::shared_ptr<shell::UICustomTabButton>> tabs() const {
        return ui::testing::findAllOf<shell::UICustomTabButton>(menu->funcTagScrollView());
    }
    std::shared_ptr<FakePage> fakePage(int tab) const {
        return std::dynamic_pointer_cast<FakePage>(menu->page(tab));
    }

    std::shared_ptr<RecordingPanel> panel = std::make_shared<RecordingPanel>();
    std::shared_ptr<FakeSharePanel> share = std::make_shared<FakeSharePanel>();
    std::shared_ptr<QueryViewController> menu = std::make_shared<QueryViewController>();
};

TEST_F(QueryMenu, LoginGateSendsToTheLoginPageOrOpensThePage) {
    using Calls = std::vector<std::string>;
    const Calls gate = {"goLoginView -1", "setLoginGridCount_ 2"};
    struct Case {
        const char* who;  // nullptr: a guest; else the login type of a signed-in user
        int tab;
        bool opens;
        const char* loginTypeAfter;
    } cases[] = {
        {nullptr, 7, false, "1"}, {nullptr, 12, false, "2"}, {nullptr, 15, false, "1"},
        {nullptr, 1, true, "1"},  {nullptr, 14, true, "1"},  {"2", 12, false, "2"},
        {"2", 8, true, "2"},      {"1", 12, true, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.who ? c.who : "guest") + " tab " + std::to_string(c.tab));
        menu->clearAll();
        panel->calls.clear();
        if (c.who)
            signIn(c.who);
        else {
            CommonClass::setLogOnNumber(std::nullopt);
            CommonClass::getLocCommonDict().set("loginType", "1");
        }
        menu->tabPressed(c.tab);
        EXPECT_EQ(CommonClass::getLocCommonDict().string("loginType"), c.loginTypeAfter);
        if (c.opens) {
            EXPECT_TRUE(panel->calls.empty());
            EXPECT_EQ(menu->currentViewController(), menu->page(c.tab));
            EXPECT_NE(menu->page(c.tab), nullptr);
        } else {
            Calls expected = gate;
            expected.push_back("setSecondGridCount " + std::to_string(c.tab));
            EXPECT_EQ(panel->calls, expected);
            EXPECT_EQ(menu->page(c.tab), nullptr);
            EXPECT_EQ(menu->currentViewController(), nullptr);
        }
    }
}

TEST_F(QueryMenu, TabColumnHoldsFourteenOrFifteenTabsWithTheirSeparators) {
    for (int count : {0, 15, 0}) {
        SCOPED_TRACE(count);
        menu->setUpListView(count);
        const int last = count ? 15 : 14;
        auto buttons = tabs();
        ASSERT_EQ(int(buttons.size()), last);
        for (int n = 1; n <= last; ++n) {
            const auto& b = buttons[size_t(n - 1)];
            EXPECT_EQ(b->tag(), n);
            EXPECT_EQ(b->frame(), ui::Rect(0, 15 + 90 * (n - 1), 238, 90));
        }
        EXPECT_EQ(buttons[6]->titleLabel_()->text(), "套餐余量");
        EXPECT_EQ(buttons[last - 1]->titleLabel_()->text(), count ? "详单查询" : "常用号码");
        auto seps = ui::testing::findAllOf<ui::ImageView>(menu->funcTagScrollView());
        std::erase_if(seps, [](const auto& v) {
            return dynamic_cast<shell::UICustomTabButton*>(v->superview().get()) != nullptr;
        });
        ASSERT_EQ(int(seps.size()), last + 1);
        EXPECT_EQ(seps.front()->frame(), ui::Rect(35, 15, 200, 2));
        EXPECT_EQ(seps.back()->frame(), ui::Rect(35, 15 + 90 * last, 200, 2));
        EXPECT_EQ(menu->currBt(), buttons[0]);
        EXPECT_EQ(menu->currBt()->backgroundImageForState(ui::StateNormal),
                  ui::Image::named("ico2nd_selected.png"));
    }
}

TEST_F(QueryMenu, SameTabTwiceShowsTheSamePageWithAFadeEachTime) {
    menu->tabPressed(2);
    auto first = menu->page(2);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->className(), std::string("PlaceholderScreen")) << "no screen registered";
    menu->tabPressed(3);
    EXPECT_EQ(first->view()->superview(), nullptr) << "the former page is detached";
    EXPECT_EQ(first->parentViewController(), nullptr);
    menu->backgroundView()->clearRecordedTransitions();
    menu->tabPressed(2);
    EXPECT_EQ(menu->page(2), first);
    EXPECT_EQ(menu->currentViewController(), first);
    EXPECT_EQ(menu->currentView(), first->view());
    EXPECT_EQ(first->view()->superview(), menu->backgroundView());
    EXPECT_EQ(menu->currBt()->tag(), 2);
    const auto& fades = menu->backgroundView()->recordedTransitions();
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(fades[0].type, "fade");
    EXPECT_EQ(fades[0].subtype, "fromLeft");
    EXPECT_DOUBLE_EQ(fades[0].duration, 0.4);
    EXPECT_EQ(fades[0].key, "animation");
    EXPECT_EQ(menu->childViewControllers().size(), 1u);
}

TEST_F(QueryMenu, TagsOutsideTheColumnLeaveNoTabHighlighted) {
    signIn("1");
    menu->tabPressed(4);
    menu->tabPressed(15);  // the column holds 14 tabs
    EXPECT_EQ(menu->currBt()->tag(), 4) << "the tab just unhighlighted stays current";
    EXPECT_EQ(menu->currBt()->backgroundImageForState(ui::StateNormal), nullptr);
    EXPECT_EQ(menu->currentViewController(), menu->page(15));
    ASSERT_TRUE(fakePage(15));

    menu->tabPressed(16);
    EXPECT_EQ(menu->currentViewController(), nullptr);
    EXPECT_EQ(menu->currentView(), nullptr);
    EXPECT_TRUE(menu->backgroundView()->subviews().empty());
    for (const auto& tab : tabs())
        EXPECT_EQ(tab->backgroundImageForState(ui::StateNormal), nullptr);
}

// The pressed tab ends wholly in sight: out of sight it goes to the column's top or five tabs
// down (a tab and the margin in portrait) when that shows it whole; cut at an edge, or still
// cut there, the column moves the least that shows it whole.
TEST_F(QueryMenu, PressedTabIsKeptInSight) {
    signIn("1");
    struct Case {
        ui::InterfaceOrientation o;
        double offsetBefore;
        int tab;
        double offsetAfter;
    } cases[] = {
        {ui::InterfaceOrientation::LandscapeLeft, 0, 9, 450},    // t = 735 >= 672
        {ui::InterfaceOrientation::LandscapeLeft, 0, 8, 63},     // 645 to 735: cut at the foot
        {ui::InterfaceOrientation::LandscapeLeft, 0, 13, 513},   // at 450 still cut (645 to 735)
        {ui::InterfaceOrientation::LandscapeLeft, 450, 1, 0},    // t = -435
        {ui::InterfaceOrientation::LandscapeLeft, 450, 6, 450},  // t = 15
        {ui::InterfaceOrientation::LandscapeLeft, 450, 5, 360},  // -75 to 15: cut at the top
        {ui::InterfaceOrientation::Portrait, 0, 10, 0},          // t = 825 whole
        {ui::InterfaceOrientation::Portrait, 0, 11, 80},         // 915 to 1005: cut at the foot
        {ui::InterfaceOrientation::Portrait, 0, 12, 170},        // at 105 still cut (900 to 990)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tab) + " from " + std::to_string(c.offsetBefore));
        ui::testing::rotate(c.o);
        ASSERT_EQ(menu->interfaceOrientation(), c.o);
        menu->funcTagScrollView()->setContentOffset({0, c.offsetBefore});
        menu->tabPressed(c.tab);
        EXPECT_EQ(menu->funcTagScrollView()->contentOffset(), (ui::Point{0, c.offsetAfter}));
    }
    expectLayoutFollowsRotation(*menu);
}

// A tab in sight in the portrait column may lie below the shorter landscape one: turned, the
// column shows the selected tab whole, moving as little as that takes, and only on a turn (a
// column the user scrolled stays where it is when the menu is shown again).
TEST_F(QueryMenu, SelectedTabIsShownWholeAfterATurn) {
    signIn("1");
    const auto column = menu->funcTagScrollView();
    const auto shownWhole = [&](int tab) {
        const ui::Rect f = tabs()[size_t(tab - 1)]->frame();
        const double top = column->contentOffset().y;
        return f.y() >= top && f.maxY() <= top + column->frame().height();
    };
    ui::testing::rotate(ui::InterfaceOrientation::Portrait);
    column->setContentOffset({0, 0});
    menu->tabPressed(8);  // 645 to 735 in the 925-point column
    ASSERT_EQ(column->contentOffset(), (ui::Point{0, 0}));
    ui::testing::rotate(ui::InterfaceOrientation::LandscapeLeft);
    EXPECT_TRUE(shownWhole(8)) << column->contentOffset().y;
    EXPECT_EQ(column->contentOffset(), (ui::Point{0, 735 - 672}));
    // Already whole after the turn back: nothing moves.
    ui::testing::rotate(ui::InterfaceOrientation::Portrait);
    EXPECT_EQ(column->contentOffset(), (ui::Point{0, 735 - 672}));
    // Scrolled by the user and shown again in the same orientation: left where it is.
    column->setContentOffset({0, 0});
    menu->viewWillAppear(false);
    EXPECT_EQ(column->contentOffset(), (ui::Point{0, 0}));
    // A tab above what the column shows comes down into sight with the turn.
    menu->tabPressed(2);
    column->setContentOffset({0, 300});
    ui::testing::rotate(ui::InterfaceOrientation::LandscapeLeft);
    EXPECT_TRUE(shownWhole(2)) << column->contentOffset().y;
}

TEST_F(QueryMenu, PagesAreHandedTheirInputs) {
    signIn("1");
    ui::DevicePosition::setAuthorizationStatus(ui::AuthorizationStatus::Authorized);
    for (int tab : {1, 4, 5, 6, 15, 15, 8}) menu->tabPressed(tab);
    EXPECT_EQ(fakePage(1)->superViewController(), menu);
    EXPECT_EQ(fakePage(4)->superViewController(), menu);
    EXPECT_EQ(fakePage(8)->superViewController(), nullptr);
    using Values = std::vector<std::pair<std::string, core::Value>>;
    EXPECT_EQ(fakePage(5)->values, (Values{{"initCity", 90}, {"initHidden_", true}}));
    EXPECT_EQ(fakePage(6)->values, (Values{{"initCity", 5}, {"initHidden_", true}}));
    EXPECT_EQ(fakePage(15)->values,
              (Values{{"noticeTabPressed_", true}, {"noticeTabPressed_", true}}));
    EXPECT_NE(fakePage(5), fakePage(6)) << "two pages of the same class";
    EXPECT_EQ(menu->userLocation_(), nullptr) << "the user has already decided on locating";
}

TEST_F(QueryMenu, LocationStartsOnlyWhileUndecidedAndTheDecisionAsksThePageAgain) {
    ui::DevicePosition::setAuthorizationStatus(ui::AuthorizationStatus::NotDetermined);
    menu->tabPressed(6);
    auto hall = fakePage(6);
    ASSERT_TRUE(hall);
    ASSERT_TRUE(menu->userLocation_());
    EXPECT_TRUE(menu->userLocation_()->isUpdatingLocation());
    const int shown = hall->appearances;
    ui::DevicePosition::setAuthorizationStatus(ui::AuthorizationStatus::Denied);
    ASSERT_TRUE(pump([&] { return hall->appearances > shown; }));
    EXPECT_FALSE(menu->startGetMyLocation());
}

TEST_F(QueryMenu, ClearAllDropsEveryPage) {
    signIn("1");
    menu->tabPressed(8);
    std::weak_ptr<ui::ViewController> bill = menu->page(8);
    menu->tabPressed(2);
    auto shown = menu->page(2);
    menu->clearAll();
    EXPECT_TRUE(bill.expired());
    EXPECT_EQ(menu->page(2), nullptr);
    EXPECT_EQ(shown->view()->superview(), nullptr);
    EXPECT_EQ(shown->parentViewController(), nullptr);
    EXPECT_EQ(menu->currentViewController(), nullptr);
    menu->tabPressed(8);
    EXPECT_NE(menu->page(8), nullptr);
}

TEST_F(QueryMenu, FirstAppearanceOpensTabOneUnlessALoginWillReopenAPage) {
    panel->second = 7;
    menu->viewDidAppear(false);
    EXPECT_EQ(menu->currentViewController(), nullptr);
    panel->second = 0;
    menu->viewDidAppear(false);
    EXPECT_EQ(menu->currentViewController(), menu->page(1));
    menu->tabPressed(3);
    menu->viewDidAppear(false);
    EXPECT_EQ(menu->currentViewController(), menu->page(3));
}

TEST_F(QueryMenu, ShareNamesTheCurrentTabAndSendsThePagesCode) {
    signIn("1");
    menu->tabPressed(9);
    fakePage(9)->setBusCode_(25);
    ASSERT_TRUE(ui::testing::tap(menu->sharedBt_()));
    EXPECT_EQ(CommonClass::getLocCommonDict().string("shareType"), "other");
    EXPECT_EQ(CommonClass::getLocCommonDict().string("shareContent"),
              "我正在使用#澜川通信随身服务站#流量查询功能，推荐给你，来试试吧。"
              "http://localhost:8080/vetcclient/");
    EXPECT_EQ(share->codes, std::vector<int>{25});
}

// The share button in the bar shows exactly while a tab's page is what the user sees, decided
// from what is shown whichever road changed it: not over an empty page area or the itemised
// bill, not while a screen lies over the page, the page area or the section (a hidden one
// covers nothing), and back once a page shows again after the pages were dropped without
// their disappearance.
TEST_F(QueryMenu, ShareButtonShowsExactlyWhileATabsPageIsWhatTheUserSees) {
    signIn("1");
    menu->setUpListView(15);
    const auto& share = menu->sharedBt_();
    ASSERT_EQ(share->superview(), root()->navigationContainer()->view());
    auto over = std::make_shared<FakePage>();
    // Puts `over` as a child screen of `host` with its view in front of what `host` shows.
    const auto openOver = [&](const ui::ViewController::Ptr& host, const ui::ViewPtr& in) {
        in->addSubview(over->view());
        host->addChildViewController(over);
    };
    const auto closeOver = [&] {
        over->removeFromParentViewController();
        over->view()->removeFromSuperview();
    };
    EXPECT_TRUE(share->isHidden()) << "no page yet";
    menu->tabPressed(9);
    EXPECT_FALSE(share->isHidden());
    struct Case {
        const char* what;
        std::function<void()> open;
    } cases[] = {
        {"a screen over the page", [&] { openOver(fakePage(9), fakePage(9)->view()); }},
        {"a screen over the page area", [&] { openOver(menu, menu->view()); }},
        {"a screen over the section", [&] { openOver(root(), root()->view()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        EXPECT_TRUE(share->isHidden());
        over->view()->setHidden(true);
        EXPECT_FALSE(share->isHidden());
        over->view()->setHidden(false);
        EXPECT_TRUE(share->isHidden());
        closeOver();
        EXPECT_FALSE(share->isHidden());
    }
    // A screen of the section behind the menu's view covers nothing.
    root()->view()->insertSubviewBelow(over->view(), menu->view());
    root()->addChildViewController(over);
    EXPECT_FALSE(share->isHidden());
    closeOver();

    menu->tabPressed(15);
    EXPECT_TRUE(share->isHidden()) << "the itemised bill";
    menu->tabPressed(3);
    EXPECT_FALSE(share->isHidden());

    // A login drops the pages while a screen lies over the page, without its disappearance.
    openOver(fakePage(3), fakePage(3)->view());
    ASSERT_TRUE(share->isHidden());
    menu->clearAll();
    EXPECT_TRUE(share->isHidden()) << "an empty page area";
    menu->tabPressed(3);
    EXPECT_FALSE(share->isHidden());
}

TEST_F(QueryMenu, ColumnAndPageAreaFollowTheOrientation) {
    for (auto [o, h] : {std::pair{ui::InterfaceOrientation::Portrait, 925.0},
                        std::pair{ui::InterfaceOrientation::LandscapeRight, 672.0}}) {
        SCOPED_TRACE(h);
        ui::testing::rotate(o);
        EXPECT_EQ(menu->funcTagScrollView()->frame(), ui::Rect(15, 15, 273, h));
        EXPECT_EQ(menu->backgroundView()->frame(), ui::Rect(243, 15, 514, h));
        EXPECT_EQ(menu->segView()->frame(), ui::Rect(243, 15, 9, h));
        // The share button is no part of the menu's view: it stands in the top bar, 16 points
        // left of the search field, above the menu's whole view.
        const auto& share = menu->sharedBt_();
        EXPECT_EQ(menu->barButton(), share);
        EXPECT_FALSE(share->isDescendantOf(*menu->view()));
        EXPECT_EQ(share->superview(), root()->navigationContainer()->view());
        const ui::Rect search =
            ui::testing::findByTag(shell::RootViewController::kSearchButtonTag)->frameInWindow();
        EXPECT_EQ(share->frameInWindow(), ui::Rect(search.x() - 16 - 44, 20, 44, 44));
        EXPECT_LE(share->frameInWindow().maxY(), menu->view()->frameInWindow().y());
    }
}

}  // namespace
}  // namespace shelltest
