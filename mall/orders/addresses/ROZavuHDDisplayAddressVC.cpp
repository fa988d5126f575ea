/*
 * Shows one saved address and lets the user edit it, make it the default or delete it. The last
 * two share one path: the button checks the session and asks, the confirmed alert sets
 * interfaceFlag_ and raises the busy indicator, and grabURLInBackground builds the bean for that
 * flag. The id of the sent request is kept in latest_, and only an answer with that id is handled.
 * Its alert comes back to the same click handler, where the tag decides whether the screen closes,
 * a login opens or nothing more happens.
 */
#include "mall/orders/addresses/ROZavuHDDisplayAddressVC.h"

#include "mall/frame/home/ROZavuHDDetailViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Look.h"
#include "shell/FeatureScreens.h"

#include <cstdlib>

namespace mall::orders {

using frame::MallAnswerAction;
using frame::MallAnswerHandler;

namespace {

// Only backView differs between portrait and landscape (y 70 against 23). The other parts are
// placed inside it or in the bar and move along with it, so their two frames are equal.
const ui::Layout kDisplayAddressLayout{
    {"backView", {96, 70, 550, 560}, {96, 23, 550, 560}},
    {"editButton", {622, 13, 100, 40}, {622, 13, 100, 40}},
    {"nameCaption", {45, 83, 130, 40}, {45, 83, 130, 40}},
    {"nameInfo", {180, 80, 280, 47}, {180, 80, 280, 47}},
    {"phoneCaption", {45, 153, 130, 40}, {45, 153, 130, 40}},
    {"phoneNumber", {180, 150, 280, 47}, {180, 150, 280, 47}},
    {"locationCaption", {45, 223, 130, 40}, {45, 223, 130, 40}},
    {"locationLabel", {180, 220, 280, 47}, {180, 220, 280, 47}},
    {"addressCaption", {45, 293, 130, 40}, {45, 293, 130, 40}},
    {"addressInfo", {180, 290, 280, 47}, {180, 290, 280, 47}},
    {"postCaption", {45, 363, 130, 40}, {45, 363, 130, 40}},
    {"postNumber", {180, 360, 280, 47}, {180, 360, 280, 47}},
    {"defaultButton", {80, 420, 390, 50}, {80, 420, 390, 50}},
    {"deleteButton", {80, 480, 390, 50}, {80, 480, 390, 50}},
};

ui::Look captionLook(const char* text, int tag) {
    return ui::Look()
        .text(text)
        .font(ui::Font::systemFont(18))
        // A grey that reads on the address's white panel at 5.7 to 1.
        .textColor(ui::Color::rgb255(102, 102, 102))
        .alignment(ui::TextAlignment::Right)
        .backgroundColor(ui::Color::clear())
        .tag(tag);
}

// The two leading spaces set the text in from the label's left edge. They belong to the shown text
// only; requests take their values from data_.
ui::Look valueLook(const std::string& value) {
    return ui::Look()
        .text("  " + value)
        .font(ui::Font::systemFont(16))
        .textColor(ui::Color::rgb255(51, 51, 51))
        .alignment(ui::TextAlignment::Left)
        .backgroundColor(ui::Color::clear());
}

ui::Look actionLook(const char* title, const ui::Color& background) {
    return ui::Look()
        .title(title)
        .font(ui::Font::boldSystemFont(18))
        .textColor(ui::Color::white())
        .backgroundColor(background);
}

}  // namespace

ROZavuHDDisplayAddressVC::ROZavuHDDisplayAddressVC()
    : ROZavuHDBaseViewController("ROZavuHDDisplayAddressVC") {
    addLayout(kDisplayAddressLayout);
}

ROZavuHDDisplayAddressVC::~ROZavuHDDisplayAddressVC() {
    // The session object is made in viewDidLoad, so it is still null when the screen goes away
    // without having loaded its view.
    if (userAuthentication_) userAuthentication_->setRequestDelegatNil();
    // Takes the indicator down if the screen is destroyed while a request is still running.
    busyOff();
}

void ROZavuHDDisplayAddressVC::viewDidLoad() {
    setIfNeedBar(true);
    ROZavuHDBaseViewController::viewDidLoad();
    setROZavuTitle("查看收货地址");
    userAuthentication_ = std::make_shared<frame::ROZavuHDUserAuthentication>();
    // The screen owns the session object, so the way back must be weak or the two would keep each
    // other alive.
    userAuthentication_->setDelegate(weakSelf<frame::ROZavuHDUserAuthenticationDelegate>());
    userCurAddDict_ = nlohmann::json::object();
    setTitle("查看收货地址");

    backView_ = part("backView", ui::makeView(ui::Look().tag(kBackViewTag)));
    backView_->setBackgroundColor(
        ui::Color::pattern(ui::Image::named("rozavuHD_addresslist_bg.png")));
    detailView()->addSubview(backView_);

    // The record holds only region codes; the tree is needed just long enough to turn them into
    // names, so it stays local.
    const auto tree = frame::MallAreaTree::read(frame::MallAreaTree::File::Full);
    // One row for each captioned line. `label` points at the public member that receives the
    // finished label, which lets the loop below fill all five. The texts are read from data_ here
    // and not refreshed later, so setData has to be called before the view loads.
    struct Line {
        const char *caption, *captionPart, *valuePart;
        int tag;
        std::string value;
        std::shared_ptr<ui::Label>* label;
    } lines[] = {
        {"收货人姓名：", "nameCaption", "nameInfo", 30, addressText(data_, "receiverName"),
         &nameInfo},
        {"联系电话：", "phoneCaption", "phoneNumber", 32, addressText(data_, "receiverTel"),
         &phoneNumber},
        {"所在地区：", "locationCaption", "locationLabel", 34, addressRegionLine(tree, data_),
         &locationLabel},
        {"详细地址：", "addressCaption", "addressInfo", 36, addressText(data_, "receiverAddress"),
         &addressInfo},
        {"邮政编码：", "postCaption", "postNumber", 37, addressText(data_, "receiverPostCode"),
         &postNumber},
    };
    for (auto& line : lines) {
        backView_->addSubview(
            part(line.captionPart, ui::makeLabel(captionLook(line.caption, line.tag))));
        *line.label = part(line.valuePart, ui::makeLabel(valueLook(line.value)));
        backView_->addSubview(*line.label);
    }

    editButton = part("editButton", ui::makeButton(ui::Look()
                                                       .title("修改地址")
                                                       .font(ui::Font::boldSystemFont(18))
                                                       .textColor(ui::Color::orange())
                                                       .backgroundColor(ui::Color::clear())));
    editButton->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDDisplayAddressVC::editAddress));
    bar()->addSubview(editButton);

    defaultButton =
        part("defaultButton",
             ui::makeButton(actionLook("设为默认收货地址", ui::Color::rgb255(155, 155, 155))));
    defaultButton->addTarget(ui::TouchUpInside,
                             bindWeak(&ROZavuHDDisplayAddressVC::setDefaultAddress));
    backView_->addSubview(defaultButton);
    deleteButton =
        part("deleteButton", ui::makeButton(actionLook("删除收货地址", ui::Color::red())));
    deleteButton->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDDisplayAddressVC::deleteAddress));
    backView_->addSubview(deleteButton);
}

