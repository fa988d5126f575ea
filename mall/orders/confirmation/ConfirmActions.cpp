// The order confirmation's actions and answers: address picker and forms, quantity and total,
// editing, delivery time, SMS code and countdown, the submit checks, the requests and their
// answers, the login hand-over.
#include "mall/frame/base/MallOrderSuccessInput.h"
#include "mall/frame/home/ROZavuHDDetailViewController.h"
#include "mall/orders/addresses/ROZavuHDAddAddressVC.h"
#include "mall/orders/confirmation/ROZavuHDOrderConfirmVC.h"
#include "mall/orders/confirmation/ConfirmValues.h"
#include "mall/frame/protocol/MallServerProtocol.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/TextMetrics.h"
#include "shell/FeatureScreens.h"

#include <algorithm>
#include <limits>
#include <regex>

namespace mall::orders {

using frame::MallAnswerAction;
using frame::MallAnswerHandler;

namespace {

constexpr const char* kOrderWrongInput = "输入错误！";
constexpr const char* kOrderVirtualLimit = "非实物类礼品不能超过5件";
constexpr double kOrderEditDuration = 0.275;
constexpr long long kOrderLargestQuantity = 999;  // the + button's limit for physical gifts

// Decides the quantity limits: types 1, 11 and 19 may go up to 999 with the + button, while other
// gifts stop at 5.
bool orderPhysicalDelivery(const nlohmann::json& gift) {
    const long long type = confirmNumber(gift, "deliverType");
    return type == 1 || type == 11 || type == 19;
}

// Strips blanks, tabs and line ends at both ends only: " 12 " gives "12", "1 2" stays as it is,
// and a text of blanks alone gives "".
std::string orderTrimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The answer handling of one interface: login-bound, the hand-over flag cleared, "1619" a
// time-out only for the pre-check and the address list.
frame::MallAnswerHandling orderHandling(const std::string& name) {
    frame::MallAnswerHandling h;
    h.loginBound = true;
    h.clearsHandover = true;
    h.timeOutBranch = name == "zjdh" || name == "cxshdz";
    // Differs from the address list, whose login prompt leaves the session in place.
    h.loginPromptForgetsSession = true;
    h.failureTag = ROZavuHDOrderConfirmVC::kFailureTag;
    return h;
}

}  // namespace

// ---- Views by tag ----

ui::ViewPtr ROZavuHDOrderConfirmVC::tableView(int tag) const {
    // Null before the table exists, and possibly null for a row that is not on show. Callers
    // therefore test the result and keep the real values in members such as amount_ and
    // verificationCode_.
    if (!table_) return nullptr;
    table_->layoutIfNeeded();  // the rows on show are built at layout
    return table_->viewWithTag(tag);
}

std::string ROZavuHDOrderConfirmVC::feeText() const {
    // May be the text "NULL", which the total counts as 0 and which makes buttonPressed refuse the
    // order.
    return confirmMember(exchangeInfoDict_, "intergralValue");
}

std::optional<long long> ROZavuHDOrderConfirmVC::orderTotal() const {
    // A quantity read at the limits of `long long` had more digits than it holds (a pasted
    // text can hold any number of them); a product or sum beyond it does not fit either.
    const long long quantity = confirmInteger(amount_);
    if (quantity == std::numeric_limits<long long>::max() ||
        quantity == std::numeric_limits<long long>::min())
        return std::nullopt;
    const long long fee =
        feeText() == "NULL" ? 0 : confirmNumber(exchangeInfoDict_, "intergralValue");
    long long total = 0;
    // Gift value times quantity plus fee: 1200 points, 3 pieces and a fee of 500 give 3600 and
    // then 4100. Signed overflow would be undefined behaviour, so both steps use the checked
    // builtins and an overflow gives no total.
    if (__builtin_mul_overflow(giftValue_, quantity, &total) ||
        __builtin_add_overflow(total, fee, &total))
        return std::nullopt;
    return total;
}

std::string ROZavuHDOrderConfirmVC::totalText() const {
    // A total that does not fit shows the largest number (the points check refuses it).
    return std::to_string(orderTotal().value_or(std::numeric_limits<long long>::max()));
}

bool ROZavuHDOrderConfirmVC::isOnTop() const {
    const auto nav = navigationController();
    return nav && nav->topViewController().get() == this;
}

// ---- Address row and picker ----

void ROZavuHDOrderConfirmVC::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    // The screen is the delegate of both the picker's table and its own; the tag tells them apart.
    if (table.tag() == kPickerTableTag) {
        if (ip.row < 0 || static_cast<size_t>(ip.row) >= myAddressArray_.size()) return;
        // A reference, not a copy, so that the district set below stays in the picker's list too.
        nlohmann::json& record = myAddressArray_[static_cast<size_t>(ip.row)];
        // The record's county goes along as its district, in the list and in the choice.
        record["districtCode"] = record.contains("countyCode") ? record["countyCode"] : nlohmann::json("");
        chooseAddress(record, confirmMember(record, "countyCode"));
        pickerTable_->reloadData();
        closeView();
        return;
    }
    // The address row reacts only in the layout with a delivery and for a logged-in user.
    if (!deliveryLayout() || !userAuthentication_->getIsAuthenticate()) return;
    table.deselectRow(ip, true);
    if (ip.section != 1 || ip.row != 0) return;
    // The number 0 means an address is already there, so the picker opens and loads the list. An
    // absent member, or a "0" given as text, leads to the add form instead.
    const auto need = exchangeInfoDict_.find("needWriteAddr");
    if (need != exchangeInfoDict_.end() && need->is_number() && need->get<double>() == 0) {
        closeBackground_->setHidden(false);
        pickerPanel_->setHidden(false);
        pickerPanel_->addTransition(ui::Transition{ui::Transition::kPush, ui::Transition::kFromRight, 0.5, "fade",
                                                   "easeInEaseOut", {}});
        showBusy();
        grabURLInBackground();
        return;
    }
    auto nav = navigationController();
    if (!nav) return;
    ui::ViewController::Ptr form = shell::FeatureScreens::make("ROZavuHDAddAddressVC");
    // The cast of a null form is null as well, so this also covers a screen that could not be
    // made. As delegate, the confirmation receives the saved address through setUserCurAddr.
    if (auto in = std::dynamic_pointer_cast<MallAddAddressInput>(form)) {
        in->setDelegate(weakSelf<ROZavuHDMyAddressDelegate>());
        in->setSelectTag(confirmFlag(exchangeInfoDict_, "isExistPLWare") ? "true" : "false");
    }
    if (!form) form = std::make_shared<frame::ROZavuHDPlaceholderVC>("新增地址", "ROZavuHDAddAddressVC");
    nav->pushViewController(form, true);
}

