/*
 * Holds the process-wide interface state, such as the key window, the orientation and the first
 * responder, and turns raw finger events into taps, holds, swipes and scrolling. touchDown records
 * who might want the finger, touchMoved may hand it to a scroll view, a timer may hand it to a
 * hold, and finishTouch settles what is left. All of them share touch_, which describes one finger
 * at a time and is replaced when a new touch begins. Text input goes to whichever text view or
 * field is first responder.
 */
#include "platform/ui/Application.h"

#include <chrono>
#include <cmath>

#include "platform/core/LocalNotifications.h"
#include "platform/core/RunLoop.h"
#include "platform/core/SystemHooks.h"
#include "platform/ui/Control.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

namespace ui {

namespace {
double nowSeconds() {
    using namespace std::chrono;
    // A steady clock keeps tap intervals and velocities right when the system time is changed. Its
    // start point is arbitrary, so use the values only as differences.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
constexpr double kDoubleTapInterval = 0.35;
constexpr double kSwipeMinDistance = 50;
}  // namespace

Application::Application() = default;

Application& Application::shared() {
    static Application app;
    return app;
}

const std::shared_ptr<Window>& Application::keyWindow() {
    assertMainThread();
    // Made on first use, and again after reset or setKeyWindow(nullptr), at the size for the
    // current orientation.
    if (!window_) window_ = std::make_shared<Window>(Rect(Point{}, screenSizeFor(orientation_)));
    return window_;
}

void Application::setKeyWindow(std::shared_ptr<Window> w) {
    window_ = std::move(w);
}

void Application::reset() {
    assertMainThread();
    window_.reset();
    firstResponder_.reset();
    // The timer's callback would otherwise still be pending after the state it belongs to is gone.
    if (touch_.holdTimer) touch_.holdTimer->invalidate();
    touch_ = TouchState{};
    orientation_ = deviceOrientation_ = InterfaceOrientation::LandscapeRight;
    statusBarHidden_ = false;
    lastTapTime_ = -1;
    forcedTapCount_ = 0;
}

void Application::setStatusBarOrientation(InterfaceOrientation o, bool) {
    // Records the value only; rotateTo is what resizes the window and tells the controller.
    orientation_ = o;
}

bool Application::rotateTo(InterfaceOrientation o) {
    assertMainThread();
    // Stored before the checks, so the device orientation changes even when the interface refuses
    // to follow.
    deviceOrientation_ = o;
    if (o == InterfaceOrientation::Unknown || o == orientation_) return false;
    auto window = keyWindow();
    auto root = window->rootViewController();
    if (root && !root->shouldAutorotateToInterfaceOrientation(o)) return false;
    InterfaceOrientation old = orientation_;
    // The controller hears of the turn while the old orientation still stands. The window is then
    // resized and laid out, so the two later calls see the new sizes.
    if (root) root->dispatchWillRotate(o, kRotationDuration);
    orientation_ = o;
    window->setFrame(Rect(Point{}, screenSizeFor(o)));
    window->layoutIfNeeded();
    if (root) root->dispatchWillAnimateRotation(o, kRotationDuration);
    if (root) root->dispatchDidRotate(old);
    return true;
}

void Application::setStatusBarHidden(bool hidden, bool) {
    statusBarHidden_ = hidden;
}

void Application::setStatusBarStyle(StatusBarStyle s, bool) {
    statusBarStyle_ = s;
}

int Application::applicationIconBadgeNumber() const {
    return int(core::LocalNotifications::shared().applicationIconBadgeNumber());
}

void Application::setApplicationIconBadgeNumber(int n) {
    // Negative counts become 0.
    badge_ = std::max(0, n);
    core::LocalNotifications::shared().setApplicationIconBadgeNumber(badge_);
}

bool Application::openURL(const std::string& url) {
    assertMainThread();
    // An installed handler replaces the system call entirely, and its result is the answer.
    if (openURL_) return openURL_(url);
    return core::SystemHooks::openURL(url);
}

bool Application::canOpenURL(const std::string& url) const {
    return core::SystemHooks::canOpenURL(url);
}

void Application::setOpenURLHandler(std::function<bool(const std::string&)> handler) {
    openURL_ = std::move(handler);
}

// --- keyboard

bool Application::insertText(const std::string& text) {
    // The result is false when the first responder is neither a text field nor a text view, or
    // when there is none.
    auto fr = firstResponder();
    if (auto f = std::dynamic_pointer_cast<TextField>(fr)) return f->insertText(text);
    if (auto t = std::dynamic_pointer_cast<TextView>(fr)) return t->insertText(text);
    return false;
}

bool Application::deleteBackward() {
    auto fr = firstResponder();
    if (auto f = std::dynamic_pointer_cast<TextField>(fr)) return f->deleteBackward();
    if (auto t = std::dynamic_pointer_cast<TextView>(fr)) return t->deleteBackward();
    return false;
}

void Application::pressReturn() {
    auto fr = firstResponder();
    if (auto f = std::dynamic_pointer_cast<TextField>(fr))
        f->pressReturn();
    else if (auto t = std::dynamic_pointer_cast<TextView>(fr))
        t->insertText("\n");
}

// --- touches

void Application::touchDown(Point p) {
    assertMainThread();
    auto window = keyWindow();
    // Pending layout has to be done first, or the hit test would use old frames.
    window->layoutIfNeeded();
    // A touch that never ended is dropped here, along with its hold timer.
    if (touch_.holdTimer) touch_.holdTimer->invalidate();
    touch_ = TouchState{};
    touch_.active = true;
    // A fresh id lets fireHold recognise a timer that belongs to an earlier touch.
    touch_.id = ++lastTouchId_;
    touch_.start = touch_.last = p;
    touch_.startTime = touch_.lastTime = nowSeconds();
    auto hit = window->hitTest(p);
    touch_.hit = hit;
    bool controlFound = false, touchViewFound = false;
    // One walk up from the hit view finds three candidates independently, the innermost of each
    // kind. For a button inside a scroll view both are kept, and later movement decides between
    // them. A disabled control is passed over, so an enabled one further out can be chosen.
    for (auto v = hit; v; v = v->superview()) {
        if (!controlFound) {
            if (auto c = std::dynamic_pointer_cast<Control>(v); c && c->isEnabled()) {
                controlFound = true;
                touch_.control = c;
                c->setHighlighted(true);
            }
        }
        if (!touchViewFound && v->handlesTouches()) {
            touchViewFound = true;
            touch_.touchView = v;
            v->touchesBegan(Touch{p, 1});
        }
        if (touch_.scroller.expired())
            if (auto s = std::dynamic_pointer_cast<ScrollView>(v); s && s->isScrollEnabled())
                touch_.scroller = s;
    }
    startHold(hit);
}

void Application::startHold(const std::shared_ptr<View>& hit) {
    // The nearest usable recogniser sets the delay for the single timer; 0.5 seconds becomes 500
    // ms. The recogniser is not captured, because fireHold searches again when the time is up.
    for (auto v = hit; v; v = v->superview()) {
        for (const auto& r : v->holdRecognizers()) {
            if (!r.enabled || !r.action) continue;
            const std::uint64_t id = touch_.id;
            touch_.holdTimer = core::RunLoop::main().after(
                std::chrono::milliseconds(std::llround(r.minimumSeconds * 1000.0)),
                [this, id] { fireHold(id); });
            return;
        }
    }
}

void Application::fireHold(std::uint64_t touchId) {
    // The finger may have lifted, been replaced or started to scroll since the timer was set.
    if (!touch_.active || touch_.id != touchId || touch_.panning || touch_.held) return;
    touch_.holdTimer.reset();
    // The first enabled hold recogniser up the chain of the touched view, as it is now.
    for (auto v = touch_.hit.lock(); v; v = v->superview()) {
        // Works on a copy, since the action may change the view's own list.
        for (const auto& r : std::vector<HoldRecognizer>(v->holdRecognizers())) {
            if (!r.enabled || !r.action) continue;
            // Set before the callbacks: from here on moves are ignored and lifting the finger
            // gives no tap.
            touch_.held = true;
            // The finger now belongs to the hold: the control and the raw-touch view let go.
            if (auto c = std::dynamic_pointer_cast<Control>(touch_.control.lock())) {
                c->setHighlighted(false);
                c->sendActions(TouchCancel);
            }
            touch_.control.reset();
            if (auto tv = touch_.touchView.lock()) tv->touchesCancelled(Touch{touch_.last, 1});
            touch_.touchView.reset();
            auto keep = v;
            r.action(*v);
            return;
        }
    }
}

void Application::touchMoved(Point p) {
    if (!touch_.active) return;
    double t = nowSeconds();
    // The 16 ms floor prevents division by zero and wild speeds: 8 points in 1 ms count as 500
    // points a second, not 8000.
    double dt = std::max(0.016, t - touch_.lastTime);
    touch_.velocity = {(p.x - touch_.last.x) / dt, (p.y - touch_.last.y) / dt};
    touch_.last = p;
    touch_.lastTime = t;
    // A finger that strays past the slop is no longer holding still, even with no scroll view to
    // take it.
    if (touch_.holdTimer && distance(p, touch_.start) > kTapSlop) {
        touch_.holdTimer->invalidate();
        touch_.holdTimer.reset();
    }
    if (touch_.held) return;
    auto scroller = touch_.scroller.lock();
    // Crossing the slop hands the finger to the scroll view for good. The control and the
    // raw-touch view are told once that they have lost it.
    if (!touch_.panning && scroller && distance(p, touch_.start) > kTapSlop) {
        touch_.panning = true;
        if (auto c = std::dynamic_pointer_cast<Control>(touch_.control.lock())) {
            c->setHighlighted(false);
            c->sendActions(TouchCancel);
        }
        if (auto tv = touch_.touchView.lock()) tv->touchesCancelled(Touch{p, 1});
        touch_.touchView.reset();
        scroller->panBegan();
    }
    if (touch_.panning && scroller) {
        // Passes the whole offset from the start of the touch, not the step since the last move.
        scroller->panMoved(p - touch_.start);
        return;
    }
    if (auto tv = touch_.touchView.lock()) tv->touchesMoved(Touch{p, 1});
}

void Application::touchUp(Point p) {
    finishTouch(p, nullptr);
}

void Application::touchUpWithVelocity(Point p, Point velocity) {
    finishTouch(p, &velocity);
}

void Application::touchCancel() {
    if (!touch_.active) return;
    if (auto c = std::dynamic_pointer_cast<Control>(touch_.control.lock())) {
        c->setHighlighted(false);
        c->sendActions(TouchCancel);
    }
    if (auto tv = touch_.touchView.lock()) tv->touchesCancelled(Touch{touch_.last, 1});
    // An empty velocity ends the scroll without momentum from the finger.
    if (auto s = touch_.scroller.lock(); s && touch_.panning) s->panEnded({});
    if (touch_.holdTimer) touch_.holdTimer->invalidate();
    touch_ = TouchState{};
}

void Application::finishTouch(Point p, const Point* velocity) {
    if (!touch_.active) return;
    // Copied and cleared before the callbacks run, so one that begins or cancels a touch cannot
    // disturb this one.
    TouchState t = touch_;
    touch_ = TouchState{};
    if (t.holdTimer) t.holdTimer->invalidate();
    // A finger that held lifts without a tap.
    if (t.held) return;
    if (t.panning) {
        if (auto s = t.scroller.lock()) {
            // Takes the scroll to the lifting point first, then ends it with the given velocity or
            // else the last measured one.
            s->panMoved(p - t.start);
            s->panEnded(velocity ? *velocity : t.velocity);
        }
        return;
    }
    auto control = std::dynamic_pointer_cast<Control>(t.control.lock());
    if (control) control->setHighlighted(false);
    double moved = distance(p, t.start);
    if (moved <= kTapSlop) {
        double now = nowSeconds();
        // Taps close in time and place count up: at 10.0, 10.2 and 10.4 seconds they give 1, 2 and
        // 3, while one at 10.8 starts again at 1. A forced count from tap overrides the timing.
        int count = 1;
        if (forcedTapCount_ > 0)
            count = forcedTapCount_;
        else if (lastTapTime_ >= 0 && now - lastTapTime_ < kDoubleTapInterval &&
                 distance(p, lastTapPoint_) <= kTapSlop)
            count = lastTapCount_ + 1;
        lastTapTime_ = now;
        lastTapPoint_ = p;
        lastTapCount_ = count;
        routeTap(t.hit.lock(), Touch{p, count});
        return;
    }
    // A long move outside a scroll view: a swipe for the recognisers up the chain.
    if (moved >= kSwipeMinDistance) {
        // The larger axis decides, and a tie goes to the horizontal. An offset of (60, -20) is
        // Right; (-10, -70) is Up, since y grows downwards.
        Point d = p - t.start;
        SwipeDirection dir = std::abs(d.x) >= std::abs(d.y)
                                 ? (d.x > 0 ? SwipeDirection::Right : SwipeDirection::Left)
                                 : (d.y > 0 ? SwipeDirection::Down : SwipeDirection::Up);
        for (auto v = t.hit.lock(); v; v = v->superview()) {
            for (auto& r : std::vector<SwipeRecognizer>(v->swipeRecognizers())) {
                if (r.enabled && r.direction == dir && r.action) {
                    r.action(*v);
                    // A swipe that finds a taker ends the touch here, so neither the raw-touch
                    // view nor the control hears of it.
                    return;
                }
            }
        }
    }
    if (auto tv = t.touchView.lock()) tv->touchesEnded(Touch{p, 1});
    // A finger that moved but was lifted over the control still presses it.
    if (control) {
        bool inside = control->pointInside(control->convertPointFrom(p, nullptr));
        control->sendActions(inside ? TouchUpInside : TouchUpOutside);
    }
}

// Offers the tap to each view from the hit view upwards: first to its recognisers, then to its raw
// touch handling, then to handleTap. The first taker stops the walk.
void Application::routeTap(const std::shared_ptr<View>& hit, const Touch& touch) {
    for (auto v = hit; v; v = v->superview()) {
        auto keep = v;
        for (auto& r : std::vector<TapRecognizer>(v->tapRecognizers())) {
            // The count must match exactly. In a double tap a one-tap recogniser fires on the
            // first tap and a two-tap one on the second.
            if (r.enabled && r.taps == touch.tapCount && r.action) {
                r.action(*v);
                return;
            }
        }
        // Recognisers for another tap count let the tap pass on up the chain.
        if (v->handlesTouches()) {
            v->touchesEnded(touch);
            return;
        }
        if (v->handleTap(touch)) return;
    }
}

void Application::tap(Point p, int tapCount) {
    // Plays the full series, so a count of 2 delivers a tap of 1 and then one of 2, whatever the
    // time between them. Zero or less acts as one tap.
    for (int i = 1; i <= std::max(1, tapCount); ++i) {
        forcedTapCount_ = i;
        touchDown(p);
        touchUp(p);
    }
    // Gives the counting back to the timing rule in finishTouch.
    forcedTapCount_ = 0;
}

}  // namespace ui