void ROZavuHDDisplayAddressVC::viewWillAppear(bool animated) {
    ROZavuHDBaseViewController::viewWillAppear(animated);
    const auto o = ui::Application::shared().statusBarOrientation();
    // An orientation that is neither landscape nor portrait leaves the current layout in place.
    if (ui::isLandscape(o))
        setLandScapeView();
    else if (ui::isPortrait(o))
        setPortraitView();
}

void ROZavuHDDisplayAddressVC::busyOn() {
    // busy_ pairs each showing with one dismissal, so repeated calls do nothing and busyOff can be
    // called from any path, the destructor included.
    if (!busy_) moYunLoadingshow();
    busy_ = true;
}

void ROZavuHDDisplayAddressVC::busyOff() {
    if (busy_) moYunLoadingdismiss();
    busy_ = false;
}

// ---- Actions ----

void ROZavuHDDisplayAddressVC::editAddress() {
    // The session is checked before the form opens, so a signed-out user gets the login alert
    // instead of a form that could not save.
    if (!userAuthentication_->getIsAuthenticate()) {
        userAuthentication_->rozavuSetNoAuthentication();
        showAlert(MallAnswerHandler::loginAlert());
        return;
    }
    auto nav = navigationController();
    if (!nav) return;
    ui::ViewController::Ptr form = shell::FeatureScreens::make("ROZavuHDEditAddressVC");
    // When no screen is registered under this name, a placeholder with the same title is pushed,
    // so the button still responds.
    if (!form)
        form = std::make_shared<frame::ROZavuHDPlaceholderVC>("修改地址", "ROZavuHDEditAddressVC");
    // The record is passed through the input interface; a screen that does not implement it is
    // pushed without one.
    if (auto in = std::dynamic_pointer_cast<MallAddressRecordInput>(form)) in->setData(data_);
    nav->pushViewController(form, true);
}

