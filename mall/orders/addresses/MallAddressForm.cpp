#include "mall/orders/addresses/MallAddressForm.h"

#include "mall/orders/addresses/ROZavuHDMyAddressVC.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Look.h"
#include "platform/ui/TextMetrics.h"

namespace mall::orders {

using frame::MallAnswerAction;
using frame::MallAnswerHandler;

namespace {

const ui::Color kMessageColour = ui::Color::rgb255(37, 96, 156);
const char* const kPromptAtLastText = "请将信息填写完整并按提示修改!";

}  // namespace

MallAddressForm::MallAddressForm(std::string layoutName, Places places, int failureTag,
                                 bool timeOutBranch)
    : ROZavuHDBaseViewController(std::move(layoutName)),
      places_(places),
      failureTag_(failureTag),
      timeOutBranch_(timeOutBranch) {}

MallAddressForm::~MallAddressForm() {
    if (userAuthentication_) userAuthentication_->setRequestDelegatNil();
    busyOff();
}

std::shared_ptr<ui::TextField> MallAddressForm::makeField(const char* part, const char* placeholder,
                                                          ui::KeyboardType keyboard) {
    auto field = this->part(part, ui::makeTextField(ui::Look()
                                                        .placeholder(placeholder)
                                                        .font(ui::Font::systemFont(16))
                                                        .textColor(fieldTextColor())
                                                        .backgroundColor(ui::Color::white())));
    field->setBorderStyle(ui::TextBorderStyle::None);
    field->setBorderColor(ui::Color::rgb255(196, 196, 196));
    field->setBorderWidth(1);
    field->setCornerRadius(6);
    field->setClipsToBounds(true);
    field->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
    field->setLeftView(
        ui::makeView(ui::Look().backgroundColor(ui::Color::white()), ui::Rect(0, 0, 6, 20)));
    field->setLeftViewMode(ui::TextFieldViewMode::Always);
    field->setReturnKeyType(ui::ReturnKeyType::Done);
    field->setKeyboardType(keyboard);
    field->setDelegate(weakSelf<ui::TextFieldDelegate>());
    panel_->addSubview(field);
    return field;
}

void MallAddressForm::viewDidLoad() {
    setIfNeedBar(true);
    ROZavuHDBaseViewController::viewDidLoad();
    userAuthentication_ = std::make_shared<frame::ROZavuHDUserAuthentication>();
    userAuthentication_->setDelegate(weakSelf<frame::ROZavuHDUserAuthenticationDelegate>());
    userCurAddDict_ = nlohmann::json::object();
    setROZavuTitle(formTitle());
    setTitle(formTitle());

    panel_ = part(
        "panel",
        ui::makeImageView(
            ui::Look().image(ui::Picture::plain("rozavuHD_addresslist_bg.png")).tag(kPanelTag)));
    panel_->setUserInteractionEnabled(true);
    detailView()->addSubview(panel_);
    detailView()->addTapRecognizer([self = weakSelf<MallAddressForm>()](ui::View&) {
        if (auto s = self.lock()) s->viewTapped();
    });

    const struct {
        const char *part, *text;
    } captions[] = {{"nameCaption", "收货人姓名："},
                    {"phoneCaption", "联系电话："},
                    {"locationCaption", "所在地区："},
                    {"addressCaption", "详细地址："},
                    {"postCaption", "邮政编码："}};
    for (const auto& c : captions) {
        panel_->addSubview(part(c.part, ui::makeLabel(ui::Look()
                                                          .text(c.text)
                                                          .font(ui::Font::systemFont(18))
                                                          .alignment(ui::TextAlignment::Right)
                                                          .textColor(ui::Color::rgb255(51, 51, 51))
                                                          .backgroundColor(ui::Color::clear()))));
    }
    nameInfo = makeField("nameInfo", "请输入收货人姓名", ui::KeyboardType::Default);
    phoneNumber = makeField("phoneNumber", "请输入联系电话", ui::KeyboardType::NumberPad);
    selectProvince =
        part("selectProvince", ui::makeButton(ui::Look().backgroundColor(ui::Color::white())));
    selectProvince->setBorderColor(ui::Color::rgb255(196, 196, 196));
    selectProvince->setBorderWidth(1);
    selectProvince->setCornerRadius(6);
    selectProvince->setClipsToBounds(true);
    selectProvince->addTarget(ui::TouchUpInside, bindWeak(&MallAddressForm::showLocationPicker));
    locationLabel = ui::makeLabel(ui::Look()
                                      .text("  请选择所在地区")
                                      .font(ui::Font::systemFont(16))
                                      // A prompt's grey that reads on white at 5.7 to 1.
                                      .textColor(ui::Color::rgb255(102, 102, 102))
                                      .backgroundColor(ui::Color::clear()),
                                  ui::Rect(0, 0, 280, 47));
    locationLabel->setUserInteractionEnabled(false);
    selectProvince->addSubview(locationLabel);
    panel_->addSubview(selectProvince);
    addressInfo = makeField("addressInfo", "请输入详细地址", ui::KeyboardType::Default);
    postNumber = makeField("postNumber", "请输入邮政编码", ui::KeyboardType::NumberPad);

    tree_ = frame::MallAreaTree::read(frame::MallAreaTree::File::Full);
    prepareRegion();

    // The picker's bar: "取消" on the left, "确定" on the right, on black.
    locationToolBar =
        part("toolBar", ui::makeView(ui::Look().backgroundColor(ui::Color::black()).hidden(true)));
    cancelItem = part("cancelItem", ui::makeButton(ui::Look()
                                                       .title("取消")
                                                       .font(ui::Font::boldSystemFont(17))
                                                       .textColor(ui::Color::white())));
    cancelItem->addTarget(ui::TouchUpInside, bindWeak(&MallAddressForm::locationPickerCancel));
    locationToolBar->addSubview(cancelItem);
    confirmItem = part("confirmItem", ui::makeButton(ui::Look()
                                                         .title("确定")
                                                         .font(ui::Font::boldSystemFont(17))
                                                         .textColor(ui::Color::white())));
    confirmItem->addTarget(ui::TouchUpInside,
                           bindWeak(&MallAddressForm::locationPickerCancelAndQueryFee));
    locationToolBar->addSubview(confirmItem);
    detailView()->addSubview(locationToolBar);
    locationPicker = part("picker", std::make_shared<ui::PickerView>());
    locationPicker->setDataSource(weakSelf<ui::PickerViewDataSource>());
    locationPicker->setDelegate(weakSelf<ui::PickerViewDelegate>());
    locationPicker->setShowsSelectionIndicator(true);
    locationPicker->setBackgroundColor(ui::Color::white());
    locationPicker->setHidden(true);
    detailView()->addSubview(locationPicker);
    locationPicker->reloadAllComponents();
    locationPicker->selectRow(provinceLocked() ? 0 : rows_.row1, 0, false);
    locationPicker->selectRow(rows_.row2, 1, false);
    locationPicker->selectRow(rows_.row3, 2, false);

    saveButton = part("saveButton", ui::makeButton(ui::Look()
                                                       .title("保存")
                                                       .font(ui::Font::boldSystemFont(18))
                                                       .textColor(ui::Color::orange())
                                                       .backgroundColor(ui::Color::clear())));
    saveButton->addTarget(ui::TouchUpInside, [self = weakSelf<MallAddressForm>()] {
        if (auto s = self.lock()) s->buttonPress();
    });
    bar()->addSubview(saveButton);

    const ui::Font small = ui::Font::systemFont(14);
    const double w = ui::TextMetrics::current().measure(kPromptAtLastText, small, 300).width;
    promptAtLast =
        ui::makeLabel(ui::Look()
                          .text(kPromptAtLastText)
                          .font(small)
                          .textColor(kMessageColour)
                          .backgroundColor(ui::Color::clear())
                          .hidden(true),
                      ui::Rect((places_.promptAtLastWidth - w) / 2, places_.promptAtLastY, w, 15));
    panel_->addSubview(promptAtLast);
    for (auto* label : {&promptNameInfo, &promptPhoneInfo, &promptPostInfo, &promptAddressInfo}) {
        *label = ui::makeLabel(
            ui::Look().textColor(kMessageColour).backgroundColor(ui::Color::clear()).hidden(true));
        panel_->addSubview(*label);
    }
    promptNameInfo->setCornerRadius(1);
}

void MallAddressForm::viewWillAppear(bool animated) {
    ROZavuHDBaseViewController::viewWillAppear(animated);
    const auto o = ui::Application::shared().statusBarOrientation();
    if (ui::isLandscape(o))
        setLandScapeView();
    else if (ui::isPortrait(o))
        setPortraitView();
}

// ---- Region picker ----

int MallAddressForm::numberOfRows(ui::PickerView&, int component) {
    switch (component) {
        case 0:
            if (provinceLocked())
                return rows_.row1 >= 0 && !tree_.cities(rows_.row1).empty() ? 1 : 0;
            return static_cast<int>(tree_.provinces().size());
        case 1:
            return static_cast<int>(tree_.cities(rows_.row1).size());
        case 2:
            return static_cast<int>(tree_.counties(rows_.row1, rows_.row2).size());
        default:
            return 0;
    }
}

std::string MallAddressForm::titleForRow(ui::PickerView&, int row, int component) {
    switch (component) {
        case 0:
            return tree_.provinceName(provinceLocked() ? rows_.row1 : row);
        case 1:
            return tree_.cityName(rows_.row1, row);
        case 2:
            return tree_.countyName(rows_.row1, rows_.row2, row);
        default:
            return {};
    }
}

void MallAddressForm::didSelectRow(ui::PickerView& picker, int row, int component) {
    if (component == 0) {
        if (!provinceLocked()) rows_.row1 = row;
        rows_.row2 = rows_.row3 = 0;
        picker.reloadComponent(1);
        picker.reloadComponent(2);
        picker.selectRow(0, 1, true);
        picker.selectRow(0, 2, true);
    } else if (component == 1) {
        rows_.row2 = row;
        rows_.row3 = 0;
        picker.reloadComponent(2);
        picker.selectRow(0, 2, true);
    } else if (component == 2) {
        rows_.row3 = row;
    }
}

void MallAddressForm::showLocationPicker() {
    locationPicker->setHidden(false);
    locationToolBar->setHidden(false);
}

void MallAddressForm::locationPickerCancel() {
    locationPicker->setHidden(true);
    locationToolBar->setHidden(true);
}

void MallAddressForm::locationPickerCancelAndQueryFee() {
    locationPickerCancel();
    // Empty columns confirm nothing.
    const std::string county = tree_.countyCode(rows_.row1, rows_.row2, rows_.row3);
    if (county.empty()) return;
    provinceString_ = tree_.provinceName(rows_.row1);
    provinceCode_ = tree_.provinceCode(rows_.row1);
    cityString_ = tree_.cityName(rows_.row1, rows_.row2);
    cityCode_ = tree_.cityCode(rows_.row1, rows_.row2);
    countryCode_ = county;
    countryString_ = tree_.countyName(rows_.row1, rows_.row2, rows_.row3);
    if (auto colour = confirmedLabelColor()) locationLabel->setTextColor(*colour);
    locationLabel->setText("  " + regionNames());
}

std::string MallAddressForm::regionNames() const {
    return provinceString_ + cityString_ + countryString_;
}

// ---- Fields ----

void MallAddressForm::viewTapped() {
    for (const auto& field : {nameInfo, phoneNumber, addressInfo, postNumber})
        if (field && field->isEditing()) field->resignFirstResponder();
}

void MallAddressForm::endFieldEditing() {
    viewTapped();
}

bool MallAddressForm::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                    const std::string&) {
    int limit = 100;
    if (&field == nameInfo.get()) limit = addressTypingLimit(AddressField::Name);
    if (&field == phoneNumber.get()) limit = addressTypingLimit(AddressField::Telephone);
    if (&field == postNumber.get()) limit = addressTypingLimit(AddressField::PostCode);
    if (&field == addressInfo.get()) limit = addressTypingLimit(AddressField::Address);
    return range.location < limit;
}

