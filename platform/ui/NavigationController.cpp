/*
 * Shows the top screen of a stack below a navigation bar and moves between screens with matching
 * appearance calls. A push, pop or replacement changes stack_, then calls link to renew the parent
 * links and child list, then transition to swap the views, which ends in layoutContent. Screens
 * that join from another container first leave it through leaveOtherParents, and the records of
 * that are used for checks and late notices. Before the view is loaded only the stack and links
 * change; loadView then shows whatever is on top.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/TreeCheck.h"

namespace ui {

namespace {
constexpr double kPushDuration = 0.35;
}

// --- bar

void NavigationBar::setBackgroundImage(ImagePtr image) {
    background_ = std::move(image);
    changed();
}

void NavigationBar::setTintColor(const std::optional<Color>& c) {
    tint_ = c;
    changed();
}

void NavigationBar::showItem(const NavigationItem& item, bool hasBack) {
    // Removes a view only if it still sits in this bar; one that has since been placed elsewhere
    // stays there.
    for (auto* v : {&titleView_, &leftView_, &rightView_})
        if (*v && (*v)->superview().get() == this) (*v)->removeFromSuperview();
    if (titleLabel_) titleLabel_->removeFromSuperview();
    title_ = item.title;
    titleView_ = item.titleView;
    leftView_ = item.leftBarButtonView;
    rightView_ = item.rightBarButtonView;
    // An item's own left view takes the place of the back button.
    showsBack_ = hasBack && !item.hidesBackButton && !leftView_;
    // Positions are worked out from the current size, so the bar's frame has to be set before this
    // call, as layoutContent does.
    Rect b = bounds();
    auto centreY = [&](const ViewPtr& v) { return (b.height() - v->frame().height()) / 2; };
    // A title view wins over the title text. The label takes the middle half of the bar: on a
    // width of 320 it starts at 80 and is 160 wide.
    if (!titleView_ && !title_.empty()) {
        auto l = std::make_shared<Label>(Rect(b.width() / 4, 0, b.width() / 2, b.height()));
        l->setText(title_);
        l->setFont(Font::boldSystemFont(20));
        l->setTextColor(Color::white());
        l->setBackgroundColor(Color::clear());
        l->setTextAlignment(TextAlignment::Center);
        titleLabel_ = l;
        addSubview(l);
    }
    if (titleView_) {
        Rect f = titleView_->frame();
        titleView_->setFrame(
            Rect((b.width() - f.width()) / 2, centreY(titleView_), f.width(), f.height()));
        addSubview(titleView_);
    }
    if (leftView_) {
        Rect f = leftView_->frame();
        leftView_->setFrame(Rect(5, centreY(leftView_), f.width(), f.height()));
        addSubview(leftView_);
    }
    if (rightView_) {
        Rect f = rightView_->frame();
        // Keeps the view's size and a margin of 5: a view 40 wide on a bar of 320 starts at 275.
        rightView_->setFrame(
            Rect(b.width() - 5 - f.width(), centreY(rightView_), f.width(), f.height()));
        addSubview(rightView_);
    }
    changed();
}

// --- container

NavigationController::NavigationController(const ViewController::Ptr& root) {
    // No parent link can be set yet, because no shared pointer owns the object during
    // construction. link makes up for it in loadView or at the next stack change.
    if (root) stack_.push_back(root);
}

std::shared_ptr<NavigationController> NavigationController::create(
    const ViewController::Ptr& root) {
    auto nav = std::make_shared<NavigationController>();
    // Goes through setViewControllers, so the root has its parent link as soon as this returns.
    if (root) nav->setViewControllers({root});
    return nav;
}

// Keeps the controllers' parent links and the child list in step with the stack. The child list
// is the stack, then the screens added with addChildViewController, which stay across pushes and
// pops; a screen that left the list names this container no more.
void NavigationController::link(const char* call) {
    auto self = weak_from_this();
    // Without an owning shared pointer there is nothing to point the screens' parent links to.
    if (self.expired()) return;
    const auto before = std::move(children_);
    children_ = stack_;
    // A former child outside the stack is kept only if it still names this container as its
    // parent. Callers must therefore clear parent_ of removed screens before link, or those would
    // be kept as separately added children.
    for (const auto& c : before)
        if (c->parent_.lock().get() == this &&
            std::find(stack_.begin(), stack_.end(), c) == stack_.end())
            children_.push_back(c);
    for (auto& vc : stack_) vc->parent_ = self;
    // The checks wait until the list and the parent links are both complete; then each screen that
    // dropped out is checked on its own.
    treecheck::childrenChanged(*this, nullptr, call);
    for (const auto& c : before)
        if (std::find(children_.begin(), children_.end(), c) == children_.end())
            treecheck::childrenChanged(*this, c.get(), call);
}

std::vector<NavigationController::Departure> NavigationController::leaveOtherParents(
    const std::vector<ViewController::Ptr>& joining, const char* call) {
    std::vector<Departure> left;
    for (const auto& vc : joining)
        if (auto p = vc->parentViewController(); p && p.get() != this) {
            // Recorded before the removal, which clears the link to the parent. The record also
            // keeps the former parent alive until the later checks and notices.
            left.push_back({p, vc, false});
            vc->removeFromParentViewController();
        }
    // Those removals ran outside code (the screens' hooks, a navigation container's appearance
    // calls), which may have given a screen a parent again: it leaves that one with none run.
    for (const auto& vc : joining)
        if (auto p = vc->parentViewController(); p && p.get() != this) {
            // Marked as quiet, since this parent has not been told; tellQuietDepartures does that
            // at the end of the stack change.
            left.push_back({p, vc, true});
            vc->detachFromParent(call);
        }
    return left;
}

// Called after link, so the former parents are checked once the screens have settled in their new
// place.
void NavigationController::checkDepartures(const std::vector<Departure>& left, const char* call) {
    for (const auto& d : left) treecheck::childrenChanged(*d.parent, d.screen.get(), call);
}

// Comes last in a stack change, because childLeft may start a transition in the former parent and
// run outside code.
void NavigationController::tellQuietDepartures(const std::vector<Departure>& left) {
    for (const auto& d : left)
        if (d.quietly) d.parent->childLeft(d.screen);
}

// Touches the stack only; links, views and the bar are brought in line by childLeft.
void NavigationController::forgetChild(const ViewController& child) {
    std::erase_if(stack_, [&](const ViewController::Ptr& vc) { return vc.get() == &child; });
}

// Expects the child to be out of stack_ already, or it could be shown again as the top. When a
// covered screen left, a new layout is enough, since the back button depends on the stack's size.
void NavigationController::childLeft(const ViewController::Ptr& child) {
    link("the navigation stack's change");
    // A screen that left while its view was the one shown: the screen below it shows, at once.
    if (isViewLoaded() && child->isViewLoaded() && child->view()->superview() == container_)
        transition(child, topViewController(), false, false);
    else
        layoutContent();
}

ViewController::Ptr NavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

ViewController::Ptr NavigationController::visibleViewController() const {
    auto top = topViewController();
    if (!top) return nullptr;
    // Follows the chain of presented screens to its end: if the top presents A and A presents B,
    // the result is B.
    auto p = top;
    while (p->presentedViewController()) p = p->presentedViewController();
    return p;
}

std::vector<ViewController::Ptr> NavigationController::forwardingTargets() const {
    auto top = topViewController();
    // Covered screens and those added with addChildViewController are left out.
    return top ? std::vector<ViewController::Ptr>{top} : std::vector<ViewController::Ptr>{};
}

bool NavigationController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) {
    auto top = topViewController();
    return top ? top->shouldAutorotateToInterfaceOrientation(o)
               : ViewController::shouldAutorotateToInterfaceOrientation(o);
}

void NavigationController::loadView() {
    link("NavigationController::loadView");
    Size s = screenSizeFor(interfaceOrientation());
    auto v = std::make_shared<View>(Rect(Point{}, s));
    v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    v->setBackgroundColor(Color::black());
    bar_ = std::make_shared<NavigationBar>(Rect(0, kStatusBarHeight, s.width, kBarHeight));
    bar_->setAutoresizingMask(FlexibleWidth);
    bar_->setBackgroundColor(Color(0.3, 0.45, 0.65, 1));
    container_ = std::make_shared<View>(Rect(0, 0, s.width, s.height));
    container_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // Added before the bar, so the bar lies above the content.
    v->addSubview(container_);
    v->addSubview(bar_);
    // The controller owns the view and the view owns the handler, so a strong pointer here would
    // keep all of them alive for good.
    std::weak_ptr<ViewController> weak = weak_from_this();
    v->setLayoutHandler([weak](View&) {
        if (auto self = std::static_pointer_cast<NavigationController>(weak.lock()))
            self->layoutContent();
    });
    // Has to come before layoutContent, which returns early while no view is loaded.
    setView(v);
    if (auto top = topViewController()) container_->addSubview(top->view());
    layoutContent();
}

void NavigationController::layoutContent() {
    if (!isViewLoaded() || !container_) return;
    Rect b = view()->bounds();
    double top = Application::shared().isStatusBarHidden() ? 0 : kStatusBarHeight;
    bar_->setHidden(barHidden_);
    bar_->setFrame(Rect(0, top, b.width(), kBarHeight));
    // With the bar hidden the content fills the whole view, the status bar's strip included.
    // Otherwise it starts below the bar, and the maximum keeps the height from going negative in a
    // very low view.
    container_->setFrame(barHidden_ ? b
                                    : Rect(0, top + kBarHeight, b.width(),
                                           std::max(0.0, b.height() - top - kBarHeight)));
    // Does not force the top screen's view to load; the places that show a screen do that.
    if (auto t = topViewController(); t && t->isViewLoaded()) {
        t->view()->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        t->view()->setFrame(container_->bounds());
        // The second argument allows a back button only when there is a screen to go back to.
        bar_->showItem(t->navigationItem(), stack_.size() > 1);
    }
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    barHidden_ = hidden;
    layoutContent();
}

void NavigationController::viewWillAppear(bool) {
    // Picks up a status bar that was shown or hidden since the last layout.
    layoutContent();
}
void NavigationController::viewDidAppear(bool) {}
void NavigationController::viewWillDisappear(bool) {}
void NavigationController::viewDidDisappear(bool) {}

void NavigationController::transition(const ViewController::Ptr& from,
                                      const ViewController::Ptr& to, bool animated, bool pushing) {
    if (!isViewLoaded()) return;
    // Appearance calls are sent only while the container is in a window; otherwise the views are
    // swapped silently.
    bool visible = view()->window() != nullptr;
    if (to) {
        // Loads the view first, so it exists when the appearance calls begin.
        to->view();
        if (visible) {
            if (from && from != to) from->beginAppearance(false, animated);
            to->beginAppearance(true, animated);
        }
        container_->addSubview(to->view());
    }
    // Checks the superview because outside code run by the appearance calls may have moved the
    // view elsewhere.
    if (from && from != to && from->isViewLoaded() && from->view()->superview() == container_)
        from->view()->removeFromSuperview();
    layoutContent();
    if (!visible) return;
    // Captures both screens strongly: a popped screen may have no other owner while the animation
    // runs.
    auto finish = [from, to, animated] {
        if (from && from != to) from->endAppearance(animated);
        if (to) to->endAppearance(animated);
    };
    if (animated) {
        Transition t;
        t.type = Transition::kPush;
        t.subtype = pushing ? Transition::kFromRight : Transition::kFromLeft;
        t.duration = kPushDuration;
        t.key = "navigation";
        // Ignores whether the animation ran to its end, so each begun appearance is also ended.
        t.didStop = [finish](bool) { finish(); };
        container_->addTransition(std::move(t));
    } else {
        finish();
    }
}

void NavigationController::setViewControllers(std::vector<ViewController::Ptr> vcs, bool animated) {
    assertMainThread();
    const auto left = leaveOtherParents(vcs, "setViewControllers");
    // Read after leaveOtherParents, whose outside code may have changed this stack.
    auto from = topViewController();
    // Screens missing from the new list lose their parent link now, so link does not keep them as
    // children.
    for (auto& old : stack_)
        if (std::find(vcs.begin(), vcs.end(), old) == vcs.end()) old->parent_.reset();
    stack_ = std::move(vcs);
    link("setViewControllers");
    checkDepartures(left, "setViewControllers");
    auto to = topViewController();
    // An animated replacement slides in like a push, even when the new stack is shorter.
    if (from != to) transition(from, to, animated, true);
    tellQuietDepartures(left);
}

void NavigationController::pushViewController(ViewController::Ptr vc, bool animated) {
    assertMainThread();
    // Null and screens already in the stack are ignored, so a screen appears in it at most once.
    if (!vc || std::find(stack_.begin(), stack_.end(), vc) != stack_.end()) return;
    const auto left = leaveOtherParents({vc}, "pushViewController");
    // Leaving its former parent ran outside code, which may have pushed it here already.
    if (std::find(stack_.begin(), stack_.end(), vc) != stack_.end()) {
        checkDepartures(left, "pushViewController");
    } else {
        auto from = topViewController();
        stack_.push_back(vc);
        link("pushViewController");
        checkDepartures(left, "pushViewController");
        transition(from, vc, animated, true);
    }
    tellQuietDepartures(left);
}

ViewController::Ptr NavigationController::popViewController(bool animated) {
    assertMainThread();
    // The last screen is never popped; the caller gets null.
    if (stack_.size() <= 1) return nullptr;
    auto from = stack_.back();
    stack_.pop_back();
    // Cleared before link for the same reason as in setViewControllers.
    from->parent_.reset();
    link("popViewController");
    transition(from, topViewController(), animated, false);
    return from;
}

std::vector<ViewController::Ptr> NavigationController::popToViewController(ViewController::Ptr vc,
                                                                           bool animated) {
    assertMainThread();
    auto it = std::find(stack_.begin(), stack_.end(), vc);
    // Nothing to pop when the screen is not in the stack or is already on top.
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    // Copied before the erase, from lower to upper: going back to B in A, B, C, D returns C, D.
    // Only D gets a transition, as C was covered.
    std::vector<ViewController::Ptr> popped(it + 1, stack_.end());
    auto from = stack_.back();
    stack_.erase(it + 1, stack_.end());
    for (auto& p : popped) p->parent_.reset();
    link("popToViewController");
    transition(from, topViewController(), animated, false);
    return popped;
}

std::vector<ViewController::Ptr> NavigationController::popToRootViewController(bool animated) {
    if (stack_.empty()) return {};
    // With only the root in the stack this returns an empty list, since the root is then already
    // on top.
    return popToViewController(stack_.front(), animated);
}

}  // namespace ui
