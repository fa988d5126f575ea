// The mall container and base screen: frames with and without the bar in both orientations,
// the layout hooks, the reactions to "logout" and "toPopToRootViewController", the time-out,
// the login hand-over, the busy calls and the driver's `open` hook.
#include "tests/mall/frame/MallFrameFixture.h"
#include "tests/platform/render/RenderTestSupport.h"
#include "tests/support/EnginePreparerProbe.h"

#include "mall/frame/FrameScreens.h"
#include "mall/frame/base/ROZavuHDBaseViewController.h"
#include "mall/frame/base/ROZavuHDFrameViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/OpenHook.h"
#include "shell/MallLoginHandover.h"
#include "shell/ShellScreens.h"

namespace mallframetest {
namespace {

using mall::frame::DetailViewController;
using mall::frame::ROZavuHDBaseViewController;
using mall::frame::ROZavuHDFrameViewController;
using ui::InterfaceOrientation;
using ui::Rect;

// A mall screen that counts its layout hooks and may drop the bar the way subclasses do.
class HookScreen : public ROZavuHDBaseViewController {
  public:
    // Default leaves the bar flag alone. The other two values clear it at different moments, since
    // the moment decides the result: just before the base `viewDidLoad` it removes the bar, while
    // in the constructor it is expected to have no lasting effect.
    enum class BarSetting { Default, NoBarBeforeViewDidLoad, NoBarInInit };
    explicit HookScreen(BarSetting setting = BarSetting::Default) : setting_(setting) {
        if (setting_ == BarSetting::NoBarInInit) setIfNeedBar(false);
    }
    // The flag has to be cleared before the base call, because the frame test expects the screen
    // to come up without a bar in this case, with `bar()` null and the pane filling the root view.
    void viewDidLoad() override {
        if (setting_ == BarSetting::NoBarBeforeViewDidLoad) setIfNeedBar(false);
        ROZavuHDBaseViewController::viewDidLoad();
    }
    void setInitLandScapeView() override {
        ROZavuHDBaseViewController::setInitLandScapeView();
        ++initLandscape;
    }
    void setInitPortraitView() override {
        ROZavuHDBaseViewController::setInitPortraitView();
        ++initPortrait;
    }
    void setLandScapeView() override {
        ROZavuHDBaseViewController::setLandScapeView();
        ++landscape;
    }
    void setPortraitView() override {
        ROZavuHDBaseViewController::setPortraitView();
        ++portrait;
    }
    void enterCertain(const core::Value& handover) override { entered = handover; }
    int initLandscape = 0, initPortrait = 0, landscape = 0, portrait = 0;
    core::Value entered;

