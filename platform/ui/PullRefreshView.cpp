/*
 * Drives a pull-to-refresh strip through three states from the list's forwarded events. Scrolling
 * during a drag switches between Normal and Pulling, and letting go past the trigger distance
 * enters Loading, widens the list's inset and calls the delegate. Loading ignores further scroll
 * and drag events, so the owner must report the end of loading to make the view usable again.
 */
#include "platform/ui/PullRefreshView.h"

#include "platform/ui/Font.h"

namespace ui {
namespace {

std::shared_ptr<Label> makeStatusLabel(double size, const Color& colour) {
    auto label = std::make_shared<Label>();
    label->setFont(Font::systemFont(size));
    label->setTextColor(colour);
    label->setBackgroundColor(Color::clear());
    label->setTextAlignment(TextAlignment::Center);
    return label;
}

}  // namespace

PullRefreshView::PullRefreshView(Edge edge, const Rect& frame) : View(frame), edge_(edge) {
    setBackgroundColor(Color::clear());
    statusLabel_ = makeStatusLabel(13, Color(0.4, 0.4, 0.4, 1));
    lastUpdatedLabel_ = makeStatusLabel(12, Color(0.6, 0.6, 0.6, 1));
    activity_ = std::make_shared<ActivityIndicator>(ActivityIndicatorStyle::Gray);
    activity_->setHidesWhenStopped(true);
    // Needs the labels and spinner made above, as it writes to them at once; no delegate is set
    // yet, so the time shown is the current one.
    setState(State::Normal);
}

void PullRefreshView::didMoveToSuperview() {
    View::didMoveToSuperview();
    // The parts join the view once it is placed (a view cannot adopt them while it is made).
    if (statusLabel_->superview()) return;
    addSubview(statusLabel_);
    addSubview(lastUpdatedLabel_);
    addSubview(activity_);
}

void PullRefreshView::layoutSubviews() {
    View::layoutSubviews();
    const Size size = bounds().size;
    // The texts sit at the edge next to the content: the header's bottom, the footer's top.
    const double top = edge_ == Edge::Top ? size.height - 48 : 10;
    statusLabel_->setFrame(Rect(0, top, size.width, 20));
    lastUpdatedLabel_->setFrame(Rect(0, top + 20, size.width, 18));
    // Centred on the two texts, which are 38 high together: 9 above, 20 of spinner, 9 below. In a
    // width of 320 it starts at x 50.
    activity_->setFrame(Rect(size.width / 2 - 110, top + 9, 20, 20));
}

bool PullRefreshView::loading() {
    auto d = delegate();
    return d && d->pullRefreshIsLoading(*this);
}

void PullRefreshView::setState(State s) {
    state_ = s;
    const bool top = edge_ == Edge::Top;
    switch (s) {
        case State::Normal:
            statusLabel_->setText(top ? "下拉可以刷新" : "上拉可以加载更多");
            activity_->stopAnimating();
            // The time is read again on each return to Normal, which includes the end of a load.
            refreshLastUpdatedDate();
            break;
        case State::Pulling:
            statusLabel_->setText(top ? "松开即可刷新" : "松开即可加载更多");
            break;
        case State::Loading:
            statusLabel_->setText("加载中...");
            activity_->startAnimating();
            break;
    }
    setNeedsLayout();
}

void PullRefreshView::refreshLastUpdatedDate() {
    auto d = delegate();
    const std::time_t when = d ? d->pullRefreshLastUpdated(*this) : std::time(nullptr);
    std::tm local{};
    localtime_r(&when, &local);
    char text[48];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    lastUpdatedLabel_->setText(std::string("最后更新：") + text);
}

// Top: an offset of -70 means pulled by 70. Bottom: with offset 700, a list 400 high and the
// footer at 1000, the visible end is 100 past the footer's top.
double PullRefreshView::pulledDistance(const ScrollView& list) const {
    const double y = list.contentOffset().y;
    if (edge_ == Edge::Top) return -y;
    return y + list.bounds().size.height - frame().origin.y;
}

void PullRefreshView::refreshScrollViewDidScroll(ScrollView& list) {
    if (state_ == State::Loading) return;
    // Movement after the finger lifts, such as the bounce back, must not change the state.
    if (!list.isDragging()) return;
    if (loading()) return;
    const double pulled = pulledDistance(list);
    // Falling from 80 to 50 gives Normal again, while exactly 65 changes nothing in either
    // direction. The last branch covers a jump straight to zero or below.
    if (state_ == State::Pulling && pulled < kTriggerDistance && pulled > 0) {
        setState(State::Normal);
    } else if (state_ == State::Normal && pulled > kTriggerDistance) {
        setState(State::Pulling);
    } else if (state_ == State::Pulling && pulled <= 0) {
        setState(State::Normal);
    }
}

void PullRefreshView::refreshScrollViewDidEndDragging(ScrollView& list) {
    if (state_ == State::Loading || loading()) return;
    // The distance is measured afresh instead of trusting the state; exactly 65 does not trigger
    // and drops Pulling back to Normal.
    if (pulledDistance(list) <= kTriggerDistance) {
        if (state_ == State::Pulling) setState(State::Normal);
        return;
    }
    auto d = delegate();
    // Loading is entered before the inset changes, so scroll events that change may cause are
    // ignored. The delegate comes last: if it finishes at once, the reset to Normal is not
    // overwritten.
    setState(State::Loading);
    EdgeInsets inset = list.contentInset();
    if (edge_ == Edge::Top) {
        inset.top = kLoadingInset;
    } else {
        inset.bottom = kLoadingInset;
    }
    list.setContentInset(inset);
    if (d) d->pullRefreshDidTrigger(*this);
}

void PullRefreshView::refreshScrollViewDataSourceDidFinishedLoading(ScrollView& list) {
    // Only this view's side is changed, so a header and a footer can share a list. It goes to
    // zero, not to an earlier value.
    EdgeInsets inset = list.contentInset();
    if (edge_ == Edge::Top) {
        inset.top = 0;
    } else {
        inset.bottom = 0;
    }
    list.setContentInset(inset);
    setState(State::Normal);
}

}  // namespace ui