void ROZavuHDDisplayAddressVC::setDefaultAddress() {
    if (!userAuthentication_->getIsAuthenticate()) {
        userAuthentication_->rozavuSetNoAuthentication();
        showAlert(MallAnswerHandler::loginAlert());
        return;
    }
    // Nothing is sent yet. The request starts in alertViewClickedButtonAtIndex when "确定", at index
    // 1, is tapped.
    showAlert({kDefaultAskAlertTag, "确定将该地址设为默认地址？", {"取消", "确定"}});
}

void ROZavuHDDisplayAddressVC::deleteAddress() {
    if (!userAuthentication_->getIsAuthenticate()) {
        userAuthentication_->rozavuSetNoAuthentication();
        showAlert(MallAnswerHandler::loginAlert());
        return;
    }
    // Whether the address may be deleted is tested after this question is confirmed, not before
    // it.
    showAlert({kDeleteAskAlertTag, "确定将该地址删除？", {"取消", "确定"}});
}

void ROZavuHDDisplayAddressVC::backToPreviousView() {
    ROZavuHDBaseViewController::backToPreviousView();
}

// ---- Requests ----

void ROZavuHDDisplayAddressVC::grabURLInBackground() {
    std::string name;
    // interfaceFlag_ must be set before the call: it picks the service and the bean, and with
    // kNone nothing is sent.
    if (interfaceFlag_ == kDelete) {
        name = "scshdz";
        userCurAddDict_ = userAuthentication_->getHttpPostParamData(name);
        userCurAddDict_["addressId"] = frame::mallIdMember(data_, "addressId");
    } else if (interfaceFlag_ == kMakeDefault) {
        name = "xgshdz";
        userCurAddDict_ = userAuthentication_->getHttpPostParamData(name);
        userCurAddDict_["isDefaultAddr"] = true;
        userCurAddDict_["addressId"] = frame::mallIdMember(data_, "addressId");
        // The same service saves edits, so the whole address goes along with the flag, taken
        // unchanged from the record.
        for (const char* key : {"userMobile", "province", "receiverTel", "receiverName",
                                "receiverAddress", "provinceCode", "cityCode"})
            userCurAddDict_[key] = addressText(data_, key);
        // The request names two fields differently from the record: "receiverPostCode" becomes
        // "postCode" and "countyCode" becomes "districtCode".
        userCurAddDict_["postCode"] = addressText(data_, "receiverPostCode");
        userCurAddDict_["districtCode"] = addressText(data_, "countyCode");
    } else {
        return;
    }
    // The id is noted before sending because getRequest may end in a login prompt without starting
    // a request. If the id was 7 and is still 7 afterwards, nothing new went out and latest_
    // stays; if it is 8, latest_ becomes 8.
    const auto before = userAuthentication_->request() ? userAuthentication_->request()->id : 0;
    userAuthentication_->getRequest(
        name, mall::frame::mallBeanText(userCurAddDict_),
        std::dynamic_pointer_cast<frame::MallRequestReceiver>(shared_from_this()));
    const auto& sent = userAuthentication_->request();
    if (sent && sent->id != before) latest_ = sent->id;
}