void ROZavuHDOrderConfirmVC::closeView() {
    closeBackground_->setHidden(true);
    pickerPanel_->setHidden(true);
    pickerPanel_->addTransition(
        ui::Transition{ui::Transition::kPush, ui::Transition::kFromLeft, 0.5, "fade", "easeInEaseOut", {}});
}

void ROZavuHDOrderConfirmVC::managerAddress() {
    auto nav = navigationController();
    if (!nav) return;
    ui::ViewController::Ptr list = shell::FeatureScreens::make("ROZavuHDMyAddressVC");
    if (auto in = std::dynamic_pointer_cast<MallAddressListInput>(list)) {
        in->setDelegate(weakSelf<ROZavuHDMyAddressDelegate>());
        // With this tag the list calls setIsManagerAddress(true) when it is left, which refreshes
        // the picker here.
        in->setSelectTag("ddqr");
    }
    if (!list) list = std::make_shared<frame::ROZavuHDPlaceholderVC>("我的地址", "ROZavuHDMyAddressVC");
    nav->pushViewController(list, true);
}

void ROZavuHDOrderConfirmVC::setIsManagerAddress(bool managed) {
    // The user may have added, changed or removed addresses in the list, so the picker's copy is
    // fetched anew.
    if (!managed) return;
    showBusy();
    grabURLInBackground();
}

void ROZavuHDOrderConfirmVC::setUserCurAddr(const MallAddressRecord& address) {
    // The form's record carries its county under "districtCode", whereas a picker record has it
    // under "countyCode"; hence chooseAddress takes the district as an argument of its own.
    chooseAddress(address, confirmMember(address, "districtCode"));
}

void ROZavuHDOrderConfirmVC::chooseAddress(const MallAddressRecord& address, const std::string& districtCode) {
    // `address` must not refer to this very member: erasing it would destroy the record before it
    // is copied below.
    exchangeInfoDict_.erase("userCurAddr");
    // Takes effect at once, before the server has answered: the address counts as written, and the
    // next tap on the row opens the picker.
    exchangeInfoDict_["needWriteAddr"] = 0;
    exchangeInfoDict_["userCurAddr"] = address;
    showBusy();
    // Makes the chosen address the default on the server. When "xgshdz" succeeds, requestFinished
    // sends the pre-check "zjdh", whose answer replaces exchangeInfoDict_ as a whole. The record's
    // "receiverPostCode" travels as "postCode".
    nlohmann::json keys{{"isDefaultAddr", true},
                        {"addressId", frame::mallIdMember(address, "addressId")},
                        {"userMobile", confirmMember(address, "userMobile")},
                        {"province", confirmMember(address, "province")},
                        {"receiverTel", confirmMember(address, "receiverTel")},
                        {"receiverName", confirmMember(address, "receiverName")},
                        {"receiverAddress", confirmMember(address, "receiverAddress")},
                        {"postCode", confirmMember(address, "receiverPostCode")},
                        {"provinceCode", confirmMember(address, "provinceCode")},
                        {"cityCode", confirmMember(address, "cityCode")},
                        {"districtCode", districtCode}};
    // Not kept, so requestBeanDict_ still holds the bean kept before this one.
    send("xgshdz", keys, false, false);
}

