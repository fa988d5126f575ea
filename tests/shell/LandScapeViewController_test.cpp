// The side panel, the section container and the mall hand-over without a server: what the
// panel shows and posts at a login and a logout, the switch-account question, and the
// container's sections by class name.
#include "KitChecks.h"
#include "ShellFixture.h"

#include "shell/FeatureScreens.h"
#include "DataFlow/MessageStore.h"
#include "shell/start/LandScapeViewController.h"
#include "shell/MallLoginHandover.h"
#include "shell/Placeholders.h"
#include "shell/start/RootDetailViewController.h"
#include "shell/search/SearchViewController.h"
#include "shell/home/MainPageViewController.h"
#include "shell/widgets/UICustomTabButton.h"

namespace shelltest {
namespace {

using shell::LandScapeViewController;
using shell::RootDetailViewController;

// A section screen recording what the panel asks of it.
class RecordingSection : public shell::OverTimeViewController, public shell::SectionScreen {
  public:
    // Each call is kept as one line of text in arrival order, so a test can compare the whole list
    // and notice an extra call as well as a missing one.
    void clearAll() override { calls.push_back("clearAll"); }
    void tabPressed(int tag) override { calls.push_back("tab " + std::to_string(tag)); }
    void setIsNeedForRequest(bool need) override { calls.push_back(need ? "need" : "no need"); }
    std::vector<std::string> calls;
};

// The panel and its container stand in the key window without a launched client or server answers.
// The query section is the recording one; a section with no registered factory comes up as a
// placeholder.
class SidePanel : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        shell::FeatureScreens::reset();
        // Registered before the container is built, so the container's query section is the object
        // kept in `query` and the tests can read its calls.
        shell::FeatureScreens::registerFactory("QueryViewController", [this] {
            query = std::make_shared<RecordingSection>();
            return query;
        });
        container = std::make_shared<RootDetailViewController>();
        panel = std::make_shared<LandScapeViewController>();
        // The panel switches sections through this container, so it is handed over before a test
        // presses a tab.
        panel->setDetailOfRootViewContrller(container);
        ui::Application::shared().keyWindow()->addSubview(panel->view());
        ui::Application::shared().keyWindow()->addSubview(container->view());
    }
    void TearDown() override {
        // The factory captures this fixture, so it is dropped before the fixture goes away; left
        // registered, it would write through a dangling pointer in a later test.
        shell::FeatureScreens::reset();
        ShellFixture::TearDown();
    }
    // Signs in as the panel would see it after a second login (no figures requested).
    void signIn(const std::string& loginType) {
        // Sets just the session values. The panel shows nothing of them until the test calls
        // loginOnProcess, as the app does when a login ends.
        CommonClass::setLogOnNumber("13800138000");
        CommonClass::getLocCommonDict().set("loginType", loginType);
    }
    std::shared_ptr<RootDetailViewController> container;
    std::shared_ptr<LandScapeViewController> panel;
    std::shared_ptr<RecordingSection> query;
};

TEST_F(SidePanel, SectionsAreMadeByClassNameWithPlaceholdersForTheRest) {
    // The container has made its query section already: the factory's object is there before any
    // switch.
    EXPECT_EQ(container->queryListingController(), query);
    // No factory is registered under this section's class name, so the container fills the place
    // with a placeholder instead of leaving it null.
    EXPECT_TRUE(
        std::dynamic_pointer_cast<shell::PlaceholderScreen>(container->payManageViewController()));
    EXPECT_EQ(container->currentSubViewController(), container->mainPageListingContrller());
    container->switchView(2);
    EXPECT_EQ(container->currentSubViewController(), query);
    EXPECT_EQ(query->view()->superview(), container->view());
    // -1 stands for no section: the current controller becomes null and the view of the section
    // shown until then leaves the container.
    container->switchView(-1);
    EXPECT_EQ(container->currentSubViewController(), nullptr);
    EXPECT_EQ(query->view()->superview(), nullptr);
}