void ROZavuHDDisplayAddressVC::requestFinished(const frame::MallFinishedRequest& request) {
    // Runs for each finished request, even one that the next two tests drop.
    userAuthentication_->setIsLoginOK(false);
    if (interfaceFlag_ != kDelete && interfaceFlag_ != kMakeDefault) return;
    // interfaceFlag_ keeps its value after an answer, so latest_ is what tells a pending request
    // from a finished or replaced one. Setting it to 0 makes a second delivery of the same answer
    // fall out here.
    if (request.request.id != latest_) return;
    latest_ = 0;
    busyOff();
    const MallAnswerHandler handler(addressHandling(kFailureTag, false));
    const auto outcome = handler.finished(*userAuthentication_, request);
    // Only a payload counts as success, and interfaceFlag_ still tells which action it belongs to.
    // For the other outcomes the handler supplies the alert to show.
    if (outcome.action == MallAnswerAction::Payload) {
        if (interfaceFlag_ == kDelete)
            showAlert({kDeletedAlertTag, "删除成功!", {"确认"}});
        else
            showAlert({kDefaultSetAlertTag, "设为默认地址成功!", {"确认"}});
    } else {
        showAlert(outcome.alert);
    }
}

void ROZavuHDDisplayAddressVC::requestFailed(const frame::MallFinishedRequest& request) {
    // A late failure of a replaced request must not close the indicator of the newer one.
    if (request.request.id != latest_) return;
    latest_ = 0;
    busyOff();
    // The hand-over flag stays as it is.
    const MallAnswerHandler handler(addressHandling(kFailureTag, false));
    showAlert(handler.failed(*userAuthentication_).alert);
}

void ROZavuHDDisplayAddressVC::toLoginViewController() {
    // The indicator was raised before sending, and no answer will come to close it when the
    // session asks for a login instead.
    busyOff();
    const MallAnswerHandler handler(addressHandling(kFailureTag, false));
    showAlert(handler.loginRequired(*userAuthentication_).alert);
}

void ROZavuHDDisplayAddressVC::enterCertain(const core::Value& handover) {
    // The login's result is stored first, since the next line leaves the screen.
    userAuthentication_->rozavuSetUserPhoneNumberByLogin(handover);
    backToPreviousView();
}

void ROZavuHDDisplayAddressVC::showAlert(const frame::MallAlert& alert) {
    // The first button becomes the cancel button at index 0 and the rest follow from 1: {"取消",
    // "确定"} puts "确定" at 1, the index the click handler tests. An empty list still gets one
    // button, so the alert can be closed.
    const std::string cancel = alert.buttons.empty() ? std::string("确认") : alert.buttons.front();
    std::vector<std::string> others;
    if (alert.buttons.size() > 1) others.assign(alert.buttons.begin() + 1, alert.buttons.end());
    auto view =
        ui::AlertView::create("", alert.text, weakSelf<ui::AlertViewDelegate>(), cancel, others);
    // The tag is the only thing that tells the click handler which question was answered.
    view->setTag(alert.tag);
    view->show();
}

void ROZavuHDDisplayAddressVC::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    switch (alert.tag()) {
        case kDeletedAlertTag:
        case kDefaultSetAlertTag:
            // Both success alerts have a single button, so the index is not looked at.
            backToPreviousView();
            return;
        case kDefaultAskAlertTag:
            if (index != 1) return;
            interfaceFlag_ = kMakeDefault;
            // The indicator goes up first, so that a login prompt raised while sending closes it.
            busyOn();
            grabURLInBackground();
            return;
        case kDeleteAskAlertTag:
            if (index != 1) return;
            // The default address is refused while the list held others: with mainFlag "1", a
            // count of "3" stops here and a count of "1" goes on to delete. atoi reads an empty
            // count as 0, which also goes on.
            if (addressText(data_, "mainFlag") == "1" && std::atoi(addressNum_.c_str()) > 1) {
                showAlert({kKeepDefaultAlertTag, "不可删除默认地址！", {"确认"}});
                return;
            }
            // Set only after the refusal above, so a refused deletion leaves the flag as it was.
            interfaceFlag_ = kDelete;
            busyOn();
            grabURLInBackground();
            return;
        default:
            break;
    }
    // Tags without a case above, kKeepDefaultAlertTag among them, go to the answer handler, and
    // only a Login follow-up leads to another step.
    const MallAnswerHandler handler(addressHandling(kFailureTag, false));
    if (handler.alertClicked(*userAuthentication_, alert.tag(), index) ==
        frame::MallAlertFollowUp::Login)
        moYunLogin(shared_from_this());
}

}  // namespace mall::orders