void MallAddressForm::animateTextField(bool up) {
    if (up == moved_) return;
    moved_ = up;
    const double dy = up ? -places_.move : places_.move;
    auto pane = detailView();
    // The pane slides under the bar, never over it: the bar's title and back button stay
    // readable and reachable while the content is moved up.
    if (const auto& b = bar(); b && b->superview() && b->superview() == pane->superview()) {
        b->setBackgroundColor(ui::Color::white());  // the screen's own white behind the picture
        b->superview()->bringSubviewToFront(b);
    }
    // Moved up, the pane uncovers a strip of the screen below it that belongs to the form: a tap
    // there (or anywhere else the pane's own recogniser does not reach) ends the editing as a
    // tap on the pane does; the recogniser goes when the pane moves back.
    if (const auto holder = pane->superview()) {
        if (up) {
            uncoveredTap_ =
                holder->addTapRecognizer([self = weakSelf<MallAddressForm>()](ui::View&) {
                    if (auto s = self.lock()) s->viewTapped();
                });
        } else if (uncoveredTap_) {
            holder->removeRecognizer(uncoveredTap_);
            uncoveredTap_ = 0;
        }
    }
    ui::View::animate(0.3, [pane, dy] {
        ui::Rect frame = pane->frame();
        frame.origin.y += dy;
        pane->setFrame(frame);
    });
}

