// The login page's remembered accounts: the two switches, filling the page from the last
// number's record, recording a successful login, and the drop-down of recent numbers.
#include "DataFlow/CommonClass.h"
#include "DataFlow/SettingType.h"
#include "platform/ui/Image.h"
#include "shell/login/LoginViewController.h"

namespace shell {

using dataflow::CommonClass;

namespace {

const ui::Color kOnColour{0, 0.4, 0.8, 1};
const ui::Color kOffColour{0.4, 0.4, 0.4, 1};
constexpr const char* kServiceList = "ServiceLoginList";
constexpr const char* kSmsList = "SMSLoginList";
constexpr const char* kSwitchWarning =
    "您确认要开启记住密码和自动登录功能？这将会导致其他人使用您的手机开启本应用时自动登录到"
    "随身服务站。";

// A missing or non-array value comes back as an empty array, so callers can use asArray() without
// checking first.
core::Value savedList(const char* key) {
    core::Value list = CommonClass::getCommonDict().get(key);
    return list.isArray() ? list : core::Value::array();
}

}  // namespace

// Picture and box are alternatives: with a picture the background turns clear and the border 0
// wide. Without a button the label is left untouched; with one, the label must exist too, since it
// is not checked.
void LoginViewController::showSwitch(const std::shared_ptr<ui::Button>& button,
                                     const std::shared_ptr<ui::Label>& label, bool on) {
    if (!button) return;
    auto picture =
        ui::Image::named(on ? "LoginView_ MultipleBtnPressed.png" : "LoginView_ MultipleBtn.png");
    button->setBackgroundImage(picture);
    // Without its picture the switch is a small box, filled while on.
    button->setBackgroundColor(picture ? ui::Color::clear()
                                       : (on ? kOnColour : ui::Color::white()));
    button->setBorderWidth(picture ? 0 : 1);
    button->setBorderColor(on ? kOnColour : kOffColour);
    label->setTextColor(on ? kOnColour : kOffColour);
}

// Toggles rather than sets. A caller that wants a given state stores its opposite first and passes
// false, which works only while isLoading_value_ is false, because a loading page ignores the
// call.
void LoginViewController::switchRememberPswd(bool fromButton) {
    if (isLoading_value_) return;
    if (!isRememberPswd_ && fromButton) {
        // Turning the switch on by hand changes nothing yet: the warning is shown and the flag
        // stays off. Turning it off needs no confirmation.
        auto alert = ui::AlertView::create(
            "", kSwitchWarning, std::weak_ptr<ui::AlertViewDelegate>(self()), "取消", {"确定"});
        alert->setTag(kRememberAlertTag);
        alert->show();
        return;
    }
    isRememberPswd_ = !isRememberPswd_;
    // Auto login may not stay on without a remembered password, so it goes off too; that is why
    // both switches are redrawn.
    if (!isRememberPswd_ && isAutoLogin_) isAutoLogin_ = false;
    showSwitch(BT_RememberPswd_value_, Label_RememberPswd_, isRememberPswd_);
    showSwitch(BT_AutoLogin_value_, Label_AutoLogin_, isAutoLogin_);
}

// Mirror of switchRememberPswd, with its own alert tag so that the delegate can tell which switch
// was being turned on.
void LoginViewController::switchAutoLogin(bool fromButton) {
    if (isLoading_value_) return;
    if (!isAutoLogin_ && fromButton) {
        auto alert = ui::AlertView::create(
            "", kSwitchWarning, std::weak_ptr<ui::AlertViewDelegate>(self()), "取消", {"确定"});
        alert->setTag(kAutoLoginAlertTag);
        alert->show();
        return;
    }
    isAutoLogin_ = !isAutoLogin_;
    // The same rule from the other side: auto login on pulls remember password on.
    if (isAutoLogin_ && !isRememberPswd_) isRememberPswd_ = true;
    showSwitch(BT_RememberPswd_value_, Label_RememberPswd_, isRememberPswd_);
    showSwitch(BT_AutoLogin_value_, Label_AutoLogin_, isAutoLogin_);
}

void LoginViewController::clearInputAll() {
    // Remember password off (which also turns auto login off), auto login off.
    isRememberPswd_ = true;
    switchRememberPswd(false);
    isAutoLogin_ = true;
    switchAutoLogin(false);
    userPwd_->setText("");
}

void LoginViewController::initLoginData() {
    // The returned view is not used; the call comes ahead of the first access to the text fields
    // and switches.
    view();
    const std::string number = CommonClass::getCommonDict().string("F001-1");
    const core::Value accounts = CommonClass::settingsForType(dataflow::SettingClientList);
    const core::Value& credentials = accounts[number]["F001"];
    if (!number.empty()) {
        // The flag is set to the opposite of what is wanted, because the switch call below inverts
        // it: a stored "YES" gives false here and true after switchRememberPswd(false).
        if (credentials["F001-5"].toString() == "YES") {
            userPwd_->setText(
                CommonClass::passwordFromStoredForm(credentials["F001-3"].toString()));
            userNumbers_->setText(credentials["MobileNo"].toString());
            isRememberPswd_ = false;
        } else {
            userPwd_->setText("");
            userNumbers_->setText("");
            isRememberPswd_ = true;
        }
        switchRememberPswd(false);
        const bool autoLogin = credentials["F001-4"].toString() == "YES";
        // Must follow the remember switch, which can turn auto login off. A stored "YES" makes the
        // flag false here, and the toggle then makes it true.
        isAutoLogin_ = !autoLogin;
        switchAutoLogin(false);
    } else {
        isRememberPswd_ = true;
        switchRememberPswd(false);
        isAutoLogin_ = true;
        switchAutoLogin(false);
        userPwd_->setText("");
        userNumbers_->setText("");
    }
    // Keeps the filled-in texts as the service login's pair, and leaves the page with no SMS
    // number and the SMS button deselected.
    serviceLoginNumber_ = userNumbers_->text();
    serviceLoginPswd_ = userPwd_->text();
    smsLoginNumber_.clear();
    BT_SmsPwdLogin_->setSelected(false);
}

void LoginViewController::addLoginData() {
    const std::string number = userNumbers_->text();
    const bool sms = isSMSLoginPressed();
    core::Value accounts = CommonClass::settingsForType(dataflow::SettingClientList);
    if (!accounts.isDictionary()) accounts = core::Value::dictionary();
    // Starts from the number's existing record so that its other entries survive; the "F001" group
    // is replaced as a whole.
    core::Value record =
        accounts[number].isDictionary() ? accounts[number] : core::Value::dictionary();
    record.set("F001", core::Value::dictionary(
                           {{"MobileNo", number},
                            {"F001-3", CommonClass::storedPasswordForm(userPwd_->text())},
                            {"F001-4", isAutoLogin_ ? "YES" : "NO"},
                            {"F001-5", isRememberPswd_ ? "YES" : "NO"}}));
    const std::string last = CommonClass::getLocCommonDict().string("lastLoginTime");
    // With no time in the session, the record keeps the lastLoginTime it already had.
    if (!last.empty()) record.set("lastLoginTime", last);

    const char* key = sms ? kSmsList : kServiceList;
    if (!sms) CommonClass::setKeyWords(number, "F001-1");
    // The saved list is changed on a copy and stored again.
    core::Value list = savedList(key);
    core::Array numbers = list.asArray();
    // A number already in front needs no write and no refresh. Otherwise its old position is
    // erased first, so it cannot appear twice.
    if (numbers.empty() || numbers.front().toString() != number) {
        std::erase_if(numbers, [&](const core::Value& n) { return n.toString() == number; });
        numbers.insert(numbers.begin(), core::Value(number));
        // Keeps the two latest numbers: with A, B stored, a login by C gives C, A, B and then C,
        // A. One pop is enough as long as the stored list holds no more than two.
        if (numbers.size() > 2) numbers.pop_back();
        CommonClass::setKeyWords(core::Value(numbers), key);
        refreshLoginListTable(!sms);
    }
    accounts.set(number, std::move(record));
    CommonClass::settingValued(std::move(accounts), dataflow::SettingClientList);
    // In both modes the number ends up under "F001-1", the key by which initLoginData picks the
    // record to show.
    CommonClass::setKeyWords(number, "F001-1");
}

// Takes the drop-down's result: a value is the number picked, no value means that a row was
// deleted.
void LoginViewController::passValue(const std::optional<std::string>& value) {
    if (value) {
        setDDListHidden(false);
        // The stored password is filled in just for the last number in service mode; for another
        // number, or in SMS mode, the password field and both switches are reset.
        if (isSMSLoginPressed() || *value != CommonClass::getCommonDict().string("F001-1")) {
            userPwd_->setText("");
            isRememberPswd_ = true;
            switchRememberPswd(false);
            isAutoLogin_ = true;
            switchAutoLogin(false);
        } else {
            initLoginData();
        }
        // Comes after the branches because initLoginData writes this field itself, and the picked
        // number has to win.
        userNumbers_->setText(*value);
        return;
    }
    // A row was deleted: the drop-down's list is stored as the mode's list.
    CommonClass::setKeyWords(core::Value(ddList_->_resultList()),
                             isSMSLoginPressed() ? kSmsList : kServiceList);
    CommonClass::setKeyWords("", "F001-1");
    ddList_->updateData();
    setDDListHidden(false);
}

// Shows the list for 1 to 10 bytes of text and hides it at 0 or from 11 on, or when there are no
// numbers to offer.
void LoginViewController::textFieldDidChange() {
    const size_t n = userNumbers_->text().size();
    setDDListHidden(!(n >= 1 && n <= 10 && !ddList_->_resultList().empty()));
}

// Hiding means a height of 0; the view stays in place. Shown, it starts 1 point below the number
// field and is one kRowHeight tall per entry, so call this again after the list changes.
void LoginViewController::setDDListHidden(bool hidden) {
    const ui::Rect f = userNumbers_->frame();
    const double height = hidden ? 0 : DDList::kRowHeight * double(ddList_->_resultList().size());
    ddList_->view()->setFrame(ui::Rect(f.x(), f.y() + f.height() + 1, f.width(), height));
    fatherView_->bringSubviewToFront(ddList_->view());
}

// Without an argument the present list is kept and just redrawn; true loads the service list,
// false the SMS list.
void LoginViewController::refreshLoginListTable(std::optional<bool> service) {
    if (service) ddList_->set_resultList(savedList(*service ? kServiceList : kSmsList).asArray());
    ddList_->updateData();
}

}  // namespace shell
