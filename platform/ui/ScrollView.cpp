/*
 * Scrolls content by moving the view's bounds origin, so the offset and the bounds are one piece
 * of state. Drags, clamping and scrollRectToVisible all go through setContentOffset, which sets
 * the bounds, calls the contentOffsetChanged hook and then tells the delegate. A drag runs from
 * panBegan through panMoved to panEnded, which picks a resting offset that a run loop timer
 * applies later in one step. Deceleration and animated moves share that one timer, so a new drag
 * cancels whichever is pending.
 */
#include "platform/ui/ScrollView.h"

#include <cmath>

#include "platform/core/RunLoop.h"
#include "platform/ui/MainThread.h"

namespace ui {

namespace {
constexpr double kVelocityThreshold = ScrollView::kFlickVelocity;
constexpr double kProjection = 0.3;  // seconds a flick keeps moving
std::chrono::milliseconds ms(double s) {
    return std::chrono::milliseconds(long(s * 1000));
}
}  // namespace

ScrollView::ScrollView(const Rect& frame) : View(frame) {
    setClipsToBounds(true);
}

ScrollView::~ScrollView() {
    // The timer callbacks capture a bare `this`, so a pending one must not outlive the view.
    if (timer_) timer_->invalidate();
}

void ScrollView::setContentSize(Size s) {
    if (s == contentSize_) return;
    contentSize_ = s;
    changed();
    keepOffsetWithinContent();
}

void ScrollView::setContentInset(const EdgeInsets& e) {
    contentInset_ = e;
    changed();
    keepOffsetWithinContent();
}

void ScrollView::setFrame(const Rect& frame) {
    const Size old = bounds().size;
    View::setFrame(frame);
    if (!(bounds().size == old)) keepOffsetWithinContent();
}

void ScrollView::setBounds(const Rect& bounds) {
    const Size old = this->bounds().size;
    View::setBounds(bounds);
    // The correction comes back here through setContentOffset with the size unchanged, so it skips
    // this branch and does not recurse.
    if (!(this->bounds().size == old)) keepOffsetWithinContent();
}

void ScrollView::keepOffsetWithinContent() {
    // A finger that holds the content may pull it past its edges; it is brought back when
    // the finger lets go.
    if (dragging_) return;
    setContentOffset(clampOffset(contentOffset(), false));
}

Point ScrollView::minContentOffset() const {
    return {-contentInset_.left, -contentInset_.top};
}

Point ScrollView::maxContentOffset() const {
    Point mn = minContentOffset();
    // Content smaller than the view gives a maximum equal to the minimum, which also keeps the
    // range valid for std::clamp. Content 1000 high with a bottom inset of 50 in a view 480 high
    // ends at 570.
    return {std::max(mn.x, contentSize_.width + contentInset_.right - bounds().width()),
            std::max(mn.y, contentSize_.height + contentInset_.bottom - bounds().height())};
}

Point ScrollView::clampOffset(Point p, bool rubberBand) const {
    Point mn = minContentOffset(), mx = maxContentOffset();
    auto axis = [&](double v, double lo, double hi) {
        if (!rubberBand) return std::clamp(v, lo, hi);
        // Past an edge the content follows at half the distance: 40 points beyond a low edge of 0
        // gives -20.
        if (v < lo) return lo - (lo - v) / 2;
        if (v > hi) return hi + (v - hi) / 2;
        return v;
    };
    return {axis(p.x, mn.x, mx.x), axis(p.y, mn.y, mx.y)};
}

void ScrollView::notifyDidScroll() {
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset) {
    assertMainThread();
    if (offset == contentOffset()) return;
    setBounds(Rect(offset, bounds().size));
    contentOffsetChanged();
    notifyDidScroll();
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    auto keep = weak_from_this().lock();
    // Compared before the move, because afterwards the two are equal. Without a move no end of
    // animation is reported.
    bool moved = !(offset == contentOffset());
    setContentOffset(offset);
    if (!animated || !moved) return;
    if (timer_) timer_->invalidate();
    timer_ = core::RunLoop::main().after(ms(kDecelerationDuration), [this] {
        // Cleared before the delegate is called, so a timer the delegate starts from there is not
        // dropped.
        timer_.reset();
        auto keep = weak_from_this().lock();
        if (auto d = delegate()) d->scrollViewDidEndScrollingAnimation(*this);
    });
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    Point o = contentOffset();
    Size b = bounds().size;
    // A rect past the far edge is aligned to that edge, unless it is larger than the view; then
    // its start is shown. In a view 320 wide at offset 0, a rect from 300 to 350 gives 30, and one
    // from 100 to 500 gives 100.
    if (rect.x() < o.x)
        o.x = rect.x();
    else if (rect.maxX() > o.x + b.width)
        o.x = std::min(rect.x(), rect.maxX() - b.width);
    if (rect.y() < o.y)
        o.y = rect.y();
    else if (rect.maxY() > o.y + b.height)
        o.y = std::min(rect.y(), rect.maxY() - b.height);
    setContentOffset(clampOffset(o, false), animated);
}

void ScrollView::setZoomScale(double scale, bool) {
    // The inner max keeps the range valid when the maximum was set below the minimum; the minimum
    // then wins.
    zoomScale_ = std::clamp(scale, minZoom_, std::max(minZoom_, maxZoom_));
    auto d = delegate();
    if (!d) return;
    if (auto v = d->viewForZoomingInScrollView(*this))
        v->setTransform(AffineTransform::scale(zoomScale_, zoomScale_));
    d->scrollViewDidZoom(*this);
}

void ScrollView::panBegan() {
    // With dragging_ left false, the moves and the end of this pan are ignored too.
    if (!scrollEnabled_) return;
    auto keep = weak_from_this().lock();
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    decelerating_ = false;
    tracking_ = true;
    dragging_ = true;
    panStartOffset_ = contentOffset();
    if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
}

void ScrollView::panMoved(Point translation) {
    if (!dragging_) return;
    // The translation counts from panBegan, so it is taken from the start offset and not from the
    // current one: start 100 and a finger moved by +30 give 70.
    Point target = panStartOffset_ - translation;
    Point mn = minContentOffset(), mx = maxContentOffset();
    bool canX = mx.x > mn.x || alwaysBounceHorizontal_;
    bool canY = mx.y > mn.y || alwaysBounceVertical_;
    if (!canX) target.x = panStartOffset_.x;
    if (!canY) target.y = panStartOffset_.y;
    if (directionalLock_) {
        if (std::abs(translation.x) > std::abs(translation.y))
            target.y = panStartOffset_.y;
        else
            target.x = panStartOffset_.x;
    }
    setContentOffset(clampOffset(target, bounces_));
}

Point ScrollView::restingOffset(Point velocity) const {
    Point o = contentOffset();
    if (paging_) {
        auto page = [&](double off, double v, double size, double start) {
            if (size <= 0) return off;
            // A drag turns at most one page from where it began. With pages of 320, a start at 320
            // and a release at 350, a velocity of -500 rounds 1.09 up to page 2, offset 640; a
            // slow release goes back to page 1. The 1e-9 keeps a rounding error from turning an
            // exact page into the next one.
            double startPage = std::round(start / size);
            double p;
            if (v < -kVelocityThreshold)
                p = std::ceil(off / size - 1e-9);
            else if (v > kVelocityThreshold)
                p = std::floor(off / size + 1e-9);
            else
                p = std::round(off / size);
            p = std::clamp(p, startPage - 1, startPage + 1);
            return p * size;
        };
        Point t{page(o.x, velocity.x, bounds().width(), panStartOffset_.x),
                page(o.y, velocity.y, bounds().height(), panStartOffset_.y)};
        return clampOffset(t, false);
    }
    Point projected{o.x - velocity.x * kProjection, o.y - velocity.y * kProjection};
    return clampOffset(projected, false);
}

void ScrollView::panEnded(Point velocity) {
    if (!dragging_) return;
    auto keep = weak_from_this().lock();
    tracking_ = false;
    dragging_ = false;
    Point rest = restingOffset(velocity);
    // An offset pulled past an edge differs from its clamped rest, so it decelerates back even
    // when released at zero velocity.
    bool decelerate = !(rest == contentOffset());
    if (auto d = delegate()) d->scrollViewDidEndDragging(*this, decelerate);
    if (!decelerate) return;
    decelerating_ = true;
    if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
    timer_ = core::RunLoop::main().after(ms(kDecelerationDuration), [this, rest] {
        timer_.reset();
        auto keep = weak_from_this().lock();
        // The bounds or the content may have changed size while it moved.
        setContentOffset(clampOffset(rest, false));
        decelerating_ = false;
        if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
    });
}

}  // namespace ui
