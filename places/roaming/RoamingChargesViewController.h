// RoamingChargesViewController: the tariff page of one roaming destination. The roaming page
// gives it the destination (`productId`, `countryName`), puts its view over its list and calls
// `RoamingChargesRequest`; the page asks for the tariffs (business code 75) and shows them in
// three tabs, voice, messages and data, one table each, with the travel tips before departure
// and after arrival under the table. It stays hidden until the answer; a failed answer or a
// closed busy indicator removes it.
// Thread rule: main thread only.
#pragma once

#include "DataFlow/DataStruct.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "shell/OverTimeViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace places::roaming {

class RoamingChargesViewController : public shell::OverTimeViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
  public:
    RoamingChargesViewController();
    const char* className() const override { return "RoamingChargesViewController"; }

    static constexpr int kVoiceTag = 1, kMessageTag = 2, kTrafficTag = 3, kBackTag = 9;
    static constexpr int kVoiceTableTag = 6, kMessageTableTag = 7, kTrafficTableTag = 8;
    static constexpr int kFailureAlertTag = 10;

    void loadView() override;
    void viewDidLoad() override;
    // The page lays nothing out on rotation; its opener re-applies the tab shown.
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation, double) override {}

    void RoamingChargesRequest();
    void receiveRoamingChargesData(std::shared_ptr<dataflow::DataStruct> result);
    // By the sender's tag: 1 voice, 2 messages, 3 data, 9 back.
    void chooseTouch(const ui::View& sender);
    void beforeGo();
    void arriveBt();
    void goBack();
    void receivedCancelNotification();
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // "productId" for the tariff request.
    core::Value valueForKey(std::string_view key) const override;

    void setProductId(std::string id) { productId_ = std::move(id); }
    const std::string& productId() const { return productId_; }
    void setCountryName(std::string name) { countryName_ = std::move(name); }
    const std::string& countryName() const { return countryName_; }

    int numberOfRows(ui::TableView& table, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& ip) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override { return 55; }

    const std::vector<core::Value>& receiveArray() const { return receiveArray_; }
    int currentCount_() const { return currentCount_value_; }
    int isLoading_() const { return isLoading_value_; }
    const std::shared_ptr<ui::Button>& voiceBtn() const { return tabs_[0]; }
    const std::shared_ptr<ui::Button>& messageBtn() const { return tabs_[1]; }
    const std::shared_ptr<ui::Button>& trafficBtn() const { return tabs_[2]; }
    const std::shared_ptr<ui::Button>& backButton() const { return back_; }
    const std::shared_ptr<ui::Button>& beforeGoBtn() const { return beforeGoBtn_; }
    const std::shared_ptr<ui::Button>& arrivalBtn() const { return arrivalBtn_; }
    const std::shared_ptr<ui::Label>& abroadLabel() const { return abroadLabel_; }
    const std::shared_ptr<ui::Label>& titleAbroadLabel() const { return titleAbroadLabel_; }
    const std::shared_ptr<ui::Label>& countryCode() const { return countryCode_; }
    const std::shared_ptr<ui::Label>& crownLabel() const { return crownLabel_; }
    const std::shared_ptr<ui::ScrollView>& scrollView_() const { return scroll_; }
    const std::shared_ptr<ui::View>& topView() const { return topView_; }
    const std::shared_ptr<ui::View>& messageView() const { return messageView_; }
    const std::shared_ptr<ui::View>& bottomView() const { return bottomView_; }
    const std::shared_ptr<ui::TableView>& voiceTableView_() const { return tables_[0]; }
    const std::shared_ptr<ui::TableView>& messageTableView_() const { return tables_[1]; }
    const std::shared_ptr<ui::TableView>& trafficTableView_() const { return tables_[2]; }
    const std::shared_ptr<ui::TextView>& beforGoTextView_() const { return beforeText_; }
    const std::shared_ptr<ui::TextView>& arrivalTextView_() const { return arrivalText_; }

  private:
    // The tab shown's table, or null when no tab button is selected.
    std::shared_ptr<ui::TableView> selectedTable() const;
    void showTips(bool before);

    std::string productId_;
    std::string countryName_;
    std::vector<core::Value> receiveArray_;
    int currentCount_value_ = 1;
    int isLoading_value_ = 0;

    std::shared_ptr<ui::Button> tabs_[3];
    std::shared_ptr<ui::Button> back_;
    std::shared_ptr<ui::Button> beforeGoBtn_, arrivalBtn_;
    std::shared_ptr<ui::Label> abroadLabel_, titleAbroadLabel_, countryCode_, crownLabel_;
    std::shared_ptr<ui::ScrollView> scroll_;
    std::shared_ptr<ui::View> topView_, messageView_, bottomView_;
    std::shared_ptr<ui::TableView> tables_[3];
    std::shared_ptr<ui::TextView> beforeText_, arrivalText_;
    std::shared_ptr<ui::ImageView> segmentLineImg_;
    core::ObserverToken cancelObserver_;
};

}  // namespace places::roaming