void ROZavuHDOrderConfirmVC::todownloadPicture() {
    auto picture = std::dynamic_pointer_cast<ui::ImageView>(tableView(kPictureTag));
    if (picture)
        ui::RemoteImage::setImage(picture, frame::mallPictureURL("ware", imageFile_, "_110"),
                                  ui::Image::named("rozavu_no_image_button.png"));
    if (auto button = tableView(kPictureButtonTag)) button->setHidden(true);
}

void ROZavuHDOrderConfirmVC::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // Scrolling the picker's table reports here too and must not touch the flag, which
    // requestFinished sets after a new pre-check.
    if (&scrollView == table_.get()) isRefresh_ = false;
}

// ---- Quantity and total ----

void ROZavuHDOrderConfirmVC::setQuantity(const std::string& text) {
    // The member is what the total and the order read; the field only shows it and may be missing
    // when its row is not on show.
    amount_ = text;
    if (auto field = std::dynamic_pointer_cast<ui::TextField>(tableView(kQuantityTag))) field->setText(text);
}

void ROZavuHDOrderConfirmVC::takeQuantity(const std::string& text) {
    amount_ = text;
    // The checks run in sequence, and each one works on what the one before left behind: "0" is
    // replaced by "1" here, and that "1" then passes the rest.
    if (confirmInteger(amount_) <= 0 || amount_.empty()) {
        showAlert(0, kOrderWrongInput);
        setQuantity("1");
    }
    static const std::regex kWhole("^(0|[1-9][0-9]*)$");
    std::string shown = amount_;
    if (auto field = std::dynamic_pointer_cast<ui::TextField>(tableView(kQuantityTag))) shown = field->text();
    // Judges the text on show, or amount_ when there is no field. Signs, decimals and leading
    // zeros fail: "012" and "2.5" both end as "1".
    if (!std::regex_match(orderTrimmed(shown), kWhole)) {
        showAlert(0, kOrderWrongInput);
        setQuantity("1");
    }
    // For a gift that is not physical, 8 is cut to 5, while 5 itself passes.
    if (!orderPhysicalDelivery(*giftDetailInfoDict_) && confirmInteger(amount_) > 5) {
        showAlert(0, kOrderVirtualLimit);
        setQuantity("5");
    }
    // Any quantity the checks above let through counts whole in the total; only one whose
    // total would not fit an integer is refused like a wrong input.
    if (!orderTotal()) {
        showAlert(0, kOrderWrongInput);
        setQuantity("1");
    }
    recomputeTotal();
}

void ROZavuHDOrderConfirmVC::cutValue() {
    const long long n = confirmInteger(amount_);
    // At 1 nothing changes, so repeated presses stop there; 3 becomes 2.
    if (n == 1) return;
    setQuantity(std::to_string(n - 1));
    recomputeTotal();
}

void ROZavuHDOrderConfirmVC::plusValue() {
    const long long limit = orderPhysicalDelivery(*giftDetailInfoDict_) ? kOrderLargestQuantity : 5;
    const long long n = confirmInteger(amount_);
    // At the limit the quantity stays as it is. A physical gift's typed quantity above 999 is not
    // lowered either, since takeQuantity sets no such cap.
    if (n < limit) setQuantity(std::to_string(n + 1));
    recomputeTotal();
}

void ROZavuHDOrderConfirmVC::recomputeTotal() {
    std::string fee = feeText();
    // Shown as 0, in line with how orderTotal counts it.
    if (fee == "NULL") fee = "0";
    const std::string total = totalText();
    if (auto label = std::dynamic_pointer_cast<ui::Label>(tableView(kTotalTag))) label->setText(total);
    // The fee labels follow the total: its width in the 14-point system font, the fee's in the
    // bold 16-point one.
    const auto& tm = ui::TextMetrics::current();
    // With widths of 30 for the total and 20 for the fee, the opening label starts at 240, the fee
    // at 330 and the closing label at 355. All three must be placed again whenever either text
    // changes.
    const double w1 = tm.measure(total, ui::Font::systemFont(14), 280).width;
    const double w2 = tm.measure(fee, ui::Font::boldSystemFont(16), 280).width;
    if (auto v = tableView(kFeeOpenTag)) v->setFrame(ui::Rect(w1 + 210, golHeight_, 90, 25));
    if (auto v = std::dynamic_pointer_cast<ui::Label>(tableView(kFeeTag))) {
        v->setText(fee);
        v->setFrame(ui::Rect(w1 + 300, golHeight_, w2, 25));
    }
    if (auto v = tableView(kFeeCloseTag)) v->setFrame(ui::Rect(w1 + w2 + 305, golHeight_, 90, 25));
}

