/*
 * Runs a login page with a service-password mode and an SMS-password mode, the selected mode
 * button being the record of which one is on. loginPressed() checks the fields, locks the page
 * through logining() and sends the request; receiveLoginData() unlocks it through beforeLogin(),
 * fills the session and, for a former guest, starts the follow-up requests. Requests read the two
 * fields through valueForKey(). The SMS countdown keeps its starting second in the user defaults,
 * so a page loaded later can take it up again. Mode, editing and hidden mode buttons decide which
 * layout tables relayout() stacks.
 */
#include "shell/login/LoginViewController.h"

#include "DataFlow/CommonClass.h"
#include "DataFlow/MessageStore.h"
#include "DataFlow/TollIndexSlot.h"
#include "platform/core/Background.h"
#include "platform/core/Clock.h"
#include "platform/core/LocalNotifications.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Fade.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Look.h"
#include "shell/start/AppDelegate.h"
#include "shell/widgets/Looks.h"
#include "shell/start/LandScapeViewController.h"

#include <chrono>
#include <cstddef>
#include <set>
#include <system_error>

namespace shell {

using dataflow::CommonClass;
using dataflow::DataStruct;

namespace {

// The defaults key for the second at which an SMS password was last asked for; viewDidLoad() takes
// 0 as no request.
constexpr const char* kPassWordTime = "passWordTime";
const ui::Color kGrey{0.4, 0.4, 0.4, 1};
// The mode blue: the selected mode's title reads on the page at 5.4 to 1, and the white titles
// on it at 6.3.
const ui::Color kModeBlue = ui::Color::rgb255(0, 96, 180);

// The page's frames in service-password mode. The root view, the guide over it, the card (its
// picture and its content view) and the cancel button follow the orientation; the card's
// content is the same in both. The guide buttons lie at w / 2 - 29 (portrait) and w / 2 - 30
// (landscape), and at w / 2, of the guide's width w.
const ui::Layout kLoginLayout{
    {"view", {0, 0, 768, 1024}, {0, 0, 1024, 768}},
    {"modalViewControl", {0, 0, 768, 1024}, {0, 0, 1024, 768}},
    {"integralGuideBtn_", {355, 225, 311, 123}, {482, 194, 310, 123}},
    {"messageGuideBtn_", {384, 348, 215, 139}, {512, 318, 215, 139}},
    {"backgroundImgView", {119, 254, 529, 355}, {245, 224, 529, 355}},
    {"fatherView", {119, 254, 529, 355}, {245, 224, 529, 355}},
    {"BT_CancelLogin", {609, 243, 44, 44}, {737, 213, 44, 44}},
    {"chooseBtnView", {11, 0, 495, 53}, {11, 0, 495, 53}},
    {"BT_ServPwdLogin", {0, 0, 247, 53}, {0, 0, 247, 53}},
    {"BT_SmsPwdLogin", {248, 0, 247, 53}, {248, 0, 247, 53}},
    {"lanchuanLogoImgView", {25, 123, 125, 140}, {25, 123, 125, 140}},
    {"segmentImgView", {166, 93, 1.5, 186}, {166, 93, 1.5, 186}},
    {"userNumbers", {186, 97, 312, 44}, {186, 97, 312, 44}},
    {"userPwd", {186, 150, 312, 44}, {186, 150, 312, 44}},
    {"BT_RememberPswd_", {186, 203, 24, 24}, {186, 203, 24, 24}},
    {"Label_RememberPswd", {214, 200, 70, 30}, {214, 200, 70, 30}},
    {"BT_AutoLogin_", {294, 203, 24, 24}, {294, 203, 24, 24}},
    {"Label_AutoLogin", {322, 200, 70, 30}, {322, 200, 70, 30}},
    {"BT_ForgetPswd_", {408, 200, 90, 30}, {408, 200, 90, 30}},
    {"BT_Login_", {186, 239, 312, 44}, {186, 239, 312, 44}},
    {"actIndicator", {452, 251, 20, 20}, {452, 251, 20, 20}},
    {"alertLabel", {189, 288, 318, 41}, {189, 288, 318, 41}},
};

// SMS-password mode: a shorter password field with the code button beside it, and the
// login button, its spinner and the hint 30 points higher (the switches are hidden).
const ui::Layout kSmsLayout{
    {"userPwd", {186, 150, 170, 44}, {186, 150, 170, 44}},
    {"checkCodeButton", {365, 150, 135, 44}, {365, 150, 135, 44}},
    {"BT_Login_", {186, 209, 312, 44}, {186, 209, 312, 44}},
    {"actIndicator", {452, 221, 20, 20}, {452, 221, 20, 20}},
    {"alertLabel", {189, 258, 318, 41}, {189, 258, 318, 41}},
};

// While a field is edited in landscape the card is lifted above the keyboard and made 55
// points taller; in portrait it stays.
const ui::Layout kEditingLayout{
    {"backgroundImgView", {119, 254, 529, 355}, {245, 74, 529, 410}},
    {"fatherView", {119, 254, 529, 355}, {245, 74, 529, 410}},
    {"BT_CancelLogin", {609, 243, 44, 44}, {737, 63, 44, 44}},
};

// A second login hides the mode buttons: the card's picture starts their height (53) lower and
// is as much shorter, and the cancel button moves down with it; not editing, then editing.
const ui::Layout kSecondLoginLayout{
    {"backgroundImgView", {119, 307, 529, 302}, {245, 277, 529, 302}},
    {"BT_CancelLogin", {609, 296, 44, 44}, {737, 266, 44, 44}},
};
// In landscape these are the editing rows moved by 53: the picture starts at 74 + 53 = 127 and is
// 410 - 53 = 357 high, and the cancel button lies at 63 + 53 = 116. fatherView has no row here, so
// the card's content stays where the editing table put it.
const ui::Layout kSecondLoginEditingLayout{
    {"backgroundImgView", {119, 307, 529, 302}, {245, 127, 529, 357}},
    {"BT_CancelLogin", {609, 296, 44, 44}, {737, 116, 44, 44}},
};

// The grey titles of the mode buttons and the forgot button.
ui::Look loginTextButton(const char* title, double size) {
    return ui::Look().title(title).textColor(kGrey).pressedTextColor(kGrey).font(
        ui::Font::systemFont(size));
}

// The guide's texts, white, centred and wrapping.
ui::Look guideText(const char* text) {
    return ui::Look()
        .text(text)
        .font(ui::Font::systemFont(17))
        .textColor(ui::Color::white())
        .alignment(ui::TextAlignment::Center)
        .lines(0);
}

// The fraction is cut off, so that the difference between a stored and a present value is a count
// of whole seconds.
std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(core::Clock::now().time_since_epoch())
        .count();
}

std::string countdownTitle(int seconds) {
    return std::to_string(seconds) + "秒后再次获取";
}

// With the default delegate the alert just informs and its button reports to no one. Alerts that
// need a tag are created directly, because this helper shows the alert before a caller could set
// one.
void showAlert(const std::string& text, std::weak_ptr<ui::AlertViewDelegate> delegate = {}) {
    ui::AlertView::create("", text, std::move(delegate), "知道了")->show();
}

}  // namespace

