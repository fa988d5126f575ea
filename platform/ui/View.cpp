/*
 * Runs the view tree: geometry, the subview lists, coordinate conversion, hit-testing,
 * recognisers, first responder, layout and recorded animations. An animatable setter first records
 * itself for the enclosing animate call, then stores its value and bumps the display generation
 * the renderer watches. Inserts go through place and removals through detachFromSuperview, which
 * change list and superview pointer together, have the tree check look at them, and only then run
 * hooks and tell the screen's observers. Hooks, delegates and callbacks may change the tree while
 * they run, so walks go over copies and state is read again afterwards. The stack of open
 * animations and the count of pending timers are shared by the whole process.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/Numbers.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/ScreenChanges.h"
#include "platform/ui/TreeCheck.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// One animate call whose changes are still running; both times are in seconds, before any scaling.
struct AnimationScope {
    double duration;
    double delay;
};

// Innermost animation last. It is shared by all views, because a change made inside animate may
// touch any view.
std::vector<AnimationScope>& animationStack() {
    static std::vector<AnimationScope> stack;
    return stack;
}

// Goes up once for each started transition and each animate completion, and must come down exactly
// once for it, whether the timer fires, the transition is removed or its view is destroyed. A
// missed decrement would leave a test waiting for 0 forever.
int& pendingCount() {
    static int count = 0;
    return count;
}

// The share of its duration an animation or transition takes before it ends (its recorded
// duration stays): 1 unless the environment's SELFSERVICE_ANIMATION_SCALE (0 to 1) says
// otherwise; the tests run with 0.
double animationScale() {
    // Read once, at the first use; changing the environment later in the process has no effect.
    static const double scale = [] {
        const char* text = std::getenv("SELFSERVICE_ANIMATION_SCALE");
        const auto value = core::numbers::wholeDouble(text != nullptr ? text : "");
        return value && *value >= 0 && *value <= 1 ? *value : 1.0;
    }();
    return scale;
}

// Negative times count as 0, and adding 0.5 before the cut rounds to the nearest millisecond: at
// scale 1, 0.25 s becomes 250 ms and 0.0006 s becomes 1 ms.
std::chrono::milliseconds toMs(double seconds) {
    const double scaled = std::max(0.0, seconds) * animationScale();
    return std::chrono::milliseconds(static_cast<long long>(scaled * 1000 + 0.5));
}

// Splits `delta` among the flexible parts in proportion to their current sizes.
void flex(double delta, bool flexA, double& a, bool flexB, double& b, bool flexC, double c) {
    // The parts are the leading margin, the size and the trailing margin along one axis. The last
    // is taken by value: its share is not stored, since it follows from the other two. With delta
    // 30, a fixed, b 100 and c 50 flexible, b grows by 20 and the remaining 10 fall to the
    // trailing margin.
    int n = int(flexA) + int(flexB) + int(flexC);
    if (n == 0 || delta == 0) return;
    double sum = (flexA ? a : 0) + (flexB ? b : 0) + (flexC ? c : 0);
    // When the flexible parts add up to nothing there is no proportion to keep, so they share
    // equally; this also avoids a division by zero.
    auto share = [&](double part) { return sum > 0 ? delta * part / sum : delta / n; };
    double da = flexA ? share(a) : 0;
    double db = flexB ? share(b) : 0;
    a += da;
    b += db;
}

}  // namespace

// A transition whose time is still running. The view's active list owns it; the timer's callback
// holds it weakly, so a removed transition is not kept alive by its timer.
struct View::ActiveTransition {
    Transition transition;
    std::shared_ptr<core::Timer> timer;
};

// The position is kept as a centre and the bounds start at the origin: a frame at (10, 20) sized
// 100 x 50 gives centre (60, 45) and bounds (0, 0, 100, 50).
View::View(const Rect& frame) {
    bounds_ = Rect(0, 0, frame.width(), frame.height());
    center_ = frame.center();
}

// The transition timers capture this view as a plain pointer, so they must be stopped before it
// goes. Their didStop callbacks are not run here, but the pending count is still settled.
View::~View() {
    for (auto& a : active_) {
        if (a->timer) a->timer->invalidate();
        --pendingCount();
    }
    active_.clear();
}

Rect View::frame() const {
    return Rect(center_.x - bounds_.width() / 2, center_.y - bounds_.height() / 2, bounds_.width(),
                bounds_.height());
}

// The new bounds are stored before the subviews are resized, because resizeSubviews compares them
// with the old size. Only a size change touches the subviews and asks for layout; a move or a
// scrolled bounds origin just redraws, and equal geometry does nothing.
void View::applyGeometry(Point center, Rect bounds) {
    Size old = bounds_.size;
    bool moved = !(center == center_) || !(bounds.origin == bounds_.origin);
    center_ = center;
    bounds_ = bounds;
    if (!(old == bounds_.size)) {
        if (autoresizesSubviews_) resizeSubviews(old);
        setNeedsLayout();
        changed();
    } else if (moved) {
        changed();
    }
}

void View::setFrame(const Rect& frame) {
    assertMainThread();
    recordAnimated("frame");
    applyGeometry(frame.center(), Rect(bounds_.origin, frame.size));
}

void View::setBounds(const Rect& bounds) {
    assertMainThread();
    recordAnimated("bounds");
    applyGeometry(center_, bounds);
}

void View::setCenter(Point center) {
    recordAnimated("center");
    applyGeometry(center, bounds_);
}

void View::setTransform(const AffineTransform& t) {
    recordAnimated("transform");
    transform_ = t;
    changed();
}

void View::setContentMode(ContentMode mode) {
    contentMode_ = mode;
    changed();
}

Size View::sizeThatFits(Size) const {
    return bounds_.size;
}

void View::sizeToFit() {
    Size s = sizeThatFits(bounds_.size);
    Rect f = frame();
    setFrame(Rect(f.origin, s));
}

ViewPtr View::viewWithTag(int tag) {
    if (tag_ == tag) return shared_from_this();
    for (const auto& s : subviews_)
        if (auto v = s->viewWithTag(tag)) return v;
    return nullptr;
}

void View::setHidden(bool hidden) {
    // Setting the same value again stops here, so it records no animation and tells no observer.
    if (hidden_ == hidden) return;
    recordAnimated("hidden");
    hidden_ = hidden;
    if (hidden) {
        // A hidden view must not go on editing, so a first responder that is this view or lies
        // inside it is asked to resign. Its answer is not looked at.
        auto fr = Application::shared().firstResponder();
        if (fr && (fr.get() == this || fr->isDescendantOf(*this))) fr->resignFirstResponder();
    }
    changed();
    tellScreenIfShown();
}

void View::setAlpha(double alpha) {
    recordAnimated("alpha");
    alpha_ = std::clamp(alpha, 0.0, 1.0);
    changed();
}

void View::setBackgroundColor(const Color& color) {
    recordAnimated("backgroundColor");
    backgroundColor_ = color;
    changed();
}

void View::setClipsToBounds(bool on) {
    clipsToBounds_ = on;
    changed();
}

void View::setCornerRadius(double r) {
    cornerRadius_ = r;
    changed();
}

void View::setBorderWidth(double w) {
    borderWidth_ = w;
    changed();
}

void View::setBorderColor(const Color& c) {
    borderColor_ = c;
    changed();
}

// --- hierarchy

void View::setSuperview(const std::shared_ptr<View>& sv) {
    superview_ = sv;
}

// The position is passed as a function because removing the view from elsewhere may change this
// list first; a size read here could be out of date by then.
void View::addSubview(ViewPtr view) {
    place(std::move(view), "addSubview", [this] { return subviews_.size(); });
}

void View::insertSubview(ViewPtr view, size_t index) {
    place(std::move(view), "insertSubview", [index] { return index; });
}

// A sibling that is not in this list puts the view on top; in insertSubviewBelow it puts the view
// at the back.
void View::insertSubviewAbove(ViewPtr view, ViewPtr sibling) {
    place(std::move(view), "insertSubviewAbove", [this, sibling] {
        auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
        return it == subviews_.end() ? subviews_.size() : size_t(it - subviews_.begin()) + 1;
    });
}

void View::insertSubviewBelow(ViewPtr view, ViewPtr sibling) {
    place(std::move(view), "insertSubviewBelow", [this, sibling] {
        auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
        return it == subviews_.end() ? 0 : size_t(it - subviews_.begin());
    });
}

void View::place(ViewPtr view, const char* call, const std::function<size_t()>& index) {
    assertMainThread();
    // Inserting a view into itself or into its own descendant would close a loop of owners, and
    // the walks up the superviews would never end.
    if (!view || view.get() == this || isDescendantOf(*view)) return;
    // Needs this view to be held by a shared pointer, as make gives; otherwise shared_from_this
    // throws.
    auto self = shared_from_this();
    // Read before the removal below, which would already have cleared it.
    auto oldWindow = view->window();
    const auto former = view->superview();
    if (former && former != self) {
        // Taking the view off its former superview runs outside code (an edit inside it ends, and
        // the field's delegate may move the view: here, elsewhere, or above this view), so where
        // the view stands is read again afterwards.
        view->removeFromSuperview();
        // The outside code may have put this view inside the moved one, so the loop test is made a
        // second time.
        if (isDescendantOf(*view)) return;
    }
    if (view->superview() == self) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        if (it == subviews_.end()) {
            treecheck::subviewsChanged(*this, view.get(), call);
            return;
        }
        size_t from = size_t(it - subviews_.begin());
        // The index is counted with the view still listed, so it drops by one when the view stood
        // before it. In [A, B, C], moving A above B gives from 0 and to 2; after the erase to
        // becomes 1 and the list is [B, A, C].
        size_t to = index();
        subviews_.erase(it);
        if (to > from) --to;
        to = std::min(to, subviews_.size());
        subviews_.insert(subviews_.begin() + long(to), view);
        treecheck::subviewsChanged(*this, view.get(), call);
        changed();
        tellScreenIfShown();
        return;
    }
    // A superview named still was given by the removal's own hooks after it took the view off:
    // the view leaves that one too, with no outside code run, so that this view alone lists it.
    const auto stray = view->detachFromSuperview(call);
    // An index past the end means on top: index 9 in a list of two inserts at 2.
    subviews_.insert(subviews_.begin() + long(std::min(index(), subviews_.size())), view);
    view->setSuperview(self);
    treecheck::subviewsChanged(*this, view.get(), call);
    for (const auto& left : {former, stray})
        if (left && left != self) treecheck::subviewsChanged(*left, view.get(), call);
    if (stray) {
        stray->setNeedsLayout();
        stray->changed();
    }
    // The hooks start only now, when the list and the superview pointer already agree, so they see
    // the finished tree.
    didAddSubview(*view);
    view->didMoveToSuperview();
    const auto newWindow = view->window();
    if (newWindow != oldWindow) {
        // Tells a view before its subviews, and walks a copy of each list because a hook may add
        // or remove subviews. It is a std::function so that it can call itself.
        std::function<void(View&)> tell = [&](View& v) {
            v.didMoveToWindow();
            for (auto& s : std::vector<ViewPtr>(v.subviews_)) tell(*s);
        };
        tell(*view);
    }
    view->setNeedsLayout();
    setNeedsLayout();
    changed();
    if (oldWindow || newWindow || stray) screenchanges::changed();
}

// The caller must hold its own shared pointer to this view: the list entry erased here may be the
// last other owner, and the members are still used after it.
ViewPtr View::detachFromSuperview(const char* call) {
    auto sv = superview();
    if (!sv) return nullptr;
    auto it = std::find_if(sv->subviews_.begin(), sv->subviews_.end(),
                           [&](const ViewPtr& p) { return p.get() == this; });
    if (it != sv->subviews_.end()) sv->subviews_.erase(it);
    superview_.reset();
    treecheck::subviewsChanged(*sv, this, call);
    return sv;
}

void View::removeFromSuperview() {
    assertMainThread();
    if (!superview()) return;
    auto keep = weak_from_this().lock();  // this view may be owned only by its superview
    // Ending an edit inside and the superview's hook run outside code, which may move this view
    // (a field's delegate may put its own panel elsewhere): the view leaves whichever superview it
    // names once they have run.
    auto fr = Application::shared().firstResponder();
    // Resigning comes while the view is still in its tree, so the code that ends the edit can
    // still reach its superview and window.
    if (fr && (fr.get() == this || fr->isDescendantOf(*this))) fr->resignFirstResponder();
    if (auto sv = superview()) sv->willRemoveSubview(*this);
    // Taken before the detach, after which no window can be found by walking up.
    bool hadWindow = window() != nullptr;
    const auto sv = detachFromSuperview("removeFromSuperview");
    // The resignation or the hook has already taken the view off its superview, so nothing is left
    // to do here.
    if (!sv) return;
    didMoveToSuperview();
    if (hadWindow) {
        std::function<void(View&)> tell = [&](View& v) {
            v.didMoveToWindow();
            for (auto& s : std::vector<ViewPtr>(v.subviews_)) tell(*s);
        };
        tell(*this);
    }
    sv->setNeedsLayout();
    sv->changed();
    if (hadWindow) screenchanges::changed();
}

void View::removeAllSubviews() {
    // Each removal erases from the real list, which would break a loop running over it.
    auto copy = subviews_;
    for (auto& s : copy) s->removeFromSuperview();
}

void View::bringSubviewToFront(ViewPtr view) {
    assertMainThread();
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    subviews_.erase(it);
    subviews_.push_back(view);
    treecheck::subviewsChanged(*this, view.get(), "bringSubviewToFront");
    changed();
    tellScreenIfShown();
}

void View::sendSubviewToBack(ViewPtr view) {
    assertMainThread();
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), view);
    treecheck::subviewsChanged(*this, view.get(), "sendSubviewToBack");
    changed();
    tellScreenIfShown();
}

void View::exchangeSubviewAtIndex(size_t a, size_t b) {
    assertMainThread();
    if (a >= subviews_.size() || b >= subviews_.size()) return;
    std::swap(subviews_[a], subviews_[b]);
    // Two views changed places and none came or went, so no single moved view is named.
    treecheck::subviewsChanged(*this, nullptr, "exchangeSubviewAtIndex");
    changed();
    tellScreenIfShown();
}

// A view does not count as its own descendant; callers that want to include it compare the
// pointers as well.
bool View::isDescendantOf(const View& ancestor) const {
    for (auto v = superview(); v; v = v->superview())
        if (v.get() == &ancestor) return true;
    return false;
}

// Only the topmost ancestor, or the view itself when it has no superview, can be the answer. The
// holder keeps that ancestor alive while a plain pointer to it is in use.
std::shared_ptr<Window> View::window() const {
    const View* top = this;
    std::shared_ptr<View> holder;
    while (auto sv = top->superview()) {
        holder = sv;
        top = holder.get();
    }
    if (auto w = dynamic_cast<const Window*>(top))
        return std::const_pointer_cast<Window>(
            std::static_pointer_cast<const Window>(w->shared_from_this()));
    return nullptr;
}

// --- coordinates

namespace {
// Each step up takes off the scroll offset and adds the frame's place in the superview. For a view
// at (10, 20) directly in an unscrolled root, with bounds origin (0, 100), the point (5, 130)
// becomes (15, 50).
Point toRoot(const View* v, Point p) {
    for (; v; v = v->superview().get()) {
        p = p - v->bounds().origin + v->frame().origin;
        if (!v->superview()) p = p - v->frame().origin;  // the root's own frame is the origin
    }
    return p;
}
// The reverse of toRoot, so the chain is walked from the root down: with the same view, (15, 50)
// less (10, 20) is (5, 30), and adding the offset (0, 100) gives (5, 130) back.
Point fromRoot(const View* v, Point p) {
    std::vector<const View*> chain;
    for (; v; v = v->superview().get()) chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const View* x = *it;
        if (it != chain.rbegin()) p = p - x->frame().origin;
        p = p + x->bounds().origin;
    }
    return p;
}
}  // namespace

// Both ways pass through root coordinates, so the answer has meaning only when the two views share
// a root.
Point View::convertPointTo(Point point, const View* other) const {
    Point r = toRoot(this, point);
    return other ? fromRoot(other, r) : r;
}

Point View::convertPointFrom(Point point, const View* other) const {
    Point r = other ? toRoot(other, point) : point;
    return fromRoot(this, r);
}

// The conversion only shifts, as transforms are left out, so the size carries over unchanged.
Rect View::convertRectTo(const Rect& rect, const View* other) const {
    return Rect(convertPointTo(rect.origin, other), rect.size);
}

Rect View::convertRectFrom(const Rect& rect, const View* other) const {
    return Rect(convertPointFrom(rect.origin, other), rect.size);
}

Rect View::frameInWindow() const {
    return convertRectTo(bounds_, nullptr);
}

// --- hit-testing

bool View::pointInside(Point point) const {
    return bounds_.contains(point);
}

// Subviews are tried from the last, which is drawn on top, to the first. The test of this view's
// own bounds comes before them, so a part of a subview that sticks out of its superview gets no
// hits, even when the superview does not clip.
ViewPtr View::hitTest(Point point) {
    if (hidden_ || alpha_ < 0.01 || !userInteractionEnabled_ || !pointInside(point)) return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const auto& s = *it;
        Point sp = point - s->frame().origin + s->bounds().origin;
        if (auto hit = s->hitTest(sp)) return hit;
    }
    return shared_from_this();
}

// --- recognisers

namespace {
// One counter serves tap, swipe and hold recognisers on all views, so an id names a single
// recogniser and removeRecognizer can search the three lists without knowing the kind. Ids start
// at 1.
int nextRecognizerId() {
    static int id = 0;
    return ++id;
}
}  // namespace

int View::addTapRecognizer(std::function<void(View&)> action, int taps) {
    int id = nextRecognizerId();
    taps_.push_back({id, std::max(1, taps), true, std::move(action)});
    return id;
}

int View::addSwipeRecognizer(SwipeDirection direction, std::function<void(View&)> action) {
    int id = nextRecognizerId();
    swipes_.push_back({id, direction, true, std::move(action)});
    return id;
}

int View::addHoldRecognizer(std::function<void(View&)> action, double minimumSeconds) {
    int id = nextRecognizerId();
    holds_.push_back({id, std::max(0.0, minimumSeconds), true, std::move(action)});
    return id;
}

void View::removeRecognizer(int id) {
    std::erase_if(taps_, [&](const TapRecognizer& r) { return r.id == id; });
    std::erase_if(swipes_, [&](const SwipeRecognizer& r) { return r.id == id; });
    std::erase_if(holds_, [&](const HoldRecognizer& r) { return r.id == id; });
}

void View::removeAllRecognizers() {
    taps_.clear();
    swipes_.clear();
    holds_.clear();
}

void View::setRecognizerEnabled(int id, bool enabled) {
    for (auto& r : taps_)
        if (r.id == id) r.enabled = enabled;
    for (auto& r : swipes_)
        if (r.id == id) r.enabled = enabled;
    for (auto& r : holds_)
        if (r.id == id) r.enabled = enabled;
}

// --- responder

bool View::becomeFirstResponder() {
    assertMainThread();
    if (!canBecomeFirstResponder()) return false;
    auto& app = Application::shared();
    auto current = app.firstResponder();
    if (current.get() == this) return true;
    // The present responder may refuse to give up, for instance through an override; then the
    // focus stays where it is and this call fails.
    if (current && !current->resignFirstResponder()) return false;
    app.setFirstResponder(shared_from_this());
    return true;
}

bool View::resignFirstResponder() {
    auto& app = Application::shared();
    // Clears the focus only when this view has it, so a late call cannot take it from another
    // view.
    if (app.firstResponder().get() == this) app.setFirstResponder(nullptr);
    return true;
}

bool View::isFirstResponder() const {
    return Application::shared().firstResponder().get() == this;
}

bool View::endEditing(bool force) {
    auto& app = Application::shared();
    auto fr = app.firstResponder();
    if (!fr || !(fr.get() == this || fr->isDescendantOf(*this))) return true;
    if (fr->resignFirstResponder()) return true;
    // Force takes the focus away even though the responder refused; without it the refusal is
    // reported as false.
    if (force) {
        app.setFirstResponder(nullptr);
        return true;
    }
    return false;
}

// --- drawing and layout

void View::setDrawHandler(DrawHandler handler) {
    drawHandler_ = std::move(handler);
    changed();
}

bool View::hasCustomDrawing() const {
    return static_cast<bool>(drawHandler_);
}

void View::drawRect(DrawContext& context, const Rect& rect) const {
    if (drawHandler_) drawHandler_(*this, context, rect);
}

void View::setNeedsDisplay() {
    ++displayGeneration_;
}

void View::changed() {
    ++displayGeneration_;
}

void View::tellScreenIfShown() const {
    // Asks first whether anyone is observing, which spares the walk up to the window when nobody
    // is.
    if (screenchanges::observed() && window()) screenchanges::changed();
}

void View::setNeedsLayout() {
    needsLayout_ = true;
}

void View::layoutIfNeeded() {
    if (needsLayout_) {
        // Cleared before the layout runs, so a setNeedsLayout made during it stays pending for the
        // next pass instead of being lost.
        needsLayout_ = false;
        auto keep = weak_from_this().lock();
        layoutSubviews();
    }
    // The subviews are visited even when this view needed no layout, as one deeper down may have
    // its own pending; the list is copied after the layout, so views it added are included.
    auto copy = subviews_;
    for (auto& s : copy) s->layoutIfNeeded();
}

void View::layoutSubviews() {
    if (layoutHandler_) layoutHandler_(*this);
}

void View::setLayoutHandler(std::function<void(View&)> handler) {
    layoutHandler_ = std::move(handler);
    setNeedsLayout();
}

// For a superview going from 300 to 400 wide and a subview at x 20, 100 wide, with both side
// margins flexible, the margins are 20 and 180. The left one takes 10 of the 100 added, so the
// subview moves to x 30 and keeps its width.
void View::resizeSubviews(Size oldSize) {
    double dw = bounds_.width() - oldSize.width;
    double dh = bounds_.height() - oldSize.height;
    // A subview's new frame may lay out a table or a scroll view, whose data source or delegate
    // may change this list: the walk is over a copy.
    const auto copy = subviews_;
    for (const auto& s : copy) {
        unsigned m = s->autoresizingMask_;
        if (m == AutoresizingNone) continue;
        Rect f = s->frame();
        double left = f.x(), width = f.width(), top = f.y(), height = f.height();
        flex(dw, m & FlexibleLeftMargin, left, m & FlexibleWidth, width, m & FlexibleRightMargin,
             oldSize.width - f.maxX());
        flex(dh, m & FlexibleTopMargin, top, m & FlexibleHeight, height, m & FlexibleBottomMargin,
             oldSize.height - f.maxY());
        s->setFrame(Rect(left, top, width, height));
    }
}

// --- transitions and animations

void View::addTransition(Transition transition) {
    assertMainThread();
    // The replaced transition's didStop(false) runs here, before the new one is recorded or
    // started. Transitions without a key replace nothing and can run side by side.
    if (!transition.key.empty()) removeTransition(transition.key);
    Transition record = transition;
    record.didStop = nullptr;  // the record must not keep the callback's captures alive
    transitions_.push_back(std::move(record));
    auto active = std::make_shared<ActiveTransition>();
    active->transition = std::move(transition);
    ++pendingCount();
    std::weak_ptr<ActiveTransition> weak = active;
    active_.push_back(active);
    // The plain pointer to this view stays good because the destructor stops the timer. If the
    // transition was taken off the list and released, the weak pointer gives nothing and the
    // callback leaves.
    active->timer = core::RunLoop::main().after(toMs(active->transition.duration), [this, weak] {
        auto a = weak.lock();
        if (!a) return;
        // The callback may drop the last outside owner of this view, so it is held until the end.
        // The transition leaves the list and the count before didStop, which can therefore add one
        // under the same key without stopping this one again.
        auto keep = weak_from_this().lock();
        std::erase(active_, a);
        --pendingCount();
        if (a->transition.didStop) a->transition.didStop(true);
    });
    changed();
}

// Stops the first running transition with this key; its entry in the recorded list stays for tests
// to read.
void View::removeTransition(const std::string& key) {
    auto it = std::find_if(active_.begin(), active_.end(),
                           [&](const auto& a) { return a->transition.key == key; });
    if (it == active_.end()) return;
    auto a = *it;
    active_.erase(it);
    if (a->timer) a->timer->invalidate();
    --pendingCount();
    if (a->transition.didStop) a->transition.didStop(false);
}

void View::removeAllTransitions() {
    auto copy = active_;
    // The list is emptied before any callback runs, so transitions that a didStop adds are kept,
    // and the loop uses only its own copy.
    active_.clear();
    for (auto& a : copy) {
        if (a->timer) a->timer->invalidate();
        --pendingCount();
        if (a->transition.didStop) a->transition.didStop(false);
    }
}

std::vector<Transition> View::activeTransitions() const {
    std::vector<Transition> out;
    for (auto& a : active_) out.push_back(a->transition);
    return out;
}

void View::animate(double duration, const std::function<void()>& changes,
                   std::function<void(bool)> completion, double delay) {
    assertMainThread();
    animationStack().push_back({duration, delay});
    // Takes the scope off when animate returns, also when the changes throw; otherwise later
    // changes would go on being recorded as animated.
    struct Pop {
        ~Pop() { animationStack().pop_back(); }
    } pop;
    if (changes) changes();
    if (completion) {
        ++pendingCount();
        // The timer belongs to no view, so the completion runs even if the animated views are gone
        // by then. Delay and duration are scaled together: 0.3 s after 0.2 s is 500 ms at scale 1
        // and 0 at scale 0.
        core::RunLoop::main().after(toMs(duration + delay), [completion = std::move(completion)] {
            // Counted down first, so a completion that reads the count does not find itself, and
            // one that starts a further animation raises it again.
            --pendingCount();
            completion(true);
        });
    }
}

bool View::insideAnimation() {
    return !animationStack().empty();
}

int View::pendingAnimationCount() {
    return pendingCount();
}

// Called by the setters before they store the value. It notes that a property was set, not whether
// its value differed, and uses the innermost scope's unscaled times.
void View::recordAnimated(const char* property) {
    if (animationStack().empty()) return;
    const auto& s = animationStack().back();
    animations_.push_back({property, s.duration, s.delay});
}

}  // namespace ui
