/*
 * Runs a small panel that collects an 11-digit number and reports the outcome through selDelegate.
 * The number is typed into the field or copied from a contact's phone entry; btnSend checks it in
 * both cases, so a picked number gets no shortcut. The panel never closes itself: the delegate
 * receives kind 1 or kind 0 and decides what follows. Placement depends on frameFlag_, which can
 * be set before the view loads and is applied at the end of viewDidLoad.
 */
#include "content/activities/DialogboxViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/core/Codec.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Look.h"

#include <algorithm>

namespace content::activities {

namespace {

// The panel's place in portrait and in landscape, applied by `setDialogFrame` for the
// orientation the page that shows the dialog names; its content keeps its place in both.
const ui::Layout kDialogboxLayout{
    {"dialog", {152, 262, 465, 310}, {404, 262, 465, 310}},
    {"background", {0, 0, 465, 310}, {0, 0, 465, 310}},
    {"userIphoneTel", {59, 51, 350, 40}, {59, 51, 350, 40}},
    {"messageLable", {59, 100, 350, 30}, {59, 100, 350, 30}},
    {"caption", {250, 150, 120, 30}, {250, 150, 120, 30}},
    {"selectPersonTelButton", {366, 140, 40, 40}, {366, 140, 40, 40}},
    {"okButton", {253, 215, 152, 51}, {253, 215, 152, 51}},
    {"cancelButton", {60, 215, 152, 51}, {60, 215, 152, 51}},
};

}  // namespace

DialogboxViewController::DialogboxViewController() {
    addLayout(kDialogboxLayout);
}

// The clear root is larger than the panel needs, so one root serves both orientations: in
// landscape the panel reaches x = 404 + 465 = 869 and y = 262 + 310 = 572, inside 1000 by 1000.
void DialogboxViewController::loadView() {
    auto root = ui::View::make(ui::Rect{0, 0, 1000, 1000});
    root->setBackgroundColor(ui::Color::clear());
    setView(root);
}

void DialogboxViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    dialogView_ = part("dialog", ui::makeView(ui::Look().backgroundColor(ui::Color::clear())));
    view()->addSubview(dialogView_);

    dialogView_->addSubview(
        part("background",
             ui::makeImageView(ui::Look().image(ui::Picture::stretched("popWindow-p9", 10, 10)))));

    userIphoneTel_ =
        part("userIphoneTel", ui::makeTextField(ui::Look()
                                                    .placeholder("请输入您要赠送的11位澜川号码")
                                                    .tag(kFieldTag)
                                                    .font(ui::Font::boldSystemFont(15))));
    userIphoneTel_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    userIphoneTel_->setKeyboardType(ui::KeyboardType::NumberPad);
    userIphoneTel_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    userIphoneTel_->setAutocorrectionType(ui::AutocorrectionType::No);
    userIphoneTel_->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
    // The field gets a weak reference, since this controller owns the field and a strong one would
    // keep both alive. Through it the field asks shouldChangeCharactersInRange before an edit.
    userIphoneTel_->setDelegate(weakSelf<DialogboxViewController>());
    dialogView_->addSubview(userIphoneTel_);

    // Starts empty and stays in the layout; btnSend writes its refusals here, and choosing a
    // contact property clears them.
    messageLable_ = part(
        "messageLable",
        ui::makeLabel(
            ui::Look().text("").font(ui::Font::boldSystemFont(14)).textColor(ui::Color::red())));
    dialogView_->addSubview(messageLable_);

    dialogView_->addSubview(
        part("caption", ui::makeLabel(ui::Look()
                                          .text("从通讯录调取")
                                          .textColor(ui::Color::white(0.45, 1))
                                          .font(ui::Font::boldSystemFont(18))
                                          .alignment(ui::TextAlignment::Center))));

    selectPersonTelButton_ =
        part("selectPersonTelButton",
             ui::makeButton(
                 ui::Look().background(ui::Picture::plain("addressBook")).tag(kAddressBookTag)));
    selectPersonTelButton_->addTarget(ui::TouchUpInside,
                                      bindWeak(&DialogboxViewController::btnABPersonPhone));
    dialogView_->addSubview(selectPersonTelButton_);

    okButton_ = part("okButton", ui::makeButton(ui::Look()
                                                    .background(ui::Picture::plain("alert_confirm"))
                                                    .tag(kOkTag)
                                                    .title("赠送")
                                                    .font(ui::Font::systemFont(14))));
    okButton_->addTarget(ui::TouchUpInside, bindWeak(&DialogboxViewController::btnSend));
    dialogView_->addSubview(okButton_);

