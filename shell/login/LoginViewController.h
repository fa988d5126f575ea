// LoginViewController: the login card over the whole application (the cover lies behind
// it). The subscriber logs in with the phone number and either the service password (six or
// eight digits, code 291) or an SMS password the page asks the server to send (73) and then
// logs in with (74). After a successful login the page fills the session from the answer,
// tells the side panel (`loginOnProcess`), rewrites the remembered account and, when a
// guest has just logged in, starts the follow-up requests (53 login messages, 56 attributes
// report, 55 data-version check, 69 login report).
//
// Remembered accounts ("clientList", "F001-1", "ServiceLoginList", "SMSLoginList"): each
// number's last successful login keeps {"F001": {"MobileNo", "F001-3" (the password,
// encrypted at rest: CommonClass::storedPasswordForm), "F001-4" auto login "YES"/"NO",
// "F001-5" remember password "YES"/"NO"}, "lastLoginTime"}. The two switches can only be
// turned on after a confirmation; auto login on implies remember password on.
//
// The application delegate makes the page once and shows it (`AppDelegate::goLoginView`).
// Thread rule: main thread only.
#pragma once

#include "DataFlow/DataStruct.h"
#include "DataFlow/NamedProperties.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "shell/login/DDList.h"
#include "shell/login/LoginGetPassword.h"
#include "shell/ShellScreens.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace shell {

