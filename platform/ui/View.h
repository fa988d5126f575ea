// View: the node of the view tree. Views are owned by shared pointers: a superview holds its
// subviews, a subview points back weakly. A view has a frame in its superview's coordinates
// and bounds in its own (the bounds origin is the scroll offset of a scroll view), colour,
// alpha, visibility and layer looks (corner radius, border) that the renderer reads through
// the getters, tap recognisers, a custom drawing hook and a layout hook. Transitions and
// property animations are recorded on the view so that tests can read them; in headless mode
// property changes apply at once and completions run from a run-loop timer after the
// duration (the renderer may play them).
// Thread rule: main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace ui {

class DrawContext;
class Window;
class View;
using ViewPtr = std::shared_ptr<View>;

// How a view follows a change of its superview's size (the platform's autoresizing mask).
enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
};

// How a view's content (pictures) fits its bounds.
enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// A layer transition (the platform's transition animation): type "fade", "moveIn", "push",
// "reveal" (or any other name), subtype "fromLeft", "fromRight", "fromTop", "fromBottom" or
// empty, a duration in seconds and the key it was added under. `didStop` runs on the main
// run loop once the duration has passed (finished = true), or at once with false when the
// transition is removed or replaced under the same key.
struct Transition {
    static constexpr const char* kFade = "fade";
    static constexpr const char* kMoveIn = "moveIn";
    static constexpr const char* kPush = "push";
    static constexpr const char* kReveal = "reveal";
    static constexpr const char* kFromLeft = "fromLeft";
    static constexpr const char* kFromRight = "fromRight";
    static constexpr const char* kFromTop = "fromTop";
    static constexpr const char* kFromBottom = "fromBottom";

    std::string type = kFade;
    std::string subtype;
    double duration = 0.25;
    std::string key;
    std::string timingFunction;  // "", "linear", "easeIn", "easeOut", "easeInEaseOut"
    std::function<void(bool finished)> didStop;
};

// One property change made inside `View::animate` (property: "frame", "bounds", "center",
// "alpha", "backgroundColor", "transform", "hidden").
struct PropertyAnimation {
    std::string property;
    double duration = 0;
    double delay = 0;
};

// A touch in window coordinates, as the touch router delivers it.
struct Touch {
    Point windowLocation;
    int tapCount = 1;
};

// A tap recogniser attached to a view; `taps` taps in a row fire it.
struct TapRecognizer {
    int id = 0;
    int taps = 1;
    bool enabled = true;
    std::function<void(View&)> action;
};

enum class SwipeDirection { Right = 1, Left = 2, Up = 4, Down = 8 };

struct SwipeRecognizer {
    int id = 0;
    SwipeDirection direction = SwipeDirection::Right;
    bool enabled = true;
    std::function<void(View&)> action;
};

// A hold recogniser: a finger kept down on the view for `minimumSeconds` without moving
// beyond the tap slop fires it once, while the finger is still down; the tap that would
// follow is then not made.
struct HoldRecognizer {
    int id = 0;
    double minimumSeconds = 0.5;
    bool enabled = true;
    std::function<void(View&)> action;
};

