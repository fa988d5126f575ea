/*
 * Checks the toolkit's screens: the order of their lifecycle and rotation calls, the layout table
 * that frames their parts, the lists that tie child screens to parents and navigation stacks, and
 * the alerts, sheets, popovers and toasts shown over them. Recording screens and delegates append
 * calls to a log; a case typically clears it, makes one change and compares the whole log. The
 * tree cases name screens by layout name and compare lists as strings. Animated changes are
 * complete only after the animations have been run to their end, so those cases call
 * `finishAnimations` before looking at the outcome.
 */
#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Popover.h"
#include "platform/ui/Testing.h"
#include "platform/ui/Toast.h"
#include "platform/ui/TreeCheck.h"

namespace ui::test {
namespace {

using ControllerTest = UiFixture;

// Records every lifecycle and rotation call with the controller's name.
class Screen : public ViewController {
  public:
    // Screens of one case are given the same log, so calls to different screens are seen in one
    // common order.
    Screen(std::string name, std::vector<std::string>& log, std::string layout = "")
        : ViewController(std::move(layout)), name_(std::move(name)), log_(log) {}
    void viewDidLoad() override { log_.push_back(name_ + " didLoad"); }
    void viewWillAppear(bool) override { log_.push_back(name_ + " willAppear"); }
    void viewDidAppear(bool) override { log_.push_back(name_ + " didAppear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + " willDisappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + " didDisappear"); }
    // Landscape is accepted at all times, portrait only while `allowPortrait` is set.
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) override {
        return allowPortrait || isLandscape(o);
    }
    // Logs the orientation to come and the one still in force: "R willRotate 1 now 3" means that
    // the turn to 1 has not yet taken effect.
    void willRotateToInterfaceOrientation(InterfaceOrientation o, double) override {
        log_.push_back(name_ + " willRotate " + std::to_string(toInt(o)) + " now " +
                       std::to_string(toInt(interfaceOrientation())));
    }
    // The window's width tells whether the window has been resized by the time of this hook; 0
    // stands for a screen in no window.
    void willAnimateRotationToInterfaceOrientation(InterfaceOrientation o, double) override {
        auto w = view()->window();
        log_.push_back(name_ + " willAnimate " + std::to_string(toInt(o)) + " window " +
                       std::to_string(int(w ? w->bounds().width() : 0)));
    }
    // Here `o` is the orientation that was left, not the new one.
    void didRotateFromInterfaceOrientation(InterfaceOrientation o) override {
        log_.push_back(name_ + " didRotateFrom " + std::to_string(toInt(o)));
    }
    bool allowPortrait = true;

