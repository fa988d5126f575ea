// FeedbackNotesViewController: the feedback history, laid over the feedback form (532 x 532):
// the user's messages (bubbles on the right) and the operator's replies (on the left), asked
// page by page with business code 96. Pulling the list down reloads the first page and puts
// its rows in place of the old first page's; pulling it up past its end asks for the next
// page; a failed page is asked again by the next pull. A history without any message shows
// the empty state in place of the list. The first request shows the screen's own busy panel;
// closing it posts "cancel_notification".
// Thread rule: main thread only.
#pragma once

#include "DataFlow/DataStruct.h"
#include "platform/core/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layout.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/TableView.h"
#include "shell/OverTimeViewController.h"

#include <memory>
#include <optional>
#include <vector>

namespace content {

class FeedbackNotesViewController : public shell::OverTimeViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ui::PullRefreshDelegate {
  public:
    FeedbackNotesViewController();
    const char* className() const override { return "FeedbackNotesViewController"; }
    static std::shared_ptr<FeedbackNotesViewController> initWithDefaultNib();
    // The history's layout table (the same frames in both orientations).
    static const ui::Layout& layoutTable();

    void loadView() override;
    void viewDidLoad() override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation, double) override {}

    // Sends code 96 for `requestPage` (the first call asks for page 1 under the busy panel).
    void FeedbackRequest();
    void receiveFeedbackData(std::shared_ptr<dataflow::DataStruct> result);
    void receiveHeadRequestData(std::shared_ptr<dataflow::DataStruct> result);
    // Pull-up: the next page. Pull-down: page 1 again.
    void reloadTableViewDataSource();
    void reloadHeadView();
    void closeWindow();
    void showWithLable(const std::string& text);
    void closeLoadingFrame();
    // Puts the footer where the list's content ends.
    void setRefreshViewFrame();

    int numberOfRows(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForRow(ui::TableView&, const ui::IndexPath& ip) override;
    void scrollViewDidScroll(ui::ScrollView& list) override;
    void scrollViewDidEndDragging(ui::ScrollView& list, bool decelerate) override;

    void pullRefreshDidTrigger(ui::PullRefreshView& view) override;
    bool pullRefreshIsLoading(ui::PullRefreshView& view) override;

    // "requestPage" for code 96.
    core::Value valueForKey(std::string_view key) const override;

    int requestPage() const { return requestPage_; }
    int currPage_() const { return currPage_value_; }
    const std::optional<std::vector<core::Value>>& contentArray() const { return contentArray_; }
    int firstPageCount_() const { return firstPageCount_value_; }
    bool headReloading() const { return headReloading_; }
    bool footReloading() const { return footReloading_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::PullRefreshView>& refreshHeaderView() const { return header_; }
    const std::shared_ptr<ui::PullRefreshView>& refreshFootView() const { return footer_; }
    const std::shared_ptr<ui::Button>& closeBtn() const { return closeBtn_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const ui::ViewPtr& emptyView() const { return emptyView_; }
    const ui::ViewPtr& loadingView() const { return loadingView_; }
    const std::shared_ptr<ui::Button>& loadingCloseBtn() const { return loadingCloseBtn_; }

  private:
    std::shared_ptr<FeedbackNotesViewController> self();
    void resetFooter();
    void showEmptyState();

    int requestPage_ = 0;
    int currPage_value_ = 0;
    std::optional<std::vector<core::Value>> contentArray_;
    int firstPageCount_value_ = 0;
    int addCount_ = 0;
    bool headReloading_ = false, footReloading_ = false;

    std::shared_ptr<ui::ImageView> backgroundImgView_;
    ui::ViewPtr backgroundView_, emptyView_, loadingView_, smallLoadingView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> closeBtn_, loadingCloseBtn_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::PullRefreshView> header_, footer_;
};

}  // namespace content
