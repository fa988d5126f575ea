// DetailListViewController: the prizes the user has won in the lottery ("中奖详情列表"),
// asked with business code 107. A row opens the prize's detail (ActivityDetailViewController)
// over the page that opened the lottery; an empty answer shows "您尚无中奖记录".
// Thread rule: main thread only.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "shell/DetailBaseViewController.h"
#include "shell/ScreenKit.h"

#include <memory>
#include <vector>

namespace content::activities {

class DetailListViewController : public shell::DetailBaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
  public:
    DetailListViewController();
    const char* className() const override { return "DetailListViewController"; }
    static const ui::Layout& layoutTable();

    void viewDidLoad() override;
    void receiveDataCallBack(std::shared_ptr<dataflow::DataStruct> result);
    void noDataShow();
    void shareBtnClick();

    int numberOfRows(ui::TableView&, int) override { return int(dataSource_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& ip) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override { return 85; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;

    const std::shared_ptr<ui::TableView>& tableView_() const { return table_; }
    const std::vector<core::Value>& dataSource_value() const { return dataSource_; }
    const std::shared_ptr<ui::Button>& shareButton() const { return shareButton_; }
    const std::shared_ptr<ui::Label>& noDataLabel() const { return noDataLabel_; }

    static constexpr const char* kNoPrizeText = "您尚无中奖记录";

  private:
    std::shared_ptr<ui::TableView> table_;
    std::vector<core::Value> dataSource_;
    std::shared_ptr<ui::Button> shareButton_;
    std::shared_ptr<ui::ImageView> noDataIcon_;
    std::shared_ptr<ui::Label> noDataLabel_;
};

}  // namespace content::activities
