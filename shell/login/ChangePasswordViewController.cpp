/*
 * Runs the sheet on which a customer replaces the service password. deal checks the three fields
 * against the session and the password rules, and the first rule broken ends the attempt with an
 * alert. Input that passes brings up the busy panel and sends request 2501; the typed passwords
 * are not passed along but offered through valueForKey. The answer removes the panel, and
 * confirming the success alert updates the saved account list, switches the user and closes the
 * sheet.
 */
#include "shell/login/ChangePasswordViewController.h"

#include "DataFlow/CommonClass.h"
#include "DataFlow/RequestNames.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Look.h"
#include "shell/ShellScreens.h"
#include "shell/more/AboutUsViewController.h"
#include "shell/widgets/Looks.h"

#include <array>

namespace shell {

using dataflow::CommonClass;
namespace names = dataflow::names;

namespace {

// Holds the rising and falling runs and the repeated digits in lengths 6 and 8 only, the two
// lengths deal accepts: 10 runs of six, 6 runs of eight and 20 repeats make 36. A further accepted
// length would need its own entries here and in isWeakPassword.
constexpr std::array<const char*, 36> kWeakPasswords = {
    "012345",   "123456",   "234567",   "345678",   "456789",   "987654",   "876543",   "765432",
    "654321",   "543210",   "01234567", "12345678", "23456789", "98765432", "87654321", "76543210",
    "000000",   "111111",   "222222",   "333333",   "444444",   "555555",   "666666",   "777777",
    "888888",   "999999",   "00000000", "11111111", "22222222", "33333333", "44444444", "55555555",
    "66666666", "77777777", "88888888", "99999999"};

constexpr const char* kRules =
    "温馨提示：\n1、通过服务密码认证的行为，视为客户本人或客户本人授权的行为，视为妥善保管服务密码"
    "。"
    "\n2、服务密码是由澜川通信客户身份识别代码，由一组0-"
    "9任意六位阿拉伯数字组成。\n3、密码弱规则设定限制:"
    "\n1）某一组数字顺序或倒序排列组成，如“123456”或“345678”等;\n2）某一个数字组成,"
    "如“666666”或“000000”等;"
    "\n3）客户手机号码中的连续6位数字。";

// The sheet's parts below its title, the same in both orientations. The fields lie on their
// 45-point boxes and keep the skinned field's own height of 44.
const ui::Layout kChangePasswordLayout{
    {"oldPwdField", {30, 82, 472, 44}, {30, 82, 472, 44}},
    {"textNewPswd", {30, 142, 472, 44}, {30, 142, 472, 44}},
    {"confirmPwdField", {30, 202, 472, 44}, {30, 202, 472, 44}},
    {"oldPwdBox", {30, 82, 472, 45}, {30, 82, 472, 45}},
    {"textNewPswdBox", {30, 142, 472, 45}, {30, 142, 472, 45}},
    {"confirmPwdBox", {30, 202, 472, 45}, {30, 202, 472, 45}},
    {"commitBtn", {30, 262, 472, 45}, {30, 262, 472, 45}},
    {"alertTextView", {30, 322, 483, 235}, {30, 322, 483, 235}},
};

}  // namespace

// Set at construction, so the table is in place before viewDidLoad names its parts.
ChangePasswordViewController::ChangePasswordViewController() {
    setLayout(kChangePasswordLayout);
}

const ui::Layout& ChangePasswordViewController::layoutTable() {
    return kChangePasswordLayout;
}

std::shared_ptr<ChangePasswordViewController> ChangePasswordViewController::initWithDefaultNib() {
    return std::make_shared<ChangePasswordViewController>();
}

// A password is weak when it equals a listed one or a stretch of 6 or 8 consecutive digits of the
// customer's own number. For an 11-digit number that means six stretches of 6 and four of 8.
bool ChangePasswordViewController::isWeakPassword(const std::string& password,
                                                  const std::string& number) {
    for (const char* weak : kWeakPasswords)
        if (password == weak) return true;
    for (size_t run : {size_t(6), size_t(8)})
        for (size_t at = 0; at + run <= number.size(); ++at)
            if (password == number.substr(at, run)) return true;
    return false;
}

void ChangePasswordViewController::loadView() {
    auto root = std::make_shared<ui::View>(ui::Rect(0, 0, 532, 532));
    root->setBackgroundColor(ui::Color::clear());
    setView(root);
}

void ChangePasswordViewController::setPassType(ui::TextField& field) {
    field.setTextColor(ui::Color(0.4, 0.4, 0.4, 1));
    field.setFont(ui::Font::boldSystemFont(18));
    field.setTextAlignment(ui::TextAlignment::Left);
    field.setKeyboardType(ui::KeyboardType::NumberPad);
    field.setReturnKeyType(ui::ReturnKeyType::Done);
    field.setSecureTextEntry(true);
}

void ChangePasswordViewController::viewDidLoad() {
    OverTimeViewController::viewDidLoad();
    SheetFrame f = buildSheetFrame(*view(), "修改密码", 532);
    backgroundImgView_ = f.backgroundImgView;
    backgroundView_ = f.backgroundView;
    titleLabel_ = f.titleLabel;
    closeBtn_ = f.closeBtn;
    closeBtn_->addTarget(ui::TouchUpInside, bindWeak(&ChangePasswordViewController::closeWindow));
    // shared_from_this needs an object already owned by a shared_ptr, so this belongs here and not
    // in the constructor.
    auto delegate = std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this());
    // Each row holds the address of the member that receives its field, which lets one loop build
    // all three.
    struct Field {
        const char* part;
        const char* box;
        const char* placeholder;
        std::shared_ptr<CustomTextField>* field;
    } fields[] = {{"oldPwdField", "oldPwdBox", "请输入原服务密码", &oldPwdField_},
                  {"textNewPswd", "textNewPswdBox", "请输入新服务密码", &textNewPswd_value_},
                  {"confirmPwdField", "confirmPwdBox", "请再次输入新服务密码", &confirmPwdField_}};
    for (const Field& f : fields) {
        // Inserted at index 0 so that the box picture lies behind the text field covering the same
        // place.
        backgroundView_->insertSubview(
            part(f.box, ui::makeImageView(ui::Look().image(looks::inputBackground()))), 0);
        auto field = part(f.part, std::make_shared<CustomTextField>(ui::Rect()));
        field->setDelegate(delegate);
        setPassType(*field);
        field->setPlaceholder(f.placeholder);
        field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
        backgroundView_->addSubview(field);
        *f.field = field;
    }
    commitBtn_ = part("commitBtn", ui::makeButton(looks::blueButton().title("提交")));
    commitBtn_->addTarget(ui::TouchUpInside, bindWeak(&ChangePasswordViewController::deal));
    backgroundView_->addSubview(commitBtn_);
    alertTextView_ = part("alertTextView", std::make_shared<ui::TextView>(ui::Rect()));
    alertTextView_->setTextColor(ui::Color(0.6, 0.6, 0.6, 1));
    alertTextView_->setFont(ui::Font::boldSystemFont(14));
    alertTextView_->setEditable(false);
    alertTextView_->setBackgroundColor(ui::Color::clear());
    alertTextView_->setText(kRules);
    backgroundView_->addSubview(alertTextView_);
}

