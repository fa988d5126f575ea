// MealViewController: the allowance page of the query section. It asks for the package
// allowances (business code 2801) and shows them on five resource tabs (voice, data, WLAN,
// SMS, MMS; empty ones hidden), one row per allowance with its bar and percentage, opened
// rows with their sub-items, the query-time header with the data-overuse warnings and the
// link to the data-usage page, and the month-end reminder switch (setting type 3). A
// subscriber without any package is offered a WLAN package through the recommendation
// request (code 203) that leads to the service catalogue.
// Thread rule: main thread only.
#pragma once

#include "DataFlow/DataStruct.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "queries/package/PackageViews.h"
#include "shell/ScreenKit.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace queries::package {

class MealViewController : public shell::OverTimeViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate {
  public:
    MealViewController();
    const char* className() const override { return "MealViewController"; }

    static constexpr int kTabCount = 5;
    static constexpr int kNoRowsTag = 100;
    static constexpr int kSwitchOffAlertTag = 101;
    static constexpr const char* kNoPackageText = "尊敬的用户，您好，您暂无订购任何业务或套餐";

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Parts "view", "total", "background" and "table" (its x follows the system's look).
    static ui::Layout layoutTable();

    void requestData();
    void receiveData(std::shared_ptr<dataflow::DataStruct> result);
    void refreshView(shell::UICustomTabButton& tab);
    void entryWlan();
    void receiveWlanData(std::shared_ptr<dataflow::DataStruct> result);
    void gotoManage(const std::optional<std::string>& productCode);
    void flowQueryEnter();
    void switchValueChange(ui::Switch& sender);
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    void mealChange();
    void showError(const std::string& text);

    // Table.
    int numberOfSections(ui::TableView&) override { return 2; }
    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& ip) override;
    double heightForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    ui::ViewPtr viewForHeader(ui::TableView& table, int section) override;
    double heightForHeader(ui::TableView& table, int section) override;
    ui::ViewPtr viewForFooter(ui::TableView& table, int section) override;
    double heightForFooter(ui::TableView& table, int section) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;

    const std::shared_ptr<ui::TableView>& infoTableView_() const { return table_; }
    const std::shared_ptr<ui::View>& totalView() const { return strip_.totalView; }
    const std::vector<std::shared_ptr<shell::UICustomTabButton>>& tabs() const {
        return strip_.tabs;
    }
    const std::vector<std::vector<core::Value>>& busArray_() const { return busArray_value_; }
    const std::string& endTime() const { return endTime_; }
    int selectTab() const { return selectTab_; }
    int isLoading() const { return isLoading_; }
    float maxPercent() const { return maxPercent_; }

  private:
    std::vector<core::Value>& shownRows();
    // Height of one sub-item view.
    static double subItemHeight();

    std::shared_ptr<ui::TableView> table_;
    TabStrip strip_;
    std::vector<std::vector<core::Value>> busArray_value_;
    std::vector<core::Value> noRows_;  // the rows of a tab before any answer
    std::string endTime_;
    int selectTab_ = 1;
    int isLoading_ = 0;
    float maxPercent_ = 0;
    std::weak_ptr<ui::Switch> currSwitch_;
    core::ObserverToken mealChangeToken_;
};

}  // namespace queries::package