TEST_F(SidePanel, ShowingTheMallHandsItTheLoginOfAServicePasswordUserOnly) {
    struct Case {
        const char* name;
        std::optional<std::string> loginType;  // none: guest
        bool filled;
    };
    const Case cases[] = {
        {"guest", std::nullopt, false},
        {"service password", "1", true},
        {"SMS password", "2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared in each round, since the session outlives the case before: without it a case
        // with no loginType would still carry the earlier number and not be a guest.
        CommonClass::setLogOnNumber(std::nullopt);
        if (c.loginType) signIn(*c.loginType);
        core::Value handed;
        auto token = core::NotificationCenter::defaultCenter().addObserver(
            shell::MallLoginHandover::kNotification, nullptr,
            [&](const core::Notification& n) { handed = n.userInfo; });
        container->switchView(5);
        // Tells an empty hand-over from none. For a guest or an SMS login the notification still
        // comes, with an empty dictionary; had nothing been posted, `handed` would have kept its
        // initial value.
        ASSERT_TRUE(handed.isDictionary());
        if (c.filled) {
            EXPECT_EQ(handed["isAuthenticate"].toString(), "Authenticate");
            EXPECT_EQ(handed["userPhoneNumber"].toString(), "13800138000");
            EXPECT_TRUE(handed.contains("token"));
        } else {
            EXPECT_TRUE(handed.empty());
        }
    }
}

TEST_F(SidePanel, EverySwitchClosesTheSearchDetailPageOverThePane) {
    auto detail = std::make_shared<ui::View>(ui::Rect(0, 0, 100, 100));
    // The detail page is known by its tag alone, so a plain view carrying the tag is enough to
    // stand for it.
    detail->setTag(RootDetailViewController::kSearchDetailTag);
    container->view()->addSubview(detail);
    // The press does two things here: it takes the tagged view out of the container and switches
    // to section 3.
    panel->tabPressed(3);
    EXPECT_EQ(detail->superview(), nullptr);
    EXPECT_EQ(panel->currentSection(), 3);
}

TEST_F(SidePanel, SectionContainerFramesFollowTheRotationForEverySection) {
    for (int section : {1, 2, 3, 6}) {
        SCOPED_TRACE(section);
        panel->tabPressed(section);
        shelltest::expectLayoutFollowsRotation(*container);
        // The layout table's "section" part has to be bound anew at each switch. Bound to the
        // section before, the rotation would move a view that is no longer shown.
        EXPECT_EQ(container->partView("section"), container->currentView());
    }
}

TEST_F(SidePanel, CardPartsKeepTheirTableFramesSignedInAndOutInBothOrientations) {
    // Checked signed out first, then signed in, because the login state changes the table's frames
    // as well as the orientation does.
    shelltest::expectLayoutFollowsRotation(*panel);
    signIn("1");
    panel->loginOnProcess(true);
    shelltest::expectLayoutFollowsRotation(*panel);
    // The areas follow the login state, whatever the orientation.
    EXPECT_EQ(panel->remindView()->frame(), ui::Rect(0, 0, 250, 130));
    // Signed in, the reminder area ends at 130 and the section buttons start at 262, which leaves
    // room between them for the account card. Signed out the buttons start at 40, so the login
    // moves them down by 222.
    EXPECT_EQ(panel->funcTabView()->frame(), ui::Rect(0, 262, 250, 350));
    panel->loginOutProcess();
    // The reminder area starts above the panel's edge: from -85 with a height of 160, its lower 75
    // points remain in view.
    EXPECT_EQ(panel->remindView()->frame(), ui::Rect(0, -85, 250, 160));
    EXPECT_EQ(panel->funcTabView()->frame(), ui::Rect(0, 40, 250, 350));
}

TEST_F(SidePanel, SettingsSheetStandsWhereTheOrientationPutsIt) {
    // A bare controller serves as the settings page, since the test looks at the sheet around it
    // and not at its content.
    shell::FeatureScreens::registerFactory("SettingViewController",
                                           [] { return std::make_shared<ui::ViewController>(); });
    signIn("1");
    using O = ui::InterfaceOrientation;
    // The frame depends on portrait or landscape, not on which way up the device is. From portrait
    // to landscape the sheet keeps its size of 532 by 630 and moves 127 to the right and 166 up.
    const struct {
        O o;
        ui::Rect sheet;
    } cases[] = {{O::Portrait, {118, 266, 532, 630}},
                 {O::PortraitUpsideDown, {118, 266, 532, 630}},
                 {O::LandscapeLeft, {245, 100, 532, 630}},
                 {O::LandscapeRight, {245, 100, 532, 630}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ui::toInt(c.o));
        ui::Application::shared().setStatusBarOrientation(c.o);
        panel->goSettingView();
        auto settings = container->presentedViewController();
        ASSERT_TRUE(settings);
        ASSERT_TRUE(settings->view()->superview());
        // The sheet is the superview of the settings page's own view, so the frame is read one
        // level up.
        EXPECT_EQ(settings->view()->superview()->frame(), c.sheet);
        // Dismissed without animation, so the container presents nothing when the next orientation
        // opens the page again.
        container->dismissModal(false);
    }
}

TEST_F(SidePanel, SignedInUserIsAskedBeforeSwitchingAccounts) {
    // The question depends on being signed in; a guest has no account to switch from.
    signIn("1");
    panel->goLoginView(1);
    auto alert = ui::testing::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), LandScapeViewController::kSwitchAccountAlertTag);
    EXPECT_EQ(alert->message(), "尊敬的用户，您现在是登录状态，确定要更换其他账号登录吗？");
    ui::testing::answerAlert(0);  // "取消"
    EXPECT_FALSE(CommonClass::isGuest());

    // Counting starts after "取消" has been answered, so the single logout below belongs to "确定".
    int logouts = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        "logout", nullptr, [&](const core::Notification&) { ++logouts; });
    panel->goLoginView(1);
    // The account was signed in with the service password (loginType "1"), and its logout posts
    // "logout". An SMS login, type "2", ends without that notification.
    ui::testing::answerAlert(1);  // "确定"
    EXPECT_TRUE(CommonClass::isGuest());
    EXPECT_EQ(logouts, 1);
}

