/*
 * Puts a panel over a dimmed screen that asks for a service password and a one-time code, has both
 * checked, and hands the resulting list to a delegate. One button requests the code and starts a
 * countdown that locks it; another checks the two fields locally, stores their text and sends the
 * login request. Replies come back to member callbacks, which either show the server's message or
 * pass the data on. The stored orientation and the keyboard flag together decide where the panel
 * sits, so each event that changes one of them places it again.
 */
#include "queries/itemised/BillDetailDialogViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/core/Clock.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Look.h"

#include <chrono>

namespace queries {

using dataflow::CommonClass;

namespace {

ui::Color billDetailGrey(double w) {
    return ui::Color::white(w, 1);
}

// The frame picture and the controls are laid out in this panel's own coordinates, so moving the
// panel moves them all; a new size here needs the picture's 470 by 360 changed too.
constexpr ui::Size kPanelSize{470, 360};
constexpr const char* kAgainTitle = "重新获取";

// The tag is what shouldChangeCharactersInRange uses to pick the length limit, so each field needs
// its own. The delegate is left to the caller, and without it neither the digit filter nor the
// keyboard shift runs.
std::shared_ptr<ui::TextField> digitField(const ui::Rect& frame, const std::string& placeholder,
                                          int tag) {
    auto f = std::make_shared<ui::TextField>(frame);
    f->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    f->setKeyboardType(ui::KeyboardType::NumberPad);
    f->setPlaceholder(placeholder);
    f->setFont(ui::Font::boldSystemFont(16));
    f->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    f->setAutocorrectionType(ui::AutocorrectionType::No);
    f->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
    f->setTag(tag);
    return f;
}

}  // namespace

// The countdown repeats until it is invalidated. Its callback holds only a weak pointer, so a late
// tick would do nothing, but the timer itself would go on firing.
BillDetailDialogViewController::~BillDetailDialogViewController() {
    if (countdown_) countdown_->invalidate();
}

void BillDetailDialogViewController::viewDidLoad() {
    shell::OverTimeViewController::viewDidLoad();
    const auto& root = view();
    root->setFrame({0, 0, 1000, 1000});
    root->setBackgroundColor(ui::Color::clear());
    // The dimming view is a sibling of the panel, not its parent, so its half transparency does
    // not fade the panel. It is added first and therefore lies beneath.
    auto dimming = std::make_shared<ui::View>(ui::Rect{0, -20, 1024, 1024});
    dimming->setBackgroundColor(ui::Color::black());
    dimming->setAlpha(0.5);
    root->addSubview(dimming);

    // Must be read before placeDialog, which picks the origin from it. It is kept as a plain
    // integer, where 3 and 4 are the landscape values.
    interfaceOrientation_ = ui::toInt(ui::Application::shared().statusBarOrientation());
    _dialogView = std::make_shared<ui::View>();
    _dialogView->setBackgroundColor(ui::Color::clear());
    placeDialog();
    root->addSubview(_dialogView);

    auto frame = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 470, 360});
    frame->setImage(ui::Picture::stretched("more_frame.png", 39, 90).image());
    _dialogView->addSubview(frame);

    _titleLable = std::make_shared<ui::Label>(ui::Rect{170, 0, 80, 90});
    _titleLable->setText("详单查询");
    _titleLable->setFont(ui::Font::boldSystemFont(20));
    _titleLable->setTextColor(billDetailGrey(0.4));
    _titleLable->setBackgroundColor(ui::Color::clear());
    _dialogView->addSubview(_titleLable);

    _closeButton = ui::Button::create(ui::ButtonType::Custom, {385, 30, 62, 35});
    _closeButton->setBackgroundImage(ui::Image::named("more_closeBtn.png"));
    _closeButton->setBackgroundImage(ui::Image::named("more_closeBtn_pressed.png"),
                                     ui::StateHighlighted);
    _closeButton->setTitle("关闭");
    _closeButton->titleLabel()->setFont(ui::Font::systemFont(17));
    _closeButton->setTitleColor(billDetailGrey(0.4));
    _dialogView->addSubview(_closeButton);

    const ui::Look text = ui::Look().font(ui::Font::systemFont(16));
    _phoneLable = ui::makeLabel(text.text("手机号码："), {40, 80, 90, 30});
    _phoneNumberLable =
        ui::makeLabel(text.text(CommonClass::getMainMobileNumber()), {130, 80, 120, 30});
    _dialogView->addSubview(_phoneLable);
    _dialogView->addSubview(_phoneNumberLable);

    _passWordText = digitField({30, 120, 400, 50}, "请输入服务密码", kPasswordTag);
    _passWordText->setSecureTextEntry(true);
    _codeText = digitField({30, 185, 250, 50}, "请输入动态验证码", kCodeTag);
    _dialogView->addSubview(_passWordText);
    _dialogView->addSubview(_codeText);

    _getCodeButton = ui::Button::create(ui::ButtonType::Custom, {290, 185, 140, 50});
    _getCodeButton->setTitle("点击获取");
    _getCodeButton->titleLabel()->setFont(ui::Font::systemFont(16));
    _getCodeButton->setTitleColor(billDetailGrey(0.4));
    _getCodeButton->setBackgroundImage(ui::Picture::stretched("bt_click_bg.png", 5, 5).image());
    const auto pressed = ui::Picture::stretched("bt_click_bg_pressed.png", 5, 5).image();
    _getCodeButton->setBackgroundImage(pressed, ui::StateHighlighted);
    _getCodeButton->setBackgroundImage(pressed, ui::StateSelected);
    _dialogView->addSubview(_getCodeButton);

    _sureButton = ui::Button::create(ui::ButtonType::Custom, {30, 250, 400, 50});
    _sureButton->setTitle("查询");
    _sureButton->titleLabel()->setFont(ui::Font::systemFont(17));
    _sureButton->setBackgroundImage(ui::Picture::stretched("button_blue.png", 10, 0).image());
    _sureButton->setBackgroundImage(ui::Picture::stretched("button_blue_select.png", 10, 0).image(),
                                    ui::StateHighlighted);
    _dialogView->addSubview(_sureButton);

    // The buttons belong to this object, so a strong pointer in their handlers would form a cycle
    // and keep the dialog alive for good. shared_from_this also requires that a shared_ptr already
    // owns the dialog when the view loads.
    std::weak_ptr<BillDetailDialogViewController> weak =
        std::static_pointer_cast<BillDetailDialogViewController>(shared_from_this());
    // Wraps a member function as a button handler that locks the weak pointer at each tap and does
    // nothing once the dialog is gone.
    auto action = [weak](void (BillDetailDialogViewController::*member)()) {
        return [weak, member] {
            if (auto self = weak.lock()) ((*self).*member)();
        };
    };
    _closeButton->addTarget(ui::TouchUpInside,
                            action(&BillDetailDialogViewController::closeBtnClick));
    _getCodeButton->addTarget(ui::TouchUpInside,
                              action(&BillDetailDialogViewController::getCodeBtnClick));
    _sureButton->addTarget(ui::TouchUpInside,
                           action(&BillDetailDialogViewController::sureBtnClick));
    _passWordText->setDelegate(weak);
    _codeText->setDelegate(weak);

    isKeyBoardOpen_ = false;
    rotationObserver_ = core::NotificationCenter::defaultCenter().addObserver(
        "RotationHappen", nullptr, [weak](const core::Notification& n) {
            if (auto self = weak.lock()) self->receiveMsg(n);
        });
}

