// PayViewController: the side panel's section 4, "充值". Tab "充值交费" shows the account's
// payment summary (code 4701) and hands a payment of 10 to 500 yuan, for the own or another
// number, to the web payment page (PayActionViewController) shown inside this page; tab
// "充值卡充值" recharges a number with an 18-digit card password (code 62). Only a signed-in
// user reaches the section.
// Thread rule: main thread only; the payment hand-over runs on a detached thread that only
// starts the payment page's own request.
#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ContactPicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "queries/pay/PayActionViewController.h"
#include "shell/ScreenKit.h"
#include "shell/ShellScreens.h"
#include "shell/widgets/UICustomTabButton.h"

#include <memory>
#include <string>
#include <vector>

namespace queries {

class PayViewController : public shell::OverTimeViewController,
                          public shell::SectionScreen,
                          public ui::TextFieldDelegate,
                          public ui::PeoplePickerDelegate {
  public:
    PayViewController();
    ~PayViewController() override;
    const char* className() const override { return "PayViewController"; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Parts "payChannel", "summary", "total" and "pay", and the web payment page's
    // "paymentPage", "paymentBackground" and "paymentWeb"; the hook keeps the page above the
    // keyboard.
    static const ui::Layout& layoutTable();
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                   double duration) override;

    // The side panel sends 0 (false) after a login: the next appearance resets the page.
    void setIsNeedForRequest(bool value) override { isNeedForRequest_value_ = value ? 1 : 0; }
    // The home page's "充值卡充值": the card tab.
    void showPayCardView() override { switchView(payCardPayBtn_value_); }
    int isNeedForRequest() const { return isNeedForRequest_value_; }

    void requestPaySum();
    void receivePaySum(std::shared_ptr<dataflow::DataStruct> data);
    // Shows tab 1 ("充值交费") or 3 ("充值卡充值").
    void switchView(const std::shared_ptr<ui::Button>& button);
    // 110/111: tab chosen; 112: own number; 113: another number.
    void choseTouch(int tag);
    void pricePressed(const std::shared_ptr<ui::Button>& button);
    void textFieldDidChange();
    void payBtnPressed();
    void payProcessByCard();
    void receiveChargeByCard(std::shared_ptr<dataflow::DataStruct> data);
    void selectFromAddressPressed();
    void payHistoryPressed();
    void hiddenKeyboard();
    void receivedCancelNotification();
    // A touch on the page outside its controls ends the editing of the amount field, so the
    // raised rows come down.
    void touchesBegan(const ui::Touch& touch);

    // Text fields.
    bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                       const std::string& text) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    // Contact picker: a chosen phone number goes into the number field without "-".
    bool shouldContinueAfterSelectingProperty(ui::PeoplePickerController& picker,
                                              const ui::Person& person, ui::PersonProperty property,
                                              size_t index) override;
    void didCancel(ui::PeoplePickerController& picker) override;

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    // Code 62 reads "phoneNumTextField_" and "cardPwdTextField_".
    core::Value valueForKey(std::string_view key) const override;

    // Views read by tests and other screens.
    const ui::ViewPtr& totalView() const { return totalView_; }
    const ui::ViewPtr& backgroundView() const { return backgroundView_; }
    const ui::ViewPtr& payChannelView() const { return payChannelView_; }
    const ui::ViewPtr& currView() const { return currView_; }
    const std::shared_ptr<ui::Label>& payTypeLabel() const { return payTypeLabel_; }
    const std::shared_ptr<ui::Label>& amountTextLabel() const { return amountTextLabel_; }
    const std::shared_ptr<ui::Label>& payAmountLabel() const { return payAmountLabel_; }
    const std::shared_ptr<ui::Label>& phoneNumLabel() const { return phoneNumLabel_; }
    const std::vector<std::shared_ptr<ui::Button>>& amountButtons() const { return amountBtns_; }
    const std::shared_ptr<ui::TextField>& textField_() const { return textField_value_; }
    const std::shared_ptr<ui::TextField>& phoneNumTextField_() const {
        return phoneNumTextField_value_;
    }
    const std::shared_ptr<ui::TextField>& cardPwdTextField_() const {
        return cardPwdTextField_value_;
    }
    const std::shared_ptr<ui::Button>& firstRadioBtn_() const { return firstRadioBtn_value_; }
    const std::shared_ptr<ui::Button>& secondRadioBtn_() const { return secondRadioBtn_value_; }
    const std::shared_ptr<ui::Button>& addressBookBtn_() const { return addressBookBtn_value_; }
    const std::shared_ptr<ui::Button>& payBtn() const { return payBtn_; }
    const std::shared_ptr<ui::Button>& channelViewPayBtn() const { return channelViewPayBtn_; }
    const std::shared_ptr<ui::Button>& payFeesBtn_() const { return payFeesBtn_value_; }
    const std::shared_ptr<ui::Button>& payCardPayBtn_() const { return payCardPayBtn_value_; }
    // The tab markers: the payment tab's and the card tab's.
    const std::shared_ptr<ui::Button>& normalPayBtn() const { return normalPayBtn_; }
    const std::shared_ptr<ui::Button>& cardPayBtn() const { return cardPayBtn_; }
    const std::shared_ptr<ui::TextView>& tipTextView_() const { return tipTextView_value_; }
    const std::shared_ptr<PayActionViewController>& payActionView_() const {
        return payActionView_value_;
    }
    bool isOKForRequest_() const { return isOKForRequest_value_; }
    bool isRequestPay_() const { return isRequestPay_value_; }
    bool isAlwaysThisBtn() const { return isAlwaysThisBtn_; }
    const core::Value& receiveDic_() const { return receiveDic_value_; }

