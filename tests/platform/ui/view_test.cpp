/*
 * Checks the view tree and what rests on it: which view a touch reaches, how points convert, how
 * subviews are ordered, and when transitions and animations end. The ordering tests build small
 * trees of tagged views, make one call that changes a list, and read the result back as a string
 * of tags. A text field whose end of editing moves its own panel, and a view that lists itself
 * again by hand, make that call a nested or a broken one. Transitions and animations finish from
 * the run loop, which their tests must pump first.
 */
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Testing.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TreeCheck.h"

namespace ui::test {
namespace {

using ViewTest = UiFixture;

// The tag is the view's name in the expected strings and fault messages below, so views within one
// tree need different tags.
ViewPtr makeTagged(int tag) {
    auto v = View::make(Rect(0, 0, 10, 10));
    v->setTag(tag);
    return v;
}

TEST_F(ViewTest, HitTestSkipsHiddenTransparentAndNonInteractiveViews) {
    struct Case {
        const char* name;
        std::function<void(View&)> change;
        bool reachesTop;
    };
    // The change is made to top, while the point asked for lies in its child: top covers 150..250
    // and the child 160..180, so 165 is in both. Where top drops out, its child has to drop out
    // with it and the view below answers.
    const Case cases[] = {
        {"plain", [](View&) {}, true},
        {"hidden", [](View& v) { v.setHidden(true); }, false},
        {"alpha below 0.01", [](View& v) { v.setAlpha(0.005); }, false},
        {"alpha 0.01 still counts", [](View& v) { v.setAlpha(0.01); }, true},
        {"interaction off", [](View& v) { v.setUserInteractionEnabled(false); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty tree. The key window is fetched again after the reset, as
        // the fixture's window need not be the current one any more.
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
    // The point lies in both buttons, a at 0..100 and b at 50..150, so the order of the subviews
    // alone decides.
    testing::tapAt({75, 75});
    EXPECT_EQ(bTaps, 1);
    EXPECT_EQ(aTaps, 0);
    window->bringSubviewToFront(a);
    testing::tapAt({75, 75});
    EXPECT_EQ(aTaps, 1);
    // tap(view) refuses a view covered at its centre.
    window->bringSubviewToFront(b);
    // The centre of a moves to 100,100, which b covers and which b now wins, being in front. A tap
    // sent there anyway would reach b, so the helper has to return false.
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
    // A double tap on the bare panel fires both recognisers once each, the single one first; the
    // single one must not fire again for the second tap.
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
    // Each step outwards adds the origin of a frame: 5 + 20 + 100 = 125 across and 5 + 30 + 50 =
    // 85 down. The null target stands for the window.
    EXPECT_EQ(inner->convertPointTo({5, 5}, nullptr), (Point{125, 85}));
    EXPECT_EQ(inner->frameInWindow(), Rect(120, 80, 100, 100));
    // The origin of a view's bounds is subtracted on the way out, so the same point moves up from
    // 85 to 75. Converting back has to add it again.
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
    // The view a1 lies deeper than b but under the first subview, so depth first finds it; a
    // search level by level would give b.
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
    // The width shrinks by 256 and the height grows by 256. The flexible left margin takes the
    // whole loss, 924 - 256 = 668, so that view keeps its width of 100 and still ends at the
    // parent's right edge.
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
    // Swaps the two ends and leaves the middle alone: c a b becomes b a c.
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
    // p already holds a, so the call above has to be refused. Carried out, it would make each the
    // superview of the other, and a walk up the superviews would have no end.
    EXPECT_EQ(p->superview(), nullptr);
}

// The tags of `parent`'s subviews in order, each checked to name `parent` as its superview
// ("!" marks one that names another) and to be listed once ("twice" marks a repeat).
std::string orderUnder(const View& parent) {
    std::string order;
    std::vector<const View*> seen;
    for (const auto& v : parent.subviews()) {
        if (!order.empty()) order += ' ';
        order += std::to_string(v->tag());
        // Compared by address, as tags alone could repeat. A view tagged 2 that names another
        // superview reads "2!", so any fault makes the string differ from the plain list of tags a
        // test expects.
        if (v->superview().get() != &parent) order += '!';
        if (std::find(seen.begin(), seen.end(), v.get()) != seen.end()) order += " twice";
        seen.push_back(v.get());
    }
    return order;
}

// Every call that changes a list of subviews, handed an element of that very list (or of
// another view's list), as a caller walking `subviews()` hands it: each view stays listed once,
// under the view it names as its superview, in the order the call promises.
TEST_F(ViewTest, ReorderingsHandedAnElementOfTheirOwnListKeepTheTreeWhole) {
    struct Case {
        const char* call;
        std::function<void(View& p, View& q)> change;
        const char* p;  // the tags under p afterwards (before: 1 2 3 4 5)
        const char* q;  // the tags under q afterwards (before: 11 12 13)
    };
    // The index given to insertSubview counts in the list as it stood before the view left its
    // place: moving 1 to index 3 puts it before 4, giving 2 3 1 4 5. Calls that change nothing in
    // the order are included, since taking a view out and putting it back can go wrong there too.
    const Case cases[] = {
        {"bringSubviewToFront, first",
         [](View& p, View&) { p.bringSubviewToFront(p.subviews()[0]); }, "2 3 4 5 1", "11 12 13"},
        {"bringSubviewToFront, middle",
         [](View& p, View&) { p.bringSubviewToFront(p.subviews()[2]); }, "1 2 4 5 3", "11 12 13"},
        {"bringSubviewToFront, already last",
         [](View& p, View&) { p.bringSubviewToFront(p.subviews()[4]); }, "1 2 3 4 5", "11 12 13"},
        {"bringSubviewToFront, found by a walk over the list",
         [](View& p, View&) {
             for (const auto& v : p.subviews())
                 if (v->tag() == 2) {
                     // The walk must stop right after this call. It changes the list being walked,
                     // so going on could use an iterator that is no longer valid.
                     p.bringSubviewToFront(v);
                     return;
                 }
         },
         "1 3 4 5 2", "11 12 13"},
        {"sendSubviewToBack, last", [](View& p, View&) { p.sendSubviewToBack(p.subviews()[4]); },
         "5 1 2 3 4", "11 12 13"},
        {"sendSubviewToBack, middle", [](View& p, View&) { p.sendSubviewToBack(p.subviews()[2]); },
         "3 1 2 4 5", "11 12 13"},
        {"sendSubviewToBack, already first",
         [](View& p, View&) { p.sendSubviewToBack(p.subviews()[0]); }, "1 2 3 4 5", "11 12 13"},
        {"addSubview of one already there", [](View& p, View&) { p.addSubview(p.subviews()[1]); },
         "1 3 4 5 2", "11 12 13"},
        {"addSubview of the last one", [](View& p, View&) { p.addSubview(p.subviews()[4]); },
         "1 2 3 4 5", "11 12 13"},
        {"insertSubview further up", [](View& p, View&) { p.insertSubview(p.subviews()[0], 3); },
         "2 3 1 4 5", "11 12 13"},
        {"insertSubview further down", [](View& p, View&) { p.insertSubview(p.subviews()[3], 0); },
         "4 1 2 3 5", "11 12 13"},
        {"insertSubviewAbove a sibling",
         [](View& p, View&) { p.insertSubviewAbove(p.subviews()[0], p.subviews()[3]); },
         "2 3 4 1 5", "11 12 13"},
        {"insertSubviewBelow a sibling",
         [](View& p, View&) { p.insertSubviewBelow(p.subviews()[4], p.subviews()[1]); },
         "1 5 2 3 4", "11 12 13"},
        {"exchangeSubviewAtIndex", [](View& p, View&) { p.exchangeSubviewAtIndex(0, 4); },
         "5 2 3 4 1", "11 12 13"},
        {"addSubview of another view's subview",
         [](View& p, View& q) { p.addSubview(q.subviews()[1]); }, "1 2 3 4 5 12", "11 13"},
        {"insertSubview of another view's last subview",
         [](View& p, View& q) { p.insertSubview(q.subviews()[2], 2); }, "1 2 13 3 4 5", "11 12"},
        {"removeFromSuperview of a listed subview",
         [](View& p, View&) { p.subviews()[2]->removeFromSuperview(); }, "1 2 4 5", "11 12 13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        auto p = View::make(Rect(0, 0, 100, 100));
        auto q = View::make(Rect(0, 0, 100, 100));
        for (int tag : {1, 2, 3, 4, 5}) p->addSubview(makeTagged(tag));
        for (int tag : {11, 12, 13}) q->addSubview(makeTagged(tag));
        c.change(*p, *q);
        EXPECT_EQ(orderUnder(*p), c.p);
        EXPECT_EQ(orderUnder(*q), c.q);
    }
}

// Each of `views` listed by exactly the superview it names, once, and by no other among
// `views`: "" when so, else what is wrong, by tag.
std::string viewTreeFaults(std::vector<ViewPtr> views) {
    // Callers may pass a view more than once, and an owner visited twice would count its listings
    // twice. The list is taken by value, so sorting and dropping repeats leaves the caller's own
    // alone.
    std::sort(views.begin(), views.end());
    views.erase(std::unique(views.begin(), views.end()), views.end());
    std::string faults;
    for (const auto& v : views) {
        size_t listings = 0, byNamed = 0;
        for (const auto& owner : views)
            for (const auto& s : owner->subviews())
                if (s == v) {
                    ++listings;
                    if (owner == v->superview()) ++byNamed;
                }
        // A view with a superview needs one listing, by that superview; a view without one needs
        // none. The superviews must be among the views passed, or a sound view would show up with
        // 0 listings.
        const bool whole = v->superview() ? listings == 1 && byNamed == 1 : listings == 0;
        if (!whole)
            faults += std::to_string(v->tag()) + " listed " + std::to_string(listings) +
                      " times, by its superview " + std::to_string(byNamed) + "; ";
    }
    return faults;
}

// Runs `move` once, when the field's editing ends.
struct EndOfEditing : TextFieldDelegate {
    void textFieldDidEndEditing(TextField&) override {
        // The move is taken out of the member before it runs, so a second end of editing set off
        // by the move itself does nothing. The emptied member also lets the test see that the
        // editing did end.
        if (auto m = std::exchange(move, nullptr)) m();
    }
    std::function<void()> move;
};

// A text field's end of editing that moves its own panel while a call takes that panel off its
// superview: the panel ends listed by exactly the superview it names, where the call puts it.
TEST_F(ViewTest, MovesWhoseEndOfEditingMovesThePanelKeepTheTreeWhole) {
    struct Case {
        const char* name;
        std::function<void(View& q, const ViewPtr& panel)> call;
        std::function<void(View& p, View& q, View& r, const ViewPtr& panel)> delegateMove;
        const char* p;  // the tags under p afterwards (before: 1 2 3; 2 is the panel)
        const char* q;  // (before: 11 12)
        const char* r;  // (before: 21)
        int named;      // the tag of the superview the panel names afterwards (0: none)
    };
    const auto off = [](View&, const ViewPtr& panel) { panel->removeFromSuperview(); };
    const auto toR = [](View&, View&, View& r, const ViewPtr& panel) { r.addSubview(panel); };
    // The outer call has the last word in each case. When it is removeFromSuperview, the panel
    // ends up with no superview even if the delegate has just put it under r; when it adds or
    // inserts, the panel ends up in q at the place asked for. With insertSubview at 0 and a
    // delegate that adds the panel to q itself, q must read 2 11 12, with no second 2 at the end.
    const Case cases[] = {
        {"removeFromSuperview, the panel moved elsewhere", off, toR, "1 3", "11 12", "21", 0},
        {"removeFromSuperview, the panel taken off", off,
         [](View&, View&, View&, const ViewPtr& panel) { panel->removeFromSuperview(); }, "1 3",
         "11 12", "21", 0},
        {"removeFromSuperview, the panel brought to the front", off,
         [](View& p, View&, View&, const ViewPtr& panel) { p.bringSubviewToFront(panel); }, "1 3",
         "11 12", "21", 0},
        {"addSubview, the panel moved elsewhere",
         [](View& q, const ViewPtr& panel) { q.addSubview(panel); }, toR, "1 3", "11 12 2", "21",
         200},
        {"insertSubview, the panel moved elsewhere",
         [](View& q, const ViewPtr& panel) { q.insertSubview(panel, 1); }, toR, "1 3", "11 2 12",
         "21", 200},
        {"insertSubview, the panel moved into the same view",
         [](View& q, const ViewPtr& panel) { q.insertSubview(panel, 0); },
         [](View&, View& q, View&, const ViewPtr& panel) { q.addSubview(panel); }, "1 3", "2 11 12",
         "21", 200},
        {"insertSubviewAbove, the panel moved elsewhere",
         [](View& q, const ViewPtr& panel) { q.insertSubviewAbove(panel, q.subviews()[0]); }, toR,
         "1 3", "11 2 12", "21", 200},
        {"insertSubviewBelow, the panel taken off",
         [](View& q, const ViewPtr& panel) { q.insertSubviewBelow(panel, q.subviews()[0]); },
         [](View&, View&, View&, const ViewPtr& panel) { panel->removeFromSuperview(); }, "1 3",
         "2 11 12", "21", 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Application::shared().reset();
        auto w = Application::shared().keyWindow();
        auto p = makeTagged(100), q = makeTagged(200), r = makeTagged(300);
        auto panel = makeTagged(2);
        auto field = std::make_shared<TextField>(Rect(0, 0, 10, 10));
        field->setTag(20);
        panel->addSubview(field);
        for (const auto& v : {makeTagged(1), panel, makeTagged(3)}) p->addSubview(v);
        for (int tag : {11, 12}) q->addSubview(makeTagged(tag));
        r->addSubview(makeTagged(21));
        for (const auto& v : {p, q, r}) w->addSubview(v);
        auto delegate = std::make_shared<EndOfEditing>();
        // The views are captured by value, so the stored function keeps them alive itself. The
        // case is captured by reference, which holds because the function runs within this turn of
        // the loop.
        delegate->move = [&, p, q, r, panel] { c.delegateMove(*p, *q, *r, panel); };
        field->setDelegate(delegate);
        // Focus is given once the tree is complete, so that building it cannot use up the single
        // move. The editing then ends when the call below takes the panel off p.
        ASSERT_TRUE(field->becomeFirstResponder());

        c.call(*q, panel);
        EXPECT_FALSE(delegate->move) << "the editing did not end";
        EXPECT_EQ(orderUnder(*p), c.p);
        EXPECT_EQ(orderUnder(*q), c.q);
        EXPECT_EQ(orderUnder(*r), c.r);
        EXPECT_EQ(panel->superview() ? panel->superview()->tag() : 0, c.named);
        std::vector<ViewPtr> all = {w, p, q, r, panel, field};
        // The plain subviews are checked as well, since a faulty move could disturb the
        // neighbours. The panel may come in twice this way, which the check allows for.
        for (const auto& owner : {p, q, r})
            for (const auto& v : owner->subviews()) all.push_back(v);
        EXPECT_EQ(viewTreeFaults(all), "");
    }
}

// Lists itself under its former superview again, by hand, once it has left it: a move that
// leaves a view listed by its old superview, as a fault in the toolkit would.
class RelistedView : public View {
  public:
    using View::View;
    void didMoveToSuperview() override {
        // With a superview set, the view has just arrived somewhere and there is nothing to do.
        // With none, it has just left, which is the moment between the old superview and the new
        // one that this class needs.
        if (superview()) return;
        // The pointer is cleared as it is read, so the view relists itself once. If the former
        // superview is gone, the lock gives null and nothing happens.
        if (auto former = std::exchange(relistUnder, {}).lock())
            former->listSubviewForTesting(shared_from_this());
    }
    // Weak, since the superview already holds this view in its list and a strong pointer back
    // would keep both alive.
    std::weak_ptr<View> relistUnder;
};

// The checking builds end the program at the move that left a view listed by its former
// superview while it names another, naming that call.
TEST_F(ViewTest, TreeCheckNamesTheMoveThatLeftAViewListedByItsFormerSuperview) {
    if (!treecheck::enabled())
        GTEST_SKIP() << "this build does not check the view tree (the sanitizer flavours do)";
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the dying copy is a fresh run
    struct Case {
        const char* call;
        std::function<void(View& q, const ViewPtr& v)> move;
    };
    const Case cases[] = {
        {"addSubview", [](View& q, const ViewPtr& v) { q.addSubview(v); }},
        {"insertSubview", [](View& q, const ViewPtr& v) { q.insertSubview(v, 0); }},
        {"insertSubviewAbove",
         [](View& q, const ViewPtr& v) { q.insertSubviewAbove(v, q.subviews()[0]); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        auto p = makeTagged(100), q = makeTagged(200);
        auto v = View::make<RelistedView>(Rect(0, 0, 10, 10));
        v->setTag(2);
        p->addSubview(v);
        // Gives q a first subview, which the insertSubviewAbove case needs as its sibling.
        q->addSubview(makeTagged(11));
        v->relistUnder = p;
        // The call runs in a child process, so its death leaves this one free to go on with the
        // next case. On its way from p to q the view puts itself back under p, and the check must
        // then name the call, the view (tag 2) and the old superview (tag 100). The brackets are
        // escaped because the expected message is a regular expression.
        EXPECT_DEATH(c.move(*q, v), std::string("view tree broken by ") + c.call +
                                        ": View \\(tag 2\\) is listed as a subview of View "
                                        "\\(tag 100\\) but names another");
    }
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
    // Same key as the line above, so this one takes over. The first is told false at once, without
    // the run loop, and the second is told true once it has run its time.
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
    // The new values can be read straight after the call; just the completion waits for the run
    // loop, which is why done is still false below.
    EXPECT_EQ(v->alpha(), 0.5);
    EXPECT_EQ(v->frame(), Rect(5, 5, 20, 20));
    // One record for each property changed in the block, in the order of the changes: alpha first,
    // then the frame.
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