// The keyboard matters only in landscape: there the panel rises from y 220 to y 70, so its lower
// edge goes from 580 to 430. In portrait the origin stays at 149, 220 whether or not the keyboard
// is open.
void BillDetailDialogViewController::placeDialog() {
    const bool landscape = interfaceOrientation_ == 3 || interfaceOrientation_ == 4;
    ui::Point origin{149, 220};
    if (landscape) origin = isKeyBoardOpen_ ? ui::Point{300, 70} : ui::Point{300, 220};
    _dialogView->setFrame({origin, kPanelSize});
}

// The notification tells only landscape from portrait, so 3 stands for both landscape sides and 2
// for both portrait ones, which is enough for placeDialog. An unknown key leaves the position
// alone.
void BillDetailDialogViewController::receiveMsg(const core::Notification& n) {
    const std::string key = n.userInfo["key"].toString();
    if (key == "LEFT OR RIGHT") {
        interfaceOrientation_ = 3;
    } else if (key == "UP OR DOWN") {
        interfaceOrientation_ = 2;
    } else {
        return;
    }
    if (_dialogView) placeDialog();
}

void BillDetailDialogViewController::textFieldDidBeginEditing(ui::TextField&) {
    isKeyBoardOpen_ = true;
    // Portrait is skipped because the flag does not change the origin there. It is still recorded,
    // so a rotation during editing places the panel correctly.
    if (interfaceOrientation_ == 3 || interfaceOrientation_ == 4) placeDialog();
}