void MallAddressForm::textFieldDidBeginEditing(ui::TextField& field) {
    locationPickerCancel();
    promptAtLast->setHidden(true);
    const bool landscape = ui::isLandscape(ui::Application::shared().statusBarOrientation());
    if (&field == nameInfo.get()) {
        promptNameInfo->setHidden(true);
        resultOfName_ = true;
    } else if (&field == phoneNumber.get()) {
        promptPhoneInfo->setHidden(true);
        resultOfPhone_ = true;
    } else if (&field == addressInfo.get()) {
        promptAddressInfo->setHidden(true);
        resultOfAddress_ = true;
        if (landscape) animateTextField(true);
    } else if (&field == postNumber.get()) {
        promptPostInfo->setHidden(true);
        resultOfPost_ = true;
        if (landscape) animateTextField(true);
    }
}

void MallAddressForm::showMessage(const std::shared_ptr<ui::Label>& label, const std::string& text,
                                  double y, bool formatMessage) {
    const ui::Font font = ui::Font::systemFont(14);
    label->setText(text);
    label->setFont(font);
    double maxWidth = 300;
    if (formatMessage) {
        label->setLineBreakMode(ui::LineBreakMode::WordWrap);
        label->setNumberOfLines(2);
        maxWidth = places_.telephoneFormatWidth;
        if (places_.telephoneFormatCentred) label->setTextAlignment(ui::TextAlignment::Center);
    }
    const double w = ui::TextMetrics::current().measure(text, font, maxWidth).width;
    label->setFrame(ui::Rect(180, y, w, 15));
    label->setHidden(false);
}

