// Application: the process-wide toolkit state. Holds the key window (1024 x 768 landscape or
// 768 x 1024 portrait) and its root controller, the status-bar and device orientations, the
// first responder, the icon badge number and the open-URL hook. `rotateTo` turns the
// interface: it asks the root controller whether it may rotate, then calls
// willRotate(to), resizes the window (subviews follow their autoresizing masks),
// willAnimateRotation(to) and didRotateFrom(old) on the root controller and the controllers
// it forwards to (children, navigation top, presented). The touch router turns pointer
// events (from the renderer's window or from tests) into taps, holds, drags, swipes and
// control events: `touchDown` / `touchMoved` / `touchUp` in window coordinates.
// Thread rule: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Orientation.h"
#include "platform/ui/Window.h"

namespace core {
class Timer;
}

namespace ui {

class ScrollView;

enum class StatusBarStyle { Default, LightContent, BlackTranslucent, BlackOpaque };

class Application {
  public:
    static Application& shared();

    // The key window, made on first use for the current orientation.
    const std::shared_ptr<Window>& keyWindow();
    void setKeyWindow(std::shared_ptr<Window> w);
    // Drops the window, alerts, popovers, toasts and the first responder and returns to
    // landscape right (tests call it between cases).
    void reset();

    InterfaceOrientation statusBarOrientation() const { return orientation_; }
    // Sets the orientation without asking controllers or resizing the window.
    void setStatusBarOrientation(InterfaceOrientation o, bool animated = false);
    InterfaceOrientation deviceOrientation() const { return deviceOrientation_; }
    // Turns the device; the interface follows when the root controller agrees. Returns
    // whether the interface rotated.
    bool rotateTo(InterfaceOrientation o);
    static constexpr double kRotationDuration = 0.4;

    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden, bool animated = false);
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle s, bool animated = false);
    bool isNetworkActivityIndicatorVisible() const { return networkActivity_; }
    void setNetworkActivityIndicatorVisible(bool on) { networkActivity_ = on; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool on) { idleTimerDisabled_ = on; }
    // The badge is core's (LocalNotifications), so that delivered notifications and the
    // toolkit see one number.
    int applicationIconBadgeNumber() const;
    void setApplicationIconBadgeNumber(int n);

    // Opens a URL in the system: handed to the installed handler (the app installs core's);
    // false when none is installed or it refused.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    void setOpenURLHandler(std::function<bool(const std::string&)> handler);

    // First responder (the view being edited).
    std::shared_ptr<View> firstResponder() const { return firstResponder_.lock(); }
    void setFirstResponder(const std::shared_ptr<View>& v) { firstResponder_ = v; }
    // Keyboard input for the first responder (text fields and text views).
    bool insertText(const std::string& text);
    bool deleteBackward();
    void pressReturn();

    // Touch routing, window coordinates. A down and an up without moving more than
    // `kTapSlop` is a tap: recognisers of the hit view or its ancestors, else the first
    // view up the chain that handles taps (controls, table rows, fields), else views that
    // handle raw touches. A finger kept down for the minimum time of the first hold
    // recogniser up the chain fires it (from the run loop, while the finger is down) and no
    // tap follows; moving beyond `kTapSlop` first cancels it. Moving further inside a scroll
    // view drags it; a quick long move fires swipe recognisers.
    void touchDown(Point windowPoint);
    void touchMoved(Point windowPoint);
    void touchUp(Point windowPoint);
    // As touchUp, with the finger's velocity at release given (points per second) instead
    // of measured (tests and scripts use it for deterministic flicks).
    void touchUpWithVelocity(Point windowPoint, Point velocity);
    void touchCancel();
    // A complete tap (down and up) with a tap count (2 for a double tap).
    void tap(Point windowPoint, int tapCount = 1);
    static constexpr double kTapSlop = 10;

  private:
    Application();
    void routeTap(const std::shared_ptr<View>& hit, const Touch& touch);
    void startHold(const std::shared_ptr<View>& hit);
    void fireHold(std::uint64_t touchId);
    void finishTouch(Point windowPoint, const Point* velocity);
    int forcedTapCount_ = 0;
    Point lastTapPoint_;
    double lastTapTime_ = -1;
    int lastTapCount_ = 0;

    std::shared_ptr<Window> window_;
    InterfaceOrientation orientation_ = InterfaceOrientation::LandscapeRight;
    InterfaceOrientation deviceOrientation_ = InterfaceOrientation::LandscapeRight;
    bool statusBarHidden_ = false, networkActivity_ = false, idleTimerDisabled_ = false;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    int badge_ = 0;
    std::function<bool(const std::string&)> openURL_;
    std::weak_ptr<View> firstResponder_;

    struct TouchState {
        bool active = false;
        Point start, last;
        std::weak_ptr<View> hit;
        std::weak_ptr<View> touchView;  // handles raw touches
        std::weak_ptr<View> control;    // highlighted control
        std::weak_ptr<ScrollView> scroller;
        bool panning = false;
        double startTime = 0, lastTime = 0;
        Point velocity;
        std::uint64_t id = 0;
        std::shared_ptr<core::Timer> holdTimer;  // runs until the hold's minimum time
        bool held = false;                       // a hold recogniser fired
    } touch_;
    std::uint64_t lastTouchId_ = 0;
};

}  // namespace ui