  private:
    BarSetting setting_;
};

class MallBase : public MallFrameFixture {};

TEST_F(MallBase, PaneFramesWithAndWithoutTheBarInBothOrientations) {
    using Bar = HookScreen::BarSetting;
    // The root is 742 wide and 672 high in landscape, 925 in portrait. Without a bar the pane
    // equals the root. With a bar it starts at y 66 and its height is the root's less 42, not less
    // 66: 672 - 42 = 630 and 925 - 42 = 883, so its bottom edge, 66 + 630 = 696, lies 24 below the
    // root's.
    struct Case {
        Bar setting;
        InterfaceOrientation start;
        bool bar;
        Rect pane, root, paneAfterTurn, rootAfterTurn;
    } cases[] = {
        {Bar::Default,
         InterfaceOrientation::LandscapeLeft,
         true,
         {0, 66, 742, 630},
         {0, 0, 742, 672},
         {0, 66, 742, 883},
         {0, 0, 742, 925}},
        {Bar::Default,
         InterfaceOrientation::Portrait,
         true,
         {0, 66, 742, 883},
         {0, 0, 742, 925},
         {0, 66, 742, 630},
         {0, 0, 742, 672}},
        {Bar::NoBarBeforeViewDidLoad,
         InterfaceOrientation::LandscapeRight,
         false,
         {0, 0, 742, 672},
         {0, 0, 742, 672},
         {0, 0, 742, 925},
         {0, 0, 742, 925}},
        {Bar::NoBarBeforeViewDidLoad,
         InterfaceOrientation::PortraitUpsideDown,
         false,
         {0, 0, 742, 925},
         {0, 0, 742, 925},
         {0, 0, 742, 672},
         {0, 0, 742, 672}},
        // Set in `init`, the flag is overwritten when the root view is made.
        {Bar::NoBarInInit,
         InterfaceOrientation::LandscapeLeft,
         true,
         {0, 66, 742, 630},
         {0, 0, 742, 672},
         {0, 66, 742, 883},
         {0, 0, 742, 925}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.setting) * 10 + int(c.start));
        // The orientation must be in place before `view()`, which builds the view on first use and
        // so fixes the initial frames. A new screen is made for each row because the bar choice is
        // made once, on loading.
        ui::Application::shared().setStatusBarOrientation(c.start);
        auto screen = std::make_shared<HookScreen>(c.setting);
        screen->view();
        EXPECT_EQ(screen->bar() != nullptr, c.bar);
        EXPECT_EQ(screen->detailView()->frame(), c.pane);
        EXPECT_EQ(screen->view()->frame(), c.root);
        EXPECT_EQ(screen->view()->backgroundColor(), ui::Color::white());
        if (c.bar) {
            EXPECT_EQ(screen->bar()->frame(), Rect(0, 0, 742, 66));
            EXPECT_EQ(screen->titleLabel()->text(), "积分商城");
            EXPECT_EQ(screen->titleLabel()->frame(), Rect(36, 0, 670, 66));
            const Rect back = screen->backButton()->frame();
            EXPECT_EQ(back.x(), 20);
            EXPECT_EQ(back.y() + back.height() / 2, 33);
        }
        // Each row is turned to the other kind of orientation: LandscapeRight goes to Portrait,
        // PortraitUpsideDown to LandscapeLeft. So a row covers both the initial and the rotated
        // frames of its screen.
        const auto turned = ui::isPortrait(c.start) ? InterfaceOrientation::LandscapeLeft
                                                    : InterfaceOrientation::Portrait;
        ui::Application::shared().setStatusBarOrientation(turned);
        screen->dispatchWillAnimateRotation(turned, 0);
        EXPECT_EQ(screen->detailView()->frame(), c.paneAfterTurn);
        EXPECT_EQ(screen->view()->frame(), c.rootAfterTurn);
    }
}

// Three turns follow a start in portrait. LandscapeLeft and LandscapeRight both count in
// `landscape`, giving 2, and the turn to Portrait gives 1. As 2 + 1 equals the number of turns,
// the load itself ran neither rotation hook, and the initial counters stay at 1 and 0.
TEST_F(MallBase, StartedInPortraitOnlyTheInitialPortraitHookRunsThenOnlyRotationHooks) {
    ui::Application::shared().setStatusBarOrientation(InterfaceOrientation::Portrait);
    auto screen = std::make_shared<HookScreen>();
    screen->view();
    EXPECT_EQ(screen->initPortrait, 1);
    EXPECT_EQ(screen->initLandscape, 0);
    for (auto o : {InterfaceOrientation::LandscapeLeft, InterfaceOrientation::Portrait,
                   InterfaceOrientation::LandscapeRight}) {
        ui::Application::shared().setStatusBarOrientation(o);
        screen->dispatchWillAnimateRotation(o, 0);
    }
    EXPECT_EQ(screen->initPortrait, 1);
    EXPECT_EQ(screen->initLandscape, 0);
    EXPECT_EQ(screen->landscape, 2);
    EXPECT_EQ(screen->portrait, 1);
}

// Both mall bars draw their pictures stretched over their whole area: the navigation
// container's bar "rozavu_navigation_bg.png" and the base screen's own bar
// "rozavuHD_nav_bg.png". Drawn pixels are read at the picture's corresponding points.
TEST_F(MallBase, BarsDrawTheirPicturesStretchedOverThem) {
    showMall();
    auto screen = std::make_shared<HookScreen>();
    screen->view();
    // Mall screens hide the container's bar; shown, it draws its picture.
    navigation()->setNavigationBarHidden(false);
    struct Case {
        std::shared_ptr<ui::NavigationBar> bar;
        const char* picture;
    } cases[] = {{navigation()->navigationBar(), "rozavu_navigation_bg.png"},
                 {screen->bar(), "rozavuHD_nav_bg.png"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        ASSERT_TRUE(c.bar);
        const ui::ImagePtr& picture = c.bar->backgroundImage();
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->name(), c.picture);
        // The canvas reaches to the bar's far corner because the bar is drawn at its own frame
        // position, and the samples below add `frame.x()` and `frame.y()`. For the 742 by 66 bar
        // of the base screen the canvas is exactly as large as the bar.
        const Rect frame = c.bar->frame();
        rendertest::Canvas drawn(*c.bar, int(frame.maxX()), int(frame.maxY()), ui::Color::black());
        // Points away from the bar's back button and title.
        for (double fx : {0.01, 0.2, 0.99})
            for (double fy : {0.1, 0.5, 0.9}) {
                SCOPED_TRACE(std::to_string(fx) + "," + std::to_string(fy));
                // The same fraction is applied to the picture's pixel size and to the bar's frame,
                // so the test does not depend on the picture's resolution. On a 742 wide bar, fx
                // 0.2 reads column int(148.4) = 148.
                const ui::Color want = picture->pixelAt(int(fx * picture->pixelWidth()),
                                                        int(fy * picture->pixelHeight()));
                // The drawn colour needs to match only within a tolerance of 6 on the 0..255
                // scale, since stretching blends neighbouring pixels.
                EXPECT_TRUE(drawn.at(int(frame.x() + fx * frame.width()),
                                     int(frame.y() + fy * frame.height()))
                                .near(int(want.r() * 255), int(want.g() * 255),
                                      int(want.b() * 255), 6));
            }
    }
}

TEST_F(MallBase, TitleGoesToTheBarAndIsDroppedWithoutOne) {
    auto screen = std::make_shared<HookScreen>();
    screen->view();
    screen->setROZavuTitle("礼品详情");
    EXPECT_EQ(screen->titleLabel()->text(), "礼品详情");
    auto bare = std::make_shared<HookScreen>(HookScreen::BarSetting::NoBarBeforeViewDidLoad);
    bare->view();
    bare->setROZavuTitle("礼品详情");
    EXPECT_FALSE(bare->titleLabel());
    EXPECT_FALSE(ui::testing::findByText("礼品详情", bare->view()));
}

// Two rounds on the same container separate the two notifications: both bring the stack from four
// screens back to the home, but only `logout` is expected to end the login.
TEST_F(MallBase, LogoutWithThreeScreensStackedReturnsHomeAndForgetsTheMallLogin) {
    showMall();
    for (int i = 0; i < 3; ++i)
        navigation()->pushViewController(std::make_shared<HookScreen>(), false);
    ASSERT_EQ(navigation()->viewControllers().size(), 4u);
    // This local object is never handed to a screen. That it reads empty values after the logout
    // shows that a change made elsewhere is visible through it.
    ROZavuHDUserAuthentication user;
    user.setUserPhoneNumber("13912345678");
    user.setIsAuthenticate(true);
    user.setUserValue("1200");

    // Back to the home without a logout keeps the login.
    core::NotificationCenter::defaultCenter().post("toPopToRootViewController");
    ui::testing::finishAnimations();
    EXPECT_EQ(navigation()->viewControllers().size(), 1u);
    EXPECT_TRUE(user.getIsAuthenticate());

    for (int i = 0; i < 3; ++i)
        navigation()->pushViewController(std::make_shared<HookScreen>(), false);
    core::NotificationCenter::defaultCenter().post("logout");
    ui::testing::finishAnimations();
    ASSERT_EQ(navigation()->viewControllers().size(), 1u);
    EXPECT_EQ(navigation()->topViewController(), mall->tmpDetailViewController());
    EXPECT_FALSE(user.getIsAuthenticate());
    EXPECT_EQ(user.getUserPhoneNumber(), "");
    EXPECT_EQ(user.getUserValue(), "");
}

TEST_F(MallBase, TimeoutPostsSwitchUserOncePerCallAndEndsTheMallLogin) {
    int switched = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        "switchUser", nullptr, [&](const core::Notification&) { ++switched; });
    auto screen = std::make_shared<HookScreen>();
    screen->view();
    ROZavuHDUserAuthentication user;
    user.setIsAuthenticate(true);
    screen->moYunLoginTimeout();
    EXPECT_EQ(switched, 1);
    EXPECT_FALSE(user.getIsAuthenticate());
    // The `int` stands for an arbitrary argument. With or without one, a call makes exactly one
    // post.
    screen->moYunLoginTimeout(std::make_shared<int>(7));
    EXPECT_EQ(switched, 2);
}

