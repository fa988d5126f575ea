// BillDetailDialogViewController: the access check in front of the itemised bill. A dialog
// over the whole screen shows the main number and asks for the service password and a
// one-time code sent by SMS (business code 61 sends it, with a 60-second countdown on the
// button); business code 64 checks both and returns the record types the subscriber may
// read, which go to the delegate. The itemised-bill page makes it once and adds and removes
// its view; closing only removes the view, so texts and a running countdown survive.
// Thread rule: main thread only.
#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "shell/OverTimeViewController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace queries {

class BillDialogboxViewDelegate {
  public:
    virtual ~BillDialogboxViewDelegate() = default;
    // The record types of a successful check (an array of {"Code", "Name"}), or null.
    virtual void dialogResponseData(const core::Value& list) = 0;
};

class BillDetailDialogViewController : public shell::OverTimeViewController,
                                       public ui::TextFieldDelegate {
  public:
    static constexpr int kPasswordTag = 1001;
    static constexpr int kCodeTag = 1002;
    static constexpr int kCodeDigits = 6;
    static constexpr int kPasswordDigits = 8;
    static constexpr int kCountdownSeconds = 59;
    static constexpr const char* kBillCodeTimeKey = "BillCodeTime";

    BillDetailDialogViewController() = default;
    ~BillDetailDialogViewController() override;
    const char* className() const override { return "BillDetailDialogViewController"; }

    void viewDidLoad() override;

    void getCodeBtnClick();
    void sureBtnClick();
    void closeBtnClick();
    void receiveCodeDataCallBack(std::shared_ptr<dataflow::DataStruct> data);
    void receiveQueryLoginData(std::shared_ptr<dataflow::DataStruct> data);
    // One second of the code countdown.
    void timeToRefresh();
    // A failed answer: its message with "知道了"; tag -3 for a session time-out.
    void AlertView(const dataflow::DataStruct& data);
    void receiveMsg(const core::Notification& n);

    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                       const std::string& text) override;

    // "passWord" and "codeValue" for business code 64.
    core::Value valueForKey(std::string_view key) const override;

    void setSelDelegate(std::weak_ptr<BillDialogboxViewDelegate> d) { selDelegate_ = std::move(d); }
    std::shared_ptr<BillDialogboxViewDelegate> selDelegate() const { return selDelegate_.lock(); }

    int time() const { return time_; }
    bool isKeyBoardOpen() const { return isKeyBoardOpen_; }
    int interfaceOrientationValue() const { return interfaceOrientation_; }
    const core::Value& listValue() const { return listValue_; }
    const std::shared_ptr<core::Timer>& countdown() const { return countdown_; }

    std::shared_ptr<ui::View> _dialogView;
    std::shared_ptr<ui::Label> _titleLable, _phoneLable, _phoneNumberLable;
    std::shared_ptr<ui::Button> _closeButton, _getCodeButton, _sureButton;
    std::shared_ptr<ui::TextField> _passWordText, _codeText;

  private:
    void stopCountdown();
    void placeDialog();
    // An alert without title or delegate with "知道了".
    static void notice(const std::string& message);

    int time_ = -1;
    bool isKeyBoardOpen_ = false;
    int interfaceOrientation_ = 3;
    std::string passWord_, codeValue_;
    core::Value listValue_;
    std::weak_ptr<BillDialogboxViewDelegate> selDelegate_;
    std::shared_ptr<core::Timer> countdown_;
    core::ObserverToken rotationObserver_;
};

}  // namespace queries