    cancelButton_ =
        part("cancelButton",
             ui::makeButton(ui::Look()
                                .background(ui::Picture::stretched("button_grey.png", 10, 0))
                                .tag(1)
                                .title("取消")
                                .font(ui::Font::systemFont(14))));
    cancelButton_->addTarget(ui::TouchUpInside, bindWeak(&DialogboxViewController::btnCancel));
    dialogView_->addSubview(cancelButton_);
    // This comes last because the parts must exist before they can be placed. With frameFlag_ left
    // at 0 the panel starts in its landscape position; setFrameFlag(1) before loading selects
    // portrait.
    setDialogFrame(frameFlag_ == 1);
}

// The layout has one landscape position, so LandscapeLeft stands for both landscape directions
// here.
void DialogboxViewController::setDialogFrame(bool portrait) {
    setDialogFrame(portrait ? ui::InterfaceOrientation::Portrait
                            : ui::InterfaceOrientation::LandscapeLeft);
}

void DialogboxViewController::setDialogFrame(ui::InterfaceOrientation o) {
    // The flag is kept as well as applied, so frameFlag() reports the last orientation given.
    // setFrameFlag, by contrast, stores a value without moving anything.
    frameFlag_ = ui::isPortrait(o) ? 1 : 0;
    applyLayout(o);
}

bool DialogboxViewController::shouldChangeCharactersInRange(ui::TextField&, ui::TextRange range,
                                                            const std::string& replacement) {
    // A deletion arrives as an empty replacement. It must be let through before front() is called,
    // which is undefined on an empty string.
    if (replacement.empty()) return true;
    const char first = replacement.front();
    // The location is the zero-based place of the edit: a digit typed at location 10 becomes the
    // eleventh and is accepted, while one typed at location 11 is refused.
    return first >= '0' && first <= '9' && range.location < 11;
}

void DialogboxViewController::btnSend() {
    const std::string text = userIphoneTel_ ? userIphoneTel_->text() : std::string();
    // Length is counted in UTF-16 units, not bytes: eleven Chinese characters are 33 bytes in
    // UTF-8 but count as 11, so they pass this test and are left to isMobileNumber. The two tests
    // have separate messages, so the user learns whether the length or the number itself was
    // refused.
    if (core::Codec::utf16Length(text) == 11) {
        if (dataflow::CommonClass::isMobileNumber(text)) {
            // The delegate is held weakly; lock() keeps it alive during the call, and if it has
            // already gone the tap does nothing.
            if (auto d = selDelegate()) d->dialogResponseData(1, text);
            return;
        }
        messageLable_->setText(kNotOurNumberMessage);
        return;
    }
    messageLable_->setText(kLengthMessage);
}

void DialogboxViewController::btnCancel() {
    if (auto d = selDelegate()) d->dialogResponseData(0, "");
}

void DialogboxViewController::btnABPersonPhone() {
    auto picker = std::make_shared<ui::PeoplePickerController>();
    picker->setDisplayedProperties(
        {ui::PersonProperty::Phone, ui::PersonProperty::Email, ui::PersonProperty::Birthday});
    picker->setDelegate(weakSelf<DialogboxViewController>());
    // The picker may turn the client; the orientation is put back when it closes.
    interDirection_value_ = ui::Application::shared().statusBarOrientation();
    presentModal(picker, true);
}

// Returning false tells the picker not to carry out its own action, such as dialling the chosen
// number. A phone entry fills the field and closes the picker; another property leaves the picker
// open and the field unchanged.
bool DialogboxViewController::shouldContinueAfterSelectingProperty(ui::PeoplePickerController&,
                                                                   const ui::Person& person,
                                                                   ui::PersonProperty property,
                                                                   size_t index) {
    if (property == ui::PersonProperty::Phone && index < person.phones.size()) {
        std::string number = person.phones[index].value;
        // Hyphens are removed because they would count towards the length in btnSend:
        // "123-4567-8901" has 13 units, "12345678901" has 11. Other separators stay in the text.
        number.erase(std::remove(number.begin(), number.end(), '-'), number.end());
        userIphoneTel_->setText(number);
        closePicker();
    }
    messageLable_->setText("");
    return false;
}

void DialogboxViewController::didCancel(ui::PeoplePickerController&) {
    closePicker();
}

// Shared by a completed choice and by cancelling. It relies on interDirection_value_, which
// btnABPersonPhone records just before the picker is shown, and touches the status bar only if the
// orientation has changed since.
void DialogboxViewController::closePicker() {
    auto& app = ui::Application::shared();
    if (app.statusBarOrientation() != interDirection_value_)
        app.setStatusBarOrientation(interDirection_value_);
    dismissModal(true);
}

}  // namespace content::activities