// ---- Editing ----

void ROZavuHDOrderConfirmVC::textFieldDidBeginEditing(ui::TextField& field) {
    backGroundButton_->setHidden(false);
    // Only the code field moves the page; editing the quantity leaves the frame alone.
    if (field.tag() != kCodeFieldTag || !table_) return;
    if (auto frame = keyboardFrame(table_->frame(), table_->contentOffset().y, field.frame().size.height))
        ui::View::animate(kOrderEditDuration, [&] { view()->setFrame(*frame); });
}

std::optional<ui::Rect> ROZavuHDOrderConfirmVC::keyboardFrame(const ui::Rect& tableFrame, double offsetY,
                                                              double fieldHeight) const {
    const double height = tableFrame.size.height;
    // The field's lower edge is taken as msgHeight_ + 200 + its own height. If that fits above the
    // space kept for the keyboard, nothing has to move.
    if (height - kKeyboardAllowance >= msgHeight_ + 200 + fieldHeight) return std::nullopt;
    // d is the scroll offset less the amount by which the field falls short. With 40 points
    // missing and no scrolling, d is -40 and the page goes to y = -106.
    const double d = height - kKeyboardAllowance - msgHeight_ - 200 - fieldHeight + offsetY;
    return ui::Rect(tableFrame.origin.x, d - 66, tableFrame.size.width, height);
}

void ROZavuHDOrderConfirmVC::textFieldDidEndEditing(ui::TextField& field) {
    if (field.tag() == kQuantityTag) {
        // The typed quantity is checked once, when editing ends, and not on each key.
        takeQuantity(field.text());
        return;
    }
    if (field.tag() != kCodeFieldTag) return;
    backGroundButton_->setHidden(true);
    // Brings back the frame that textFieldDidBeginEditing may have moved.
    ui::View::animate(kOrderEditDuration, [this] { layoutByOrientation(); });
    verificationCode_ = field.text();
    // The hint disappears once the code has at least 4 characters and comes back for a shorter
    // one.
    if (auto hint = tableView(kCodeHintTag)) hint->setHidden(ui::TextEditing::length(verificationCode_) >= 4);
}

bool ROZavuHDOrderConfirmVC::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    if (field.tag() == kCodeFieldTag) verificationCode_ = field.text();
    return true;
}

bool ROZavuHDOrderConfirmVC::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                           const std::string&) {
    // Looks only at where the change begins. Typing at the end therefore stops after 4 characters
    // here and after 3 in the quantity field, where takeQuantity still judges the finished text.
    if (field.tag() == kCodeFieldTag) return range.location < 4;
    if (field.tag() == kQuantityTag) return range.location < 3;
    return true;
}

void ROZavuHDOrderConfirmVC::backgroundButton() {
    if (codeField_) codeField_->resignFirstResponder();
    if (auto quantity = view()->viewWithTag(kQuantityTag)) quantity->resignFirstResponder();
    // Read from the field itself, so a submit that follows directly sees what was typed.
    if (codeField_) verificationCode_ = codeField_->text();
    backGroundButton_->setHidden(true);
}

// ---- Delivery time ----

void ROZavuHDOrderConfirmVC::showDeliverTimeLabel() {
    // Closes a list still open before deliverPopover_ is given a new one.
    if (deliverPopover_ && deliverPopover_->isPopoverVisible()) deliverPopover_->dismiss(true);
    auto anchor = tableView(kDeliverTimeTag);
    // The popover needs the button to point at; when its row is not on show, nothing opens.
    if (!anchor) return;
    auto list = std::make_shared<frame::ROZavuHDSelectTableViewController>();
    list->setSelectArray(tableSelectOptions_);
    list->setSelectStr("配送方式");
    list->setDelegate(weakSelf<frame::ROZavuHDSelectTableViewControllerDelegate>());
    list->view()->setFrame(ui::Rect(0, 0, 250, 250));
    list->setContentSizeForViewInPopover(ui::Size(250, 250));
    deliverPopover_ = std::make_shared<ui::Popover>(list);
    list->setPopoverController(deliverPopover_);
    deliverPopover_->setDelegate(weakSelf<ui::PopoverDelegate>());
    deliverPopover_->setPopoverContentSize(ui::Size(250, 250));
    deliverPopover_->presentFromRect(anchor->bounds(), anchor, ui::ArrowUp | ui::ArrowDown, false);
}

