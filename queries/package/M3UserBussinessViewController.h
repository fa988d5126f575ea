// M3UserBussinessViewController: the page of the subscriber's ordered services in the query
// section. It asks for them (business code 2701) and sorts them by product type onto four
// tabs (packages, value-added services, basic functions, others; empty ones hidden), one
// row per service with its name and up to four details. A value-added service can be
// cancelled: a tap on its row shows its "退订" button, a confirmation follows and the
// cancellation goes out as code 2301. Without any ordered service the page offers the
// business section.
// Thread rule: main thread only.
#pragma once

#include "DataFlow/DataStruct.h"
#include "platform/ui/TableView.h"
#include "queries/package/PackageViews.h"
#include "shell/ScreenKit.h"

#include <memory>
#include <string>
#include <vector>

namespace queries::package {

class M3UserBussinessViewController : public shell::OverTimeViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
  public:
    M3UserBussinessViewController();
    const char* className() const override { return "M3UserBussinessViewController"; }

    static constexpr int kTabCount = 4;
    static constexpr int kNoRowsTag = 100;
    static constexpr int kQueryTimeTag = 118;
    static constexpr int kConfirmTag = 1000;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Parts "view", "total", "background", "table", "moreBusiness" and "queryTime" (the
    // query-time line, once made).
    static const ui::Layout& layoutTable();

    void requestUseBusinessData();
    void receiveUseBusinessData(std::shared_ptr<dataflow::DataStruct> result);
    void refreshView(shell::UICustomTabButton& tab);
    void showDetailDescription();
    void dismissPressed(int row);
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    void dismissProcess();
    void requestDisssmissBusiness();
    void receiveDisssmissBusiness(std::shared_ptr<dataflow::DataStruct> result);
    void jumpToManage();

    // "secondArray_" and "selectCount_" for the cancellation request.
    core::Value valueForKey(std::string_view key) const override;

    int numberOfRows(ui::TableView&, int) override { return int(currentArray().size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& ip) override;
    double heightForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    ui::ViewPtr viewForHeader(ui::TableView& table, int section) override;
    double heightForHeader(ui::TableView&, int) override { return 45; }
    double heightForFooter(ui::TableView&, int) override { return 0; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;
    ui::TableViewCellEditingStyle editingStyleForRow(ui::TableView&,
                                                     const ui::IndexPath&) override {
        return ui::TableViewCellEditingStyle::None;
    }

    const std::shared_ptr<ui::TableView>& infoTableView_() const { return table_; }
    const std::shared_ptr<ui::View>& totalView() const { return strip_.totalView; }
    const std::vector<std::shared_ptr<shell::UICustomTabButton>>& tabs() const {
        return strip_.tabs;
    }
    const std::shared_ptr<ui::Button>& moreBusinessBtn() const { return moreBusinessBtn_; }
    const std::vector<core::Value>& tabRows(int tab) const { return arrays_[size_t(tab - 1)]; }
    const std::vector<core::Value>& currentArray() const;
    int selectTab() const { return selectTab_; }
    int selectCount_() const { return selectCount_value_; }
    int isLoadingData() const { return isLoadingData_; }
    const std::string& endTime_() const { return endTime_value_; }

  private:
    void toggleButton(int row);

    std::shared_ptr<ui::TableView> table_;
    TabStrip strip_;
    std::shared_ptr<ui::Button> moreBusinessBtn_;
    std::vector<core::Value> arrays_[kTabCount];
    int currentTab_ = 0;  // the tab whose rows are set; 0 none
    int selectTab_ = 1;
    int selectCount_value_ = -1;
    int isLoadingData_ = 0;
    std::string endTime_value_;
};

}  // namespace queries::package
