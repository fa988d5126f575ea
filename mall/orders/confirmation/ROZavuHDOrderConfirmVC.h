// ROZavuHDOrderConfirmVC: the order confirmation, pushed by the gift detail with the gift's
// record (shared with the gift detail) and the exchange pre-check's record. It shows a grouped
// table: the gift with quantity and total, the delivery address, the delivery time, the SMS
// code and the submit button (a virtual gift has only the gift, the SMS code and the submit).
// Thread rule: main thread only.
#pragma once

#include "mall/frame/base/MallOrderConfirmInput.h"
#include "mall/frame/base/ROZavuHDBaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace mall::orders {

class ROZavuHDOrderConfirmVC : public frame::ROZavuHDBaseViewController,
                               public frame::MallOrderConfirmInput,
                               public frame::ROZavuHDUserAuthenticationDelegate,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
  public:
    static constexpr int kMainTableTag = 898, kPickerTableTag = 797;

    ROZavuHDOrderConfirmVC();
    ~ROZavuHDOrderConfirmVC() override;
    const char* className() const override { return "ROZavuHDOrderConfirmVC"; }

    // ---- Inputs ----
    void setGiftDetailInfoDict(std::shared_ptr<nlohmann::json> gift) override;
    void setExchangeInfoDict(nlohmann::json exchangeInfo) override { exchangeInfoDict_ = std::move(exchangeInfo); }
    const std::shared_ptr<nlohmann::json>& giftDetailInfoDict() const { return giftDetailInfoDict_; }
    nlohmann::json& exchangeInfoDict() { return exchangeInfoDict_; }

    // ---- Lifecycle ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void setInitLandScapeView() override;
    void setInitPortraitView() override;
    void setLandScapeView() override;
    void setPortraitView() override;

    // ---- Table ----
    int numberOfSections(ui::TableView& table) override;
    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    double heightForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    double heightForHeader(ui::TableView& table, int section) override;
    double heightForFooter(ui::TableView&, int) override { return 5; }
    ui::ViewPtr viewForHeader(ui::TableView& table, int section) override;
    // The header title of a section of the main table ("" for the submit section).
    std::string headerTitle(int section) const;
    // The delivery layout (five sections) when "isLogicWare" is the number 1.
    bool deliveryLayout() const;

    // ---- State ----
    const std::string& amount() const { return amount_; }
    const std::string& verificationCode() const { return verificationCode_; }
    long long giftValue() const { return giftValue_; }
    int timerCount() const { return timerCount_; }
    void setTimerCount(int count) { timerCount_ = count; }
    const std::string& deliverTimeCode() const { return deliverTimeCode_; }
    const std::string& deliverTimeString() const { return deliverTimeString_; }
    const std::vector<std::string>& tableSelectOptions() const { return tableSelectOptions_; }
    double golHeight() const { return golHeight_; }
    double msgHeight() const { return msgHeight_; }
    bool isRefresh() const { return isRefresh_; }
    const std::string& busiCode() const { return busiCode_; }
    nlohmann::json& myAddressArray() { return myAddressArray_; }
    const std::string& imageUrl() const { return imageUrl_; }
    const std::shared_ptr<ui::TableView>& orderConfirmTableView() const { return table_; }
    const std::shared_ptr<ui::TableView>& selectAddressTableView() const { return pickerTable_; }
    const std::shared_ptr<ui::View>& selectAddressBackground() const { return pickerPanel_; }
    const std::shared_ptr<ui::Button>& closeBackground() const { return closeBackground_; }
    const std::shared_ptr<ui::Button>& backGroundButton() const { return backGroundButton_; }
    const std::shared_ptr<ui::TextField>& verificationCodeTextField() const { return codeField_; }

  private:
    std::shared_ptr<ui::TableViewCell> giftCell();
    std::shared_ptr<ui::TableViewCell> addressCell();
    std::shared_ptr<ui::TableViewCell> promptCell();
    std::shared_ptr<ui::TableViewCell> deliveryCell();
    std::shared_ptr<ui::TableViewCell> smsCell();
    std::shared_ptr<ui::TableViewCell> submitCell();
    std::shared_ptr<ui::TableViewCell> pickerCell(int row);
    void fillGiftRow(ui::View& content);

    std::shared_ptr<nlohmann::json> giftDetailInfoDict_ = std::make_shared<nlohmann::json>(nlohmann::json::object());
    nlohmann::json exchangeInfoDict_ = nlohmann::json::object();
    std::shared_ptr<frame::ROZavuHDUserAuthentication> userAuthentication_;
    std::string amount_ = "1", verificationCode_;
    ui::Size size_{742, 650};
    int timerCount_ = 100;
    long long giftValue_ = 0;
    std::string deliverTimeCode_ = "01", deliverTimeString_ = "周一至周五";
    std::vector<std::string> tableSelectOptions_;
    double golHeight_ = 0, msgHeight_ = 0;
    bool isRefresh_ = true;
    std::string busiCode_;
    std::string imageUrl_;
    nlohmann::json myAddressArray_ = nlohmann::json::array();
    std::shared_ptr<ui::TableView> table_, pickerTable_;
    std::shared_ptr<ui::View> pickerPanel_;
    std::shared_ptr<ui::Button> closeBackground_, backGroundButton_;
    std::shared_ptr<ui::TextField> codeField_;
};

}  // namespace mall::orders