// The view is never loaded here, so the busy calls have to work before `viewDidLoad`. Both pairs
// feed the same counters of the fixture: two shows give 2, two dismissals give 2.
TEST_F(MallBase, BothPairsOfBusyCallsReachTheMainBusyFrame) {
    auto screen = std::make_shared<HookScreen>();
    screen->vaVazoLoadingshow();
    screen->moYunLoadingshow();
    EXPECT_EQ(loadingShown, 2);
    screen->vaVazoLoadingdismiss();
    screen->moYunLoadingdismiss();
    EXPECT_EQ(loadingClosed, 2);
}

TEST_F(MallBase, LoginIsHandedToTheMainApplicationAndComesBackThroughEnterCertain) {
    showMall();
    auto screen = std::make_shared<HookScreen>();
    navigation()->pushViewController(screen, false);
    // -2 marks a hook that was not called. The test requires only that `goLoginView` was reached
    // and leaves its argument open, while the section number must be exactly 5.
    int section = 0, opened = -2;
    dataflow::CommonClass::ShellHooks hooks;
    hooks.setLoginGridCount = [&](int s) { section = s; };
    hooks.goLoginView = [&](int v) { opened = v; };
    dataflow::CommonClass::setShellHooks(hooks);
    // The screen passes itself as the one to continue after the login. `jfRemainView` must return
    // that same object, which is then reached through the MallLoginContinuation interface alone.
    screen->moYunLogin(screen);
    EXPECT_EQ(dataflow::CommonClass::jfRemainView(), screen);
    EXPECT_EQ(section, 5);
    EXPECT_NE(opened, -2);
    // The side panel continues the screen it kept.
    auto continuation = std::dynamic_pointer_cast<shell::MallLoginContinuation>(
        dataflow::CommonClass::jfRemainView());
    ASSERT_TRUE(continuation);
    const core::Value handover(core::Dictionary{
        {"isAuthenticate", "Authenticate"}, {"userPhoneNumber", "13912345678"}, {"token", "T"}});
    continuation->enterCertain(handover);
    EXPECT_EQ(screen->entered, handover);
}