// The drop-down is made before the page's view exists, as buildViews() puts the list's view on the
// card and viewDidLoad() sets its delegate.
LoginViewController::LoginViewController()
    : ui::ViewController("LoginViewController"), ddList_(std::make_shared<DDList>()) {
    setLayout(kLoginLayout);
}

LoginViewController::~LoginViewController() {
    // The countdown repeats in the main run loop and would go on ticking after the page is gone.
    // Its callback is bound weakly; a strong one would keep the page alive, and this destructor
    // would not run while the timer did.
    if (countDownTimer_) countDownTimer_->invalidate();
    if (titleTimer_) titleTimer_->invalidate();
}

const ui::Layout& LoginViewController::layoutTable() {
    return kLoginLayout;
}

// shared_from_this() gives the base class, hence the cast. It needs a page already owned by a
// shared_ptr, so the constructor cannot use it.
std::shared_ptr<LoginViewController> LoginViewController::self() {
    return std::static_pointer_cast<LoginViewController>(shared_from_this());
}

// ---- Building and laying out -------------------------------------------------------------

void LoginViewController::loadView() {
    // The page's own view hands the touches that reach it to the page.
    class PageView : public ui::View {
      public:
        using ui::View::View;
        bool handlesTouches() const override { return true; }
        void touchesBegan(const ui::Touch& touch) override {
            if (auto page = owner.lock()) page->touchesBegan(touch);
        }
        // Weak, because the page owns its root view; a shared pointer back to the page would keep
        // both alive for good.
        std::weak_ptr<LoginViewController> owner;
    };
    auto root = std::make_shared<PageView>();
    root->owner = weakSelf<LoginViewController>();
    root->setBackgroundColor(ui::Color::clear());
    // buildViews() takes its root from view(), so the root has to be set before it runs.
    setView(part("view", root));
    buildViews();
}