void ROZavuHDOrderConfirmVC::selectName(const std::string& name) {
    deliverTimeString_ = name;
    // The code is what sendOrder sends as "deliverTime"; the name is only shown. A name not listed
    // here leaves the earlier code in place.
    if (name == "周一至周五") deliverTimeCode_ = "01";
    else if (name == "周六日及公共假期") deliverTimeCode_ = "02";
    else if (name == "不限时间") deliverTimeCode_ = "03";
    if (auto button = std::dynamic_pointer_cast<ui::Button>(tableView(kDeliverTimeTag))) button->setTitle(name);
}

void ROZavuHDOrderConfirmVC::killPopoversOnSight() {
    if (deliverPopover_) deliverPopover_->dismiss(false);
}

void ROZavuHDOrderConfirmVC::popoverDidDismiss(ui::Popover&) {
    if (deliverPopover_) deliverPopover_->dismiss(true);
}

// ---- SMS code and submit ----

void ROZavuHDOrderConfirmVC::buttonPressed(int tag) {
    // Comes first for both buttons, since the SMS code and the order alike need a logged-in
    // account.
    if (!userAuthentication_->getIsAuthenticate()) {
        userAuthentication_->rozavuSetNoAuthentication();
        showAlert(kLoginAlertTag, frame::kMallLoginPromptText, {"取消", "登录"});
        return;
    }
    if (tag == kCodeButtonTag) {
        if (auto button = std::dynamic_pointer_cast<ui::Button>(tableView(kCodeButtonTag))) {
            // Disabled until the countdown ends, so a second code cannot be asked for by pressing
            // again at once.
            button->setEnabled(false);
            button->setTitleColor(ui::Color::gray());
        }
        timerCount_ = 60;
        // A timer still running is dropped first; two of them would count down twice a second.
        stopTimer();
        // The timer holds the screen until it stops, so a tick never finds it gone.
        auto self = std::static_pointer_cast<ROZavuHDOrderConfirmVC>(shared_from_this());
        timer_ = core::RunLoop::main().scheduleTimer(std::chrono::seconds(1), true,
                                                     [self](core::Timer&) { self->verificationCodeButtonTimerFired(); });
        // send() sets busiCode_ to "fsdxqrm", which is what makes the submit wait further down. No
        // busy cover is raised, so the user can go on filling in the page.
        send("fsdxqrm", {{"userMobile", userAuthentication_->getUserPhoneNumber()}}, false, true);
        return;
    }
    if (tag != kSubmitTag) return;
    const std::string fee = feeText();
    const auto total = orderTotal();
    // Only the first failing check is reported, so their order decides which notice the user sees.
    if (verificationCode_.empty()) return showAlert(kNoticeAlertTag, "请输入短信验证码");
    if (fee == "NULL")
        return showAlert(kNoticeAlertTag, "抱歉您无法兑换，此礼品配送积分存在异常。如有疑问，请咨询当地40517");
    // busiCode_ keeps this value until a successful answer clears it or another send replaces it.
    if (busiCode_ == "fsdxqrm")
        return showAlert(kNoticeAlertTag, "您的短信验证码请求还未正确返回，请稍后提交订单！");
    // Points that cannot be read count as 0, and a total that does not fit is refused as too dear.
    // With a total of 4100, 4100 points pass and 4099 do not.
    if (!total || frame::mallInteger(userAuthentication_->getUserValue()).value_or(0) < *total)
        return showAlert(kPointsAlertTag, "您的积分不够，请修改数量");
    const bool local = confirmFlag(exchangeInfoDict_, "isExistPLWare");
    const bool storeThree = confirmNumber(*giftDetailInfoDict_, "wareStorageType") == 3;
    if (confirmFlag(exchangeInfoDict_, "isLogicWare")) {
        if (confirmFlag(exchangeInfoDict_, "needWriteAddr"))
            return showAlert(kNoAddressAlertTag, "您还未填写收货地址，请填写后继续进行礼品兑换");
        // A gift of this kind may go only to the province the user's number belongs to, so the
        // address has to match before anything is sent.
        if (local) {
            const auto address = exchangeInfoDict_.value("userCurAddr", nlohmann::json());
            if (confirmMember(address, "provinceCode") != userAuthentication_->getUserProvince())
                return showAlert(kProvinceAlertTag,
                                 "尊敬的用户，该礼品是本省礼品，收货地址必须是手机归属省份，请重新选择地址后再提交");
            // A local gift with storage type 3 skips the stock check; other gifts have to pass
            // stockTest first.
            if (storeThree) return sendOrder();
        }
        return stockTest();
    }
    if (local && storeThree) return sendOrder();
    stockTest();
}

void ROZavuHDOrderConfirmVC::stockTest() {
    const std::string less = confirmMember(exchangeInfoDict_, "lessType");
    // Only "0" lets the order out; the other known values each end in a notice.
    if (less == "0") return sendOrder();
    if (less == "1" || less == "2") return showAlert(kStockAlertTag, "您所选择的礼品在贵省暂不提供兑换服务");
    if (less == "3") return showAlert(kStockAlertTag, "该礼品在您选择的配送省份缺货，暂不允许兑换服务");
}