TEST_F(MallBase, ContainerFramesFollowTheOrientationAndRoundTheNavigation) {
    showMall();
    // The navigation view has the container's own size but sits at (15, 15), so it reaches 15
    // points past the container on the right and at the bottom: 15 + 742 = 757.
    const auto nav = navigation()->view();
    EXPECT_EQ(mall->view()->frame(), Rect(0, 0, 742, 672));
    EXPECT_EQ(nav->frame(), Rect(15, 15, 742, 672));
    EXPECT_EQ(nav->cornerRadius(), 5);
    EXPECT_TRUE(nav->clipsToBounds());
    EXPECT_EQ(nav->superview(), mall->view());
    EXPECT_TRUE(navigation()->isNavigationBarHidden());
    EXPECT_TRUE(ui::testing::layoutMismatches(*mall, InterfaceOrientation::LandscapeLeft).empty());

    turn(InterfaceOrientation::Portrait);
    EXPECT_EQ(mall->view()->frame(), Rect(0, 0, 742, 925));
    EXPECT_EQ(nav->frame(), Rect(15, 15, 742, 925));

    // Laid out in landscape, shown again in portrait: the portrait frames at once.
    turn(InterfaceOrientation::LandscapeLeft);
    // Only the status bar changes here and no rotation is dispatched. The container therefore has
    // to pick up the portrait frames in the appearance calls that follow.
    ui::Application::shared().setStatusBarOrientation(InterfaceOrientation::Portrait);
    mall->beginAppearance(true, false);
    mall->endAppearance(false);
    EXPECT_EQ(nav->frame(), Rect(15, 15, 742, 925));
    EXPECT_TRUE(ui::testing::layoutMismatches(*mall, InterfaceOrientation::Portrait).empty());
}

