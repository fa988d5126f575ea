// The detail-screen base: its frame, showing over a parent with a fade, closing by the back
// button and by "MainPageBackToRoot", and the layout per orientation.
#include "FakeScreens.h"
#include "KitChecks.h"
#include "ShellFixture.h"
#include "shell/DetailBaseViewController.h"

namespace shelltest {
namespace {

// A detail screen as a subclass writes one: base first, then its title and content.
class Detail : public shell::DetailBaseViewController {
  public:
    void viewDidLoad() override {
        // The base creates the title label, so it has to run before the text is set.
        DetailBaseViewController::viewDidLoad();
        titleLabel_()->setText("详情");
    }
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o, double d) override {
        DetailBaseViewController::willAnimateRotationToInterfaceOrientation(o, d);
        // Counted after the base has done its layout, so a test can tell that a screen was laid
        // out without being rotated.
        ++layouts;
    }
    int layouts = 0;
};

class DetailBase : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // Set before launch, so that the fake panel is the one found whenever a screen asks for
        // the side panel.
        shell::ShellScreens::shared().sidePanel = [this] { return panel; };
        notFirstRun();
        answers[1] = [] { return answer(0, startData()); };
        launch();
        ASSERT_TRUE(waitForHome());
    }
    // A page in the window that detail screens open over.
    std::shared_ptr<ui::ViewController> makeParent() {
        // Each call makes a new parent, whose view records the transitions of its own screens
        // only. The root keeps the parent as a child.
        auto parent = std::make_shared<ui::ViewController>();
        root()->view()->addSubview(parent->view());
        root()->addChildViewController(parent);
        return parent;
    }
    static std::vector<std::pair<std::string, std::string>> fades(const ui::View& v) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& t : v.recordedTransitions()) {
            // What the fades have in common is checked here, leaving type and direction to the
            // caller. These are EXPECT because ASSERT needs a function returning void.
            EXPECT_EQ(t.key, "animation");
            EXPECT_DOUBLE_EQ(t.duration, 0.4);
            EXPECT_EQ(t.timingFunction, "");
            out.emplace_back(t.type, t.subtype);
        }
        return out;
    }
    using Fades = std::vector<std::pair<std::string, std::string>>;
    std::shared_ptr<FakeSidePanel> panel = std::make_shared<FakeSidePanel>();
};

TEST_F(DetailBase, FrameViewsAreBuiltInOrderWithTheirPlaces) {
    auto screen = std::make_shared<Detail>();
    const auto& root = screen->view();
    ASSERT_EQ(root->subviews().size(), 2u);
    EXPECT_EQ(root->subviews()[0], screen->backgroundImgView());
    EXPECT_EQ(root->subviews()[1], screen->backgroundView());
    EXPECT_EQ(screen->backgroundView()->backgroundColor(), ui::Color::clear());

    const auto& content = screen->backgroundView()->subviews();
    ASSERT_EQ(content.size(), 3u);
    EXPECT_EQ(content[0], screen->titleLabel_());
    EXPECT_EQ(screen->titleLabel_()->frame(), ui::Rect(20, 23, 662, 30));
    EXPECT_EQ(screen->titleLabel_()->font(), ui::Font::boldSystemFont(26));
    EXPECT_EQ(screen->titleLabel_()->textAlignment(), ui::TextAlignment::Center);
    EXPECT_EQ(screen->titleLabel_()->text(), "详情");
    // The line under the title, 2 high, is found by its place in the order, between the label and
    // the button.
    EXPECT_EQ(content[1]->frame(), ui::Rect(20, 78, 702, 2));
    EXPECT_EQ(content[2], screen->goBackBtn());
    EXPECT_EQ(screen->goBackBtn()->frame(), ui::Rect(10, 18, 100, 35));
    EXPECT_EQ(screen->goBackBtn()->imageEdgeInsets(), (ui::EdgeInsets{10, 10, 0, 65}));
}

TEST_F(DetailBase, EnteringShowsOverTheParentWithAFadeFromTheRight) {
    auto parent = makeParent();
    std::weak_ptr<Detail> weak;
    {
        auto screen = std::make_shared<Detail>();
        // Only a weak reference leaves the block, so the screen lives on only if entering made the
        // parent hold it.
        weak = screen;
        screen->enterFromFather(parent);
    }
    auto screen = weak.lock();
    ASSERT_TRUE(screen) << "the parent holds the screen";
    EXPECT_EQ(screen->view()->frame(), ui::Rect(0, 0, 1000, 1000));
    EXPECT_EQ(screen->view()->superview(), parent->view());
    EXPECT_EQ(screen->parentViewController(), parent);
    EXPECT_EQ(screen->superViewController(), parent);
    EXPECT_EQ(fades(*parent->view()), (Fades{{"fade", "fromRight"}}));
    EXPECT_GE(screen->layouts, 1) << "laid out for the orientation when it appears";
    // The strong reference must go first, or it would keep the screen alive and expired() could
    // not become true after the tap.
    screen.reset();

    // Drops the entry fade, so that the list compared below holds the closing one alone.
    parent->view()->clearRecordedTransitions();
    // The temporary from lock() is gone before the next line asks whether the screen has ended.
    ASSERT_TRUE(ui::testing::tap(weak.lock()->goBackBtn()));
    EXPECT_TRUE(weak.expired()) << "the back button ends the screen's life";
    EXPECT_TRUE(parent->childViewControllers().empty());
    EXPECT_TRUE(parent->view()->subviews().empty());
    EXPECT_EQ(fades(*parent->view()), (Fades{{"fade", "fromLeft"}}));
}