void LoginViewController::buildViews() {
    const auto& root = view();
    backgroundImgView_ =
        part("backgroundImgView",
             ui::makeImageView(ui::Look().image(ui::Picture::plain("LoginView_Background.png"))));
    // Without its picture the card is a white rounded box.
    const bool cardPicture = backgroundImgView_->image() != nullptr;
    backgroundImgView_->setBackgroundColor(cardPicture ? ui::Color::clear() : ui::Color::white());
    backgroundImgView_->setCornerRadius(cardPicture ? 0 : 8);
    // The content lies in a clear view beside the picture rather than inside it. That lets the
    // second-login tables shorten the picture while the fields and buttons keep their places.
    fatherView_ = part("fatherView", ui::makeView(ui::Look().backgroundColor(ui::Color::clear())));
    root->addSubview(backgroundImgView_);
    root->addSubview(fatherView_);

    chooseBtnView_ =
        part("chooseBtnView", ui::makeView(ui::Look().backgroundColor(ui::Color::clear())));
    BT_ServPwdLogin_ =
        part("BT_ServPwdLogin",
             ui::makeButton(loginTextButton("服务密码登录", 17).selectedTextColor(kModeBlue)));
    BT_SmsPwdLogin_ =
        part("BT_SmsPwdLogin",
             ui::makeButton(loginTextButton("随机短信密码登录", 17).selectedTextColor(kModeBlue)));
    chooseBtnView_->addSubview(BT_ServPwdLogin_);
    chooseBtnView_->addSubview(BT_SmsPwdLogin_);
    fatherView_->addSubview(chooseBtnView_);

    lanchuanLogoImgView_ =
        part("lanchuanLogoImgView",
             ui::makeImageView(ui::Look().image(ui::Picture::plain("LoginView_logo.png"))));
    segmentImgView_ =
        part("segmentImgView",
             ui::makeImageView(ui::Look()
                                   .image(ui::Picture::plain("LoginView_SegmentLine.png"))
                                   .backgroundColor(ui::Color::rgb255(220, 220, 220))));
    fatherView_->addSubview(lanchuanLogoImgView_);
    fatherView_->addSubview(segmentImgView_);

    // The input fields' own 16 points: the SMS mode's password field is 170 wide, and its
    // nine-character placeholder must fit whole between the field's 10-point insets.
    const ui::Look field = looks::inputField();
    userNumbers_ = part(
        "userNumbers", ui::makeTextField(field.tag(kNumberFieldTag).placeholder("请输入手机号码")));
    userPwd_ = part("userPwd", ui::makeTextField(field.tag(kPasswordFieldTag)));
    for (const auto& f : {userNumbers_, userPwd_}) {
        f->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        f->setKeyboardType(ui::KeyboardType::PhonePad);
        f->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
        fatherView_->addSubview(f);
    }
    userPwd_->setReturnKeyType(ui::ReturnKeyType::Go);

    // Its row is in the SMS mode's table only: the service mode hides it where it was. Its
    // pictures are pale, so its title is the page's grey (as on the itemised bill's code
    // button), in every state: pressed, selected and counting down.
    const auto codePressed = ui::Picture::stretched("bt_click_bg_pressed.png", 5, 5);
    checkCodeButton_ =
        part("checkCodeButton",
             ui::makeButton(loginTextButton("点击获取", 16)
                                .selectedTextColor(kGrey)
                                .background(ui::Picture::stretched("bt_click_bg.png", 5, 5))
                                .pressedBackground(codePressed)
                                .selectedBackground(codePressed)
                                .hidden(true)));
    checkCodeButton_->setCornerRadius(4);
    fatherView_->addSubview(checkCodeButton_);

    BT_RememberPswd_value_ = part("BT_RememberPswd_", ui::makeButton(ui::Look()));
    Label_RememberPswd_ =
        part("Label_RememberPswd",
             ui::makeLabel(looks::textLabel(15).text("记住密码").textColor(kGrey)));
    BT_AutoLogin_value_ = part("BT_AutoLogin_", ui::makeButton(ui::Look()));
    Label_AutoLogin_ = part("Label_AutoLogin",
                            ui::makeLabel(looks::textLabel(15).text("自动登录").textColor(kGrey)));
    BT_ForgetPswd_ = part("BT_ForgetPswd_", ui::makeButton(loginTextButton("忘记密码?", 15)));
    for (const ui::ViewPtr& v : {ui::ViewPtr(BT_RememberPswd_value_),
                                 ui::ViewPtr(Label_RememberPswd_), ui::ViewPtr(BT_AutoLogin_value_),
                                 ui::ViewPtr(Label_AutoLogin_), ui::ViewPtr(BT_ForgetPswd_)})
        fatherView_->addSubview(v);

    BT_Login_value_ = part("BT_Login_", ui::makeButton(looks::blueButton()
                                                           .title("登录")
                                                           .font(ui::Font::systemFont(20))
                                                           .pressedTextColor(ui::Color::white())
                                                           .backgroundColor(kModeBlue)));
    BT_Login_value_->setCornerRadius(5);
    actIndicator_ = part(
        "actIndicator", std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::White));
    actIndicator_->setHidden(true);
    alertLabel_ =
        part("alertLabel",
             ui::makeLabel(looks::textLabel(14).textColor(ui::Color(0.4, 0.4, 0.4, 1)).lines(2)));
    fatherView_->addSubview(BT_Login_value_);
    fatherView_->addSubview(actIndicator_);
    fatherView_->addSubview(alertLabel_);

    BT_CancelLogin_ =
        part("BT_CancelLogin",
             ui::makeButton(ui::Look().tag(kCancelTag).image(ui::Picture::plain("close.png"))));
    root->addSubview(BT_CancelLogin_);

    // The guide to the SMS-password login, shown over the page on its first show ever. Its
    // texts are longer than one line of their frames, so they wrap over the buttons' faces.
    modalViewControl_ =
        part("modalViewControl",
             ui::makeButton(ui::Look().tag(kGuideTag).backgroundColor(ui::Color(0, 0, 0, 0.55))));
    // The three guide buttons are wired up below but not added to the page here; parts() hands
    // them out, and viewControlPressed() takes them off their superviews.
    integralGuideBtn_ = part("integralGuideBtn_", ui::makeButton(ui::Look()));
    messageGuideBtn_ = part("messageGuideBtn_", ui::makeButton(ui::Look()));
    const std::pair<std::shared_ptr<ui::Button>, const char*> guides[] = {
        {integralGuideBtn_, "查询账户与积分商城请使用服务密码登录"},
        {messageGuideBtn_, "没有服务密码？试试随机短信密码登录"}};
    for (const auto& [button, text] : guides) {
        // Over the button's whole face, growing with it.
        auto label = ui::makeLabel(guideText(text), button->bounds());
        label->setLineBreakMode(ui::LineBreakMode::CharacterWrap);
        label->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        // The label covers the whole button, so it must let touches through for the button to
        // receive them.
        label->setUserInteractionEnabled(false);
        button->addSubview(label);
    }

    // Added after the card's other views, so that the opened list lies over the fields and buttons
    // below the number.
    fatherView_->addSubview(ddList_->view());

    // All targets are bound weakly: the page owns its views, the views own their targets, and a
    // strong binding would complete a cycle.
    BT_Login_value_->addTarget(ui::TouchUpInside, bindWeak(&LoginViewController::loginPressed));
    BT_CancelLogin_->addTarget(ui::TouchUpInside, bindWeak(&LoginViewController::backToMainView));
    BT_ServPwdLogin_->addTarget(ui::TouchUpInside, bindWeak(&LoginViewController::servPwdLogin));
    BT_SmsPwdLogin_->addTarget(ui::TouchUpInside,
                               bindWeak(&LoginViewController::smsPwdLogin, true));
    checkCodeButton_->addTarget(ui::TouchUpInside,
                                bindWeak(&LoginViewController::checkCodePressed));
    BT_ForgetPswd_->addTarget(ui::TouchUpInside, bindWeak(&LoginViewController::forgetPswdPressed));
    // The switches' buttons ask before turning a switch on.
    BT_RememberPswd_value_->addTarget(
        ui::TouchUpInside,
        bindWeak<LoginViewController>([](LoginViewController& s) { s.switchRememberPswd(true); }));
    BT_AutoLogin_value_->addTarget(
        ui::TouchUpInside,
        bindWeak<LoginViewController>([](LoginViewController& s) { s.switchAutoLogin(true); }));
    // The dimmed background and both guide buttons share one handler, so a tap on any of them
    // closes the whole guide.
    for (const auto& b : {modalViewControl_, integralGuideBtn_, messageGuideBtn_})
        b->addTarget(ui::TouchUpInside, bindWeak(&LoginViewController::viewControlPressed));
    userNumbers_->addTarget(ui::EditingChanged, bindWeak(&LoginViewController::textFieldDidChange));
}

void LoginViewController::relayout() {
    // The mode, the editing and a second login (the mode buttons hidden) each lay their rows
    // over the page's table.
    ui::Layout table = kLoginLayout;
    // Rows of a later table replace rows of the same name, so the order counts. For an SMS login
    // edited in landscape, the login button takes y = 209 from the SMS table and the card takes y
    // = 74 from the editing table.
    if (isSMSLoginPressed()) table = table.with(kSmsLayout);
    if (editing_) table = table.with(kEditingLayout);
    // This table must come last, because it overrides frames that the editing table sets too.
    // While editing in landscape, the cancel button goes from y = 213 to 63 and, with the mode
    // buttons hidden, to 116.
    if (chooseBtnView_->isHidden())
        table = table.with(editing_ ? kSecondLoginEditingLayout : kSecondLoginLayout);
    setLayout(std::move(table));
    applyLayout(orientation_);
}

void LoginViewController::turnTo(ui::InterfaceOrientation o) {
    // Stored before relayout(), which places the views by this member; later mode and editing
    // changes reuse it.
    orientation_ = o;
    relayout();
    // The button overlaps the card's corner: in portrait it spans x = 609 to 653, while the
    // picture ends at 119 + 529 = 648. It has to lie in front to be seen and tapped whole.
    view()->bringSubviewToFront(BT_CancelLogin_);
}