// A deletion arrives as an empty replacement and has to pass, or the field could not be corrected.
// A digit typed after eight others has location 8 and is refused.
bool ChangePasswordViewController::shouldChangeCharactersInRange(ui::TextField&,
                                                                 ui::TextRange range,
                                                                 const std::string& replacement) {
    if (replacement.empty()) return true;
    return replacement[0] >= '0' && replacement[0] <= '9' && range.location < 8;
}

// The alert gets no delegate, so dismissing it triggers nothing on this page. The new password and
// its repetition are cleared together, as one is of no use without the other.
void ChangePasswordViewController::refuse(const std::string& message, bool clearOld,
                                          bool clearNew) {
    auto alert = ui::AlertView::create("", message, {}, "知道了");
    alert->setTag(kRefusalTag);
    alert->show();
    if (clearOld) oldPwdField_->setText("");
    if (clearNew) {
        textNewPswd_value_->setText("");
        confirmPwdField_->setText("");
    }
}

// The order of the checks decides which message appears when several rules are broken. The old
// password is compared with the one the session holds, so a mistyped one is refused without a
// request.
void ChangePasswordViewController::deal() {
    const std::string oldPwd = oldPwdField_->text();
    const std::string newPwd = textNewPswd_value_->text();
    const std::string again = confirmPwdField_->text();
    if (CommonClass::settingsForType(dataflow::SettingIsArrearage).toString() == "OWE")
        return refuse("尊敬的用户，您的账户已经欠费，无法修改密码", true, true);
    if (oldPwd.size() != 6 && oldPwd.size() != 8)
        return refuse("对不起,原密码应为6位或8位,谢谢", true, false);
    if (oldPwd != CommonClass::getMainMobileNumberPswd())
        return refuse("对不起，原服务密码不正确，谢谢。", true, false);
    if (isWeakPassword(newPwd, CommonClass::getMainMobileNumber()))
        return refuse("尊敬的用户，为了账户安全，不建议设置简单重复的密码", true, true);
    // The old password has 6 or 8 digits by now, so equal length also limits the new one to 6 or 8
    // and turns away an empty field.
    if (newPwd.size() != oldPwd.size())
        return refuse("对不起,新密码应和原密码位数保持一致,谢谢", false, true);
    if (again != newPwd)
        return refuse("对不起，两次输入新密码不一致，请重新输入，谢谢", false, true);
    if (newPwd == oldPwd) return refuse("对不起，新密码不能和原密码一致", false, true);
    hideKeyBoard();
    requestChangePswdData();
}

