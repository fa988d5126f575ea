// ROZavuHDOrderConfirmVC: the order confirmation, pushed by the gift detail with the gift's
// record (shared with the gift detail) and the exchange pre-check's record. It shows a grouped
// table: the gift with quantity and total, the delivery address, the delivery time, the SMS
// code and the submit button (a virtual gift has only the gift, the SMS code and the submit).
//
// The address row opens the address picker (a list from "cxshdz"; a choice makes the address
// the default with "xgshdz" and asks the exchange pre-check "zjdh" again) or, without an
// address, the add form; the picker's "管理地址" opens the address list. The quantity stepper
// and field keep the total line up to date; the delivery time comes from a pick list in a
// popover; "获取短信码" sends "fsdxqrm" and counts 60 seconds down; "确认提交" runs the checks
// in order and places the order with "ddqr", whose answer opens the order-success page.
//
// Requests follow the mall request cycle (all login-bound, failure tag 2023, login prompt 101,
// failure alert 106 that closes the screen, 1500 for "1619" of "zjdh" and "cxshdz" that closes
// it too). Each answer is read as the answer of the request that produced it (interface name
// and id travel with it); an answer to an older request of the same name is dropped. Once the
// screen has closed itself no answer reaches it; an alert that would close it is shown only
// while it is on top: one that comes while the add form, the address list or the success page
// lies on it is kept and shown when the confirmation is on top again (a late answer never pops
// the other screen); closing the busy cover ends the requests the cover waited for. The SMS
// code and the pre-check's "sessionKey" go only into the request bean; nothing prints them.
// Thread rule: main thread only.
#pragma once

#include "mall/frame/base/MallOrderConfirmInput.h"
#include "mall/frame/base/ROZavuHDBaseViewController.h"
#include "mall/frame/base/ROZavuHDSelectTableViewController.h"
#include "mall/frame/protocol/MallAnswerHandler.h"
#include "mall/orders/addresses/ROZavuHDMyAddressDelegate.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Popover.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mall::orders {