void ROZavuHDOrderConfirmVC::sendOrder() {
    auto& user = *userAuthentication_;
    const bool physical = confirmFlag(exchangeInfoDict_, "isLogicWare");
    // value() throws on anything that is not an object, so exchangeInfoDict_ must stay one;
    // requestFinished sees to that. An absent "wareInfo" comes back as null here.
    nlohmann::json keys{{"wareId", frame::mallIdMember(exchangeInfoDict_.value("wareInfo", nlohmann::json()), "wareId")},
                        {"amount", amount_},
                        {"wareBrand", user.getUserBrand()},
                        {"userScore", user.getUserValue()},
                        {"userMobile", user.getUserPhoneNumber()},
                        {"province", user.getUserProvince()},
                        {"sessionKey", confirmMember(exchangeInfoDict_, "sessionKey")},
                        {"confirmCode", verificationCode_},
                        {"userLevel", user.getUserLevel()}};
    // Address and delivery time go along only with gifts that are delivered; the keys are absent
    // for the rest.
    if (physical) {
        keys["addressId"] = frame::mallIdMember(exchangeInfoDict_.value("userCurAddr", nlohmann::json()), "addressId");
        keys["deliverTime"] = deliverTimeCode_;
    }
    showBusy();
    send("ddqr", keys, false, true);
}

void ROZavuHDOrderConfirmVC::verificationCodeButtonTimerFired() {
    // Looked up anew at each tick, because a reload of the table may have built new views since
    // the last one. Without them the count still goes on.
    auto button = std::dynamic_pointer_cast<ui::Button>(tableView(kCodeButtonTag));
    auto label = std::dynamic_pointer_cast<ui::Label>(tableView(kCountdownTag));
    if (button) button->setAdjustsImageWhenDisabled(true);
    // Starting from 60, the first tick shows 59. The 60th reaches 0, stops the timer, hides the
    // label and gives the button back.
    --timerCount_;
    if (label) {
        label->setHidden(false);
        label->setText("(" + std::to_string(timerCount_) + "秒再次获取)");
    }
    if (timerCount_ >= 1) return;
    stopTimer();
    if (label) label->setHidden(true);
    if (button) {
        button->setEnabled(true);
        button->setTitleColor(ui::Color::orange());
        button->setTitle("获取短信码");
    }
    timerCount_ = 100;
}

void ROZavuHDOrderConfirmVC::stopTimer() {
    // Invalidating drops the tick, and with it the hold on the screen.
    if (auto timer = std::exchange(timer_, nullptr)) timer->invalidate();
}

// ---- Requests ----

void ROZavuHDOrderConfirmVC::showBusy() {
    // Several steps of one chain may call this; busy_ makes sure the indicator is raised once and
    // so needs a single dismissal.
    if (!busy_) moYunLoadingshow();
    busy_ = true;
}

void ROZavuHDOrderConfirmVC::hideBusy() {
    if (busy_) moYunLoadingdismiss();
    busy_ = false;
}

void ROZavuHDOrderConfirmVC::send(const std::string& name, const nlohmann::json& keys, bool busy, bool keep) {
    if (busy) showBusy();
    busiCode_ = name;
    nlohmann::json bean = userAuthentication_->getHttpPostParamData(name);
    // The values of this request win over a common field of the same name.
    for (const auto& [key, value] : keys.items()) bean[key] = value;
    // Kept only on request, so helper requests such as the pre-check do not displace the last kept
    // bean.
    if (keep) requestBeanDict_ = bean;
    const auto before = userAuthentication_->request() ? userAuthentication_->request()->id : 0;
    userAuthentication_->getRequest(name, mall::frame::mallBeanText(bean),
                                    weakSelf<frame::MallRequestReceiver>().lock());
    const auto& sent = userAuthentication_->request();
    // One id per interface: different requests can be out together, while a repeated one replaces
    // its predecessor, whose answer is then dropped. If getRequest put nothing new out, no answer
    // is awaited.
    if (sent && sent->id != before) latest_[name] = sent->id;
}

void ROZavuHDOrderConfirmVC::grabURLInBackground() {
    send("cxshdz", nlohmann::json::object(), true, true);
}

void ROZavuHDOrderConfirmVC::deliverURLInbackground() {
    auto& user = *userAuthentication_;
    const double points = frame::mallNumber(user.getUserValue()).value_or(0);
    // The pre-check always asks for one piece; the chosen quantity goes out only with the order.
    // No busy flag is passed, because after "xgshdz" the indicator is still up.
    send("zjdh",
         {{"wareId", frame::mallIdMember(*giftDetailInfoDict_, "wareId")},
          {"amount", 1},
          {"wareBrand", user.getUserBrand()},
          {"userScore", points},
          {"userMobile", user.getUserPhoneNumber()},
          {"mobileProvince", user.getUserProvince()}},
         false, false);
}