// The value 1 means landscape, and every other value means portrait.
void LoginViewController::setFrame(int landscape) {
    // Called for its effect: it loads the page, since relayout() reads chooseBtnView_ without
    // checking that it exists.
    view();
    turnTo(landscape == 1 ? ui::InterfaceOrientation::LandscapeRight
                          : ui::InterfaceOrientation::Portrait);
}

void LoginViewController::receiveMsg(const core::Notification& n) {
    const std::string key = n.userInfo["key"].toString();
    // Both landscape sides are laid out as LandscapeRight, as the tables have just one landscape
    // frame for each view. Any other key leaves the page as it is.
    if (key == "LEFT OR RIGHT")
        turnTo(ui::InterfaceOrientation::LandscapeRight);
    else if (key == "UP OR DOWN")
        turnTo(ui::InterfaceOrientation::Portrait);
}

LoginPageParts LoginViewController::parts() {
    // Loads the page first, so that the pointers handed out are set. They are the page's own
    // views, not copies: hiding chooseBtnView through them makes relayout() pick the second-login
    // tables the next time it runs.
    view();
    LoginPageParts p;
    p.userNumbers = userNumbers_;
    p.userPwd = userPwd_;
    p.chooseBtnView = chooseBtnView_;
    p.backgroundImgView = backgroundImgView_;
    p.BT_ServPwdLogin = BT_ServPwdLogin_;
    p.BT_CancelLogin = BT_CancelLogin_;
    p.BT_SmsPwdLogin = BT_SmsPwdLogin_;
    p.alertLabel = alertLabel_;
    p.integralGuideBtn_ = integralGuideBtn_;
    p.messageGuideBtn_ = messageGuideBtn_;
    p.modalViewControl = modalViewControl_;
    return p;
}

void LoginViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    isLoading_value_ = false;
    getCurrentTime_ = nowSeconds();
    // The delegates are set here and not in the constructor because self() needs the page to have
    // an owner. They are weak, as the page itself holds the fields and the list.
    userNumbers_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self()));
    userPwd_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self()));
    ddList_->set_delegate(std::weak_ptr<PassValueDelegate>(self()));
    // These two states are the mode itself, which isSMSLoginPressed() reads. They are set before
    // turnTo(), whose relayout() chooses its tables by them.
    BT_ServPwdLogin_->setSelected(true);
    BT_SmsPwdLogin_->setSelected(false);
    userPwd_->setSecureTextEntry(true);
    userPwd_->setPlaceholder("请输入服务密码");
    turnTo(ui::isPortrait(ui::Application::shared().statusBarOrientation())
               ? ui::InterfaceOrientation::Portrait
               : ui::InterfaceOrientation::LandscapeRight);
    if (CommonClass::isAutoLogin()) initLoginData();

    // A countdown started before the view was (re)loaded goes on.
    const std::int64_t asked = core::UserDefaults::standard().integerForKey(kPassWordTime);
    const std::int64_t elapsed = nowSeconds() - asked;
    // Besides a missing or expired request, a negative span is refused, as happens when the clock
    // was set back. With a request 10 seconds in the future the title would otherwise start at 61
    // + 10 = 71.
    if (asked == 0 || elapsed > kCountdownSeconds || elapsed < 0) {
        currentTime_value_ = -1;
        checkCodeButton_->setEnabled(true);
        checkCodeButton_->setTitle("点击获取");
    } else {
        checkCodeButton_->setEnabled(false);
        // The title is set at once because the first tick comes a second later. With 20 seconds
        // gone it shows 61 - 20 = 41, and the timer starts at 60 - 20 = 40, which is the number
        // the first tick shows.
        checkCodeButton_->setTitle(countdownTitle(int(61 - elapsed)));
        startCountdown(int(60 - elapsed));
    }
    showSwitch(BT_RememberPswd_value_, Label_RememberPswd_, isRememberPswd_);
    showSwitch(BT_AutoLogin_value_, Label_AutoLogin_, isAutoLogin_);
    // Replaces the phone pad that buildViews() gave both fields; the password field keeps it.
    userNumbers_->setKeyboardType(ui::KeyboardType::NumberPad);
}

void LoginViewController::viewWillAppear(bool animated) {
    // Drawn again at each appearance, because the switches may have changed since the view was
    // loaded.
    showSwitch(BT_RememberPswd_value_, Label_RememberPswd_, isRememberPswd_);
    showSwitch(BT_AutoLogin_value_, Label_AutoLogin_, isAutoLogin_);
    ui::ViewController::viewWillAppear(animated);
}

void LoginViewController::viewControlPressed() {
    for (const auto& v : {ui::ViewPtr(modalViewControl_), ui::ViewPtr(integralGuideBtn_),
                          ui::ViewPtr(messageGuideBtn_)})
        v->removeFromSuperview();
    BT_SmsPwdLogin_->setHidden(false);
    BT_SmsPwdLogin_->setTitle("随机短信密码登录");
    userNumbers_->becomeFirstResponder();
}

// ---- Modes ------------------------------------------------------------------------------

bool LoginViewController::isSMSLoginPressed() const {
    // The button's state is the sole record of the mode. Before the view is loaded there is no
    // button, and the answer is the service mode.
    return BT_SmsPwdLogin_ && BT_SmsPwdLogin_->isSelected();
}

void LoginViewController::servPwdLogin() {
    view();
    // The number is saved just when leaving the SMS mode; in service mode the field holds the
    // other mode's number and would overwrite the saved one. It has to happen before the selection
    // changes below, since the test reads that selection.
    if (isSMSLoginPressed()) smsLoginNumber_ = userNumbers_->text();
    BT_ServPwdLogin_->setSelected(true);
    BT_SmsPwdLogin_->setSelected(false);
    for (const ui::ViewPtr& v : {ui::ViewPtr(BT_ForgetPswd_), ui::ViewPtr(BT_RememberPswd_value_),
                                 ui::ViewPtr(Label_AutoLogin_), ui::ViewPtr(Label_RememberPswd_),
                                 ui::ViewPtr(BT_AutoLogin_value_)})
        v->setHidden(false);
    userPwd_->setPlaceholder("请输入服务密码");
    userPwd_->setSecureTextEntry(true);
    checkCodeButton_->setHidden(true);
    relayout();
    userPwd_->setText(serviceLoginPswd_);
    // Filled in before the field takes the focus, because textFieldDidBeginEditing() decides by
    // the number's length whether the drop-down shows.
    userNumbers_->setText(serviceLoginNumber_);
    userNumbers_->becomeFirstResponder();
    refreshLoginListTable(true);
    // Called by hand, so that a text set in code is treated like one the user typed.
    textFieldDidChange();
}