TEST_F(MallBase, EnteringTheSectionLoadsTheWebEngineAheadOnce) {
    testsupport::EnginePreparerProbe probe;
    showMall();
    EXPECT_EQ(probe.runs(), 1);
    // Entered again (a new container, as after a logout): the engine is not readied twice.
    mall->view()->removeFromSuperview();
    showMall();
    EXPECT_EQ(probe.runs(), 1);
}

// Two posts with different contents show that the second replaces the first. The empty dictionary
// counts as a hand-over of its own: the counter goes to 2 and the stored value becomes empty
// instead of keeping T1.
TEST_F(MallBase, HandOverReachesTheHomeUnchangedEachTimeTheSectionIsShown) {
    showMall();
    auto home =
        std::dynamic_pointer_cast<ROZavuHDFrameViewController>(mall->tmpDetailViewController());
    ASSERT_TRUE(home);
    const core::Value filled(core::Dictionary{
        {"isAuthenticate", "Authenticate"}, {"userPhoneNumber", "13912345678"}, {"token", "T1"}});
    auto& centre = core::NotificationCenter::defaultCenter();
    centre.post(shell::MallLoginHandover::kNotification, nullptr, filled);
    EXPECT_EQ(home->handover(), filled);
    const core::Value empty = core::Value::dictionary();
    centre.post(shell::MallLoginHandover::kNotification, nullptr, empty);
    EXPECT_EQ(home->handoverCount(), 2);
    EXPECT_EQ(home->handover(), empty);
}

// Stands in for the shell: section 5 is the mall container.
class MallSectionServices : public shell::ShellServices {
  public:
    explicit MallSectionServices(std::shared_ptr<DetailViewController> mall)
        : mall_(std::move(mall)) {}
    ui::ViewController::Ptr section(int number) override { return number == 5 ? mall_ : nullptr; }
    void showSection(int number) override { shown.push_back(number); }
    std::vector<int> shown;

  private:
    std::shared_ptr<DetailViewController> mall_;
};

TEST_F(MallBase, OpenHookPushesRegisteredMallScreensOntoTheMallNavigation) {
    // The hook is cleared first so that nothing installed by an earlier test answers. The screen
    // names are registered and the services installed before `open`, since opening goes through
    // the shell's sections and must show section 5 once.
    ui::OpenHook::reset();
    mall::frame::registerScreens();
    DetailViewController::installOpenHook();
    showMall();
    auto services = std::make_shared<MallSectionServices>(mall);
    shell::ShellServices::install(services);
    std::string error;
    EXPECT_TRUE(ui::OpenHook::open("ROZavuHDRootViewController", error)) << error;
    ui::testing::finishAnimations();
    EXPECT_EQ(services->shown, std::vector<int>{5});
    ASSERT_EQ(navigation()->viewControllers().size(), 2u);
    EXPECT_STREQ(navigation()->topViewController()->className(), "ROZavuHDRootViewController");
    // A table makes its cells during layout, so the row text can be found only after this call.
    navigation()->topViewController()->view()->layoutIfNeeded();
    EXPECT_TRUE(
        ui::testing::findByText("ROW 0 section 0", navigation()->topViewController()->view()));
    // Other subsystems' screens and unknown names are not the mall's.
    shell::FeatureScreens::registerFactory("OtherViewController",
                                           [] { return std::make_shared<ui::ViewController>(); });
    // The first name has a factory and is refused all the same, so being registered is not enough;
    // the second has none.
    EXPECT_FALSE(ui::OpenHook::open("OtherViewController", error));
    EXPECT_FALSE(ui::OpenHook::open("ROZavuHDNoSuchScreen", error));
    // Takes the local services out again, so that later tests do not meet a container from this
    // one.
    shell::ShellServices::install(nullptr);
}

}  // namespace
}  // namespace mallframetest