  private:
    std::string name_;
    std::vector<std::string>& log_;
};

// A screen with a layout table of two parts, one nested in the other.
class TableScreen : public ViewController {
  public:
    TableScreen() : ViewController("TableScreen") {
        // Each row gives a part's name, its portrait frame and its landscape frame. "ok" sits
        // inside "panel", so its frames are in the panel's coordinates.
        setLayout({{"panel", {0, 0, 768, 900}, {0, 0, 1024, 700}},
                   {"ok", {20, 800, 200, 44}, {700, 600, 200, 44}}});
    }
    void viewDidLoad() override {
        // `part` ties a view to the row of that name; the name must match, as the frames are
        // looked up by it.
        panel = part("panel", View::make());
        ok = part("ok", Button::create());
        ok->addTarget(TouchUpInside, bindWeak(&TableScreen::okPressed));
        panel->addSubview(ok);
        view()->addSubview(panel);
        // Taken while the screen is still loading, to show that the frame came from `part` itself
        // and not from a later layout pass.
        framesAtLoad = ok->frame();
    }
    void willAnimateRotationToInterfaceOrientation(InterfaceOrientation, double) override {
        // Kept for the test, which compares it with the row of the new orientation.
        framesInHook = ok->frame();
    }
    void okPressed() { ++presses; }
    void noticed(const core::Notification& n) { notices.push_back(n.name); }
    ViewPtr panel;
    std::shared_ptr<Button> ok;
    Rect framesAtLoad, framesInHook;
    int presses = 0;
    std::vector<std::string> notices;
};

TEST_F(ControllerTest, LayoutTableGivesEveryPartItsFrameAtLoadAndOnEveryRotation) {
    auto vc = std::make_shared<TableScreen>();
    window->setRootViewController(vc);
    EXPECT_EQ(vc->framesAtLoad, Rect(700, 600, 200, 44));  // bound parts take their frame at once
    EXPECT_EQ(vc->panel->frame(), Rect(0, 0, 1024, 700));
    // Portrait and landscape alternate, so every turn has to swap the frames; a turn that did
    // nothing would be noticed. The last one leaves the screen in landscape for the checks after
    // the loop.
    for (auto o :
         {InterfaceOrientation::Portrait, InterfaceOrientation::LandscapeLeft,
          InterfaceOrientation::PortraitUpsideDown, InterfaceOrientation::LandscapeRight}) {
        SCOPED_TRACE(toInt(o));
        ASSERT_TRUE(testing::rotate(o));
        for (const LayoutRow& row : vc->layout().rows())
            EXPECT_EQ(vc->partView(row.part)->frame(), row.frameFor(o)) << row.part;
        // The rotation hook already sees the new frames.
        EXPECT_EQ(vc->framesInHook, vc->layout().find("ok")->frameFor(o));
    }
    // A re-layout puts back a frame changed by hand.
    vc->ok->setFrame({0, 0, 1, 1});
    // The loop ended in LandscapeRight, so it is the landscape frame that has to return.
    vc->applyLayout();
    EXPECT_EQ(vc->ok->frame(), Rect(700, 600, 200, 44));
    EXPECT_EQ(vc->boundParts().size(), 2u);
}

TEST_F(ControllerTest, WeakActionsAndObserversEndWithTheScreen) {
    auto vc = std::make_shared<TableScreen>();
    window->setRootViewController(vc);
    // Registered through the screen itself, with no call to take the observer off again; that has
    // to happen when the screen is destroyed.
    vc->observe("Hello", &TableScreen::noticed);
    EXPECT_TRUE(testing::tap(vc->ok));
    EXPECT_EQ(vc->presses, 1);
    core::NotificationCenter::defaultCenter().post("Hello");
    EXPECT_EQ(vc->notices, std::vector<std::string>{"Hello"});
    // Posted on another thread: delivered on the main thread.
    std::thread([] { core::NotificationCenter::defaultCenter().post("Hello"); }).join();
    // The posting thread has been joined, so the post is complete, yet the count is still 1:
    // delivery waits for the main loop to run.
    EXPECT_EQ(vc->notices.size(), 1u);
    core::RunLoop::main().runUntil([&] { return vc->notices.size() == 2; },
                                   std::chrono::seconds(2));
    EXPECT_EQ(vc->notices.size(), 2u);

    // The button's action does not keep the screen, and reaches nothing once it has gone.
    auto button = vc->ok;
    // A second weak action, held by the test, and above it the button held on its own: both have
    // to outlive the screen to be tried after it.
    auto action = vc->bindWeak(&TableScreen::okPressed);
    std::weak_ptr<TableScreen> weak = vc;
    // The window lets go first, then the test's own pointer. If the button's action or the
    // observer held a strong reference, the weak pointer would not expire.
    window->setRootViewController(nullptr);
    vc.reset();
    EXPECT_TRUE(weak.expired());
    // Neither this call nor the button's may reach the destroyed screen; both have to pass without
    // effect.
    action();
    button->sendActions(TouchUpInside);
    // The observer has gone with the screen, without being removed by hand.
    EXPECT_EQ(core::NotificationCenter::defaultCenter().observerCount("Hello"), 0u);
}

TEST_F(ControllerTest, NavigationSendsLifecycleCallsInOrder) {
    std::vector<std::string> log;
    auto a = std::make_shared<Screen>("A", log);
    auto b = std::make_shared<Screen>("B", log);
    auto nav = NavigationController::create(a);
    window->setRootViewController(nav);
    // Becoming the window's root is not animated, so the screen has loaded and fully appeared when
    // the call returns.
    EXPECT_EQ(log, (std::vector<std::string>{"A didLoad", "A willAppear", "A didAppear"}));
    EXPECT_EQ(a->navigationController(), nav);

    log.clear();
    nav->pushViewController(b, true);
    // With animation only the first half is sent at once: the new screen loads, then the old one
    // is told that it will go and the new one that it will come. The two "did" calls wait for the
    // transition to end.
    EXPECT_EQ(log, (std::vector<std::string>{"B didLoad", "A willDisappear", "B willAppear"}));
    ASSERT_EQ(nav->containerView()->recordedTransitions().size(), 1u);
    EXPECT_EQ(nav->containerView()->recordedTransitions()[0].type, "push");
    ASSERT_TRUE(testing::finishAnimations());
    EXPECT_EQ(log, (std::vector<std::string>{"B didLoad", "A willDisappear", "B willAppear",
                                             "A didDisappear", "B didAppear"}));
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(b->view()->superview(), nav->containerView());
    // Only the top screen's view stays in the container; the covered one is taken out, though its
    // controller remains in the stack.
    EXPECT_EQ(a->view()->superview(), nullptr);

    log.clear();
    EXPECT_EQ(nav->popViewController(false), b);
    // Without animation all four calls are sent before `popViewController` returns. There is no "A
    // didLoad", as A kept its view while it was covered.
    EXPECT_EQ(log, (std::vector<std::string>{"B willDisappear", "A willAppear", "B didDisappear",
                                             "A didAppear"}));
    // The popped screen no longer knows its former container.
    EXPECT_EQ(b->navigationController(), nullptr);
    EXPECT_EQ(nav->popViewController(false), nullptr);  // the root stays
}

// The names of `parent`'s child screens in order, each checked to name `parent` as its parent
// ("!" marks one that names another) and to be listed once ("twice" marks a repeat).
std::string childrenOf(const ViewController& parent) {
    std::string order;
    std::vector<const ViewController*> seen;
    for (const auto& c : parent.childViewControllers()) {
        if (!order.empty()) order += ' ';
        order += c->layoutName();
        // With a2 naming another parent, the children a1 and a2 read "a1 a2!".
        if (c->parentViewController().get() != &parent) order += '!';
        // Looked up before the screen is added to `seen`, so its first listing does not count as a
        // repeat. A child a1 listed twice reads "a1 a1 twice".
        if (std::find(seen.begin(), seen.end(), c.get()) != seen.end()) order += " twice";
        seen.push_back(c.get());
    }
    return order;
}

// The calls that change a list of child screens, handed an element of that very list or of
// another parent's: each screen stays listed once, under the screen it names as its parent.
TEST_F(ControllerTest, ChildScreenChangesHandedAnElementOfTheirOwnListKeepTheTreeWhole) {
    struct Case {
        const char* call;
        // Makes the one change under test. It takes its argument straight from the list that is
        // about to change, without copying it to a local first; a copy would hide the very case
        // being tested.
        std::function<void(ViewController& a, ViewController& b, NavigationController& nav)> change;
        const char* a;    // before: a1 a2 a3
        const char* b;    // before: b1 b2
        const char* nav;  // before: n1 n2 n3
    };
    const Case cases[] = {
        {"addChildViewController of another parent's first child",
         [](ViewController& a, ViewController& b, NavigationController&) {
             // With the first child removed, a2 moves into slot 0. A reference to that slot used
             // after the removal would name a2 instead of a1.
             b.addChildViewController(a.childViewControllers()[0]);
         },
         "a2 a3", "b1 b2 a1", "n1 n2 n3"},
        {"addChildViewController of another parent's last child",
         [](ViewController& a, ViewController& b, NavigationController&) {
             // Nothing moves into the last slot, so a reference used after the removal would point
             // past the end of the list.
             b.addChildViewController(a.childViewControllers()[2]);
         },
         "a1 a2", "b1 b2 a3", "n1 n2 n3"},
        {"addChildViewController of its own child",
         [](ViewController& a, ViewController&, NavigationController&) {
             // Adding a child that is already there keeps its place; it does not move to the end.
             a.addChildViewController(a.childViewControllers()[1]);
         },
         "a1 a2 a3", "b1 b2", "n1 n2 n3"},
        {"removeFromParentViewController of a listed child",
         [](ViewController& a, ViewController&, NavigationController&) {
             // The test holds no pointer of its own to a2, so the list entry being removed may be
             // what keeps the screen alive during its own call.
             a.childViewControllers()[1]->removeFromParentViewController();
         },
         "a1 a3", "b1 b2", "n1 n2 n3"},
        {"popToViewController of the stack's middle",
         [](ViewController&, ViewController&, NavigationController& nav) {
             // The target n2 stays and n3 above it goes, while the argument lies in the list being
             // shortened.
             nav.popToViewController(nav.viewControllers()[1], false);
         },
         "a1 a2 a3", "b1 b2", "n1 n2"},
        {"popToViewController of the stack's root",
         [](ViewController&, ViewController&, NavigationController& nav) {
             // Two screens leave in one call, and the target is the first of the list.
             nav.popToViewController(nav.viewControllers()[0], false);
         },
         "a1 a2 a3", "b1 b2", "n1"},
        {"pushViewController of one already in the stack",
         [](ViewController&, ViewController&, NavigationController& nav) {
             // A push of a screen already in the stack changes nothing: n1 stays at the bottom and
             // is not moved or listed again.
             nav.pushViewController(nav.viewControllers()[0], false);
         },
         "a1 a2 a3", "b1 b2", "n1 n2 n3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // Fresh trees for every case, as each change leaves its own behind.
        auto a = std::make_shared<ViewController>("a"), b = std::make_shared<ViewController>("b");
        for (const char* name : {"a1", "a2", "a3"})
            a->addChildViewController(std::make_shared<ViewController>(name));
        for (const char* name : {"b1", "b2"})
            b->addChildViewController(std::make_shared<ViewController>(name));
        // The root counts as a child too, so the container's child list starts out equal to its
        // stack, n1 n2 n3.
        auto nav = NavigationController::create(std::make_shared<ViewController>("n1"));
        for (const char* name : {"n2", "n3"})
            nav->pushViewController(std::make_shared<ViewController>(name), false);
        c.change(*a, *b, *nav);
        EXPECT_EQ(childrenOf(*a), c.a);
        EXPECT_EQ(childrenOf(*b), c.b);
        EXPECT_EQ(childrenOf(*nav), c.nav);
    }
}

// The names of a navigation container's stack, in order.
std::string stackOf(const NavigationController& nav) {
    std::string names;
    for (const auto& vc : nav.viewControllers())
        names += (names.empty() ? "" : " ") + vc->layoutName();
    return names;
}

// Each of `screens` listed by exactly the parent it names, once, and by no other among
// `screens`: "" when so, else what is wrong, by name.
std::string screenTreeFaults(std::vector<ViewController::Ptr> screens) {
    // Sorted by pointer merely to bring repeats together. The caller may pass a screen more than
    // once, and a parent counted twice would double the listings of its children.
    std::sort(screens.begin(), screens.end());
    screens.erase(std::unique(screens.begin(), screens.end()), screens.end());
    std::string faults;
    for (const auto& s : screens) {
        // `listings` counts a screen's entries in all the lists, `byNamed` only those in the list
        // of the parent it names.
        size_t listings = 0, byNamed = 0;
        for (const auto& owner : screens)
            for (const auto& c : owner->childViewControllers())
                if (c == s) {
                    ++listings;
                    if (owner == s->parentViewController()) ++byNamed;
                }
        // A screen with a parent needs exactly 1 and 1, one without a parent needs 0. Listed by a
        // and b while naming b, it has 2 and 1 and is reported.
        const bool whole =
            s->parentViewController() ? listings == 1 && byNamed == 1 : listings == 0;
        if (!whole)
            faults += s->layoutName() + " listed " + std::to_string(listings) +
                      " times, by its parent " + std::to_string(byNamed) + "; ";
    }
    return faults;
}

// Screens joining a navigation stack from another parent (a plain screen, another navigation
// container) and screens added to a navigation container directly, across the stack's changes:
// every screen ends listed once, by the parent it names; each container's stack is its child
// list's start and its container view shows its top.
TEST_F(ControllerTest, NavigationMovesKeepEveryScreenListedByTheParentItNames) {
    using Nav = NavigationController;
    struct Case {
        const char* name;
        // Makes the change on a plain screen and two navigation containers; the strings below are
        // the lists expected afterwards.
        std::function<void(ViewController& a, Nav& nav, Nav& other)> change;
        const char* a;         // a's children afterwards (before: a1 a2 a3)
        const char* nav;       // nav's children (before: n1 n2 n3, its stack)
        const char* navStack;  // nav's stack
        const char* other;     // other's children (before: m1 m2, its stack)
        const char* otherStack;
    };
    const auto made = [](const char* name) { return std::make_shared<ViewController>(name); };
    const Case cases[] = {
        {"pushViewController of another parent's child",
         [](ViewController& a, Nav& nav, Nav&) {
             // a2 has to leave its plain parent and end both as nav's last child and as the top of
             // its stack.
             nav.pushViewController(a.childViewControllers()[1], false);
         },
         "a1 a3", "n1 n2 n3 a2", "n1 n2 n3 a2", "m1 m2", "m1 m2"},
        {"pushViewController of another navigation container's top",
         [](ViewController&, Nav& nav, Nav& other) {
             // The one animated push here, which is why the loop finishes animations before it
             // looks at the views.
             nav.pushViewController(other.viewControllers()[1], true);
         },
         "a1 a2 a3", "n1 n2 n3 m2", "n1 n2 n3 m2", "m1", "m1"},
        {"pushViewController of another navigation container's root",
         [](ViewController&, Nav& nav, Nav& other) {
             // The other container loses its root while m2 is above it; m2 remains and is then the
             // whole stack.
             nav.pushViewController(other.viewControllers()[0], false);
         },
         "a1 a2 a3", "n1 n2 n3 m1", "n1 n2 n3 m1", "m2", "m2"},
        {"setViewControllers with screens of other parents",
         [](ViewController& a, Nav& nav, Nav& other) {
             // The new stack mixes a plain screen's child, one of nav's own and the other
             // container's top. n1 and n3 are not named and must leave nav's child list as well.
             nav.setViewControllers({a.childViewControllers()[0], nav.viewControllers()[1],
                                     other.viewControllers()[1]});
         },
         "a2 a3", "a1 n2 m2", "a1 n2 m2", "m1", "m1"},
        {"addChildViewController to the container, then pushViewController",
         [made](ViewController& a, Nav& nav, Nav&) {
             // A screen added directly is a child but no part of the stack. The n4 pushed next
             // goes in before a1, so that the stack remains the start of the child list.
             nav.addChildViewController(a.childViewControllers()[0]);
             nav.pushViewController(made("n4"), false);
         },
         "a2 a3", "n1 n2 n3 n4 a1", "n1 n2 n3 n4", "m1 m2", "m1 m2"},
        {"addChildViewController to the container, then popViewController",
         [](ViewController& a, Nav& nav, Nav&) {
             nav.addChildViewController(a.childViewControllers()[0]);
             // Takes n3, the top of the stack, and not a1, though a1 is the last child.
             nav.popViewController(false);
         },
         "a2 a3", "n1 n2 a1", "n1 n2", "m1 m2", "m1 m2"},
        {"addChildViewController to the container, then popToRootViewController",
         [](ViewController& a, Nav& nav, Nav&) {
             nav.addChildViewController(a.childViewControllers()[0]);
             // Clears the stack down to n1 but leaves a1, which was never in it.
             nav.popToRootViewController(false);
         },
         "a2 a3", "n1 a1", "n1", "m1 m2", "m1 m2"},
        {"addChildViewController to the container, then setViewControllers",
         [](ViewController& a, Nav& nav, Nav&) {
             nav.addChildViewController(a.childViewControllers()[0]);
             // Index 2 is n3, which becomes the whole stack; the directly added a1 survives the
             // replacement.
             nav.setViewControllers({nav.viewControllers()[2]});
         },
         "a2 a3", "n3 a1", "n3", "m1 m2", "m1 m2"},
        {"pushViewController of a screen added to the container directly",
         [](ViewController& a, Nav& nav, Nav&) {
             nav.addChildViewController(a.childViewControllers()[0]);
             // Index 3 is a1, after the three stack screens. The push turns this direct child into
             // the stack's top without listing it a second time.
             nav.pushViewController(nav.childViewControllers()[3], false);
         },
         "a2 a3", "n1 n2 n3 a1", "n1 n2 n3 a1", "m1 m2", "m1 m2"},
        {"addChildViewController elsewhere of the stack's top",
         [](ViewController& a, Nav& nav, Nav&) {
             // Taking the top away by adding it elsewhere has to act as a pop: n2 becomes the top
             // and is the one shown.
             a.addChildViewController(nav.viewControllers()[2]);
         },
         "a1 a2 a3 n3", "n1 n2", "n1 n2", "m1 m2", "m1 m2"},
        {"removeFromParentViewController of a screen inside the stack",
         [](ViewController&, Nav& nav, Nav&) {
             // Leaves a gap in the middle; n3 stays on top and n1 lies directly under it.
             nav.viewControllers()[1]->removeFromParentViewController();
         },
         "a1 a2 a3", "n1 n3", "n1 n3", "m1 m2", "m1 m2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own application state and window, so the fixture's `window` is not
        // used in this loop.
        Application::shared().reset();
        auto w = Application::shared().keyWindow();
        std::vector<ViewController::Ptr> screens;
        // Remembers every screen made for the case. That keeps screens dropped from all lists
        // alive, so the check can see that they name no parent any more.
        auto keep = [&](ViewController::Ptr vc) {
            screens.push_back(vc);
            return vc;
        };
        auto a = keep(made("a"));
        for (const char* name : {"a1", "a2", "a3"}) a->addChildViewController(keep(made(name)));
        auto nav = Nav::create(keep(made("n1")));
        for (const char* name : {"n2", "n3"}) nav->pushViewController(keep(made(name)), false);
        auto other = Nav::create(keep(made("m1")));
        other->pushViewController(keep(made("m2")), false);
        // The containers are checked as well: they are in nobody's child list and so have to name
        // no parent.
        screens.insert(screens.end(), {nav, other});
        w->setRootViewController(nav);
        // The second container is shown as a plain subview, so that its changes also happen inside
        // a window.
        w->addSubview(other->view());

        c.change(*a, *nav, *other);
        ASSERT_TRUE(testing::finishAnimations());
        EXPECT_EQ(childrenOf(*a), c.a);
        EXPECT_EQ(childrenOf(*nav), c.nav);
        EXPECT_EQ(stackOf(*nav), c.navStack);
        EXPECT_EQ(childrenOf(*other), c.other);
        EXPECT_EQ(stackOf(*other), c.otherStack);
        // Adds what the containers list now, to include a screen made during the change, such as
        // n4. Screens recorded before are then present twice, which `screenTreeFaults` allows for.
        for (const auto& container : {a, ViewController::Ptr(nav), ViewController::Ptr(other)})
            for (const auto& vc : container->childViewControllers()) screens.push_back(vc);
        EXPECT_EQ(screenTreeFaults(screens), "");
        for (const auto& container : {nav, other}) {
            // Has to stop the case, as the next check goes through this pointer.
            ASSERT_NE(container->topViewController(), nullptr);
            // Exactly one view may be in the container, the top screen's: a leftover view of a
            // departed screen fails this too.
            EXPECT_EQ(container->containerView()->subviews(),
                      std::vector<ViewPtr>{container->topViewController()->view()})
                << container->topViewController()->layoutName() << " is not the one shown";
        }
    }
}

// Lists itself under its former parent again, by hand, once it has left it: a move that leaves
// a screen listed by its old parent, as a fault in the toolkit would.
class RelistedScreen : public ViewController {
  public:
    using ViewController::ViewController;
    // Called with null when the screen leaves a parent. `exchange` empties `relistUnder` before it
    // is used, so the relisting happens once and not again on later moves.
    void didMoveToParentViewController(ViewController* parent) override {
        if (parent) return;
        if (auto former = std::exchange(relistUnder, {}).lock())
            former->listChildForTesting(shared_from_this());
    }
    // Weak because the former parent holds this screen in its child list; a strong pointer back
    // would keep both alive. While it is empty, the screen moves like any other.
    std::weak_ptr<ViewController> relistUnder;
};

// The checking builds end the program at the move that left a screen listed by its former
// parent while it names another, naming that call.
TEST_F(ControllerTest, TreeCheckNamesTheMoveThatLeftAScreenListedByItsFormerParent) {
    if (!treecheck::enabled())
        GTEST_SKIP() << "this build does not check the view tree (the sanitizer flavours do)";
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the dying copy is a fresh run
    struct Case {
        const char* call;
        std::function<void(ViewController& b, NavigationController& nav,
                           const ViewController::Ptr& x)>
            move;
    };
    // The three calls that can take a screen over from another parent; each has to be named in the
    // message of the check.
    const Case cases[] = {
        {"addChildViewController",
         [](ViewController& b, NavigationController&, const ViewController::Ptr& x) {
             b.addChildViewController(x);
         }},
        {"pushViewController",
         [](ViewController&, NavigationController& nav, const ViewController::Ptr& x) {
             nav.pushViewController(x, false);
         }},
        {"setViewControllers", [](ViewController&, NavigationController& nav,
                                  const ViewController::Ptr& x) { nav.setViewControllers({x}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        auto a = std::make_shared<ViewController>("a"), b = std::make_shared<ViewController>("b");
        auto x = std::make_shared<RelistedScreen>("x");
        a->addChildViewController(x);
        auto nav = NavigationController::create(std::make_shared<ViewController>("n1"));
        // Set only after x has joined a, so that the next departure, the one caused by the move
        // under test, is the one that goes wrong.
        x->relistUnder = a;
        // The move runs in the process that is expected to die, so the tree in this one stays as
        // built. The expected text contains the name of the call, which tells the three cases
        // apart.
        EXPECT_DEATH(c.move(*b, *nav, x), std::string("view tree broken by ") + c.call +
                                              ": ViewController x is listed as a child screen "
                                              "of ViewController a but names another");
    }
}

TEST_F(ControllerTest, RotationCallsHooksWithOrientationsAndResizesTheWindow) {
    std::vector<std::string> log;
    auto root = std::make_shared<Screen>("R", log);
    auto child = std::make_shared<Screen>("C", log);
    window->setRootViewController(root);
    // The child is tied in twice, as a child screen and by its view.
    root->addChildViewController(child);
    root->view()->addSubview(child->view());
    // Drops the loading and appearing calls, so that the log holds the rotation alone.
    log.clear();

    ASSERT_TRUE(testing::rotate(InterfaceOrientation::Portrait));
    EXPECT_EQ(window->bounds().size, (Size{768, 1024}));
    EXPECT_EQ(root->view()->frame().size, (Size{768, 1024}));
    // Each step reaches the root and then the child before the next step begins. The width of 768
    // in willAnimate shows that the window is resized between the first hook and the second.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "R willRotate 1 now 3", "C willRotate 1 now 3", "R willAnimate 1 window 768",
                       "C willAnimate 1 window 768", "R didRotateFrom 3", "C didRotateFrom 3"}));
    EXPECT_EQ(Application::shared().statusBarOrientation(), InterfaceOrientation::Portrait);

    // A refusal leaves everything as it is.
    log.clear();
    // Only the root refuses; the child would still accept portrait. The root's refusal is enough
    // to stop the turn.
    root->allowPortrait = false;
    EXPECT_FALSE(testing::rotate(InterfaceOrientation::PortraitUpsideDown));
    EXPECT_TRUE(log.empty());
    // Landscape is still allowed, so the earlier refusal does not block later turns.
    EXPECT_TRUE(testing::rotate(InterfaceOrientation::LandscapeLeft));
    EXPECT_EQ(window->bounds().size, (Size{1024, 768}));
    // The turn started from 1, portrait: the refused turn to upside down has left no trace.
    EXPECT_EQ(log.back(), "C didRotateFrom 1");
}

// Remembers the alert buttons pressed.
struct AlertLog : AlertViewDelegate {
    // Entries read "clicked tag:index", so 102:1 is the button with index 1 of the alert tagged
    // 102.
    void alertViewClickedButtonAtIndex(AlertView& a, int i) override {
        events.push_back("clicked " + std::to_string(a.tag()) + ":" + std::to_string(i));
    }
    void alertViewDidDismiss(AlertView& a, int i) override {
        events.push_back("dismissed " + std::to_string(a.tag()) + ":" + std::to_string(i));
    }
    std::vector<std::string> events;
};

TEST_F(ControllerTest, AlertRoutesButtonIndicesCancelFirst) {
    auto log = std::make_shared<AlertLog>();
    auto alert = AlertView::create("", "尊敬的用户，网络异常", log, "退出", {"立即升级"});
    alert->setTag(102);
    // The cancel button takes index 0 and the other titles follow from 1.
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "立即升级");
    alert->show();
    ASSERT_EQ(testing::topAlert(), alert);
    // The parts are subviews; each button is tagged with its index plus one.
    EXPECT_EQ(alert->buttonAtIndex(1)->tag(), 2);
    EXPECT_EQ(std::dynamic_pointer_cast<Button>(alert->viewWithTag(1)), alert->buttonAtIndex(0));
    EXPECT_EQ(alert->subviews().front(), alert->backgroundView());

    ASSERT_TRUE(testing::answerAlert(1));
    // The delegate hears the click first and the dismissal after it, both with the same index.
    EXPECT_EQ(log->events, (std::vector<std::string>{"clicked 102:1", "dismissed 102:1"}));
    EXPECT_EQ(testing::topAlert(), nullptr);
    EXPECT_FALSE(alert->isVisible());

    // Two alerts: the newest answers first; callbacks work without a delegate.
    auto first = AlertView::create("t1", "m1", {}, "确定");
    auto second = AlertView::create("t2", "m2", {}, "", {"a", "b", "c"});
    int clicked = -1;
    second->onClicked([&](AlertView&, int i) { clicked = i; });
    first->show();
    second->show();
    EXPECT_EQ(AlertView::visibleAlerts().size(), 2u);
    // -1 stands for having no cancel button, so index 0 is not taken for one.
    EXPECT_EQ(second->cancelButtonIndex(), -1);
    ASSERT_TRUE(testing::answerAlert(2));
    EXPECT_EQ(clicked, 2);
    // Answering the newer alert uncovers the older one, which was left untouched.
    EXPECT_EQ(testing::topAlert(), first);
    // The remaining alert has no button with index 5; the answer is refused.
    EXPECT_FALSE(testing::answerAlert(5));
}

TEST_F(ControllerTest, AlertLayoutHookRunsOnEveryLayoutPass) {
    int passes = 0;
    // The hook is static and applies to all alerts, so the case takes it off again before it ends.
    AlertView::setLayoutHook([&](AlertView& a) {
        ++passes;
        // A two-button skin: the second button at a fixed place.
        if (auto b = a.viewWithTag(2)) b->setFrame(Rect(147, a.bounds().height() - 55, 105, 43));
    });
    auto alert = AlertView::create("t", "m", {}, "取消", {"确定"});
    alert->show();
    // At least one pass, not exactly one: how many it takes to show an alert is not fixed here.
    EXPECT_GE(passes, 1);
    EXPECT_EQ(alert->buttonAtIndex(1)->frame().x(), 147);
    // Asks for one more pass, after which the frame set by the hook must still hold and not the
    // alert's own layout.
    alert->setNeedsLayout();
    alert->layoutIfNeeded();
    EXPECT_EQ(alert->buttonAtIndex(1)->frame().width(), 105);
    AlertView::setLayoutHook(nullptr);
    alert->dismissWithClickedButtonIndex(0, false);
}

TEST_F(ControllerTest, FormSheetTakesTheFrameTheOpenerSets) {
    std::vector<std::string> log;
    auto root = std::make_shared<Screen>("R", log);
    auto sheet = std::make_shared<Screen>("S", log);
    window->setRootViewController(root);
    log.clear();
    sheet->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    root->presentModal(sheet, true);
    // The sheet is there as soon as `presentModal` returns, although the animation has not run;
    // this lets the opener set the frame straight away.
    ASSERT_NE(sheet->modalSheetView(), nullptr);
    sheet->modalSheetView()->setFrame(Rect(212, 100, 600, 500));
    // The screen's view fills the sheet, so it follows the frame given to the sheet.
    EXPECT_EQ(sheet->view()->frameInWindow(), Rect(212, 100, 600, 500));
    EXPECT_EQ(root->presentedViewController(), sheet);
    EXPECT_EQ(sheet->presentingViewController(), root);
    ASSERT_TRUE(testing::finishAnimations());
    // No calls for R: a form sheet does not cover the whole screen beneath it, and the root is not
    // told to disappear.
    EXPECT_EQ(log, (std::vector<std::string>{"S didLoad", "S willAppear", "S didAppear"}));
    sheet->dismissModal(false);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(sheet->view()->window(), nullptr);
    EXPECT_EQ(log.back(), "S didDisappear");
}

// A sheet turned with the screen stands where one opened in the new orientation stands: at
// its row's frame when the opener gave one, else with its margins kept in proportion on whole
// points (a fractional origin blurs the sheet's border picture into grey lines).
TEST_F(ControllerTest, FormSheetTurnedWithTheScreenStandsOnWholePoints) {
    const LayoutRow row{"sheet", {118, 266, 532, 532}, {245, 152, 532, 532}};
    const auto landscape = InterfaceOrientation::LandscapeLeft;
    const auto portrait = InterfaceOrientation::Portrait;
    struct Case {
        const char* name;
        bool placed;  // the opener placed the sheet by the row
        InterfaceOrientation opened;
        std::vector<InterfaceOrientation> turns;
        Rect expected;
    };
    // A turn to the orientation already in force counts as done, without asking for a rotation.
    auto turnTo = [](InterfaceOrientation o) {
        return Application::shared().statusBarOrientation() == o || testing::rotate(o);
    };
    const Case cases[] = {
        {"by row, to portrait", true, landscape, {portrait}, row.portrait},
        {"by row, to landscape", true, portrait, {landscape}, row.landscape},
        {"by row, there and back", true, landscape, {portrait, landscape}, row.landscape},
        // Margins 245 | 247 and 152 | 84 of 1024 x 768 kept in proportion in 768 x 1024:
        // 117.52 and 316.88 rounded.
        {"by frame only, to portrait", false, landscape, {portrait}, Rect(118, 317, 532, 532)},
    };
    // In the frame-only case 236 points (768 - 532) are free across in portrait, against 492 in
    // landscape: the left margin becomes 245 x 236 / 492 = 117.52, rounded to 118. Down the screen
    // it is the reverse: 152 x 492 / 236 = 316.88, rounded to 317. The size stays 532 x 532.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        auto root = std::make_shared<Screen>("R", log);
        auto sheet = std::make_shared<Screen>("S", log);
        window->setRootViewController(root);
        ASSERT_TRUE(turnTo(c.opened));
        sheet->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
        root->presentModal(sheet, false);
        ASSERT_NE(sheet->modalSheetView(), nullptr);
        // Both ways give the same frame to begin with, but only `placeModalSheet` hands over the
        // row for later turns. After a turn to portrait the sheet stands at y = 266 by the row and
        // at y = 317 by its margins.
        if (c.placed)
            sheet->placeModalSheet(row, c.opened);
        else
            sheet->modalSheetView()->setFrame(row.frameFor(c.opened));
        EXPECT_EQ(sheet->modalSheetView()->frame(), row.frameFor(c.opened));
        for (auto o : c.turns) ASSERT_TRUE(turnTo(o));
        const Rect f = sheet->modalSheetView()->frame();
        EXPECT_EQ(f, c.expected);
        EXPECT_EQ(f.x(), std::round(f.x()));
        EXPECT_EQ(f.y(), std::round(f.y()));
        root->dismissModal(false);
        EXPECT_EQ(sheet->modalSheetView(), nullptr);
        // Puts the screen back in landscape, so that a case does not depend on where the one
        // before it ended.
        ASSERT_TRUE(turnTo(landscape));
    }
}

struct PopoverLog : PopoverDelegate {
    // Counts dismissals only; the case compares the total after each way of closing.
    void popoverDidDismiss(Popover&) override { ++dismissed; }
    int dismissed = 0;
};

TEST_F(ControllerTest, PopoverShowsFromARectAndDismissesOnAnOutsideTap) {
    std::vector<std::string> log;
    auto content = std::make_shared<Screen>("P", log);
    auto pop = std::make_shared<Popover>(content);
    auto delegate = std::make_shared<PopoverLog>();
    pop->setDelegate(delegate);
    pop->setPopoverContentSize({250, 400});
    // Covers y from 100 to 140 in the window.
    auto anchor = View::make(Rect(100, 100, 50, 40));
    window->addSubview(anchor);
    // The rectangle is in the anchor's own coordinates, hence `bounds()` and not its frame.
    pop->presentFromRect(anchor->bounds(), anchor, ArrowUp, true);
    EXPECT_TRUE(pop->isPopoverVisible());
    EXPECT_EQ(pop->arrowDirection(), ArrowUp);
    Rect panel = pop->panelView()->frameInWindow();
    EXPECT_EQ(panel.size, (Size{250, 400}));
    // An arrow pointing up means that the panel hangs below the anchor, whose lower edge is at 100
    // + 40 = 140.
    EXPECT_GT(panel.y(), 140);
    // A tap inside the content keeps it; outside dismisses it and tells the delegate.
    testing::tapAt(panel.center());
    EXPECT_TRUE(pop->isPopoverVisible());
    // Far to the right of and below the panel, which is 250 wide and hangs near the left edge.
    testing::tapAt({900, 700});
    EXPECT_FALSE(pop->isPopoverVisible());
    EXPECT_EQ(delegate->dismissed, 1);
    // Dismissing by code tells nobody.
    pop->presentFromRect(anchor->bounds(), anchor, ArrowAny, false);
    pop->dismiss(false);
    // Still 1, the count from the outside tap.
    EXPECT_EQ(delegate->dismissed, 1);
}

TEST_F(ControllerTest, ActionSheetFromARectRoutesChoicesAndOutsideTapsCancel) {
    auto anchor = View::make(Rect(500, 300, 40, 40));
    window->addSubview(anchor);
    auto sheet = ActionSheet::create("分享到", {}, "取消", "", {"微信", "新浪微博"});
    std::vector<int> clicks;
    sheet->onClicked([&](ActionSheet&, int i) { clicks.push_back(i); });
    // Here the cancel button comes last: the two choices have 0 and 1, cancel has 2. An alert puts
    // its cancel button at 0 instead.
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    sheet->showFromRect(anchor->bounds(), anchor, true);
    EXPECT_EQ(ActionSheet::visibleSheets().size(), 1u);
    EXPECT_TRUE(sheet->buttonAtIndex(2)->isHidden());  // beside a rect the cancel is a tap outside
    ASSERT_TRUE(testing::tap(testing::findByText("新浪微博")));
    EXPECT_EQ(clicks, std::vector<int>{1});
    EXPECT_FALSE(sheet->isVisible());
    // The same sheet is shown a second time after it was closed by a choice; its callback is still
    // in place.
    sheet->showFromRect(anchor->bounds(), anchor, true);
    testing::tapAt({10, 10});
    // A tap outside is reported as a click on the cancel button, index 2, and follows the 1 from
    // the first showing.
    EXPECT_EQ(clicks, (std::vector<int>{1, 2}));
    EXPECT_TRUE(ActionSheet::visibleSheets().empty());
}

TEST_F(ControllerTest, ToastGoesAwayAfterItsDuration) {
    auto toast = Toast::show("已复制", 0.05);
    EXPECT_EQ(Toast::visibleToasts().size(), 1u);
    // The toast hangs directly in the key window, so it needs no screen to be shown.
    EXPECT_EQ(toast->superview(), window);
    // The toast's time runs out only while the main loop is being pumped, so the case waits there
    // and does not sleep.
    EXPECT_TRUE(testing::pumpUntil([] { return Toast::visibleToasts().empty(); }));
}

}  // namespace
}  // namespace ui::test