class View : public std::enable_shared_from_this<View> {
  public:
    explicit View(const Rect& frame = {});
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Makes a view of type T (default: View) held by a shared pointer.
    template <class T = View, class... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        return std::make_shared<T>(std::forward<Args>(args)...);
    }
    // A short class name for tests and debugging ("View", "Label", "Button", ...).
    virtual const char* className() const { return "View"; }

    // --- geometry
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return center_; }
    void setCenter(Point center);
    const AffineTransform& transform() const { return transform_; }
    void setTransform(const AffineTransform& t);
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode);
    // The size that fits the content within `size` (default: the current bounds size).
    virtual Size sizeThatFits(Size size) const;
    void sizeToFit();

    // --- identity and looks
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // This view when its tag matches, else the first match depth-first among the subviews.
    ViewPtr viewWithTag(int tag);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    const Color& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const Color& color);
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool on) { userInteractionEnabled_ = on; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool on) { multipleTouchEnabled_ = on; }
    bool exclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool on) { exclusiveTouch_ = on; }
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool on);
    // Layer looks.
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w);
    const Color& borderColor() const { return borderColor_; }
    void setBorderColor(const Color& c);
    bool masksToBounds() const { return clipsToBounds_; }
    void setMasksToBounds(bool on) { setClipsToBounds(on); }
    const Color& shadowColor() const { return shadowColor_; }
    void setShadowColor(const Color& c) { shadowColor_ = c; }
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size s) { shadowOffset_ = s; }
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double o) { shadowOpacity_ = o; }
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double r) { shadowRadius_ = r; }

    // --- hierarchy
    // The calls that change a list of subviews take their views by value: a caller may hand
    // them an element of the very list they change (`root->bringSubviewToFront(
    // root->subviews()[i])`), which a reference would let slide to the next element once the
    // entry is erased. In the checking builds (the sanitizer flavours) every change is followed
    // by a check of the lists it touched (platform/ui/TreeCheck.h). A call that runs outside code
    // on its way (taking a view off its former superview ends an edit inside it, whose delegate
    // may move the view) reads where the view stands again afterwards, and leaves the view listed
    // by the one superview it names.
    const std::vector<ViewPtr>& subviews() const { return subviews_; }
    ViewPtr superview() const { return superview_.lock(); }
    // Adds `view` on top (removing it from its former superview first).
    void addSubview(ViewPtr view);
    void insertSubview(ViewPtr view, size_t index);
    void insertSubviewAbove(ViewPtr view, ViewPtr sibling);
    void insertSubviewBelow(ViewPtr view, ViewPtr sibling);
    void removeFromSuperview();
    void removeAllSubviews();
    void bringSubviewToFront(ViewPtr view);
    void sendSubviewToBack(ViewPtr view);
    void exchangeSubviewAtIndex(size_t a, size_t b);
    bool isDescendantOf(const View& ancestor) const;
    // Lists `view` last among the subviews and changes nothing else (not what it names as its
    // superview): a tree broken by hand, for the tests of the tree check only.
    void listSubviewForTesting(ViewPtr view) { subviews_.push_back(std::move(view)); }
    // The window this view is in (walking up), or null.
    std::shared_ptr<Window> window() const;
    // Hooks around hierarchy changes.
    virtual void didAddSubview(View&) {}
    virtual void willRemoveSubview(View&) {}
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}

    // --- coordinates (transforms are ignored)
    // `point` in this view's bounds coordinates into `other`'s (null: window coordinates).
    Point convertPointTo(Point point, const View* other) const;
    Point convertPointFrom(Point point, const View* other) const;
    Rect convertRectTo(const Rect& rect, const View* other) const;
    Rect convertRectFrom(const Rect& rect, const View* other) const;
    // This view's frame in the coordinates of its topmost ancestor (the window).
    Rect frameInWindow() const;

    // --- hit-testing: the deepest visible, interactive view under `point` (this view's
    // bounds coordinates), last subview first; null when none. Hidden views, views with
    // alpha < 0.01 and views with user interaction off are skipped with their subviews.
    virtual ViewPtr hitTest(Point point);
    virtual bool pointInside(Point point) const;

    // --- touches: the router walks from the hit view up; a view that returns true from
    // `handlesTouches` gets these calls (locations in window coordinates; see Touch).
    virtual bool handlesTouches() const { return false; }
    virtual void touchesBegan(const Touch&) {}
    virtual void touchesMoved(const Touch&) {}
    virtual void touchesEnded(const Touch&) {}
    virtual void touchesCancelled(const Touch&) {}
    // Called by the router for a tap that reached this view when no recogniser took it;
    // return true when handled (controls, table rows). Location in window coordinates.
    virtual bool handleTap(const Touch&) { return false; }

    // --- gesture recognisers
    int addTapRecognizer(std::function<void(View&)> action, int taps = 1);
    int addSwipeRecognizer(SwipeDirection direction, std::function<void(View&)> action);
    int addHoldRecognizer(std::function<void(View&)> action, double minimumSeconds = 0.5);
    void removeRecognizer(int id);
    void removeAllRecognizers();
    const std::vector<TapRecognizer>& tapRecognizers() const { return taps_; }
    const std::vector<SwipeRecognizer>& swipeRecognizers() const { return swipes_; }
    const std::vector<HoldRecognizer>& holdRecognizers() const { return holds_; }
    void setRecognizerEnabled(int id, bool enabled);

    // --- responder chain
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // Resigns the first responder when it is this view or inside it. Returns true when
    // nothing is left editing inside.
    bool endEditing(bool force);

    // --- drawing and layout
    // Custom drawing: the hook runs after the renderer drew the view's standard content
    // (background, picture, text); `drawRect` calls it and may be overridden instead.
    using DrawHandler = std::function<void(const View&, DrawContext&, const Rect& bounds)>;
    void setDrawHandler(DrawHandler handler);
    bool hasCustomDrawing() const;
    virtual void drawRect(DrawContext& context, const Rect& rect) const;
    void setNeedsDisplay();
    // Counts `setNeedsDisplay` calls and look changes; the renderer redraws when it moves.
    unsigned long displayGeneration() const { return displayGeneration_; }
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Runs `layoutSubviews` now when a layout is pending (then on the subviews).
    void layoutIfNeeded();
    virtual void layoutSubviews();
    // Optional layout hook called by the default `layoutSubviews`.
    void setLayoutHandler(std::function<void(View&)> handler);

    // --- transitions and animations
    // Adds a transition under its key (replacing one with the same key).
    void addTransition(Transition transition);
    void removeTransition(const std::string& key);
    void removeAllTransitions();
    // Every transition added since the last `clearRecordedTransitions`, in order.
    const std::vector<Transition>& recordedTransitions() const { return transitions_; }
    // The transitions whose duration has not passed yet.
    std::vector<Transition> activeTransitions() const;
    void clearRecordedTransitions() { transitions_.clear(); }
    const std::vector<PropertyAnimation>& recordedAnimations() const { return animations_; }
    void clearRecordedAnimations() { animations_.clear(); }

    // Runs `changes` at once, recording every animatable property change on its view with
    // `duration` and `delay`; `completion(true)` runs from a run-loop timer after
    // delay + duration. Nested calls record with the innermost duration.
    static void animate(double duration, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {}, double delay = 0);
    // Whether changes made now are recorded as animated.
    static bool insideAnimation();
    // Transitions and animation completions still waiting for their timer (process-wide);
    // tests pump the run loop until it is 0.
    static int pendingAnimationCount();

  protected:
    // Subclasses call when their drawn state changed (bumps the display generation).
    void changed();
    void recordAnimated(const char* property);
    // Resizes the subviews by their masks after the bounds size changed.
    void resizeSubviews(Size oldSize);

  private:
    // Tells the screen's observers (ScreenChanges) of a change to this view when it is in a
    // window.
    void tellScreenIfShown() const;
    friend class Application;
    void setSuperview(const std::shared_ptr<View>& sv);
    // Every insert's road, for `call`: puts `view` at `index()` of this list, the position read
    // as the list stands right before the change (the view still in it when it is listed here
    // already), once the outside code that taking the view off its former superview runs is over.
    void place(ViewPtr view, const char* call, const std::function<size_t()>& index);
    // Takes this view off the list of the superview it names now, with no outside code between
    // the read and the change, and checks that list for `call`; returns that superview (null:
    // none).
    ViewPtr detachFromSuperview(const char* call);
    void applyGeometry(Point center, Rect bounds);

    Rect bounds_;
    Point center_;
    AffineTransform transform_;
    std::weak_ptr<View> superview_;
    std::vector<ViewPtr> subviews_;
    int tag_ = 0;
    bool hidden_ = false;
    double alpha_ = 1;
    bool opaque_ = true;
    Color backgroundColor_;
    bool userInteractionEnabled_ = true;
    bool multipleTouchEnabled_ = false;
    bool exclusiveTouch_ = false;
    bool clipsToBounds_ = false;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    Color borderColor_ = Color::black();
    Color shadowColor_ = Color::black();
    Size shadowOffset_{0, -3};
    double shadowOpacity_ = 0;
    double shadowRadius_ = 3;
    unsigned autoresizingMask_ = AutoresizingNone;
    bool autoresizesSubviews_ = true;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    bool needsLayout_ = true;
    unsigned long displayGeneration_ = 0;
    DrawHandler drawHandler_;
    std::function<void(View&)> layoutHandler_;
    std::vector<TapRecognizer> taps_;
    std::vector<SwipeRecognizer> swipes_;
    std::vector<HoldRecognizer> holds_;
    struct ActiveTransition;
    std::vector<std::shared_ptr<ActiveTransition>> active_;
    std::vector<Transition> transitions_;
    std::vector<PropertyAnimation> animations_;
};

// Finds a descendant (or the view itself) of type T, depth-first; null when none.
template <class T>
std::shared_ptr<T> findSubview(const ViewPtr& root) {
    if (!root) return nullptr;
    if (auto t = std::dynamic_pointer_cast<T>(root)) return t;
    for (const auto& s : root->subviews())
        if (auto t = findSubview<T>(s)) return t;
    return nullptr;
}

}  // namespace ui
