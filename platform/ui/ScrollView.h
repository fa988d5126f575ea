// ScrollView: a view whose bounds origin is the content offset over a content of
// `contentSize`. Drags come from the touch router (or tests) as pan begin / move / end;
// the delegate hears, in order: willBeginDragging, didScroll (for each move),
// didEndDragging(decelerate), and when decelerating willBeginDecelerating and — from the
// run loop, after the deceleration time — didScroll and didEndDecelerating. Paging snaps
// to whole pages of the bounds size; without bounces the offset stays within the content.
// Whenever the bounds, the content size or the insets change (a rotation, a reload), an
// offset left past the content's end is brought back within it, unless a finger holds it.
// Animated `setContentOffset` moves at once and reports didEndScrollingAnimation from the
// run loop.
// Thread rule: main thread only.
#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace core {
class Timer;
}

namespace ui {

class ScrollView;

class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
    virtual bool scrollViewShouldScrollToTop(ScrollView&) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView&) {}
    virtual ViewPtr viewForZoomingInScrollView(ScrollView&) { return nullptr; }
    virtual void scrollViewDidZoom(ScrollView&) {}
    virtual void scrollViewDidEndZooming(ScrollView&, View* /*view*/, double /*scale*/) {}
};

enum class ScrollIndicatorStyle { Default, Black, White };

class ScrollView : public View {
  public:
    explicit ScrollView(const Rect& frame = {});
    ~ScrollView() override;
    const char* className() const override { return "ScrollView"; }
    void setFrame(const Rect& frame) override;
    void setBounds(const Rect& bounds) override;

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size s);
    Point contentOffset() const { return bounds().origin; }
    // Moves at once; didScroll when the offset changed.
    void setContentOffset(Point offset);
    void setContentOffset(Point offset, bool animated);
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& e);
    EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(const EdgeInsets& e) { indicatorInsets_ = e; }
    // Scrolls the least so that `rect` (content coordinates) is visible.
    void scrollRectToVisible(const Rect& rect, bool animated);
    // The offsets within which the content stays (from the insets, content and bounds).
    Point minContentOffset() const;
    Point maxContentOffset() const;

    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool on) { paging_ = on; }
    bool bounces() const { return bounces_; }
    void setBounces(bool on) { bounces_ = on; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on) { scrollEnabled_ = on; }
    bool isDirectionalLockEnabled() const { return directionalLock_; }
    void setDirectionalLockEnabled(bool on) { directionalLock_ = on; }
    bool showsHorizontalScrollIndicator() const { return showsH_; }
    void setShowsHorizontalScrollIndicator(bool on) { showsH_ = on; }
    bool showsVerticalScrollIndicator() const { return showsV_; }
    void setShowsVerticalScrollIndicator(bool on) { showsV_ = on; }
    ScrollIndicatorStyle indicatorStyle() const { return indicatorStyle_; }
    void setIndicatorStyle(ScrollIndicatorStyle s) { indicatorStyle_ = s; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool on) { scrollsToTop_ = on; }
    bool delaysContentTouches() const { return delaysContentTouches_; }
    void setDelaysContentTouches(bool on) { delaysContentTouches_ = on; }
    bool canCancelContentTouches() const { return canCancelContentTouches_; }
    void setCanCancelContentTouches(bool on) { canCancelContentTouches_ = on; }

    // Zoom (kept as a scale; the zoomed view gets a scale transform).
    double zoomScale() const { return zoomScale_; }
    void setZoomScale(double scale, bool animated = false);
    double minimumZoomScale() const { return minZoom_; }
    void setMinimumZoomScale(double s) { minZoom_ = s; }
    double maximumZoomScale() const { return maxZoom_; }
    void setMaximumZoomScale(double s) { maxZoom_ = s; }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> d) { delegate_ = std::move(d); }

    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    // Drags, as the touch router delivers them. `translation` is the finger's movement
    // since `panBegan` (window points); the content moves the opposite way. `velocity` in
    // points per second of the finger at release.
    void panBegan();
    void panMoved(Point translation);
    void panEnded(Point velocity = {});
    // The offset a drag released at the current offset with `velocity` comes to rest at.
    Point restingOffset(Point velocity) const;
    // Time the deceleration takes, seconds.
    static constexpr double kDecelerationDuration = 0.3;
    // A finger released faster than this (points per second) flicks: paging moves on a page.
    static constexpr double kFlickVelocity = 200;

  protected:
    // Called after every offset change (tables lay out their rows here).
    virtual void contentOffsetChanged() {}
    void notifyDidScroll();

  private:
    Point clampOffset(Point p, bool rubberBand) const;
    void keepOffsetWithinContent();
    Size contentSize_;
    EdgeInsets contentInset_, indicatorInsets_;
    bool paging_ = false, bounces_ = true, alwaysBounceVertical_ = false,
         alwaysBounceHorizontal_ = false, scrollEnabled_ = true, directionalLock_ = false,
         showsH_ = true, showsV_ = true, scrollsToTop_ = true, delaysContentTouches_ = true,
         canCancelContentTouches_ = true;
    ScrollIndicatorStyle indicatorStyle_ = ScrollIndicatorStyle::Default;
    double zoomScale_ = 1, minZoom_ = 1, maxZoom_ = 1;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    bool tracking_ = false, dragging_ = false, decelerating_ = false;
    Point panStartOffset_;
    std::shared_ptr<core::Timer> timer_;
};

}  // namespace ui
