// RoamHotPointViewController: the popular roaming destinations of the query section with the
// prices of their local operators, as a folding list: one section per destination whose head
// row carries the name and an arrow; touching a section opens or folds its operator rows. The
// destinations come twenty a page (business code 86); the next page is asked for when a row of
// the last destination is built, until the server's "TotalCount" are held. A failed or
// abandoned page request frees the list so that it can continue.
// Thread rule: main thread only.
#pragma once

#include "DataFlow/DataStruct.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "shell/ScreenKit.h"

#include <memory>
#include <string>
#include <vector>

namespace places::roaming {

class RoamHotPointViewController : public shell::OverTimeViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
  public:
    RoamHotPointViewController();
    const char* className() const override { return "RoamHotPointViewController"; }

    static constexpr int kArrowTag = 725;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Parts "view", "label" and "table" in portrait and landscape.
    static const ui::Layout& layoutTable();

    void requestRoamHotPointData();
    void receiveRoamHotPointData(std::shared_ptr<dataflow::DataStruct> result);
    void requstNextPage();

    // "requestPage" and "countPerPage" for the page request.
    core::Value valueForKey(std::string_view key) const override;

    int numberOfSections(ui::TableView&) override { return int(receiveArray_.size()); }
    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& ip) override;
    double heightForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;

    const std::shared_ptr<ui::TableView>& tableView() const { return table_; }
    const std::shared_ptr<ui::Label>& label() const { return label_; }
    const std::vector<core::Value>& receiveArray() const { return receiveArray_; }
    const std::vector<std::string>& openedInSectionArr() const { return opened_; }
    const std::string& remindInfo() const { return remindInfo_; }
    const std::string& requestPage() const { return paging_.requestPage; }
    int currentPage() const { return paging_.currentPage; }
    int receiveCount() const { return paging_.receiveCount; }
    int isLoading() const { return paging_.isLoading ? 1 : 0; }
    int isFirstLoading() const { return paging_.isFirstLoading; }

  private:
    // The operator of row `row` (>= 1) of destination `section`; null when there is none.
    const core::Value& operatorAt(int section, int row) const;

    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::Label> label_;
    shell::PagedList paging_;
    std::vector<core::Value> receiveArray_;
    std::vector<std::string> opened_;
    std::string remindInfo_;
    bool isFold_ = true;
};

}  // namespace places::roaming