TEST_F(DetailBase, BackToRootClosesEveryOpenScreenEachWithItsFade) {
    // One parent for each screen, as fades are recorded on the parent's view and would otherwise
    // mix.
    auto first = makeParent(), second = makeParent();
    std::weak_ptr<Detail> a, b;
    {
        auto x = std::make_shared<Detail>(), y = std::make_shared<Detail>();
        a = x;
        b = y;
        x->enterFromFather(first);
        y->enterFromFather(second);
    }
    first->view()->clearRecordedTransitions();
    second->view()->clearRecordedTransitions();
    core::NotificationCenter::defaultCenter().post("MainPageBackToRoot");
    EXPECT_TRUE(a.expired());
    EXPECT_TRUE(b.expired());
    EXPECT_EQ(fades(*first->view()), (Fades{{"fade", "fromLeft"}}));
    EXPECT_EQ(fades(*second->view()), (Fades{{"fade", "fromLeft"}}));
    // Both screens have ended their observation on closing; one left behind would still be
    // counted.
    EXPECT_EQ(core::NotificationCenter::defaultCenter().observerCount("MainPageBackToRoot"), 0u);
}

TEST_F(DetailBase, ClosingAScreenThatIsNotShownChangesNothing) {
    auto screen = std::make_shared<Detail>();
    screen->goBack();
    core::NotificationCenter::defaultCenter().post("MainPageBackToRoot");
    // Neither the back call nor the notification may load the view of a screen that was never
    // entered.
    EXPECT_FALSE(screen->isViewLoaded());
    screen->view();
    // The same call again, now with a view that is loaded but has no superview.
    screen->goBack();
    EXPECT_EQ(screen->view()->superview(), nullptr);
}

TEST_F(DetailBase, BackgroundFollowsTheOrientationAndTheHeaderStays) {
    auto parent = makeParent();
    auto screen = std::make_shared<Detail>();
    screen->enterFromFather(parent);
    // Only the height depends on the orientation, 925 in portrait and 672 in landscape. The header
    // stays because its frames are relative to backgroundView, which keeps its origin and width.
    struct Case {
        ui::InterfaceOrientation o;
        double height;
    } cases[] = {{ui::InterfaceOrientation::Portrait, 925},
                 {ui::InterfaceOrientation::LandscapeLeft, 672},
                 {ui::InterfaceOrientation::PortraitUpsideDown, 925},
                 {ui::InterfaceOrientation::LandscapeRight, 672}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ui::toInt(c.o));
        ASSERT_TRUE(ui::testing::rotate(c.o));
        EXPECT_EQ(screen->backgroundImgView()->frame(), ui::Rect(15, 15, 742, c.height));
        EXPECT_EQ(screen->backgroundView()->frame(), ui::Rect(15, 15, 742, c.height));
        EXPECT_EQ(screen->titleLabel_()->frame(), ui::Rect(20, 23, 662, 30));
        EXPECT_EQ(screen->goBackBtn()->frame(), ui::Rect(10, 18, 100, 35));
    }
    // An unknown orientation leaves the last layout in place: the table ends in landscape, so 672
    // stays. With a portrait row last, 925 would be expected here.
    screen->willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation::Unknown, 0);
    EXPECT_EQ(screen->backgroundView()->frame().size.height, 672);
    expectLayoutFollowsRotation(*screen);
    screen->goBack();
}

TEST_F(DetailBase, TimeOutFromADetailScreenLogsOutThroughTheSidePanel) {
    auto parent = makeParent();
    auto screen = std::make_shared<Detail>();
    screen->enterFromFather(parent);
    screen->showErrorAlert(*answer(-3, core::Value::dictionary(), "超时"));
    // The -3 answer brings up an alert; after its button is pressed, the side panel has been asked
    // to switch users exactly once.
    ASSERT_TRUE(ui::testing::answerAlert(0));
    EXPECT_EQ(panel->switchUsers, 1);
    screen->goBack();
}

}  // namespace
}  // namespace shelltest
