// Testing: helpers with which tests (and the renderer's script driver) inspect and drive a
// view tree headlessly: find views by tag, type or text; read frames in window coordinates
// and the texts and states of controls; tap at a window point or on a view (through the
// touch router); type into the first responder; drag a scroll view; rotate; answer the
// alert on top; pump the run loop until animations and transitions have finished.
// Thread rule: main thread only.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/AlertView.h"
#include "platform/ui/Orientation.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace ui::testing {

// The key window's root (the window itself).
ViewPtr root();

// Depth-first search from `from` (default: the key window), the view itself first.
ViewPtr findByTag(int tag, const ViewPtr& from = nullptr);
ViewPtr find(const std::function<bool(const View&)>& pred, const ViewPtr& from = nullptr);
std::vector<ViewPtr> findAll(const std::function<bool(const View&)>& pred,
                             const ViewPtr& from = nullptr);
template <class T>
std::shared_ptr<T> findFirst(const ViewPtr& from = nullptr) {
    return std::dynamic_pointer_cast<T>(
        find([](const View& v) { return dynamic_cast<const T*>(&v) != nullptr; }, from));
}
template <class T>
std::vector<std::shared_ptr<T>> findAllOf(const ViewPtr& from = nullptr) {
    std::vector<std::shared_ptr<T>> out;
    for (auto& v :
         findAll([](const View& x) { return dynamic_cast<const T*>(&x) != nullptr; }, from))
        out.push_back(std::dynamic_pointer_cast<T>(v));
    return out;
}
// The first view whose text (label text, button's current title, field or text-view text)
// equals `text`; only views visible on screen when `visibleOnly`.
ViewPtr findByText(const std::string& text, const ViewPtr& from = nullptr,
                   bool visibleOnly = false);
// The text a view shows: label text, button's current title, field text, text-view text,
// alert title; "" for others.
std::string textOf(const View& view);
// Whether the text a view shows (as `textOf` reads it) is `text`, and whether it shows any:
// read in place, so that a long text (a gift's name of megabytes) is not copied each time a
// script or a search looks over the views.
bool textIs(const View& view, std::string_view text);
bool hasText(const View& view);
// Whether the view and all its ancestors are shown (not hidden, alpha >= 0.01) and it is in
// the key window.
bool isVisible(const View& view);
Rect frameInWindow(const View& view);
// The part of a view a user can see, in window points: its frame cut by every enclosing scroll
// view or clipping view and by the window (or the root view it lies in).
Rect visiblePart(const View& view);

// Whether a touch can reach a view, and where. The visible part of a view is its frame in
// the window cut by the window and by every enclosing scroll view or clipping view; a touch
// lands at its centre. There the view is reached when the touch goes to it, to one of its
// subviews, or (for a view that takes no touches itself, such as a label) to the ancestor
// that receives touches for it; any other view there covers it.
struct Reach {
    enum class State { Reachable, Hidden, OffScreen, Covered };
    State state = State::Hidden;
    Point point;    // where a touch lands (Reachable, Covered)
    ViewPtr cover;  // the view that receives the touch instead (Covered)
    bool reachable() const { return state == State::Reachable; }
};
Reach reach(const ViewPtr& view);
// "Label tag=3 \"text\"": a view named in messages.
std::string describe(const View& view);

// Taps. On a view: at the centre of its visible part; returns false when it is not
// reachable (hidden, off-screen, scrolled out, covered) — the tap is then not made.
void tapAt(Point windowPoint, int tapCount = 1);
bool tap(const ViewPtr& view, int tapCount = 1);
// Types into the first responder, one code point at a time (each asks the delegate).
// Returns false when nothing is being edited.
bool typeText(const std::string& text);
bool pressReturn();
bool deleteBackward(int count = 1);

// Drags `scrollView` by `translation` (finger movement, window points) in `steps` moves,
// released with `velocity` (points per second).
void drag(const std::shared_ptr<ScrollView>& scrollView, Point translation, int steps = 4,
          Point velocity = {});

// Rotates the interface (Application::rotateTo).
bool rotate(InterfaceOrientation o);

// The alert on top, or null.
std::shared_ptr<AlertView> topAlert();
// Taps button `index` of the alert on top; false when none is shown or no such button.
bool answerAlert(int index);
// Answers every alert shown, the top one first, with its cancel button (its first button when
// it has none); whether any was shown.
bool dismissAlerts();

// Pumps the run loop until no transition or animation is pending (or `timeout`).
bool finishAnimations(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
// Pumps the run loop until `pred` holds.
bool pumpUntil(const std::function<bool()>& pred,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

// The layout table of `vc` against its views for orientation `o`: one line for each row
// whose bound view's frame differs ("part: frame …, table …") and for each row no view is
// bound to ("part: not bound"). Empty when every part has its table frame.
std::vector<std::string> layoutMismatches(const ViewController& vc, InterfaceOrientation o);

// A one-line description of the tree under `view` (class, frame, tag, text), for failure
// messages.
std::string dump(const ViewPtr& view = nullptr);

}  // namespace ui::testing