class ROZavuHDOrderConfirmVC : public frame::ROZavuHDBaseViewController,
                               public frame::MallOrderConfirmInput,
                               public frame::MallRequestReceiver,
                               public frame::ROZavuHDUserAuthenticationDelegate,
                               public frame::ROZavuHDSelectTableViewControllerDelegate,
                               public ROZavuHDMyAddressDelegate,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::TextFieldDelegate,
                               public ui::AlertViewDelegate,
                               public ui::PopoverDelegate {
  public:
    static constexpr int kMainTableTag = 898, kPickerTableTag = 797;
    // Views of the page that the actions find by tag.
    static constexpr int kQuantityTag = 3, kTotalTag = 4, kFeeOpenTag = 444, kFeeTag = 44,
                         kFeeCloseTag = 443, kCodeFieldTag = 5, kCountdownTag = 11,
                         kCodeButtonTag = 52, kCodeHintTag = 123, kSubmitTag = 53,
                         kDeliverTimeTag = 10, kPictureTag = 24, kPictureButtonTag = 25;
    // Alerts of the screen.
    static constexpr int kLoginAlertTag = 101, kNoticeAlertTag = 102, kNoAddressAlertTag = 103,
                         kPointsAlertTag = 104, kProvinceAlertTag = 105, kClosingAlertTag = 106,
                         kStockAlertTag = 108, kFailureTag = 2023;
    // The room the keyboard takes when the SMS field is edited.
    static constexpr double kKeyboardAllowance = 396;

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
    // Shows the closing alert kept while another screen lay on the confirmation.
    void viewDidAppear(bool animated) override;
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

    // ---- Actions ----
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void todownloadPicture();
    void closeView();
    void managerAddress();
    void cutValue();
    void plusValue();
    // The SMS button (tag 52) and the submit button (tag 53).
    void buttonPressed(int tag);
    void showDeliverTimeLabel();
    void selectName(const std::string& name) override;
    void killPopoversOnSight() override;
    void popoverDidDismiss(ui::Popover& popover) override;
    void backgroundButton();
    void setUserCurAddr(const MallAddressRecord& address) override;
    void setIsManagerAddress(bool managed) override;
    void verificationCodeButtonTimerFired();
    void backToPreviousView() override;

    // ---- Text fields ----
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                       const std::string& replacement) override;
    // The frame the screen's view moves to while the SMS field is edited above the keyboard,
    // for a main table of `tableFrame` scrolled by `offsetY`; nothing when the field is high
    // enough already.
    std::optional<ui::Rect> keyboardFrame(const ui::Rect& tableFrame, double offsetY,
                                          double fieldHeight) const;

    // ---- Request cycle ----
    void grabURLInBackground();
    void deliverURLInbackground();
    void requestFinished(const frame::MallFinishedRequest& request) override;
    void requestFailed(const frame::MallFinishedRequest& request) override;
    void toLoginViewController() override;
    void enterCertain(const core::Value& handover) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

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
    const std::shared_ptr<ui::Button>& managerAddressButton() const { return managerButton_; }
    const std::shared_ptr<ui::Popover>& deliverPopover() const { return deliverPopover_; }
    const nlohmann::json& requestBeanDict() const { return requestBeanDict_; }
    const std::shared_ptr<frame::ROZavuHDUserAuthentication>& userAuthentication() const {
        return userAuthentication_;
    }
    bool timerRunning() const { return timer_ && timer_->isValid(); }

  private:
    std::shared_ptr<ui::TableViewCell> giftCell();
    std::shared_ptr<ui::TableViewCell> addressCell();
    std::shared_ptr<ui::TableViewCell> promptCell();
    std::shared_ptr<ui::TableViewCell> deliveryCell();
    std::shared_ptr<ui::TableViewCell> smsCell();
    std::shared_ptr<ui::TableViewCell> submitCell();
    std::shared_ptr<ui::TableViewCell> pickerCell(int row);
    // Sends `name` with `keys` added to a fresh bean; `keep` stores the bean.
    void send(const std::string& name, const nlohmann::json& keys, bool busy, bool keep);
    void sendOrder();
    void stockTest();
    void recomputeTotal();
    // The quantity field's end of editing: the checks on the typed quantity.
    void takeQuantity(const std::string& text);
    void setQuantity(const std::string& text);
    void chooseAddress(const MallAddressRecord& address, const std::string& districtCode);
    void openOrderSuccess(nlohmann::json retInfo);
    void showAlert(int tag, const std::string& text, std::vector<std::string> buttons = {"确认"});
    // An alert whose button closes the screen (106, 1500): shown while the screen is on top,
    // kept until it is on top again otherwise.
    void showClosingAlert(int tag, const std::string& text);
    // "cancel_notification": the busy cover was closed.
    void busyCoverClosed();
    void showBusy();
    void hideBusy();
    void stopTimer();
    // The fee text as the pre-check gives it ("NULL" kept).
    std::string feeText() const;
    // The price times the quantity plus the fee ("NULL" counts 0); nothing when the quantity or
    // the total does not fit a `long long`.
    std::optional<long long> orderTotal() const;
    // The total as the page shows it.
    std::string totalText() const;
    // Whether the screen is the top of its navigation stack (answers that would close it are
    // read only then).
    bool isOnTop() const;
    // The first view with `tag` on the main table.
    ui::ViewPtr tableView(int tag) const;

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
    std::string imageFile_;  // the server's name of the picture, sized by the picture builder
    nlohmann::json myAddressArray_ = nlohmann::json::array();
    std::shared_ptr<ui::TableView> table_, pickerTable_;
    std::shared_ptr<ui::View> pickerPanel_;
    std::shared_ptr<ui::Button> closeBackground_, backGroundButton_;
    std::shared_ptr<ui::TextField> codeField_;
    std::shared_ptr<ui::Button> managerButton_;
    std::shared_ptr<ui::Popover> deliverPopover_;
    std::shared_ptr<core::Timer> timer_;
    nlohmann::json requestBeanDict_ = nlohmann::json::object();
    std::map<std::string, net::RequestId> latest_;  // the latest request sent, per interface
    bool busy_ = false;                             // the busy indicator is shown for this screen
    bool closed_ = false;                           // the screen closed itself
    // The first closing alert that came while another screen lay on the confirmation.
    struct KeptAlert {
        int tag;
        std::string text;
    };
    std::optional<KeptAlert> keptAlert_;
};

}  // namespace mall::orders