// A home page recording the unread count its badge shows each time it is refreshed.
class CountingHome : public shell::OverTimeViewController,
                     public shell::HomePage,
                     public shell::SectionScreen {
  public:
    // Required by the home page interface; the province plays no part in the badge.
    void provinceChangeRequest() override {}
    // The count is taken at the moment of the refresh, for whoever is signed in then. A refresh
    // made before the number is cleared would record the old user's 1 instead of the guest's 0.
    void refreshLeftNumber() override { counts.push_back(CommonClass::leavingUnreadMessage(2)); }
    std::vector<int> counts;
};

// After "确定" of the switch-account question the home page's badge counts the guest's unread
// notices, not those of the number just signed out.
TEST_F(SidePanel, SwitchedAccountLeavesTheGuestsCountOnTheHomeBadge) {
    // Filled when a container makes its home page. The factory holds a reference to this local, so
    // the containers it serves are built within this test.
    std::shared_ptr<CountingHome> home;
    shell::FeatureScreens::registerFactory("MainPageViewController", [&home] {
        home = std::make_shared<CountingHome>();
        return home;
    });
    // The fixture's container was made in SetUp, before the factory above was registered, and so
    // has no counting home page. A second container and panel are needed to get one.
    auto homeContainer = std::make_shared<RootDetailViewController>();
    auto homePanel = std::make_shared<LandScapeViewController>();
    homePanel->setDetailOfRootViewContrller(homeContainer);
    ui::Application::shared().keyWindow()->addSubview(homePanel->view());
    ui::Application::shared().keyWindow()->addSubview(homeContainer->view());
    ASSERT_TRUE(home);
    // One unread notice (ReadStaus "0") of type 2 under the subscriber's number. It counts as 1
    // while that number is signed in and not at all for the guest.
    dataflow::MessageStore::addEntries("13800138000",
                                       {core::Value::dictionary({{"PushKind", "loginPush"},
                                                                 {"ReadStaus", "0"},
                                                                 {"PushType", "2"},
                                                                 {"PushId", "LP02"}})},
                                       true);
    signIn("1");
    // Makes sure there is a count to lose: were it 0 already, the check at the end would pass
    // without any refresh.
    ASSERT_EQ(CommonClass::leavingUnreadMessage(2), 1);
    homePanel->goLoginView(1);
    ui::testing::answerAlert(1);  // "确定"
    ASSERT_TRUE(CommonClass::isGuest());
    ASSERT_FALSE(home->counts.empty());
    // The last refresh decides what the badge goes on showing, so earlier ones during the logout
    // may have recorded another count.
    EXPECT_EQ(home->counts.back(), 0);
}