void BillDetailDialogViewController::textFieldDidEndEditing(ui::TextField&) {
    isKeyBoardOpen_ = false;
    if (interfaceOrientation_ == 3 || interfaceOrientation_ == 4) placeDialog();
}

bool BillDetailDialogViewController::shouldChangeCharactersInRange(ui::TextField& field,
                                                                   ui::TextRange range,
                                                                   const std::string& text) {
    // A deletion always passes; an insertion must start with a digit and lie within the
    // field's length (only its first character is looked at, so a pasted text is taken whole).
    if (text.empty()) return true;
    // This compares the first byte, so a character outside ASCII, such as a full-width digit, is
    // refused as well.
    if (text[0] < '0' || text[0] > '9') return false;
    // The location counts from zero, so typing at the end of a field that already holds
    // kCodeDigits digits is refused.
    if (field.tag() == kCodeTag) return range.location < kCodeDigits;
    if (field.tag() == kPasswordTag) return range.location < kPasswordDigits;
    return true;
}

// The button is locked before anything else, so a second tap cannot send another request while the
// countdown runs. It is unlocked by timeToRefresh at the end or by receiveCodeDataCallBack on
// failure.
void BillDetailDialogViewController::getCodeBtnClick() {
    _getCodeButton->setUserInteractionEnabled(false);
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(core::Clock::now().time_since_epoch())
            .count();
    core::UserDefaults::standard().setInteger(kBillCodeTimeKey, seconds);
    // Has to come before countdown_ is overwritten: an earlier timer still running would lose its
    // handle and lower time_ a second time each second.
    stopCountdown();
    std::weak_ptr<BillDetailDialogViewController> weak =
        std::static_pointer_cast<BillDetailDialogViewController>(shared_from_this());
    countdown_ =
        core::RunLoop::main().scheduleTimer(std::chrono::seconds(1), true, [weak](core::Timer&) {
            if (auto self = weak.lock()) self->timeToRefresh();
        });
    // Setting this after scheduling is fine, since the first tick comes from the run loop a second
    // later. Until then the button keeps its former title.
    time_ = kCountdownSeconds;
    CommonClass::dataRequest(
        61, std::static_pointer_cast<BillDetailDialogViewController>(shared_from_this()),
        &BillDetailDialogViewController::receiveCodeDataCallBack);
}

// Can be called at any time, also with no timer running, because the handle is tested first and
// cleared afterwards.
void BillDetailDialogViewController::stopCountdown() {
    if (countdown_) countdown_->invalidate();
    countdown_.reset();
}

// Shows the value and then lowers it. From 2, the ticks show 2 and 1; the third sets the title for
// 0, reaches -1 and replaces that title at once, so a start of n takes n + 1 ticks.
void BillDetailDialogViewController::timeToRefresh() {
    _getCodeButton->setTitle(std::to_string(time_) + "秒后再次获取");
    --time_;
    if (time_ == -1) {
        _getCodeButton->setTitle(kAgainTitle);
        _getCodeButton->setUserInteractionEnabled(true);
        stopCountdown();
    }
}

