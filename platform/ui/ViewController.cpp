/*
 * Carries a screen through loading, appearing, rotating, being contained by a parent and being
 * shown modally. The first call to view() builds the view, and beginAppearance forces that build
 * before the screen is told it will appear. Appearance comes in pairs: beginAppearance records a
 * direction in appearance_, and endAppearance reads it to pick the closing hook, then both pass
 * the call down through forwardingTargets. Child links and modal links are strong downwards and
 * weak upwards, so neither forms an ownership cycle. Modal calls change those links at once but
 * finish their appearance calls in a closure, which runs after the transition or directly when
 * nothing is animated.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenChanges.h"
#include "platform/ui/TreeCheck.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {
constexpr double kModalDuration = 0.3;
constexpr Size kFormSheetSize{540, 620};
}  // namespace

ViewController::ViewController(std::string layoutName) : layoutName_(std::move(layoutName)) {}

ViewController::~ViewController() = default;

const ViewPtr& ViewController::view() {
    assertMainThread();
    // While loadView runs, loading_ makes a nested view() call return whatever is set so far,
    // possibly null, instead of entering loadView again. The flag is cleared before viewDidLoad,
    // which can call view() freely because view_ is set by then.
    if (!view_ && !loading_) {
        loading_ = true;
        loadView();
        loading_ = false;
        // Covers an override of loadView that sets nothing, so viewDidLoad still finds a view.
        if (!view_) {
            view_ = std::make_shared<View>(Rect(Point{}, screenSizeFor(interfaceOrientation())));
        }
        viewDidLoad();
        // bindPart finds no row for a part bound before the table was set. This pass gives such
        // parts their frames once viewDidLoad has done both.
        applyLayout();
    }
    return view_;
}

void ViewController::bindPart(std::string_view name, const ViewPtr& view) {
    if (!view) return;
    // A part without a row keeps its own frame but is still bound, so a row added later takes
    // effect at the next applyLayout.
    if (const LayoutRow* row = layout_.find(name))
        view->setFrame(row->frameFor(interfaceOrientation()));
    for (auto& [partName, bound] : parts_)
        if (partName == name) {
            // Overwriting in place keeps each name in the list once, which is why partView can
            // stop at the first match.
            bound = view;
            return;
        }
    parts_.emplace_back(std::string(name), view);
}

ViewPtr ViewController::partView(std::string_view name) const {
    for (const auto& [partName, bound] : parts_)
        if (partName == name) return bound.lock();
    return nullptr;
}

std::vector<std::pair<std::string, ViewPtr>> ViewController::boundParts() const {
    std::vector<std::pair<std::string, ViewPtr>> out;
    for (const auto& [partName, bound] : parts_)
        if (auto v = bound.lock()) out.emplace_back(partName, std::move(v));
    return out;
}

void ViewController::applyLayout(InterfaceOrientation o) {
    // A part's new frame may lay out a table or a scroll view, whose data source or delegate
    // may bind parts: the walk is over a copy.
    const auto parts = parts_;
    // A part bound during the walk is not visited, but bindPart has already framed it. One whose
    // view has gone fails the lock and is skipped.
    for (const auto& [partName, bound] : parts) {
        const LayoutRow* row = layout_.find(partName);
        auto v = bound.lock();
        if (row && v) v->setFrame(row->frameFor(o));
    }
}

void ViewController::observeNotification(
    std::string name, const void* object,
    std::function<void(ViewController&, const core::Notification&)> fn) {
    // The token lives in this controller, so the observation ends with it. The callback
    // holds the controller only by the weak reference it takes at delivery time.
    observers_.push_back(core::NotificationCenter::defaultCenter().addObserver(
        std::move(name), object, [this, fn = std::move(fn)](const core::Notification& n) {
            // Taken at delivery because in a constructor no shared_ptr owns the screen yet, and a
            // weak reference taken there would stay empty.
            std::weak_ptr<ViewController> weak = weak_from_this();
            if (core::RunLoop::isMainThread()) {
                if (auto self = weak.lock()) fn(*self, n);
                return;
            }
            // The callback and the notification are copied because the task outlives this call.
            // The screen is locked only inside the task, so this thread never holds a strong
            // reference that could end up destroying it here.
            core::RunLoop::main().post([weak, fn, n] {
                if (auto self = weak.lock()) fn(*self, n);
            });
        }));
}

void ViewController::setView(ViewPtr view) {
    // Runs no hooks and leaves the old view in its superview. After a null, the next view() loads
    // again and calls viewDidLoad once more.
    view_ = std::move(view);
}

void ViewController::loadView() {
    if (!view_) {
        view_ = std::make_shared<View>(Rect(Point{}, screenSizeFor(interfaceOrientation())));
        view_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    }
}

void ViewController::unloadViewIfHidden() {
    if (!view_ || view_->window()) return;
    viewWillUnload();
    view_.reset();
    viewDidUnload();
}

InterfaceOrientation ViewController::interfaceOrientation() const {
    return Application::shared().statusBarOrientation();
}

void ViewController::addChildViewController(Ptr child) {
    assertMainThread();
    if (!child || child.get() == this) return;
    // Adding a present child again changes nothing, not even its place in the list.
    if (child->parentViewController().get() == this) return;
    const auto former = child->parentViewController();
    if (former) child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    // The child's hooks (and a navigation container's appearance calls, when it left one) ran
    // outside code, which may have given it a parent again: it leaves that one with none run.
    if (child->parentViewController().get() == this) return;
    const auto stray = child->detachFromParent("addChildViewController");
    children_.push_back(child);
    child->parent_ = weak_from_this();
    treecheck::childrenChanged(*this, child.get(), "addChildViewController");
    // The earlier parents are checked only now, when the child is listed by its new parent and
    // names it. childLeft waits until after that because it may run outside code.
    for (const auto& left : {former, stray})
        if (left) treecheck::childrenChanged(*left, child.get(), "addChildViewController");
    if (stray) stray->childLeft(child);
    screenchanges::changed();
}

void ViewController::removeFromParentViewController() {
    assertMainThread();
    if (!parentViewController()) return;
    // The parent's list may hold the last strong reference, and detachFromParent erases it while
    // this object is still in use.
    auto keep = shared_from_this();
    const auto p = detachFromParent("removeFromParentViewController");
    if (!p) return;
    p->childLeft(keep);
    didMoveToParentViewController(nullptr);
    screenchanges::changed();
}

ViewController::Ptr ViewController::detachFromParent(const char* call) {
    auto p = parentViewController();
    if (!p) return nullptr;
    std::erase_if(p->children_, [this](const Ptr& c) { return c.get() == this; });
    parent_.reset();
    p->forgetChild(*this);
    treecheck::childrenChanged(*p, this, call);
    return p;
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // The climb starts at the parent, so a navigation container asking for its own gets an outer
    // one or null.
    for (auto p = parentViewController(); p; p = p->parentViewController())
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
    return nullptr;
}

bool ViewController::isViewVisible() const {
    return view_ && view_->window();
}

std::vector<ViewController::Ptr> ViewController::forwardingTargets() const {
    return children_;
}

void ViewController::beginAppearance(bool appearing, bool animated) {
    auto keep = shared_from_this();
    if (appearing) {
        view();
        appearance_ = Appearance::Appearing;
        viewWillAppear(animated);
    } else {
        appearance_ = Appearance::Disappearing;
        viewWillDisappear(animated);
    }
    // A child whose view is not loaded is passed over, not loaded for this. view_ is tested again
    // because the hook just run may have dropped it.
    for (auto& c : forwardingTargets())
        if (c->isViewLoaded() && view_ && c->view_->isDescendantOf(*view_))
            c->beginAppearance(appearing, animated);
}

void ViewController::endAppearance(bool animated) {
    auto keep = shared_from_this();
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(animated);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(animated);
    }
    // Children are chosen by their unfinished state, not by where their views are, so a child
    // moved out of this view in mid-transition still gets its closing hook.
    for (auto& c : forwardingTargets())
        if (c->appearance_ == Appearance::Appearing || c->appearance_ == Appearance::Disappearing)
            c->endAppearance(animated);
}

void ViewController::dispatchWillRotate(InterfaceOrientation to, double duration) {
    auto keep = shared_from_this();
    willRotateToInterfaceOrientation(to, duration);
    for (auto& c : forwardingTargets()) c->dispatchWillRotate(to, duration);
    if (presented_) presented_->dispatchWillRotate(to, duration);
}

void ViewController::dispatchWillAnimateRotation(InterfaceOrientation to, double duration) {
    auto keep = shared_from_this();
    // Uses the orientation passed in, and runs before the hook so that a screen can still adjust
    // frames the table has set.
    applyLayout(to);
    willAnimateRotationToInterfaceOrientation(to, duration);
    for (auto& c : forwardingTargets()) c->dispatchWillAnimateRotation(to, duration);
    if (presented_) {
        // The sheet's own handler first (it may move the sheet back from a keyboard shift),
        // then the sheet takes its place for the new orientation.
        presented_->dispatchWillAnimateRotation(to, duration);
        presented_->placeSheetAfterRotation(to);
    }
}

void ViewController::placeModalSheet(const LayoutRow& row, InterfaceOrientation o) {
    assertMainThread();
    // Called on the presented controller, once presentModal has made its sheet. An earlier call is
    // dropped and its row is not remembered.
    if (!sheetView_) return;
    sheetRow_ = row;
    sheetView_->setFrame(row.frameFor(o));
}

void ViewController::placeSheetAfterRotation(InterfaceOrientation to) {
    if (!sheetView_) return;
    if (sheetRow_) {
        sheetView_->setFrame(sheetRow_->frameFor(to));
        return;
    }
    // The cover's resizing spread the new margins in proportion; a fractional origin would
    // blur the sheet's border picture into lines, so the sheet stands on whole points.
    Rect f = sheetView_->frame();
    // An origin of (242.5, 74.25) becomes (243, 74), and the size is left alone.
    sheetView_->setFrame(Rect(std::round(f.x()), std::round(f.y()), f.width(), f.height()));
}

void ViewController::dispatchDidRotate(InterfaceOrientation from) {
    auto keep = shared_from_this();
    didRotateFromInterfaceOrientation(from);
    for (auto& c : forwardingTargets()) c->dispatchDidRotate(from);
    if (presented_) presented_->dispatchDidRotate(from);
}

void ViewController::presentModal(const Ptr& vc, bool animated, std::function<void()> completion) {
    assertMainThread();
    // One modal at a time: a second request is ignored and its completion is not run.
    if (!vc || presented_) return;
    auto window = Application::shared().keyWindow();
    auto self = shared_from_this();
    // The links are set before vc->view() below, so a viewDidLoad run by that call can already ask
    // for its presenter.
    presented_ = vc;
    vc->presenting_ = self;
    vc->beingPresented_ = true;
    Rect wb = window->bounds();
    const auto& content = vc->view();
    ViewPtr top;
    if (vc->modalStyle_ == ModalPresentationStyle::FormSheet ||
        vc->modalStyle_ == ModalPresentationStyle::PageSheet) {
        vc->coverView_ = std::make_shared<View>(wb);
        vc->coverView_->setBackgroundColor(Color(0, 0, 0, 0.4));
        vc->coverView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        Size s = vc->modalStyle_ == ModalPresentationStyle::FormSheet
                     ? kFormSheetSize
                     : Size{kScreenShortSide, wb.height()};
        // In a 1024 by 768 window a form sheet starts at ((1024 - 540) / 2, (768 - 620) / 2) =
        // (242, 74). A page sheet is as tall as the window, so its y is 0.
        vc->sheetView_ = std::make_shared<View>(
            Rect((wb.width() - s.width) / 2, (wb.height() - s.height) / 2, s.width, s.height));
        vc->sheetView_->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin |
                                            FlexibleTopMargin | FlexibleBottomMargin);
        vc->sheetView_->setClipsToBounds(true);
        vc->sheetView_->setCornerRadius(6);
        content->setFrame(vc->sheetView_->bounds());
        content->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        vc->sheetView_->addSubview(content);
        vc->coverView_->addSubview(vc->sheetView_);
        top = vc->coverView_;
    } else {
        content->setFrame(wb);
        content->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        top = content;
        // Only here is the presenter told it will disappear, since under a sheet it stays in sight
        // behind the dimmed cover.
        beginAppearance(false, animated);
    }
    vc->beginAppearance(true, animated);
    window->addSubview(top);
    bool fullScreen = vc->modalStyle_ == ModalPresentationStyle::FullScreen ||
                      vc->modalStyle_ == ModalPresentationStyle::CurrentContext;
    // Holds both controllers strongly, so they live until the transition stops even if everyone
    // else lets go.
    auto finish = [self, vc, fullScreen, animated, completion = std::move(completion)] {
        vc->beingPresented_ = false;
        vc->endAppearance(animated);
        if (fullScreen) self->endAppearance(animated);
        if (completion) completion();
    };
    if (animated) {
        Transition t;
        t.type = Transition::kMoveIn;
        t.subtype = Transition::kFromTop;
        t.duration = kModalDuration;
        t.key = "presentModal";
        // The flag is ignored: the closing hooks and the completion run however the transition
        // ended.
        t.didStop = [finish](bool) { finish(); };
        top->addTransition(std::move(t));
    } else {
        finish();
    }
}

void ViewController::dismissModal(bool animated, std::function<void()> completion) {
    assertMainThread();
    // If A presents B and B presents C, the first call on B dismisses C. Once that has finished,
    // another call on B finds nothing presented and dismisses B through A.
    Ptr presenter = presented_ ? shared_from_this() : presentingViewController();
    if (!presenter || !presenter->presented_) return;
    Ptr vc = presenter->presented_;
    // A repeated call during the animation does nothing, so the appearance calls stay paired.
    if (vc->beingDismissed_) return;
    vc->beingDismissed_ = true;
    // Judged by whether a cover was built, not by modalStyle_, which can be set to another value
    // while the controller is shown.
    bool fullScreen = !vc->coverView_;
    vc->beginAppearance(false, animated);
    if (fullScreen) presenter->beginAppearance(true, animated);
    ViewPtr top = vc->coverView_ ? vc->coverView_ : vc->view_;
    auto finish = [presenter, vc, top, fullScreen, animated, completion = std::move(completion)] {
        if (top) top->removeFromSuperview();
        // Takes the content out of the sheet about to be dropped, so the controller can be
        // presented again in any style.
        if (vc->sheetView_ && vc->view_) vc->view_->removeFromSuperview();
        vc->coverView_.reset();
        vc->sheetView_.reset();
        // Otherwise a later presentation would be placed by this one's row at its first rotation.
        vc->sheetRow_.reset();
        // The links and the flag are cleared before the hooks and the completion, so these may
        // present another controller at once without being stopped by the check in presentModal.
        presenter->presented_.reset();
        vc->presenting_.reset();
        vc->beingDismissed_ = false;
        vc->endAppearance(animated);
        if (fullScreen) presenter->endAppearance(animated);
        if (completion) completion();
    };
    // Without a view there is nothing to carry the transition, so the dismissal finishes at once.
    if (animated && top) {
        Transition t;
        t.type = Transition::kReveal;
        t.subtype = Transition::kFromBottom;
        t.duration = kModalDuration;
        t.key = "dismissModal";
        t.didStop = [finish](bool) { finish(); };
        top->addTransition(std::move(t));
    } else {
        finish();
    }
}

}  // namespace ui