TEST_F(SidePanel, LoginShowsTheCardAndFirstLoginLineAndReopensTheRecordedQueryTab) {
    signIn("1");
    CommonClass::getLocCommonDict().set("B003-1", "张明");
    CommonClass::getLocCommonDict().set("B003-2", "律动空间");
    // Shown as "5月6日 09:07": month and day lose their leading zero, the hour keeps it, and year
    // and seconds are left out.
    CommonClass::getLocCommonDict().set("CurTime", "2026-05-06 09:07:33");
    // These record where the user was heading before the login: section 2, and within it tab 8.
    // loginOnProcess reads both and then sets them back to 0.
    panel->setLoginGridCount_(2);
    panel->setSecondGridCount(8);
    std::vector<std::string> posted;
    auto& center = core::NotificationCenter::defaultCenter();
    // Both observers write to one list, so the comparison below checks the order of the two
    // notifications and that each is posted once.
    auto a = center.addObserver("MainPageBackToRoot", nullptr,
                                [&](const core::Notification& n) { posted.push_back(n.name); });
    auto b = center.addObserver("toPopToRootViewController", nullptr,
                                [&](const core::Notification& n) { posted.push_back(n.name); });

    panel->loginOnProcess(true);
    EXPECT_EQ(panel->userName_()->text(), "张明");
    EXPECT_EQ(panel->userPhoneNumber_()->text(), "13800138000");
    EXPECT_EQ(panel->loginRemindLabel()->text(), "首次登录:5月6日 09:07");
    auto unit = std::dynamic_pointer_cast<ui::Label>(
        panel->dataView()->viewWithTag(LandScapeViewController::kPointsUnitTag));
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->text(), "R值:");
    EXPECT_FALSE(panel->dataView()->isHidden());
    EXPECT_EQ(posted,
              (std::vector<std::string>{"MainPageBackToRoot", "toPopToRootViewController"}));
    EXPECT_EQ(panel->currentSection(), 2);
    ASSERT_TRUE(query);
    // The whole list is compared: the login presses the recorded tab once and makes no other
    // recorded call on the section.
    EXPECT_EQ(query->calls, std::vector<std::string>{"tab 8"});
    // Used up by this login. A value left behind would send the next login to the same place
    // again.
    EXPECT_EQ(panel->loginGridCount_(), 0);
    EXPECT_EQ(panel->loginSecondGridCount_(), 0);
}

TEST_F(SidePanel, LoginForTheMallPostsNoPopToRootAndHandsTheMallScreenTheLogin) {
    // Stands for the mall page that asked for the login and waits to go on; enterCertain is how
    // the login gets back to it.
    struct MallScreen : ui::ViewController, shell::MallLoginContinuation {
        void enterCertain(const core::Value& h) override { handed = h; }
        core::Value handed;
    };
    auto mall = std::make_shared<MallScreen>();
    signIn("1");
    CommonClass::loginProgressFromJF(mall);  // signed in with the service password: no-op
    // An SMS login does not satisfy the mall, so from here loginProgressFromJF has something to
    // do, unlike the call before it.
    CommonClass::getLocCommonDict().set("loginType", "2");
    CommonClass::loginProgressFromJF(mall);  // records the screen and section 5
    // Section 5 is the mall, so the panel returns there when the login ends.
    panel->setLoginGridCount_(5);
    int popToRoot = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        "toPopToRootViewController", nullptr, [&](const core::Notification&) { ++popToRoot; });
    panel->loginOnProcess(true);
    // A login for another section posts this notification. Here it has to stay away, and the
    // waiting mall screen is called directly.
    EXPECT_EQ(popToRoot, 0);
    EXPECT_EQ(panel->currentSection(), 5);
    // The same keys and values that a switch to the mall posts for a service-password user, here
    // arriving through enterCertain.
    EXPECT_EQ(mall->handed["isAuthenticate"].toString(), "Authenticate");
    EXPECT_EQ(mall->handed["userPhoneNumber"].toString(), "13800138000");
}

TEST_F(SidePanel, GuestSwitchesFreeSectionsWithoutALogin) {
    // Section 4 is missing from the list because it asks a guest to log in before it opens.
    for (int section : {2, 3, 5, 6}) {
        SCOPED_TRACE(section);
        panel->tabPressed(section);
        EXPECT_EQ(panel->currentSection(), section);
        // The panel's number and the container's controller are kept apart, so both are checked to
        // have moved together.
        EXPECT_EQ(container->currentSubViewController(), container->sectionController(section));
    }
}