// Success changes nothing on the button, which stays locked until the countdown runs out. A
// failure ends the countdown early so the user can ask again at once; a null reply does the same
// but has no message to show.
void BillDetailDialogViewController::receiveCodeDataCallBack(
    std::shared_ptr<dataflow::DataStruct> data) {
    CommonClass::disappearLoading();
    if (data && data->intReturn() == 0) return;
    if (data) AlertView(*data);
    stopCountdown();
    _getCodeButton->setTitle(kAgainTitle);
    _getCodeButton->setUserInteractionEnabled(true);
    time_ = -1;
}

// Used for local input errors. Unlike AlertView it passes no delegate, so nothing is told when the
// user dismisses it.
void BillDetailDialogViewController::notice(const std::string& message) {
    ui::AlertView::create("", message, {}, "知道了")->show();
}

// Checks the code first, then the password, and stops at the first problem with the focus on the
// field concerned, so only one notice appears per tap.
void BillDetailDialogViewController::sureBtnClick() {
    if (_codeText->text().empty()) {
        notice("对不起，动态验证码不能为空");
        _codeText->becomeFirstResponder();
        return;
    }
    if (_passWordText->text().empty()) {
        notice("对不起，服务密码不能为空");
        _passWordText->becomeFirstResponder();
        return;
    }
    const auto length = _passWordText->text().size();
    // Only 6 or 8 characters go on to the server; 7, for example, is refused here without a
    // request, and the field is emptied for a new entry.
    if (length != 8 && length != 6) {
        notice("对不起，您输入的手机号码和服务密码不匹配，请检查后重新输入");
        _passWordText->setText("");
        _passWordText->becomeFirstResponder();
        return;
    }
    // valueForKey gives out these copies, not the live fields, so they are stored before the
    // request that is handed this object. Typing afterwards does not alter them until the next
    // accepted tap.
    passWord_ = _passWordText->text();
    codeValue_ = _codeText->text();
    CommonClass::showLoading();
    CommonClass::dataRequest(
        64, std::static_pointer_cast<BillDetailDialogViewController>(shared_from_this()),
        &BillDetailDialogViewController::receiveQueryLoginData);
}

// A null reply and a nonzero return code both send the user back to the password field, but only
// the latter has a message. On success the list is kept in listValue_ and passed to the delegate
// if there is one; the panel is not removed here.
void BillDetailDialogViewController::receiveQueryLoginData(
    std::shared_ptr<dataflow::DataStruct> data) {
    CommonClass::disappearLoading();
    if (!data || data->intReturn() != 0) {
        if (data) AlertView(*data);
        _passWordText->becomeFirstResponder();
        return;
    }
    listValue_ = data->arrayReturnData()["DetailVerifyList"];
    if (auto d = selDelegate()) d->dialogResponseData(listValue_);
}

void BillDetailDialogViewController::AlertView(const dataflow::DataStruct& data) {
    auto alert =
        ui::AlertView::create("", data.strReturnMess().value_or(""), alertDelegate(), "知道了");
    // The tag lets the alert's delegate tell a timeout from other errors, whose alerts keep the
    // default tag.
    if (data.intReturn() == kTimeOutTag) alert->setTag(kTimeOutTag);
    alert->show();
}

// Only takes the view off the screen; the typed text and stored values remain with the object.
void BillDetailDialogViewController::closeBtnClick() {
    if (isViewLoaded()) view()->removeFromSuperview();
}

// Answers for the two values saved by sureBtnClick and leaves every other key to the base class.
core::Value BillDetailDialogViewController::valueForKey(std::string_view key) const {
    if (key == "passWord") return passWord_;
    if (key == "codeValue") return codeValue_;
    return shell::OverTimeViewController::valueForKey(key);
}

}  // namespace queries