void ROZavuHDOrderConfirmVC::requestFinished(const frame::MallFinishedRequest& request) {
    userAuthentication_->setIsLoginOK(false);
    const std::string& name = request.request.busicode;
    const auto latest = latest_.find(name);
    // Drops answers after the screen was left, answers nobody waits for and those older than the
    // latest of their name.
    if (closed_ || latest == latest_.end() || latest->second != request.request.id) return;
    // Each answer is taken once. The name stays valid, as it belongs to the request and not to the
    // map.
    latest_.erase(latest);
    const MallAnswerHandler handler(orderHandling(name));
    auto outcome = handler.finished(*userAuthentication_, request);
    if (name == "fsdxqrm") {
        // Sent without the busy indicator, so its answer leaves the indicator alone.
        if (outcome.answer.succeeded()) busiCode_.clear();
        if (outcome.action == MallAnswerAction::Payload) return;
        if (outcome.action == MallAnswerAction::LoginPrompt) {
            // Under another screen the login prompt is dropped, whereas a closing alert is kept
            // for later by showClosingAlert.
            if (!isOnTop()) return;
            return showAlert(kLoginAlertTag, outcome.alert.text, outcome.alert.buttons);
        }
        return showClosingAlert(kClosingAlertTag, outcome.alert.text);
    }
    if (name != "zjdh" && name != "ddqr" && name != "xgshdz" && name != "cxshdz") return;
    switch (outcome.action) {
        case MallAnswerAction::Payload:
            // Returns past the hideBusy at the end, so one indicator covers the address change and
            // the pre-check after it.
            if (name == "xgshdz") return deliverURLInbackground();  // the busy indicator stays up
            if (name == "zjdh") {
                // Anything but an object becomes an empty one, because other methods write members
                // into it and call value() on it.
                exchangeInfoDict_ = outcome.retInfo.is_object() ? std::move(outcome.retInfo)
                                                                : nlohmann::json::object();
                table_->reloadData();
                msgHeight_ = 0;
                isRefresh_ = true;
            } else if (name == "cxshdz") {
                myAddressArray_ = nlohmann::json::array();
                if (outcome.retInfo.is_array())
                    for (const auto& row : outcome.retInfo) myAddressArray_.push_back(row);
                pickerTable_->reloadData();
            } else {
                // Taken down before the success page is pushed, since this branch returns early.
                hideBusy();
                return openOrderSuccess(std::move(outcome.retInfo));
            }
            break;
        case MallAnswerAction::LoginPrompt:
            hideBusy();
            return showAlert(kLoginAlertTag, outcome.alert.text, outcome.alert.buttons);
        case MallAnswerAction::TimeOut:
            hideBusy();
            return showClosingAlert(frame::kMallTimeOutAlertTag, outcome.alert.text);
        case MallAnswerAction::Error:
            hideBusy();
            // A failed address list leaves the order itself usable, so this gives a plain notice,
            // while the other interfaces use an alert that closes the screen.
            if (name == "cxshdz") return showAlert(kNoticeAlertTag, outcome.alert.text);
            return showClosingAlert(kClosingAlertTag, outcome.alert.text);
    }
    hideBusy();
}

void ROZavuHDOrderConfirmVC::requestFailed(const frame::MallFinishedRequest& request) {
    userAuthentication_->setIsLoginOK(false);
    const auto latest = latest_.find(request.request.busicode);
    if (closed_ || latest == latest_.end() || latest->second != request.request.id) return;
    // As with an answer, the failure is consumed, so that a repeat of it is ignored.
    latest_.erase(latest);
    hideBusy();
    const MallAnswerHandler handler(orderHandling(request.request.busicode));
    showAlert(kFailureTag, handler.failed(*userAuthentication_).alert.text);
}

void ROZavuHDOrderConfirmVC::toLoginViewController() {
    // No answer may follow on this path, so the indicator has to come down here.
    hideBusy();
    userAuthentication_->rozavuSetNoAuthentication();
    showAlert(kLoginAlertTag, frame::kMallLoginPromptText, {"取消", "登录"});
}