void MallAddressForm::textFieldDidEndEditing(ui::TextField& field) {
    const std::string text = field.text();
    if (&field == nameInfo.get()) {
        if (auto m = addressFieldMessage(AddressField::Name, text)) {
            showMessage(promptNameInfo, *m, places_.name, false);
            resultOfName_ = false;
        }
    } else if (&field == phoneNumber.get()) {
        if (auto m = addressFieldMessage(AddressField::Telephone, text)) {
            const bool format = *m == kTelephoneFormatMessage;
            showMessage(promptPhoneInfo, *m,
                        format ? places_.telephoneFormat : places_.telephoneEmpty, format);
            resultOfPhone_ = false;
        }
    } else if (&field == postNumber.get()) {
        if (auto m = addressFieldMessage(AddressField::PostCode, text)) {
            showMessage(promptPostInfo, *m, places_.postCode, false);
            resultOfPost_ = false;
        }
        animateTextField(false);
    } else if (&field == addressInfo.get()) {
        if (auto m = addressFieldMessage(AddressField::Address, text)) {
            showMessage(promptAddressInfo, *m, places_.address, false);
            resultOfAddress_ = false;
        }
        animateTextField(false);
    }
}

bool MallAddressForm::resultOf(AddressField field) const {
    switch (field) {
        case AddressField::Name:
            return resultOfName_;
        case AddressField::Telephone:
            return resultOfPhone_;
        case AddressField::PostCode:
            return resultOfPost_;
        case AddressField::Address:
            return resultOfAddress_;
    }
    return false;
}

