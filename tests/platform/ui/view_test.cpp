#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Testing.h"

namespace ui::test {
namespace {

using ViewTest = UiFixture;

TEST_F(ViewTest, HitTestSkipsHiddenTransparentAndNonInteractiveViews) {
    struct Case {
        const char* name;
        std::function<void(View&)> change;
        bool reachesTop;
    };
    const Case cases[] = {
        {"plain", [](View&) {}, true},
        {"hidden", [](View& v) { v.setHidden(true); }, false},
        {"alpha below 0.01", [](View& v) { v.setAlpha(0.005); }, false},
        {"alpha 0.01 still counts", [](View& v) { v.setAlpha(0.01); }, true},
        {"interaction off", [](View& v) { v.setUserInteractionEnabled(false); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Application::shared().reset();
        auto w = Application::shared().keyWindow();
        auto below = View::make(Rect(100, 100, 200, 200));
        auto top = View::make(Rect(150, 150, 100, 100));
        auto child = View::make(Rect(10, 10, 20, 20));
        top->addSubview(child);
        w->addSubview(below);
        w->addSubview(top);
        c.change(*top);
        auto hit = w->hitTest({165, 165});
        EXPECT_EQ(hit, c.reachesTop ? child : below);
        // Outside the overlap the lower sibling answers; outside both, the window.
        EXPECT_EQ(w->hitTest({110, 110}), below);
        EXPECT_EQ(w->hitTest({10, 10}), w);
    }
}

TEST_F(ViewTest, LastSubviewWinsAmongOverlappingSiblings) {
    auto a = Button::create(ButtonType::Custom, Rect(0, 0, 100, 100));
    auto b = Button::create(ButtonType::Custom, Rect(50, 50, 100, 100));
    int aTaps = 0, bTaps = 0;
    a->addTarget(TouchUpInside, [&] { ++aTaps; });
    b->addTarget(TouchUpInside, [&] { ++bTaps; });
    window->addSubview(a);
    window->addSubview(b);
    testing::tapAt({75, 75});
    EXPECT_EQ(bTaps, 1);
    EXPECT_EQ(aTaps, 0);
    window->bringSubviewToFront(a);
    testing::tapAt({75, 75});
    EXPECT_EQ(aTaps, 1);
    // tap(view) refuses a view covered at its centre.
    window->bringSubviewToFront(b);
    a->setFrame(Rect(60, 60, 80, 80));
    EXPECT_FALSE(testing::tap(a));
    EXPECT_EQ(aTaps, 1);
}

TEST_F(ViewTest, TapRoutingPrefersControlsThenRecognisersUpTheChain) {
    auto panel = View::make(Rect(0, 0, 400, 400));
    auto label = std::make_shared<Label>(Rect(10, 10, 100, 30));
    label->setUserInteractionEnabled(true);
    auto button = Button::create(ButtonType::Custom, Rect(200, 200, 80, 40));
    panel->addSubview(label);
    panel->addSubview(button);
    window->addSubview(panel);
    std::vector<std::string> events;
    panel->addTapRecognizer([&](View&) { events.push_back("panel tap"); });
    panel->addTapRecognizer([&](View&) { events.push_back("panel double"); }, 2);
    button->addTarget(TouchDown, [&] { events.push_back("down"); });
    button->addTarget(TouchUpInside, [&] { events.push_back("up"); });

    testing::tapAt({20, 20});  // on the label: passes to the panel's recogniser
    testing::tap(button);      // the button takes it; the panel's recogniser does not fire
    testing::tapAt({300, 300}, 2);
    EXPECT_EQ(events,
              (std::vector<std::string>{"panel tap", "down", "up", "panel tap", "panel double"}));
    // A disabled button passes the tap on.
    events.clear();
    button->setEnabled(false);
    testing::tap(button);
    EXPECT_EQ(events, (std::vector<std::string>{"panel tap"}));
}

TEST_F(ViewTest, ConvertsBetweenViewsThroughScrollOffsets) {
    auto outer = View::make(Rect(100, 50, 500, 500));
    auto inner = View::make(Rect(20, 30, 100, 100));
    outer->addSubview(inner);
    window->addSubview(outer);
    EXPECT_EQ(inner->convertPointTo({5, 5}, nullptr), (Point{125, 85}));
    EXPECT_EQ(inner->frameInWindow(), Rect(120, 80, 100, 100));
    outer->setBounds(Rect(0, 10, 500, 500));  // scrolled down by 10
    EXPECT_EQ(inner->convertPointTo({5, 5}, nullptr), (Point{125, 75}));
    EXPECT_EQ(inner->convertPointFrom({125, 75}, nullptr), (Point{5, 5}));
    auto other = View::make(Rect(0, 0, 10, 10));
    window->addSubview(other);
    EXPECT_EQ(inner->convertRectTo(Rect(0, 0, 4, 4), other.get()), Rect(120, 70, 4, 4));
}

TEST_F(ViewTest, ViewWithTagFindsSelfFirstThenDepthFirst) {
    auto root = View::make(Rect(0, 0, 10, 10));
    auto a = View::make();
    auto a1 = View::make();
    auto b = View::make();
    a->addSubview(a1);
    root->addSubview(a);
    root->addSubview(b);
    a1->setTag(7);
    b->setTag(7);
    EXPECT_EQ(root->viewWithTag(7), a1);
    root->setTag(7);
    EXPECT_EQ(root->viewWithTag(7), root);
    EXPECT_EQ(root->viewWithTag(8), nullptr);
}

TEST_F(ViewTest, AutoresizingFollowsTheMasks) {
    auto parent = View::make(Rect(0, 0, 1024, 768));
    auto fill = View::make(Rect(0, 0, 1024, 768));
    fill->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    auto right = View::make(Rect(924, 10, 100, 40));
    right->setAutoresizingMask(FlexibleLeftMargin);
    auto fixed = View::make(Rect(10, 10, 100, 40));
    parent->addSubview(fill);
    parent->addSubview(right);
    parent->addSubview(fixed);
    parent->setFrame(Rect(0, 0, 768, 1024));
    EXPECT_EQ(fill->frame(), Rect(0, 0, 768, 1024));
    EXPECT_EQ(right->frame(), Rect(668, 10, 100, 40));
    EXPECT_EQ(fixed->frame(), Rect(10, 10, 100, 40));
}

TEST_F(ViewTest, SubviewOrderOperations) {
    auto p = View::make(Rect(0, 0, 10, 10));
    auto a = View::make(), b = View::make(), c = View::make();
    p->addSubview(a);
    p->addSubview(b);
    p->insertSubview(c, 0);
    EXPECT_EQ(p->subviews(), (std::vector<ViewPtr>{c, a, b}));
    p->exchangeSubviewAtIndex(0, 2);
    EXPECT_EQ(p->subviews(), (std::vector<ViewPtr>{b, a, c}));
    p->sendSubviewToBack(c);
    p->addSubview(a);  // re-adding moves it to the top
    EXPECT_EQ(p->subviews(), (std::vector<ViewPtr>{c, b, a}));
    b->removeFromSuperview();
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_EQ(p->subviews(), (std::vector<ViewPtr>{c, a}));
    // A view cannot become its own ancestor's subview.
    a->addSubview(p);
    EXPECT_EQ(p->superview(), nullptr);
}

TEST_F(ViewTest, TransitionStopsAfterItsDurationFromTheRunLoop) {
    auto v = View::make(Rect(0, 0, 10, 10));
    std::vector<bool> stops;
    Transition t;
    t.type = Transition::kMoveIn;
    t.subtype = Transition::kFromRight;
    t.duration = 0.05;
    t.key = "slide";
    t.didStop = [&](bool finished) { stops.push_back(finished); };
    v->addTransition(t);
    ASSERT_EQ(v->recordedTransitions().size(), 1u);
    EXPECT_EQ(v->recordedTransitions()[0].type, "moveIn");
    EXPECT_EQ(v->recordedTransitions()[0].subtype, "fromRight");
    EXPECT_TRUE(stops.empty());  // not before the run loop ran
    EXPECT_EQ(View::pendingAnimationCount(), 1);
    ASSERT_TRUE(testing::finishAnimations());
    EXPECT_EQ(stops, std::vector<bool>{true});
    EXPECT_TRUE(v->activeTransitions().empty());

    // Replacing under the same key stops the first one unfinished.
    stops.clear();
    v->addTransition(t);
    v->addTransition(t);
    EXPECT_EQ(stops, std::vector<bool>{false});
    ASSERT_TRUE(testing::finishAnimations());
    EXPECT_EQ(stops, (std::vector<bool>{false, true}));
}

TEST_F(ViewTest, AnimateAppliesAtOnceAndCompletesFromTheRunLoop) {
    auto v = View::make(Rect(0, 0, 10, 10));
    bool done = false;
    View::animate(
        0.05,
        [&] {
            v->setAlpha(0.5);
            v->setFrame(Rect(5, 5, 20, 20));
        },
        [&](bool finished) { done = finished; });
    EXPECT_EQ(v->alpha(), 0.5);
    EXPECT_EQ(v->frame(), Rect(5, 5, 20, 20));
    ASSERT_EQ(v->recordedAnimations().size(), 2u);
    EXPECT_EQ(v->recordedAnimations()[0].property, "alpha");
    EXPECT_DOUBLE_EQ(v->recordedAnimations()[1].duration, 0.05);
    EXPECT_FALSE(done);
    EXPECT_TRUE(testing::pumpUntil([&] { return done; }));
    v->setAlpha(1);  // outside an animation: not recorded
    EXPECT_EQ(v->recordedAnimations().size(), 2u);
}

}  // namespace
}  // namespace ui::test