void ROZavuHDOrderConfirmVC::openOrderSuccess(nlohmann::json retInfo) {
    // The flags below are written by key, which throws on a list, a text or a number.
    if (!retInfo.is_object()) retInfo = nlohmann::json::object();
    // Each flag is "0" only for the empty text itself; any other value (an address record,
    // an absent member) gives "1".
    const auto isEmptyText = [](const nlohmann::json& record, const char* key) {
        const auto it = record.find(key);
        return it != record.end() && it->is_string() && it->get_ref<const std::string&>().empty();
    };
    retInfo["ishasremindSecond"] = isEmptyText(exchangeInfoDict_, "userCurAddr") ? "0" : "1";
    retInfo["hasSuccessRemind"] = isEmptyText(retInfo, "successRemind") ? "0" : "1";
    // Stores the balance left after the order before looking for the navigation, so it is kept
    // even if no page can be opened.
    userAuthentication_->setUserValue(confirmMember(retInfo, "userScore"));
    auto nav = navigationController();
    if (!nav) return;
    ui::ViewController::Ptr page = shell::FeatureScreens::make("ROZavuHDOrdersSuccessTipsVC");
    if (auto in = std::dynamic_pointer_cast<frame::MallOrderSuccessInput>(page)) in->setOrderSuccessDict(retInfo);
    if (!page) page = std::make_shared<frame::ROZavuHDPlaceholderVC>("订单提交成功", "ROZavuHDOrdersSuccessTipsVC");
    nav->pushViewController(page, true);
}

// ---- Alerts and the login hand-over ----

void ROZavuHDOrderConfirmVC::showAlert(int tag, const std::string& text, std::vector<std::string> buttons) {
    // The first text is the cancel button at index 0, so in {"取消", "登录"} the login has index 1,
    // which alertViewClickedButtonAtIndex tests for.
    const std::string cancel = buttons.empty() ? std::string("确认") : buttons.front();
    std::vector<std::string> others;
    if (buttons.size() > 1) others.assign(buttons.begin() + 1, buttons.end());
    auto alert = ui::AlertView::create("", text, weakSelf<ui::AlertViewDelegate>(), cancel, others);
    alert->setTag(tag);
    alert->show();
}

void ROZavuHDOrderConfirmVC::showClosingAlert(int tag, const std::string& text) {
    // An answer may come after the user opened the add form, the address list or the success
    // page over the confirmation: an alert whose button closes the confirmation would pop that
    // screen instead, so it waits until the confirmation is on top again (the answer's branch
    // has hidden the busy indicator already). Dropping it would leave the user on a stale
    // pre-check, free to submit. The first one is kept: any of them ends the screen.
    if (isOnTop()) return showAlert(tag, text);
    if (!keptAlert_) keptAlert_ = KeptAlert{tag, text};
}

void ROZavuHDOrderConfirmVC::viewDidAppear(bool animated) {
    ROZavuHDBaseViewController::viewDidAppear(animated);
    if (!keptAlert_ || closed_ || !isOnTop()) return;
    const KeptAlert kept = std::move(*keptAlert_);
    // Moving out of an optional leaves it engaged; without the reset the alert would come back at
    // every appearance.
    keptAlert_.reset();
    showAlert(kept.tag, kept.text);
}

void ROZavuHDOrderConfirmVC::busyCoverClosed() {
    // The user closed the busy cover: the requests it waited for end here, so that none of
    // their answers reaches the screen the user goes on to (nor closes the confirmation
    // under it). The SMS code request, sent without the cover, goes on.
    for (auto it = latest_.begin(); it != latest_.end();) {
        // erase returns the next position, so only the kept entry steps on by hand. For an erased
        // name, requestFinished and requestFailed find no id and drop the answer.
        if (it->first == "fsdxqrm")
            ++it;
        else
            it = latest_.erase(it);
    }
    hideBusy();
}

void ROZavuHDOrderConfirmVC::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    switch (alert.tag()) {
        case kLoginAlertTag:
            if (index == 1) moYunLogin(shared_from_this());
            break;
        case kClosingAlertTag:
        case frame::kMallTimeOutAlertTag:
            // Closing and time-out alerts have a single button, so the index does not matter.
            backToPreviousView();
            break;
        default:
            break;
    }
}

void ROZavuHDOrderConfirmVC::backToPreviousView() {
    // Only the confirmation itself is popped: under another screen (a login that comes back
    // late, a second closing alert) nothing is.
    if (!isOnTop()) return;
    // Leaving by its own hand: no answer reaches the screen any more.
    closed_ = true;
    // Detached and emptied before the pop, and the indicator is dismissed while busy_ still tells
    // whether this screen raised it.
    userAuthentication_->setRequestDelegatNil();
    latest_.clear();
    hideBusy();
    ROZavuHDBaseViewController::backToPreviousView();
}

void ROZavuHDOrderConfirmVC::enterCertain(const core::Value& handover) {
    userAuthentication_->rozavuSetUserPhoneNumberByLogin(handover);
    // After a login the confirmation closes instead of loading again, as its pre-check belongs to
    // the earlier state. The notification is posted after that, even when another screen on top
    // kept the confirmation from closing.
    backToPreviousView();
    core::NotificationCenter::defaultCenter().post("rozavuorderBack");
}

}  // namespace mall::orders