bool MallAddressForm::allResults() const {
    return resultOfName_ && resultOfPhone_ && resultOfAddress_ && resultOfPost_;
}

void MallAddressForm::setAllResults(bool on) {
    resultOfName_ = resultOfPhone_ = resultOfAddress_ = resultOfPost_ = on;
}

// ---- Requests ----

void MallAddressForm::busyOn() {
    if (!busy_) moYunLoadingshow();
    busy_ = true;
}

void MallAddressForm::busyOff() {
    if (busy_) moYunLoadingdismiss();
    busy_ = false;
}

void MallAddressForm::send(const std::string& name, nlohmann::json bean) {
    userCurAddDict_ = std::move(bean);
    // The indicator goes up first, so that a login prompt raised while sending closes it.
    busyOn();
    const auto before = userAuthentication_->request() ? userAuthentication_->request()->id : 0;
    userAuthentication_->getRequest(
        name, mall::frame::mallBeanText(userCurAddDict_),
        std::dynamic_pointer_cast<frame::MallRequestReceiver>(shared_from_this()));
    const auto& sent = userAuthentication_->request();
    if (sent && sent->id != before) latest_ = sent->id;
}

void MallAddressForm::requestFinished(const frame::MallFinishedRequest& request) {
    userAuthentication_->setIsLoginOK(false);
    if (request.request.id != latest_) return;
    latest_ = 0;
    busyOff();
    const MallAnswerHandler handler(addressHandling(failureTag_, false, timeOutBranch_));
    const auto outcome = handler.finished(*userAuthentication_, request);
    isSuccess_ = outcome.answer.isSuccess;
    if (outcome.action == MallAnswerAction::Payload)
        receiveSaved(outcome.retInfo);
    else
        showAlert(outcome.alert);
}

void MallAddressForm::requestFailed(const frame::MallFinishedRequest& request) {
    if (request.request.id != latest_) return;
    latest_ = 0;
    busyOff();
    // The hand-over flag stays as it is.
    const MallAnswerHandler handler(addressHandling(failureTag_, false, timeOutBranch_));
    showAlert(handler.failed(*userAuthentication_).alert);
}

void MallAddressForm::toLoginViewController() {
    busyOff();
    const MallAnswerHandler handler(addressHandling(failureTag_, false, timeOutBranch_));
    showAlert(handler.loginRequired(*userAuthentication_).alert);
}

void MallAddressForm::showAlert(const frame::MallAlert& alert) {
    const std::string cancel = alert.buttons.empty() ? std::string("确认") : alert.buttons.front();
    std::vector<std::string> others;
    if (alert.buttons.size() > 1) others.assign(alert.buttons.begin() + 1, alert.buttons.end());
    auto view =
        ui::AlertView::create("", alert.text, weakSelf<ui::AlertViewDelegate>(), cancel, others);
    view->setTag(alert.tag);
    view->show();
}

void MallAddressForm::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (alert.tag() == kSuccessAlertTag) {
        successConfirmed();
        return;
    }
    const MallAnswerHandler handler(addressHandling(failureTag_, false, timeOutBranch_));
    if (handler.alertClicked(*userAuthentication_, alert.tag(), index) ==
        frame::MallAlertFollowUp::Login)
        moYunLogin(shared_from_this());
}

void MallAddressForm::backToAddressList() {
    auto nav = navigationController();
    if (!nav) return;
    const auto stack = nav->viewControllers();
    for (const auto& vc : stack) {
        if (std::dynamic_pointer_cast<ROZavuHDMyAddressVC>(vc)) nav->popToViewController(vc, true);
    }
}

}  // namespace mall::orders