void ChangePasswordViewController::hideKeyBoard() {
    for (const auto& f : {oldPwdField_, textNewPswd_value_, confirmPwdField_})
        f->resignFirstResponder();
}

void ChangePasswordViewController::requestChangePswdData() {
    showWithLable("加载中...");
    request(2501, &ChangePasswordViewController::receiveChangePswdData);
}

// Before viewDidLoad the fields are null and give an empty string. Keys other than these two go to
// the base class.
core::Value ChangePasswordViewController::valueForKey(std::string_view key) const {
    if (key == names::textNewPswd_) return textNewPswd_value_ ? textNewPswd_value_->text() : "";
    if (key == names::oldPwdField) return oldPwdField_ ? oldPwdField_->text() : "";
    return OverTimeViewController::valueForKey(key);
}

// The panel is built at first use and kept for later requests; only its text is set anew. The
// small box is centred on the 532-point sheet: 166 + 200 + 166 and 236 + 60 + 236.
void ChangePasswordViewController::showWithLable(const std::string& text) {
    if (!loadingView_value_) {
        loadingView_value_ = std::make_shared<ui::View>(ui::Rect(0, 0, 532, 532));
        loadingView_value_->setBackgroundColor(ui::Color(0, 0, 0, 0.6));
        smallLoadingView_ = std::make_shared<ui::View>(ui::Rect(166, 236, 200, 60));
        smallLoadingView_->setBackgroundColor(ui::Color::clear());
        shell::looks::fillSheetBusyBox(*smallLoadingView_)
            ->addTarget(ui::TouchUpInside,
                        bindWeak(&ChangePasswordViewController::closeLoadingFrame));
        loadingView_value_->addSubview(smallLoadingView_);
    }
    if (auto label = std::dynamic_pointer_cast<ui::Label>(smallLoadingView_->viewWithTag(1)))
        label->setText(text);
    if (loadingView_value_->superview() != view()) view()->addSubview(loadingView_value_);
}

// The cancel notice is posted only while the panel is on the sheet, so a call with no panel
// showing cancels nothing.
void ChangePasswordViewController::closeLoadingFrame() {
    if (!loadingView_value_ || loadingView_value_->superview() != view()) return;
    core::NotificationCenter::defaultCenter().post("cancel_notification");
    loadingView_value_->removeFromSuperview();
}

void ChangePasswordViewController::receiveChangePswdData(
    std::shared_ptr<dataflow::DataStruct> result) {
    // The answer is here: removing the panel must not cancel other running requests.
    if (loadingView_value_) loadingView_value_->removeFromSuperview();
    view()->setHidden(false);
    if (!acceptAnswer(result)) return;
    // The page is this alert's delegate, because the work after a successful change waits for the
    // customer's tap.
    auto alert = ui::AlertView::create("", "尊敬的用户，密码已修改成功！", alertDelegate(), "确定");
    alert->setTag(kSuccessTag);
    alert->show();
}

// The base class sees each alert first; past the tag check only the success alert goes on.
void ChangePasswordViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    OverTimeViewController::alertViewClickedButtonAtIndex(alert, index);
    if (alert.tag() != kSuccessTag) return;
    const std::string number = CommonClass::getCommonDict().string("F001-1");
    core::Value accounts = CommonClass::settingsForType(dataflow::SettingClientList);
    // The list is written back only if it has an entry for this number; otherwise it stays
    // untouched, and the user is still switched and the sheet closed.
    if (!number.empty() && accounts.contains(number)) {
        accounts[number].remove("F001");
        CommonClass::settingValued(accounts, dataflow::SettingClientList);
    }
    // Comes after the list is saved, so the switch starts from the updated account entry.
    if (auto panel = ShellServices::shared().sidePanel()) panel->switchUser();
    closeWindow();
}

void ChangePasswordViewController::closeWindow() {
    dismissModal(true);
}

}  // namespace shell
