// PullRefreshView: the pull-to-refresh header and footer of a list. The header lies above the
// list's content and asks for a reload when the list is pulled down past it by more than
// `kTriggerDistance` points and let go; the footer lies where the content ends and asks for
// more when the list is pulled up past it the same way. While its delegate says that loading
// is under way the view shows a spinner and keeps itself in sight by the list's inset; the
// owner tells it when loading has ended. The texts say what letting go will do and when the
// list was last brought up to date (the delegate's answer).
// The owner places the view (its frame) and forwards the list's scroll and end-of-drag events.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <ctime>
#include <memory>
#include <string>

namespace ui {

class PullRefreshView;

class PullRefreshDelegate {
  public:
    virtual ~PullRefreshDelegate() = default;
    // The view was pulled past its trigger distance and let go.
    virtual void pullRefreshDidTrigger(PullRefreshView& view) = 0;
    // Whether the load this view asked for is still under way.
    virtual bool pullRefreshIsLoading(PullRefreshView& view) = 0;
    // When the list was last brought up to date.
    virtual std::time_t pullRefreshLastUpdated(PullRefreshView&) { return std::time(nullptr); }
};

class PullRefreshView : public View {
  public:
    enum class Edge { Top, Bottom };
    enum class State { Normal, Pulling, Loading };
    static constexpr double kTriggerDistance = 65;
    static constexpr double kLoadingInset = 60;

    explicit PullRefreshView(Edge edge, const Rect& frame = {});
    const char* className() const override { return "PullRefreshView"; }

    Edge edge() const { return edge_; }
    State state() const { return state_; }
    std::shared_ptr<PullRefreshDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PullRefreshDelegate> d) { delegate_ = std::move(d); }

    // The list's scroll and end-of-drag events.
    void refreshScrollViewDidScroll(ScrollView& list);
    void refreshScrollViewDidEndDragging(ScrollView& list);
    // Loading has ended: back to the normal state, the list's inset given back.
    void refreshScrollViewDataSourceDidFinishedLoading(ScrollView& list);
    // Shows the delegate's time of the last update.
    void refreshLastUpdatedDate();

    // How far the list is pulled past this view's edge (negative: not reached).
    double pulledDistance(const ScrollView& list) const;

    const std::shared_ptr<Label>& statusLabel() const { return statusLabel_; }
    const std::shared_ptr<Label>& lastUpdatedLabel() const { return lastUpdatedLabel_; }
    const std::shared_ptr<ActivityIndicator>& activityView() const { return activity_; }

    void layoutSubviews() override;
    void didMoveToSuperview() override;

  private:
    void setState(State s);
    bool loading();

    Edge edge_;
    State state_ = State::Normal;
    std::weak_ptr<PullRefreshDelegate> delegate_;
    std::shared_ptr<Label> statusLabel_, lastUpdatedLabel_;
    std::shared_ptr<ActivityIndicator> activity_;
};

}  // namespace ui