void LoginViewController::smsPwdLogin(bool fromSmsButton) {
    view();
    // A second tap on the SMS button must not get in here: the password field would then hold an
    // SMS password, which would replace the service password kept for the way back.
    if (!isSMSLoginPressed()) {
        serviceLoginNumber_ = userNumbers_->text();
        serviceLoginPswd_ = userPwd_->text();
    }
    BT_SmsPwdLogin_->setSelected(true);
    BT_ServPwdLogin_->setSelected(false);
    for (const ui::ViewPtr& v : {ui::ViewPtr(BT_ForgetPswd_), ui::ViewPtr(BT_RememberPswd_value_),
                                 ui::ViewPtr(Label_AutoLogin_), ui::ViewPtr(Label_RememberPswd_),
                                 ui::ViewPtr(BT_AutoLogin_value_)})
        v->setHidden(true);
    userPwd_->setPlaceholder("请输入随机短信密码");
    // Emptied before secure entry is switched off, or the service password would stand readable in
    // the field.
    userPwd_->setText("");
    userPwd_->setSecureTextEntry(false);
    checkCodeButton_->setHidden(false);
    // Runs after the selection has changed, so that the SMS table with its shorter password field
    // and the code button's row is included.
    relayout();
    // While a countdown runs, the field shows the number the SMS password was asked for, as that
    // password belongs to this number. Otherwise it shows the number last left in this mode.
    userNumbers_->setText(countdownRuns() ? smsLoginPhoneNum_ : smsLoginNumber_);
    userNumbers_->becomeFirstResponder();
    // A tap on the mode button passes false; any other caller passes no value, which
    // refreshLoginListTable() can tell apart from both true and false.
    refreshLoginListTable(fromSmsButton ? std::optional<bool>(false) : std::nullopt);
    textFieldDidChange();
}

// ---- The SMS password -------------------------------------------------------------------

void LoginViewController::failure(const std::string& text, bool emptyNumber, bool emptyPassword) {
    // emptyNumber also decides the focus. When both fields are emptied, as after a wrong number at
    // login, the cursor goes to the number field; when just the password is emptied, it goes to
    // the password field.
    showAlert(text);
    if (emptyNumber) userNumbers_->setText("");
    if (emptyPassword) userPwd_->setText("");
    if (emptyNumber)
        userNumbers_->becomeFirstResponder();
    else
        userPwd_->becomeFirstResponder();
}

void LoginViewController::checkCodePressed() {
    const std::string number = userNumbers_->text();
    if (number.size() != 11) {
        failure("对不起,请您输入11位澜川手机号码,谢谢", true, false);
        return;
    }
    if (!CommonClass::isMobileNumber(number)) {
        failure("对不起，您输入的号码不是澜川手机号码", true, false);
        return;
    }
    // Disabled before the request goes out, so that a second tap cannot ask for another SMS.
    // resetPswdBtn() enables it again, when the countdown ends or the request fails.
    checkCodeButton_->setEnabled(false);
    auto& defaults = core::UserDefaults::standard();
    // Stored as well as counted in memory, so that viewDidLoad() can resume the countdown on a
    // newly loaded page.
    defaults.setInteger(kPassWordTime, nowSeconds());
    defaults.synchronize();
    startCountdown(kCountdownSeconds);
    // A password from an earlier SMS is dropped. The number stays in its field, since
    // requestDynamicCode() reads it below.
    userPwd_->setText("");
    userPwd_->becomeFirstResponder();
    requestDynamicCode();
}

void LoginViewController::startCountdown(int secondsLeft) {
    // The old timer has to stop first; two timers would each lower the same counter, and the
    // seconds would run at double speed.
    if (countDownTimer_) countDownTimer_->invalidate();
    currentTime_value_ = secondsLeft;
    countDownTimer_ = core::RunLoop::main().scheduleTimer(
        std::chrono::seconds(1), true,
        [tick = bindWeak(&LoginViewController::timeToRefresh)](core::Timer&) { tick(); });
}

void LoginViewController::requestDynamicCode() {
    // Remembered at the time of asking, because the user may edit the field later while
    // smsPwdLogin() still needs the number that was used.
    smsLoginPhoneNum_ = userNumbers_->text();
    send(73, &LoginViewController::receiveDynamicData);
}

void LoginViewController::receiveDynamicData(std::shared_ptr<DataStruct> result) {
    // Success needs no message, as the countdown has been running since the tap.
    if (result && result->intReturn() == 0) return;
    showAlert(result ? result->strReturnMess().value_or("") : "");
    // Ends the countdown early, so that the user can ask again at once after a failure.
    resetPswdBtn(1);
}

void LoginViewController::timeToRefresh() {
    // A tick arriving after the countdown was reset must not change the button's title again.
    if (!countdownRuns()) return;
    checkCodeButton_->setTitle(countdownTitle(currentTime_value_));
    // Lowered after the title is set, so zero is shown too. Started at 2, the ticks show 2, 1 and
    // 0, and the third one brings the counter to -1 and resets the button.
    --currentTime_value_;
    if (currentTime_value_ == -1) resetPswdBtn(1);
}

void LoginViewController::resetPswdBtn(int n) {
    // 1 gives the title for asking again, after a countdown or a failed request; any other value
    // gives the first title, as after a successful login.
    checkCodeButton_->setTitle(n == 1 ? "重新获取" : "点击获取");
    checkCodeButton_->setEnabled(true);
    // Needed besides setEnabled(): logining() turns the button's touches off, and beforeLogin()
    // leaves them off while a countdown runs, so the end of the countdown has to turn them on.
    checkCodeButton_->setUserInteractionEnabled(true);
    if (countDownTimer_) countDownTimer_->invalidate();
    countDownTimer_.reset();
    // -1 marks that no countdown is running; viewDidLoad() sets the same value.
    currentTime_value_ = -1;
}

// ---- The login --------------------------------------------------------------------------