TEST_F(SidePanel, LoadedFiguresRefreshAgainAndTheirMarksTurnWhileLoading) {
    signIn("1");
    panel->loginOnProcess(true);
    using Answer = void (LandScapeViewController::*)(std::shared_ptr<DataStruct>);
    using Press = void (LandScapeViewController::*)();
    using State = int (LandScapeViewController::*)() const;
    // The three figures share one life: 0 is not loaded or failed, 1 is loading, 2 is loaded.
    // Member pointers let one loop body drive each of them, and `mark` is the tag of the figure's
    // loading mark in the data view.
    struct Case {
        const char* name;
        int mark;
        Press press;
        Answer receive;
        State state;
        core::Value data;
    };
    const Case cases[] = {
        {"balance", 1, &LandScapeViewController::balanceRefreshPressed,
         &LandScapeViewController::accountBalanceReturnData, &LandScapeViewController::balanceIsLoad,
         core::Value::dictionary({{"Balance", "12.50"}})},
        {"points", 2, &LandScapeViewController::pointRefreshPressed,
         &LandScapeViewController::accountIntegralReturnData, &LandScapeViewController::pointIsLoad,
         core::Value::dictionary({{"Available", "300"}})},
        {"cost", 3, &LandScapeViewController::costRefreshPressed,
         &LandScapeViewController::accountCostFeeFreshReceiveData,
         &LandScapeViewController::costIsLoad, core::Value::dictionary({{"TotalBalance", "8.00"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto mark = panel->dataView()->viewWithTag(c.mark);
        ASSERT_TRUE(mark);
        ((*panel).*c.receive)(answer(0, c.data));
        // An answer of 0 with its data brings the figure to 2. The press that follows starts from
        // the loaded state, where a button that serves only failed figures would do nothing.
        ASSERT_EQ(((*panel).*c.state)(), 2);
        // Loaded: the button asks again.
        ((*panel).*c.press)();
        EXPECT_EQ(((*panel).*c.state)(), 1);
        // The answer stops the mark; it is never dimmed.
        core::RunLoop::main().runOnce();
        ((*panel).*c.receive)(answer(-1));
        // A failed answer drops the figure to 0 even though it had been loaded before, so 2 always
        // speaks for the latest request.
        EXPECT_EQ(((*panel).*c.state)(), 0);
        // The mark has to come back upright: stopped without resetting its transform, it would
        // stay at whatever angle the last turn had reached.
        EXPECT_TRUE(mark->transform().isIdentity());
        EXPECT_EQ(mark->alpha(), 1.0);
        // Failed: the button asks again as well.
        ((*panel).*c.press)();
        EXPECT_EQ(((*panel).*c.state)(), 1);
        ((*panel).*c.receive)(answer(-1));
    }
}

TEST_F(SidePanel, LoadingMarkTurnsAboutItsCentreUntilStopped) {
    auto mark = panel->dataView()->viewWithTag(1);
    ASSERT_TRUE(mark);
    // Started directly, with no request behind it, so no answer can stop the mark while the test
    // watches it.
    panel->startAction(mark);
    ASSERT_TRUE(pump([&] { return !mark->transform().isIdentity(); }, 60s));
    const auto first = mark->transform();
    // A second, different transform shows that the mark goes on turning; the first wait alone
    // would also be met by a single jump.
    EXPECT_TRUE(pump([&] { return !(mark->transform() == first); }, 60s));
    panel->stopAction(mark);
    EXPECT_TRUE(mark->transform().isIdentity());
    // The condition is never true, so this waits the full 100 ms. A turn still scheduled after
    // stopAction would run in that time and tilt the mark again.
    pump([] { return false; }, 100ms);
    EXPECT_TRUE(mark->transform().isIdentity());
}

TEST_F(SidePanel, LoginTimeHintFollowsTheSettingsPage) {
    signIn("1");
    panel->loginOnProcess(true);
    // The hint is visible after the login, so the hiding below is a real change.
    ASSERT_FALSE(panel->loginRemindLabel()->isHidden());
    // The settings page reaches the panel through this interface. The name is qualified because
    // plain SidePanel means the fixture here.
    shell::SidePanel& asSidePanel = *panel;
    asSidePanel.setLoginRemindShown(false);
    EXPECT_TRUE(panel->loginRemindLabel()->isHidden());
    asSidePanel.setLoginRemindShown(true);
    EXPECT_FALSE(panel->loginRemindLabel()->isHidden());
}

TEST_F(SidePanel, SectionTitlesKeepTheTabButtonsColours) {
    // A button made on its own serves as the reference, so the test compares colours without
    // repeating their values.
    auto made = std::make_shared<shell::UICustomTabButton>(ui::Rect(0, 0, 250, 46));
    auto& plain = *made;
    plain.picName("ico_query.png", "cardSelected.png", "查询");
    auto shown = std::dynamic_pointer_cast<shell::UICustomTabButton>(
        panel->funcTabView()->viewWithTag(2));
    ASSERT_TRUE(shown && shown->titleLabel_() && plain.titleLabel_());
    EXPECT_EQ(shown->titleLabel_()->textColor(), plain.titleLabel_()->textColor());
    // The highlighted section's title in the button's highlighted colour.
    auto first = std::dynamic_pointer_cast<shell::UICustomTabButton>(
        panel->funcTabView()->viewWithTag(1));
    // Changes the reference button itself, so it comes after the comparison with the plain colour.
    // Section 1 is the one highlighted at the start, hence its button is the counterpart.
    plain.Hilighted();
    EXPECT_EQ(first->titleLabel_()->textColor(), plain.titleLabel_()->textColor());
}

// A recharge section recording its card tab.
class RechargeSection : public shell::OverTimeViewController, public shell::SectionScreen {
  public:
    void showPayCardView() override { ++cardTabs; }
    int cardTabs = 0;
};

// The running client's panel, section container and search overlay.
class SidePanelInClient : public ShellFixture {
  protected:
    // The screens, the factory and the start answer are all in place before launch(), which builds
    // the client from them.
    void SetUp() override {
        ShellFixture::SetUp();
        // The client is given the fixture's own panel and search, so a test can look into the very
        // objects the client uses.
        shell::ShellScreens::shared().sidePanel = [this] { return panel; };
        shell::ShellScreens::shared().searchOverlay = [this] { return search; };
        shell::ShellScreens::shared().sectionContainer = [] {
            return std::make_shared<RootDetailViewController>();
        };
        shell::FeatureScreens::reset();
        shell::FeatureScreens::registerFactory("PayViewController", [this] {
            recharge = std::make_shared<RechargeSection>();
            return recharge;
        });
        notFirstRun();
        answers[1] = [] { return answer(0, startData()); };
        launch();
        ASSERT_TRUE(waitForHome());
    }
    std::shared_ptr<LandScapeViewController> panel = std::make_shared<LandScapeViewController>();
    std::shared_ptr<shell::SearchViewController> search =
        std::make_shared<shell::SearchViewController>();
    // Null until the client makes the recharge section.
    std::shared_ptr<RechargeSection> recharge;
};

TEST_F(SidePanelInClient, CardRechargeTileOpensTheRechargeCardTabForASignedInUser) {
    auto home = std::make_shared<shell::MainPageViewController>();  // the running host
    home->payCard();  // guest: the login page, the card tab recorded for after it
    EXPECT_EQ(panel->loginSecondGridCount_(), 1);
    // The section may not exist yet while the user is a guest, so a null pointer counts as no card
    // tab opened.
    EXPECT_EQ(recharge ? recharge->cardTabs : 0, 0);
    // Clears what the guest's press recorded, so that the second press has to open the card tab by
    // itself.
    panel->setSecondGridCount(0);
    CommonClass::setLogOnNumber("13800138000");
    CommonClass::getLocCommonDict().set("loginType", "1");
    home->payCard();
    EXPECT_EQ(panel->currentSection(), 4);
    ASSERT_TRUE(recharge);
    EXPECT_EQ(recharge->cardTabs, 1);
}

TEST_F(SidePanelInClient, LoginAndLogoutEmptyTheSearch) {
    root()->goSearchView();
    // The order matters: the logout step needs the user whom the login step signed in.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"login", [&] {
             CommonClass::setLogOnNumber("13800138000");
             panel->loginOnProcess(true);
         }},
        {"logout", [&] { panel->loginOutProcess(); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        // Both the typed text and the last searched term are filled anew in each round, as the
        // step before has emptied them.
        search->inputFild()->setText("流量");
        search->setSearchOldBussiness("流量");
        step();
        EXPECT_EQ(search->inputFild()->text(), "");
        EXPECT_EQ(search->searchOldBussiness(), "");
    }
}

}  // namespace
}  // namespace shelltest
