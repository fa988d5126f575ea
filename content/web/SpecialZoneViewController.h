// SpecialZoneViewController: the special zone ("特色专区"), a paged list of featured
// applications and offers (code 91, ten a page). The next page is asked for when the last
// entry held is shown, fewer entries are held than the answer's "TotalCount" and no request
// is running. Tapping an entry opens its page (`SpecialZoneDetailViewController`) over the
// list with the entry's name as title and reports the tap for the statistics (code 102,
// "staticalTapInfo" with type "2").
// Thread rule: main thread only.
#pragma once

#include "DataFlow/DataStruct.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/ui/TableView.h"
#include "shell/DetailBaseViewController.h"

#include <memory>

namespace content {

class SpecialZoneDetailViewController;

class SpecialZoneViewController : public shell::DetailBaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
  public:
    static constexpr const char* kTitle = "特色专区";
    static constexpr const char* kNoDataText = "尊敬的用户，您好，暂无数据信息!";

    SpecialZoneViewController();
    const char* className() const override { return "SpecialZoneViewController"; }

    void viewDidLoad() override;

    // Sends code 91 for `requestPage_` (the busy frame only for the first page).
    void requestData();
    void receivePersonalListData(std::shared_ptr<dataflow::DataStruct> result);
    void showNodata();
    // Reports the tap on entry `row` (code 102, no answer expected).
    void statisticalShufflingFigure(int row);
    // Opens entry `row`'s page over the list.
    void openEntry(int row);

    int requestPage_() const { return requestPage_value_; }
    int pageCount_() const { return pageCount_value_; }
    int currPage() const { return currPage_; }
    int totalListCount() const { return totalListCount_; }
    bool isRequesting() const { return requesting_; }
    const core::Array& listdata() const { return listdata_; }
    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }
    const ui::ViewPtr& noneView() const { return noneView_; }

    // "requestPage_" and "pageCount_" for the request builder.
    core::Value valueForKey(std::string_view key) const override;

    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override { return 80; }
    void didSelectRow(ui::TableView&, const ui::IndexPath& ip) override;

  private:
    std::shared_ptr<SpecialZoneViewController> self();
    // "cancel_notification": the running page delivers nothing.
    void requestCancelled();

    int requestPage_value_ = 1;
    int pageCount_value_ = 10;
    int currPage_ = 0;
    int totalListCount_ = 0;
    bool requesting_ = false;
    core::Array listdata_;
    std::shared_ptr<ui::TableView> tableview_;
    ui::ViewPtr noneView_;
};

}  // namespace content