class LoginViewController : public ui::ViewController,
                            public LoginPage,
                            public dataflow::NamedProperties,
                            public ui::AlertViewDelegate,
                            public ui::TextFieldDelegate,
                            public PassValueDelegate {
  public:
    static constexpr int kNumberFieldTag = 11, kPasswordFieldTag = 12;
    static constexpr int kForgetAlertTag = 222;
    static constexpr int kRememberAlertTag = 100000, kAutoLoginAlertTag = 100001;
    // Tags of the cancel button and the guide overlay (for scripts and tests).
    static constexpr int kCancelTag = 1101, kGuideTag = 1097;
    static constexpr int kCountdownSeconds = 59;

    LoginViewController();
    ~LoginViewController() override;
    // The page's frames in service-password mode (the SMS mode, the editing in landscape and a
    // second login lay rows of their own over it).
    static const ui::Layout& layoutTable();
    const char* className() const override { return "LoginViewController"; }

    // LoginPage.
    ui::ViewController::Ptr controller() override { return shared_from_this(); }
    void setSuperViewController(const std::weak_ptr<SidePanel>& panel) override {
        superViewController_ = panel;
    }
    void setFrame(int landscape) override;
    void initLoginData() override;
    void servPwdLogin() override;
    void receiveMsg(const core::Notification& n) override;
    // A touch above and left of the card ends the editing of both fields.
    void touchesBegan(const ui::Touch& touch);
    LoginPageParts parts() override;
    bool isRememberPswd() const override { return isRememberPswd_; }
    void setIsRememberPswd(bool on) override { isRememberPswd_ = on; }
    bool isAutoLogin() const override { return isAutoLogin_; }
    void setIsAutoLogin(bool on) override { isAutoLogin_ = on; }
    void switchRememberPswd() override { switchRememberPswd(false); }
    void switchAutoLogin() override { switchAutoLogin(false); }
    void receiveLoginData(std::shared_ptr<dataflow::DataStruct> result) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Modes.
    void smsPwdLogin(bool fromSmsButton = true);
    bool isSMSLoginPressed() const;
    // The SMS password and its countdown.
    void checkCodePressed();
    void requestDynamicCode();
    void receiveDynamicData(std::shared_ptr<dataflow::DataStruct> result);
    void timeToRefresh();
    void resetPswdBtn(int n);
    // The login.
    void loginPressed();
    void logining();
    void logStateChanged();
    void beforeLogin();
    void backToMainView();
    void backToMainViewFunction();
    void forgetPswdPressed();
    // Observer of "becomeFirstResponser": the password field takes the keyboard.
    void beFirstResponser();
    // Messages and reports after a guest's login.
    void pushAfterLoginRequest();
    void receivePushRequestData(std::shared_ptr<dataflow::DataStruct> result);
    void pushInfoProcess(const core::Array& items);
    void tollAttributes();
    void receiveUserAttributesData(std::shared_ptr<dataflow::DataStruct> result);
    void viewControlPressed();

    // Remembered accounts.
    void switchRememberPswd(bool fromButton);
    void switchAutoLogin(bool fromButton);
    void clearInputAll();
    void addLoginData();
    void passValue(const std::optional<std::string>& value) override;
    void textFieldDidChange();
    void setDDListHidden(bool hidden);
    // true: the service list, false: the SMS list.
    void refreshLoginListTable(std::optional<bool> service);

    // Text fields and alerts.
    bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                       const std::string& text) override;
    bool textFieldShouldClear(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // "userNumbers" and "userPwd": the texts of the two fields.
    core::Value valueForKey(std::string_view key) const override;

    // Views, for the delegate and tests.
    const std::shared_ptr<ui::TextField>& userNumbers() const { return userNumbers_; }
    const std::shared_ptr<ui::TextField>& userPwd() const { return userPwd_; }
    const std::shared_ptr<ui::Button>& BT_Login_() const { return BT_Login_value_; }
    const std::shared_ptr<ui::Button>& checkCodeButton() const { return checkCodeButton_; }
    const std::shared_ptr<ui::Button>& BT_RememberPswd_() const { return BT_RememberPswd_value_; }
    const std::shared_ptr<ui::Button>& BT_AutoLogin_() const { return BT_AutoLogin_value_; }
    const std::shared_ptr<ui::Button>& BT_ServPwdLogin() const { return BT_ServPwdLogin_; }
    const std::shared_ptr<ui::Button>& BT_SmsPwdLogin() const { return BT_SmsPwdLogin_; }
    const std::shared_ptr<ui::Button>& BT_CancelLogin() const { return BT_CancelLogin_; }
    const std::shared_ptr<ui::Label>& alertLabel() const { return alertLabel_; }
    const DDList& ddList() const { return *ddList_; }
    bool isLoading_() const { return isLoading_value_; }
    std::int32_t currentTime_() const { return currentTime_value_; }

  private:
    std::shared_ptr<LoginViewController> self();
    void buildViews();
    // Lays the page out for `o`, remembered as the page's orientation.
    void turnTo(ui::InterfaceOrientation o);
    // Applies the table of the present mode, editing and login kind for the page's orientation.
    void relayout();
    void showSwitch(const std::shared_ptr<ui::Button>& button,
                    const std::shared_ptr<ui::Label>& label, bool on);
    void failure(const std::string& text, bool emptyNumber, bool emptyPassword);
    void startCountdown(int secondsLeft);
    void send(int code,
              void (LoginViewController::*callback)(std::shared_ptr<dataflow::DataStruct>));
    void sendWithoutCallback(int code);
    bool countdownRuns() const { return currentTime_value_ >= 0; }

    std::weak_ptr<SidePanel> superViewController_;
    bool isAutoLogin_ = false, isRememberPswd_ = false, isLoading_value_ = false;
    bool editing_ = false, observesFocus_ = false;
    ui::InterfaceOrientation orientation_ = ui::InterfaceOrientation::LandscapeRight;
    std::int32_t currentTime_value_ = -1;
    std::int64_t getCurrentTime_ = 0;
    std::shared_ptr<core::Timer> countDownTimer_, titleTimer_;
    std::string smsLoginNumber_, serviceLoginNumber_, serviceLoginPswd_, smsLoginPhoneNum_;
    std::shared_ptr<DDList> ddList_;

    ui::ViewPtr fatherView_, chooseBtnView_;
    std::shared_ptr<ui::ImageView> backgroundImgView_, lanchuanLogoImgView_, segmentImgView_;
    std::shared_ptr<ui::TextField> userNumbers_, userPwd_;
    std::shared_ptr<ui::Button> BT_RememberPswd_value_, BT_ForgetPswd_, BT_AutoLogin_value_,
        BT_Login_value_, BT_CancelLogin_, BT_ServPwdLogin_, BT_SmsPwdLogin_, checkCodeButton_,
        integralGuideBtn_, messageGuideBtn_, modalViewControl_;
    std::shared_ptr<ui::Label> Label_RememberPswd_, Label_AutoLogin_, alertLabel_;
    std::shared_ptr<ui::ActivityIndicator> actIndicator_;
    std::shared_ptr<GetPassword> getPassword_;
};

}  // namespace shell