    static constexpr const char* kMerchantNumber = PayActionViewController::kMerchantNumber;
    static constexpr int kPayTab = 1;
    static constexpr int kCardTab = 3;
    static constexpr int kAmountFieldTag = 210;
    static constexpr int kNumberFieldTag = 15;
    static constexpr int kOtherAmountTag = 11;
    static constexpr int kCardPasswordTag = 12;
    static constexpr double kKeyboardShift = 315;
    // The pay button's tag, for scripts that drive the page.
    static constexpr int kPayBtnTag = 4110;

  private:
    std::shared_ptr<PayViewController> self();
    bool otherNumber() const;
    void showAlert(const std::string& message, const std::string& button, int tag = 0);
    void selectAmountButton(const std::shared_ptr<ui::Button>& button, bool selected);
    std::shared_ptr<shell::UICustomTabButton> tabButton(int tag) const;
    void startPayment();
    // While the amount is typed in landscape the page's contents stand `kKeyboardShift` higher
    // inside the page, which cuts them at its top.
    bool raised();
    void raise(bool up);
    // A field of a panel with the input picture behind it.
    static std::shared_ptr<ui::TextField> addField(const ui::ViewPtr& panel, const ui::Rect& frame,
                                                   int tag);
    // The contact picker's closing: the bar's look and the orientation of its opening return.
    void closePicker();
    static std::shared_ptr<ui::NavigationBar> rootNavigationBar();

    core::Value receiveDic_value_;
    int isNeedForRequest_value_ = 0;
    bool isOKForRequest_value_ = false;
    bool isRequestPay_value_ = false;
    bool isLoading_ = false;
    bool isAlwaysThisBtn_ = false;
    bool editingAmount_ = false;
    ui::InterfaceOrientation interDirection_ = ui::InterfaceOrientation::LandscapeRight;
    std::shared_ptr<ui::Button> oldBtn_;
    ui::ViewPtr currView_;

    ui::ViewPtr totalView_;
    ui::ViewPtr backgroundView_;
    ui::ViewPtr payChannelView_;
    ui::ViewPtr payDirectView_;
    std::shared_ptr<ui::Label> phoneNumLabel_;
    std::shared_ptr<ui::Label> payTypeTextLabel_;
    std::shared_ptr<ui::Label> payTypeLabel_;
    std::shared_ptr<ui::Label> amountTextLabel_;
    std::shared_ptr<ui::Label> payAmountLabel_;
    std::vector<std::shared_ptr<ui::Button>> amountBtns_;
    std::shared_ptr<ui::TextField> textField_value_;
    std::shared_ptr<ui::TextField> phoneNumTextField_value_;
    std::shared_ptr<ui::TextField> cardPwdTextField_value_;
    std::shared_ptr<ui::Button> firstRadioBtn_value_;
    std::shared_ptr<ui::Button> secondRadioBtn_value_;
    std::shared_ptr<ui::Button> addressBookBtn_value_;
    std::shared_ptr<ui::Button> payBtn_;
    std::shared_ptr<ui::Button> channelViewPayBtn_;
    std::shared_ptr<ui::Button> payFeesBtn_value_;
    std::shared_ptr<ui::Button> payCardPayBtn_value_;
    std::shared_ptr<ui::Button> payHistoryBt_;
    std::shared_ptr<ui::Button> normalPayBtn_;
    std::shared_ptr<ui::Button> cardPayBtn_;
    std::shared_ptr<ui::TextView> tipTextView_value_;
    std::shared_ptr<PayActionViewController> payActionView_value_;
};

}  // namespace queries