void LoginViewController::send(int code,
                               void (LoginViewController::*callback)(std::shared_ptr<DataStruct>)) {
    // The request reads the two fields through the page's named properties.
    CommonClass::dataRequest(code, std::shared_ptr<dataflow::NamedProperties>(self()),
                             bindWeak(callback));
}

// The empty callback drops the answer. Codes 55 and 69 go out this way, as no later step of the
// page depends on how they end.
void LoginViewController::sendWithoutCallback(int code) {
    CommonClass::dataRequest(code, std::shared_ptr<dataflow::NamedProperties>(self()),
                             CommonClass::RequestCallback());
}

void LoginViewController::loginPressed() {
    // The login button is locked during a request, but the password field's return key calls this
    // method directly, so the flag has to be checked as well.
    if (isLoading_value_) return;
    const std::string number = userNumbers_->text();
    if (number.size() != 11) {
        failure("对不起,请您输入11位澜川手机号码,谢谢", true, true);
        return;
    }
    if (!CommonClass::isMobileNumber(number)) {
        failure("对不起，您输入的号码不是澜川手机号码", true, true);
        return;
    }
    const bool sms = isSMSLoginPressed();
    const std::size_t length = userPwd_->text().size();
    if (sms && length == 0) {
        failure("对不起，您输入的随机短信密码为空，请检查后重新输入", false, true);
        return;
    }
    // An SMS password merely has to be present, while a service password must have 6 or 8
    // characters: one of 7 is refused here without a request.
    if (!sms && length != 6 && length != 8) {
        failure("对不起，服务密码不能为空", false, true);
        return;
    }
    // Giving up the focus ends the editing, and textFieldDidEndEditing() then moves a lifted card
    // back.
    userNumbers_->resignFirstResponder();
    userPwd_->resignFirstResponder();
    logining();
    // Both modes share one callback, which finds the mode again from the selected button;
    // logining() has locked the mode buttons, so a tap cannot change it in between.
    send(sms ? 74 : 291, &LoginViewController::receiveLoginData);
    CommonClass::setTollIndex(dataflow::TollIndexStartTime, std::nullopt);
}

void LoginViewController::logining() {
    if (isSMSLoginPressed()) {
        // An SMS login shows two titles in turn: this one, then after five seconds the one set by
        // logStateChanged() if the answer is still awaited.
        BT_Login_value_->setTitle("正在验证短信密码...");
        titleTimer_ = core::RunLoop::main().after(std::chrono::seconds(5),
                                                  bindWeak(&LoginViewController::logStateChanged));
    } else {
        BT_Login_value_->setTitle("登录中...");
    }
    actIndicator_->setHidden(false);
    actIndicator_->startAnimating();
    isLoading_value_ = true;
    // The cancel button is left out on purpose: the user can leave during the request, and
    // backToMainView() then undoes this lock.
    for (const ui::ViewPtr& v : {ui::ViewPtr(BT_Login_value_), ui::ViewPtr(userNumbers_),
                                 ui::ViewPtr(userPwd_), ui::ViewPtr(BT_ServPwdLogin_),
                                 ui::ViewPtr(BT_SmsPwdLogin_), ui::ViewPtr(checkCodeButton_)})
        v->setUserInteractionEnabled(false);
}

void LoginViewController::logStateChanged() {
    // The login may have ended within the five seconds; the title must then stay as beforeLogin()
    // left it.
    if (isLoading_value_) BT_Login_value_->setTitle("正在校验用户信息...");
}

void LoginViewController::beforeLogin() {
    // Undoes what logining() did. It runs when an answer arrives, good or bad, and when the user
    // cancels during a login.
    isLoading_value_ = false;
    if (titleTimer_) titleTimer_->invalidate();
    titleTimer_.reset();
    BT_Login_value_->setTitle("登录");
    actIndicator_->stopAnimating();
    actIndicator_->setHidden(true);
    for (const ui::ViewPtr& v :
         {ui::ViewPtr(BT_Login_value_), ui::ViewPtr(userNumbers_), ui::ViewPtr(userPwd_),
          ui::ViewPtr(BT_ServPwdLogin_), ui::ViewPtr(BT_SmsPwdLogin_)})
        v->setUserInteractionEnabled(true);
    // During a countdown the code button stays locked here; resetPswdBtn() releases it at the end.
    checkCodeButton_->setUserInteractionEnabled(!countdownRuns());
    // Overrides the loop above, so it has to come after it. For a signed-in user whose loginType
    // is "2" the number stays fixed, and a further login can just add the password; a guest may
    // edit it.
    userNumbers_->setUserInteractionEnabled(
        CommonClass::getLocCommonDict().string("loginType") != "2" || CommonClass::isGuest());
}

void LoginViewController::receiveLoginData(std::shared_ptr<DataStruct> result) {
    view();
    // Unlocks the page before the outcome is looked at, so that both the failure branch and the
    // success branch leave it usable.
    beforeLogin();
    const bool sms = isSMSLoginPressed();
    if (!result || result->intReturn() != 0) {
        // beforeLogin() may have left the number field locked, and a locked field is no use as the
        // place to type; the password field gets the focus then.
        if (userNumbers_->isUserInteractionEnabled())
            userNumbers_->becomeFirstResponder();
        else
            userPwd_->becomeFirstResponder();
        showAlert(result ? result->strReturnMess().value_or("") : "",
                  std::weak_ptr<ui::AlertViewDelegate>(self()));
        CommonClass::setTollIndex(dataflow::TollIndexTypeCode, sms ? "7" : "11");
        sendWithoutCallback(69);
        return;
    }

    auto& session = CommonClass::getLocCommonDict();
    session.set("loginType", sms ? "2" : "1");
    if (sms) resetPswdBtn(0);
    // Read before the new login number is stored, because the steps below depend on what the user
    // was before this login.
    const bool wasGuest = CommonClass::isGuest();
    core::NotificationCenter::defaultCenter().post("cancel_notification");
    backToMainViewFunction();
    // The page is already off the screen, but it still holds its fields, so the number can be read
    // here and by the requests further down.
    CommonClass::setLogOnNumber(userNumbers_->text());

    const core::Value& answer = result->arrayReturnData();
    // A key the answer lacks leaves the session's present value alone instead of emptying it.
    auto take = [&](const char* from, const char* to) {
        if (answer.contains(from)) session.set(to, answer[from].toString());
    };
    // After an SMS login this time is taken from getCurrentTime(), even if the answer carries one.
    if (sms)
        session.set("FdBackTime", CommonClass::getCurrentTime());
    else
        take("FdBackTime", "FdBackTime");
    take("B003-1", "B003-1");
    if (answer.contains("B003-2")) {
        // The raw code is kept under "mealCode", and the text looked up for it goes under
        // "B003-2", so readers of the session must pick the right key.
        const std::string brand = answer["B003-2"].toString();
        session.set("mealCode", brand);
        session.set("B003-2", CommonClass::getBossString(0, brand));
    }
    for (const char* key : {"CityName", "ProvinceName", "LocCity", "LocProvince", "UnRead"})
        take(key, key);
    if (answer.contains("CurTime")) {
        const std::string t = answer["CurTime"].toString();
        // A time of 15 characters or fewer is taken as incomplete and replaced: one of 14 gives
        // way to getCurrentTime(), one of 19 is kept.
        session.set("CurTime", t.size() > 15 ? t : CommonClass::getCurrentTime());
    }
    // Reads the session and not the answer, so it must follow the block above. If no month, day
    // and time can be made of it, the earlier "lastLoginTime" stays.
    const std::string last = LandScapeViewController::monthDayTime(session.string("CurTime"));
    if (!last.empty()) session.set("lastLoginTime", last);

    // The panel is told true when the user was already signed in, so that it can tell a second
    // login from a first one. It is held weakly and may be gone.
    if (auto panel = superViewController_.lock()) panel->loginOnProcess(!wasGuest);
    addLoginData();

    // A second login of a signed-in user skips all of this: messages, attributes and reports
    // belong to the change from guest to user.
    if (wasGuest) {
        if (session.string("ReadyForPush") == "1") {
            // Cleared before the handler is called, so that a waiting push is opened once and not
            // again at the next login.
            session.set("ReadyForPush", "0");
            if (auto app = AppDelegate::current())
                if (const auto& root = app->appRootViewContoller()) root->clickPushHandler();
        }
        pushAfterLoginRequest();
        tollAttributes();
        sendWithoutCallback(55);
        // Closes the span that loginPressed() opened with the start time, before code 69 is sent.
        CommonClass::setTollIndex(dataflow::TollIndexEndTime, std::nullopt);
        sendWithoutCallback(69);
        if (CommonClass::isAutoLogin()) CommonClass::setTollIndex(dataflow::TollIndexTypeCode, "8");
    }
}

void LoginViewController::touchesBegan(const ui::Touch& touch) {
    if (!fatherView_) return;
    const ui::Point p = fatherView_->convertPointFrom(touch.windowLocation, nullptr);
    if (p.x >= 0 || p.y >= 0) return;
    userNumbers_->resignFirstResponder();
    userPwd_->resignFirstResponder();
}

void LoginViewController::backToMainViewFunction() {
    // The fade is set on the parent and before the removal, because afterwards the view has no
    // superview to ask for.
    if (auto parent = view()->superview())
        ui::fade(*parent, ui::Transition::kFromTop, 0.4, "animation");
    view()->removeFromSuperview();
    core::NotificationCenter::defaultCenter().post("CancelLogin");
    // A closed page must no longer follow rotation messages; backToMainView() ends them in the
    // same way.
    endRotationObserver();
}

void LoginViewController::beFirstResponser() {
    userPwd_->becomeFirstResponder();
}

void LoginViewController::backToMainView() {
    // Leaving during a login announces the cancellation and unlocks the controls; otherwise the
    // page would still be locked when shown again.
    if (isLoading_value_) {
        core::NotificationCenter::defaultCenter().post("cancel_notification");
        beforeLogin();
    }
    if (auto panel = superViewController_.lock()) {
        panel->setSecondGridCount(0);
        panel->setLoginGridCount_(0);
    }
    // A guest who leaves gets the loginType that a service-password login stores, so that no "2"
    // from an earlier SMS login stays in the session.
    if (CommonClass::isGuest()) CommonClass::getLocCommonDict().set("loginType", "1");
    view()->removeFromSuperview();
    core::NotificationCenter::defaultCenter().post("CancelLogin");
    endRotationObserver();
}

void LoginViewController::forgetPswdPressed() {
    if (isLoading_value_) return;
    userNumbers_->resignFirstResponder();
    userPwd_->resignFirstResponder();
    // A guest gets the hotline text at once and no request is sent. The tag is set before show(),
    // as alertViewClickedButtonAtIndex() tells this alert from the others by it.
    if (CommonClass::isGuest()) {
        auto alert = ui::AlertView::create("", GetPassword::kHotlineText,
                                           std::weak_ptr<ui::AlertViewDelegate>(self()), "确定");
        alert->setTag(kForgetAlertTag);
        alert->show();
        return;
    }
    // The forgotten-password alert's button 0 hands the keyboard back to the password field.
    if (!observesFocus_) {
        // Registered once, however often the button is pressed, so that one notification does not
        // call beFirstResponser() several times.
        observe("becomeFirstResponser", &LoginViewController::beFirstResponser);
        observesFocus_ = true;
    }
    // Kept in a member because its alert holds it weakly: a local object could be gone before the
    // user presses the alert's button.
    if (!getPassword_) getPassword_ = std::make_shared<GetPassword>();
    getPassword_->requestPwdData();
}

// ---- Messages and reports after a guest's login ------------------------------------------

void LoginViewController::pushAfterLoginRequest() {
    send(53, &LoginViewController::receivePushRequestData);
}

void LoginViewController::receivePushRequestData(std::shared_ptr<DataStruct> result) {
    // A failure stays silent, since the user did not ask for these messages.
    if (!result || result->intReturn() != 0) return;
    const core::Value& list = result->arrayReturnData()["LoginPushList"];
    if (list.isArray() && !list.empty()) pushInfoProcess(list.asArray());
}

namespace {

// Stores the login answer's new push items in the number's list of the message store and
// announces the ones the list keeps, in one write of the store and one of the notifications.
void storeLoginMessages(const core::Array& items, const std::string& number,
                        const std::string& curTime, core::Date answered) {
    std::vector<core::LocalNotification> announce;
    // The function works on the store's present content and returns whether it changed anything;
    // false is returned when the answer brought no new item.
    dataflow::MessageStore::update([&](core::Dictionary& store) {
        const core::Value* stored = store.find(number);
        const bool hadList = stored && stored->isArray();
        core::Array list = hadList ? stored->asArray() : core::Array{};
        // Items whose PushId the list already holds are skipped, so a later login does not store
        // or announce them twice.
        std::set<std::string> known;
        if (hadList)
            for (const auto& e : list) known.insert(e["PushId"].toString());
        for (size_t i = 0; i < items.size(); ++i) {
            const core::Value& item = items[i];
            const std::string id = item["PushId"].toString();
            if (known.count(id)) continue;
            core::Value entry =
                core::Value::dictionary({{"PushKind", "loginPush"},
                                         {"ReadStaus", "0"},
                                         {"PushTime", curTime},
                                         {"PushNumber", number},
                                         {"PushId", id},
                                         {"PushInfo", item["PushInfo"].toString()},
                                         {"PushType", item["PushType"].toString()},
                                         {"PushFlag", item["PushFlag"].toString()}});
            core::LocalNotification n;
            // Spreads the notifications six seconds apart, starting three seconds after the
            // answer: items 0, 1 and 2 fire at 3, 9 and 15 seconds. A skipped item still uses up
            // its place, as i counts all of them.
            n.fireDate = answered + std::chrono::seconds(6 * i + 3);
            n.alertBody = item["PushInfo"].toString();
            n.badgeNumber = 1;
            n.soundName = core::LocalNotifications::kDefaultSoundName;
            // The notification takes its copy before the entry is moved into the list below; the
            // other way round it would copy a moved-from value.
            n.userInfo = entry;
            dataflow::MessageStore::insertFront(list, std::move(entry));
            announce.push_back(std::move(n));
        }
        if (announce.empty()) return false;
        store.set(number, core::Value(std::move(list)));
        return true;
    });
    // Only the newest entries stay in the list: the messages it dropped are not announced.
    if (announce.size() > dataflow::MessageStore::kMaxEntries)
        announce.erase(announce.begin(),
                       announce.end() - std::ptrdiff_t(dataflow::MessageStore::kMaxEntries));
    core::LocalNotifications::shared().scheduleAll(std::move(announce));
}

}  // namespace

void LoginViewController::pushInfoProcess(const core::Array& items) {
    // The store and the notifications are written on a worker: a long list never holds the
    // main thread. With no worker to be had they are written here rather than lost.
    auto store = [items, number = CommonClass::getMainMobileNumber(),
                  curTime = CommonClass::getLocCommonDict().string("CurTime"),
                  answered = core::Clock::now()] {
        // Works on captured copies alone. The worker may still run after this method has returned
        // and the answer is gone, and the session is read beforehand on the calling thread.
        storeLoginMessages(items, number, curTime, answered);
    };
    try {
        core::background::run(store);
    } catch (const std::system_error&) {
        store();
    }
}

void LoginViewController::tollAttributes() {
    const std::string number = userNumbers_->text();
    // The common dictionary lists the numbers whose attributes were already received, so code 56
    // is not sent again for a number found there.
    const core::Value known = CommonClass::getCommonDict().get("userAttributes");
    if (known.isArray())
        for (const auto& n : known.asArray())
            if (n.toString() == number) return;
    send(56, &LoginViewController::receiveUserAttributesData);
}

void LoginViewController::receiveUserAttributesData(std::shared_ptr<DataStruct> result) {
    if (!result || result->intReturn() != 0) return;
    // The number is added after a successful answer and not when asking, so a failed request is
    // repeated at a later guest login. The list is read afresh, extended and written back whole.
    core::Value known = CommonClass::getCommonDict().get("userAttributes");
    if (!known.isArray()) known = core::Value::array();
    known.push(userNumbers_->text());
    CommonClass::setKeyWords(std::move(known), "userAttributes");
}

// ---- Text fields and alerts -------------------------------------------------------------

bool LoginViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                        const std::string& text) {
    // An empty replacement is a deletion and is allowed at any position, even in a full field.
    if (text.empty()) return true;
    if (text[0] < '0' || text[0] > '9') return false;
    if (field.tag() == kPasswordFieldTag) {
        // Positions count from 0, so a limit of 6 lets the sixth character in at position 5 and
        // refuses a seventh at position 6. The service password's limit of 8 works likewise.
        return isSMSLoginPressed() ? range.location < 6 : range.location < 8;
    }
    if (field.tag() == kNumberFieldTag) {
        if (range.location >= 11) return false;
        clearInputAll();
    }
    return true;
}

bool LoginViewController::textFieldShouldClear(ui::TextField& field) {
    if (field.tag() == kNumberFieldTag) clearInputAll();
    return true;
}

bool LoginViewController::textFieldShouldReturn(ui::TextField& field) {
    // The return key goes through the same checks as the login button.
    if (field.tag() == kPasswordFieldTag) loginPressed();
    return true;
}

void LoginViewController::textFieldDidBeginEditing(ui::TextField& field) {
    // Set before relayout(), which adds the editing table by this flag.
    editing_ = true;
    relayout();
    if (field.tag() == kNumberFieldTag) {
        const size_t n = field.text().size();
        // The list helps while a number is begun but unfinished. With 1 to 10 digits its rows are
        // rebuilt before it is shown; an empty field or a full number of 11 digits hides it.
        if (n >= 1 && n <= 10) ddList_->updateData();
        setDDListHidden(!(n >= 1 && n <= 10));
    } else {
        setDDListHidden(true);
    }
}

void LoginViewController::textFieldDidEndEditing(ui::TextField& field) {
    editing_ = false;
    relayout();
    if (field.tag() == kNumberFieldTag) setDDListHidden(true);
}

void LoginViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (alert.tag() == kForgetAlertTag && index == 0) userPwd_->becomeFirstResponder();
    // Button 1 of the two question alerts calls the switch again with false, so that it acts
    // without asking a second time.
    if (alert.tag() == kRememberAlertTag && index == 1) switchRememberPswd(false);
    if (alert.tag() == kAutoLoginAlertTag && index == 1) switchAutoLogin(false);
}

core::Value LoginViewController::valueForKey(std::string_view key) const {
    // The key strings are the names under which requests ask for the fields, so they must not
    // change with the members. Before the view is loaded both give an empty string; an unknown key
    // gives an empty value.
    if (key == "userNumbers") return userNumbers_ ? userNumbers_->text() : std::string();
    if (key == "userPwd") return userPwd_ ? userPwd_->text() : std::string();
    return {};
}

}  // namespace shell
