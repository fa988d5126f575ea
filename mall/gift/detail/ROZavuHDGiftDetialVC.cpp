/*
 * Runs the gift screen from its first request to the finished page, then its pictures, alerts,
 * refreshes and sharing. Mall requests sent here go through send(), which notes the newest id for
 * a request name in latest_; an answer or failure with another id is dropped. A page answer
 * reaches receivePage(), which makes fresh views, keeps the record in giftDetail_ and fills the
 * page through setGiftInfoView(). A refresh takes the old page out of view, asks for the user's
 * data and then asks for the page again. Callbacks that may come late hold the screen weakly.
 */
#include "mall/gift/detail/ROZavuHDGiftDetialVC.h"

#include "mall/frame/protocol/MallServerProtocol.h"

#include "DataFlow/CommonClass.h"
#include "platform/core/Config.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RemoteImage.h"
#include "shell/FeatureScreens.h"

#include <algorithm>
#include <cmath>

namespace mall::gift {

using frame::MallAlert;
using frame::MallAnswerAction;
using frame::MallAnswerHandler;

namespace {

// The page and its picture box; the page scroll view is the page less 60 points (742 x 650 in
// landscape, 742 x 903 in portrait).
const ui::Layout kGiftDetailLayout{
    {"page", {0, 0, 742, 843}, {0, 0, 742, 590}},
    {"pictureBox", {15, 15, 320, 300}, {15, 15, 320, 300}},
    {"mainPicture", {40, 0, 240, 220}, {40, 0, 240, 220}},
    {"thumbStrip", {40, 225, 240, 70}, {40, 225, 240, 70}},
    {"shareButton", {682, 13, 40, 40}, {682, 13, 40, 40}},
    {"collectButton", {622, 13, 40, 40}, {622, 13, 40, 40}},
    // The region chooser: its toolbar right above its picker, across the content pane.
    {"stockToolBar", {0, 600, 742, 44}, {0, 348, 742, 44}},
    {"stockPicker", {0, 644, 742, 216}, {0, 392, 742, 216}},
    {"pickerCancel", {10, 7, 60, 30}, {10, 7, 60, 30}},
    {"pickerDone", {672, 7, 60, 30}, {672, 7, 60, 30}},
    // Left of the favourite button.
    {"parametersButton", {522, 16, 90, 34}, {522, 16, 90, 34}},
};

const ui::Color kBorderGrey(203 / 255.0, 203 / 255.0, 203 / 255.0, 1);

// Missing keys and null give "", a string comes back without quotes, and any other value comes
// back as its JSON text, so 12 gives "12" and true gives "true".
std::string textOf(const nlohmann::json& j, const char* key) {
    if (!j.is_object() || !j.contains(key)) return {};
    const auto& v = j[key];
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return {};
    return v.dump();
}

// A text or number of the opener's record as text.
std::string recordText(const core::Value& record, const char* key) {
    const core::Value& v = record[key];
    if (v.isString()) return v.asString();
    if (v.isNumber()) return v.toString();
    return {};
}

}  // namespace

// The table goes in before any view is made, because part() is later called with the names of its
// rows, such as "page" and "thumbStrip".
ROZavuHDGiftDetialVC::ROZavuHDGiftDetialVC() : ROZavuHDBaseViewController("ROZavuHDGiftDetialVC") {
    addLayout(kGiftDetailLayout);
}

ROZavuHDGiftDetialVC::~ROZavuHDGiftDetialVC() {
    // Every request this screen started, not only the latest, reaches nobody.
    if (userAuthentication_) userAuthentication_->setRequestDelegatNil();
    // Both ids are zero when nothing is running, since the callbacks in fetchSharePicture() reset
    // them, so a cancel goes out just for work still on its way.
    if (shareFetch_) net::HttpClient::shared().cancel(shareFetch_);
    if (shareDecode_) ui::RemoteImage::cancelPicture(shareDecode_);
    busyOff();
}

// ---- Lifecycle ----

void ROZavuHDGiftDetialVC::viewDidLoad() {
    setIfNeedBar(true);
    ROZavuHDBaseViewController::viewDidLoad();
    // Made when the view loads, so a screen released before that has none; this is why the
    // destructor tests the pointer.
    userAuthentication_ = std::make_shared<frame::ROZavuHDUserAuthentication>();
    userAuthentication_->setDelegate(weakSelf<frame::ROZavuHDUserAuthenticationDelegate>());
    observe("rozavuorderBack", &ROZavuHDGiftDetialVC::rozavuorderBack);
    setROZavuTitle(recordText(giftInfoDict_, "wareName"));
    stockCity_ = nlohmann::json::array();

    // The share button comes with the page (its build makes it), so that it never shows
    // before the gift is known nor after the gift could not be had.
    auto parameters = part("parametersButton",
                           ui::makeButton(ui::Look()
                                              .title("礼品参数")
                                              .font(ui::Font::systemFont(15))
                                              .textColor(ui::Color(37 / 255.0, 96 / 255.0, 156 / 255.0, 1))
                                              .backgroundColor(ui::Color::clear())
                                              .tag(kParametersButtonTag)));
    parameters->addTarget(ui::TouchUpInside,
                          bindWeak(&ROZavuHDGiftDetialVC::touchIntoGiftDetailWebVeiwVC));
    bar()->addSubview(parameters);

    // The busy indicator shown here stays until requestFinished() or requestFailed() has dealt
    // with the page answer.
    sendPageRequest(false, true);
}

void ROZavuHDGiftDetialVC::viewWillAppear(bool animated) {
    ROZavuHDBaseViewController::viewWillAppear(animated);
    // The device may have been turned while another screen covered this one, so the orientation is
    // read again. One that is neither landscape nor portrait leaves the layout as it stands.
    const auto o = ui::Application::shared().statusBarOrientation();
    if (ui::isLandscape(o))
        setLandScapeView();
    else if (ui::isPortrait(o))
        setPortraitView();
}

void ROZavuHDGiftDetialVC::viewDidAppear(bool animated) {
    ROZavuHDBaseViewController::viewDidAppear(animated);
    if (shareButton_) shareButton_->setHidden(false);
}

void ROZavuHDGiftDetialVC::viewWillDisappear(bool animated) {
    ROZavuHDBaseViewController::viewWillDisappear(animated);
    if (shareButton_) shareButton_->setHidden(true);
}

// The hooks set the page size; the layout table places the page and the region chooser.
void ROZavuHDGiftDetialVC::setInitLandScapeView() {
    ROZavuHDBaseViewController::setInitLandScapeView();
    // buildNotesAndDescription() takes its widths and the description's first height from
    // pageSize_, so the size must suit the orientation before a page is built. With a column 300
    // high, the description starts at 650 - 374 = 276 points here and at 903 - 374 = 529 in
    // portrait.
    pageSize_ = ui::Size(742, 650);
}

void ROZavuHDGiftDetialVC::setInitPortraitView() {
    ROZavuHDBaseViewController::setInitPortraitView();
    pageSize_ = ui::Size(742, 903);
}

void ROZavuHDGiftDetialVC::setLandScapeView() {
    ROZavuHDBaseViewController::setLandScapeView();
    pageSize_ = ui::Size(742, 650);
}

void ROZavuHDGiftDetialVC::setPortraitView() {
    ROZavuHDBaseViewController::setPortraitView();
    pageSize_ = ui::Size(742, 903);
}

// ---- Sending ----

void ROZavuHDGiftDetialVC::busyOn() {
    // busy_ is a flag and not a count: several busyOn() calls show one indicator, and a single
    // busyOff() takes it down for all of them. Calling busyOff() with nothing shown does nothing,
    // which lets the destructor and the error paths call it freely.
    if (!busy_) moYunLoadingshow();
    busy_ = true;
}

void ROZavuHDGiftDetialVC::busyOff() {
    if (busy_) moYunLoadingdismiss();
    busy_ = false;
}

void ROZavuHDGiftDetialVC::send(const std::string& name, const nlohmann::json& keys,
                                bool showBusy) {
    if (showBusy) busyOn();
    // Set before the request goes out, because toLoginViewController() reads it to learn which
    // request was refused.
    busiCode_ = name;
    requestBeanDict_ = userAuthentication_->getHttpPostParamData(name);
    // The caller's keys go in last, so they replace parameters of the same name from the common
    // set.
    for (const auto& [key, value] : keys.items()) requestBeanDict_[key] = value;
    // getRequest() returns nothing to tell whether a request went out, so the id before the call
    // is compared with the id after it. An unchanged id means that nothing new was sent.
    const auto before = userAuthentication_->request() ? userAuthentication_->request()->id : 0;
    userAuthentication_->getRequest(
        name, mall::frame::mallBeanText(requestBeanDict_),
        std::dynamic_pointer_cast<frame::MallRequestReceiver>(shared_from_this()));
    const auto& sent = userAuthentication_->request();
    // The name is tested as well as the id. Suppose "hqyhxx" is refused inside getRequest() and
    // toLoginViewController() sends "lpxqym" from there: request() then holds a new id, but it
    // belongs to the page request. Without the name test that id would be filed under "hqyhxx".
    if (sent && sent->id != before && sent->busicode == name) latest_[name] = sent->id;
}

// The phone number and province go along when the user is authenticated or a user request has just
// ended; userLevel goes along just when no user request came before. A first request by an unknown
// user therefore carries wareId, switchPara and userLevel on top of the common parameters.
void ROZavuHDGiftDetialVC::sendPageRequest(bool afterUserInfo, bool showBusy) {
    auto& user = *userAuthentication_;
    nlohmann::json keys = nlohmann::json::object();
    if (afterUserInfo || user.getIsAuthenticate()) {
        keys["mobilePhone"] = user.getUserPhoneNumber();
        keys["mobileProvince"] = user.getUserProvince();
    }
    keys["wareId"] = frame::mallIdJson(giftInfoDict_["wareId"]);
    keys["switchPara"] = 3;
    if (!afterUserInfo) keys["userLevel"] = user.getUserLevel();
    send("lpxqym", keys, showBusy);
}

void ROZavuHDGiftDetialVC::sendUserInfoRequest() {
    send("hqyhxx", nlohmann::json::object(), true);
}

// ---- Answers ----

void ROZavuHDGiftDetialVC::requestFinished(const frame::MallFinishedRequest& request) {
    // Done before the id is tested, so a superseded answer clears the flag too.
    userAuthentication_->setIsLoginOK(false);
    const std::string& name = request.request.busicode;
    // If two refreshes send "hqyhxx" with ids 5 and 6, latest_ holds 6: answer 5 is dropped and
    // answer 6 is handled. The dropped one leaves the busy indicator alone, as the newer request
    // is still waiting under it. Erasing the entry afterwards means a second delivery of the same
    // id finds nothing.
    auto latest = latest_.find(name);
    if (latest == latest_.end() || latest->second != request.request.id) return;  // superseded
    latest_.erase(latest);
    const GiftDetailInterfaceRow* row = giftDetailRow(name);
    if (!row) return;

    const MallAnswerHandler handler(handlingFor(*row));
    auto outcome = handler.finished(*userAuthentication_, request);
    // A login prompt does not count as a failure here, so it leaves the session to the prompt's
    // own follow-up even where the row has failureForgetsSession set.
    if (outcome.action != MallAnswerAction::Payload &&
        outcome.action != MallAnswerAction::LoginPrompt && row->failureForgetsSession)
        userAuthentication_->rozavuSetNoAuthentication();

    switch (outcome.action) {
        case MallAnswerAction::Payload:
            if (name == "lpxqym") {
                // Stored before receivePage() runs, which hands the size to mallSharedTree()
                // together with the record. The record itself is moved out of the outcome, so
                // retInfo must not be read after this branch.
                pageBodyBytes_ = outcome.bodyBytes;
                receivePage(std::move(outcome.retInfo));
            } else if (name == "yfcx")
                receiveDeliveryFee(outcome.retInfo);
            else if (name == "zjdh")
                receiveExchangeCheck(outcome.retInfo);
            else if (name == "tjsc")
                receiveFavourite(outcome.retInfo);
            break;
        case MallAnswerAction::LoginPrompt:
            busyOff();
            showAlert(outcome.alert);
            break;
        case MallAnswerAction::TimeOut:
        case MallAnswerAction::Error:
            // A gift already in the favourites: the server's text, with the way into them.
            if (name == "tjsc" && outcome.answer.retCode == "1001")
                showAlert({89, outcome.answer.msg, {"进入收藏夹", "确定"}});
            else
                showAlert(outcome.alert);
            break;
    }
    // The page is asked for whatever the outcome was, since the refresh has already taken the old
    // page out of view and an error would otherwise leave the screen empty. The early return skips
    // busyOff(), so an indicator that is still up spans both requests.
    if (row->pageFollows) {
        // The page answer hides the busy indicator.
        sendPageRequest(true, false);
        return;
    }
    busyOff();
}

void ROZavuHDGiftDetialVC::requestFailed(const frame::MallFinishedRequest& request) {
    userAuthentication_->setIsLoginOK(false);
    const std::string& name = request.request.busicode;
    auto latest = latest_.find(name);
    if (latest == latest_.end() || latest->second != request.request.id) return;
    latest_.erase(latest);
    const GiftDetailInterfaceRow* row = giftDetailRow(name);
    if (!row) return;
    const MallAnswerHandler handler(handlingFor(*row));
    const auto outcome = handler.failed(*userAuthentication_);
    busyOff();
    if (row->failureForgetsSession) userAuthentication_->rozavuSetNoAuthentication();
    // Unlike sendPageRequest(), this sends no phone number, province or level: after a failed user
    // request the page is fetched by gift id alone. The alert still follows, over the page request
    // already on its way.
    if (row->pageFollows) {
        nlohmann::json keys{{"wareId", frame::mallIdJson(giftInfoDict_["wareId"])},
                            {"switchPara", 3}};
        send("lpxqym", keys, false);
    }
    showAlert(outcome.alert);
}

// The page is asked for again only when the refused request was "hqyhxx" and no page is in view.
// sendPageRequest() changes busiCode_ to "lpxqym", so if that request is refused as well, the
// second pass skips the branch and the two methods cannot call each other without end.
void ROZavuHDGiftDetialVC::toLoginViewController() {
    busyOff();
    const MallAnswerHandler handler(handlingFor(*giftDetailRow("hqyhxx")));
    const MallAlert alert = handler.loginRequired(*userAuthentication_).alert;
    // A refresh whose user request could not go out (no login any more) still brings the page
    // back, as its answer would have.
    if (busiCode_ == "hqyhxx" && !(scrollView_ && scrollView_->superview()))
        sendPageRequest(true, false);
    showAlert(alert);
}

// The first button text becomes the cancel button, which is index 0 in
// alertViewClickedButtonAtIndex(), and the rest count from 1. In the alert with tag 89, "进入收藏夹" is
// therefore index 0 and "确定" index 1. An alert without buttons gets a single "确认".
void ROZavuHDGiftDetialVC::showAlert(const MallAlert& alert) {
    const std::string cancel = alert.buttons.empty() ? std::string("确认") : alert.buttons.front();
    std::vector<std::string> others;
    if (alert.buttons.size() > 1) others.assign(alert.buttons.begin() + 1, alert.buttons.end());
    lastAlert_ =
        ui::AlertView::create("", alert.text, weakSelf<ui::AlertViewDelegate>(), cancel, others);
    lastAlert_->setTag(alert.tag);
    lastAlert_->show();
}

void ROZavuHDGiftDetialVC::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    // Tags 52 and 89 are answered by this screen itself, so they are tested before the shared
    // handler sees the tag. Reordering the buttons of either alert means changing the index tested
    // here.
    if (alert.tag() == 52) {
        if (index == 1) sendExchangeCheck();
        return;
    }
    if (alert.tag() == 89) {
        if (index == 0) openFavourites();
        return;
    }
    const MallAnswerHandler handler(handlingFor(*giftDetailRow("lpxqym")));
    switch (handler.alertClicked(*userAuthentication_, alert.tag(), index)) {
        case frame::MallAlertFollowUp::Login:
            moYunLogin(shared_from_this());
            break;
        case frame::MallAlertFollowUp::TimeOutLogout:
        case frame::MallAlertFollowUp::Nothing:
            break;
    }
}

// ---- Refreshing ----

void ROZavuHDGiftDetialVC::takePageAway() {
    // The views are only detached; scrollView_ and its children live on until receivePage()
    // replaces them. Whether scrollView_ has a superview is thus the sign of a page in view, which
    // toLoginViewController() relies on.
    if (scrollView_) scrollView_->removeFromSuperview();
}

// The phone number from the login is stored first, because the user request that ends this method
// takes its parameters from userAuthentication_. The region chooser is dismissed along with the
// page whose stock block it served.
void ROZavuHDGiftDetialVC::enterCertain(const core::Value& handover) {
    userAuthentication_->rozavuSetUserPhoneNumberByLogin(handover);
    takePageAway();
    locationPickerCancel();
    sendUserInfoRequest();
}

void ROZavuHDGiftDetialVC::rozavuorderBack() {
    takePageAway();
    sendUserInfoRequest();
}

// ---- The page ----

void ROZavuHDGiftDetialVC::receivePage(nlohmann::json retInfo) {
    // The old page must be detached before scrollView_ is assigned, or it would stay under the new
    // one in detailView() with no member left to remove it by.
    takePageAway();
    scrollView_ = part("page", std::make_shared<ui::ScrollView>());
    scrollView_->setShowsVerticalScrollIndicator(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);

    myImageView_ = part("pictureBox", std::make_shared<ui::View>());
    myImageView_->setBackgroundColor(ui::Color::clear());
    scrollView_->addSubview(myImageView_);
    myDetailImageView_ = part("mainPicture", std::make_shared<ui::ImageView>());
    myDetailImageView_->setBorderColor(kBorderGrey);
    myDetailImageView_->setBorderWidth(1);
    myDetailImageView_->setCornerRadius(2);
    myDetailImageView_->setClipsToBounds(true);
    myImageView_->addSubview(myDetailImageView_);
    thumbStrip_ = part("thumbStrip", std::make_shared<ui::ScrollView>());
    thumbStrip_->setBackgroundColor(ui::Color(250 / 255.0, 250 / 255.0, 250 / 255.0, 1));
    thumbStrip_->setIndicatorStyle(ui::ScrollIndicatorStyle::White);
    thumbStrip_->setShowsHorizontalScrollIndicator(false);
    thumbStrip_->setScrollEnabled(true);
    thumbStrip_->setCanCancelContentTouches(false);
    myImageView_->addSubview(thumbStrip_);

    // The column grows with its exchange block, so its frame is the build's, not the table's.
    giftInfoView_ = std::make_shared<ui::View>(ui::Rect(350, 15, 377, 250));
    // buildExchangeBlock() counts on the starting height of 250. It places its block at 255 and
    // sets the column to 250 + block + 5, so the 44-point exchange button gives a column of 299.
    giftInfoView_->setBackgroundColor(ui::Color::clear());
    scrollView_->addSubview(giftInfoView_);

    // The record of a large answer is freed off the main thread when the page and the order
    // confirmation have let go of it.
    giftDetail_ = frame::mallSharedTree(
        retInfo.is_object() ? std::move(retInfo) : nlohmann::json::object(), pageBodyBytes_);
    // Must come before setGiftInfoView(): the info column shows the region's title and looks up
    // the stock state by provinceString_, and both are settled here.
    preselectStockCity();
    setGiftInfoView();
    detailView()->addSubview(scrollView_);
    makeStockPicker();
    // Views just made need a layout, so anything that is not portrait is laid out as landscape,
    // where viewWillAppear() would leave an unknown orientation alone.
    const auto o = ui::Application::shared().statusBarOrientation();
    if (ui::isPortrait(o))
        setPortraitView();
    else
        setLandScapeView();
    // The rows go to the picker from province to city to county, the order in which each level
    // depends on the one above it.
    stockPicker_->selectRow(rows_.row1, 0, false);
    stockPicker_->selectRow(rows_.row2, 1, false);
    stockPicker_->selectRow(rows_.row3, 2, false);
    locationPickerCancel();
}

void ROZavuHDGiftDetialVC::preselectStockCity() {
    // value() throws on anything but an object; receivePage() rules that out by putting an empty
    // object in place of any other answer. The const reference keeps the returned temporary alive
    // until the method ends.
    const auto& fee = (*giftDetail_).value("deliverFeeIntegralDTO", nlohmann::json::object());
    provinceCode_ = textOf(fee, "provinceCode");
    cityCode_ = textOf(fee, "cityCode");
    countryCode_ = textOf(fee, "countyCode");
    areaTree_ = frame::MallAreaTree::read(frame::MallAreaTree::File::Short);
    // A code not in the file keeps the row it had.
    clampRows();
    rows_ = areaTree_.preselect(provinceCode_, cityCode_, countryCode_, rows_);
    // Clamped a second time because preselect() may move to another province and keep the old city
    // row. If row 8 was kept and the new province has five cities, the row no longer exists there.
    clampRows();
    provinceString_ = areaTree_.provinceName(rows_.row1);
    cityString_ = areaTree_.cityName(rows_.row1, rows_.row2);
    countryString_ = areaTree_.countyName(rows_.row1, rows_.row2, rows_.row3);
}

std::string ROZavuHDGiftDetialVC::pictureURL(const std::string& fileName,
                                             const std::string& size) {
    return frame::mallPictureURL("ware", fileName, size);
}

void ROZavuHDGiftDetialVC::loadPicture(const std::shared_ptr<ui::ImageView>& view,
                                       const std::string& url) {
    // The view is null when a lookup by tag or its cast found nothing, and the load is then
    // skipped.
    if (view) ui::RemoteImage::setImage(view, url, ui::Image::named("rozavuHD_no_image.png"));
}

// Each call lays one more button over the main picture, above those added before. The newest takes
// the touches, so its tag tells which picture is shown, and buildThumbnails() compares the top
// button with its own to see whether a thumbnail has been tapped since.
std::shared_ptr<ui::Button> ROZavuHDGiftDetialVC::addMainButton(int index) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 240, 220));
    button->setBackgroundColor(ui::Color::clear());
    button->setTag(kMainButtonTag + index);
    auto self = weakSelf<ROZavuHDGiftDetialVC>();
    const int tag = kMainButtonTag + index;
    // The button belongs to views that the screen owns, so a strong pointer in this handler would
    // keep the screen alive for good.
    button->addTarget(ui::TouchUpInside, [self, tag] {
        if (auto screen = self.lock()) screen->imageViewPress(tag);
    });
    myDetailImageView_->setUserInteractionEnabled(true);
    myDetailImageView_->addSubview(button);
    return button;
}

void ROZavuHDGiftDetialVC::setGiftInfoView() {
    imageArray_.clear();
    imageDetailArray_.clear();
    const auto images = (*giftDetail_).value("wareImages", nlohmann::json::array());
    std::vector<std::string> files;
    if (images.is_array())
        for (const auto& image : images) files.push_back(textOf(image, "fileName"));
    // Both lists have one entry per element of wareImages, even for an image without a file name.
    // One index therefore serves the thumbnail, the large picture, the button tags and the page
    // index given to the picture viewer.
    for (const auto& f : files) imageArray_.push_back(pictureURL(f, "_110"));
    for (const auto& f : files) imageDetailArray_.push_back(pictureURL(f, "_240"));

    buildThumbnails();

    // Stock states by province name: in stock first, then out of stock, then not offered.
    // A rebuild starts from an empty list.
    stockCity_ = nlohmann::json::array();
    const auto provinces = (*giftDetail_).value("provinces", nlohmann::json::array());
    static const char* kStates[] = {"暂不提供兑换", "缺货", "有货"};
    // The position in provinces is the state. For [["A"], [], ["B", "00"]] the list becomes B
    // "有货", then A "暂不提供兑换", with "00" left out. The order matters for a province named twice:
    // buildInfoColumn() keeps the last match, so the lower state is the one shown.
    for (int state = 2; state >= 0; --state) {
        if (!provinces.is_array() || size_t(state) >= provinces.size()) continue;
        const auto& names = provinces[size_t(state)];
        if (!names.is_array()) continue;
        for (const auto& name : names) {
            if (!name.is_string() || name.get<std::string>() == "00") continue;
            stockCity_.push_back({{"stockCity", name}, {"stockStatus", kStates[state]}});
        }
    }
    // These three run in this order. The exchange block shows and hides the bar buttons that the
    // info column makes, and the notes are placed by the column height that the exchange block
    // sets.
    buildInfoColumn();
    buildExchangeBlock();
    buildNotesAndDescription();
}

void ROZavuHDGiftDetialVC::buildThumbnails() {
    auto mainButton = addMainButton(0);
    const int n = static_cast<int>(imageArray_.size());
    thumbStrip_->setContentSize(ui::Size(75.0 * n, 70));
    thumbStrip_->setDelegate(weakSelf<ui::ScrollViewDelegate>());
    std::vector<std::shared_ptr<ui::ImageView>> thumbs;
    for (int i = 0; i < n; ++i) {
        // A thumbnail takes 75 points, 70 of picture and 5 of gap. Rows that fit into 240 are
        // centred in whole numbers: three take 225, leave (240 - 225) / 2 = 7, and stand at 7, 82
        // and 157. Four take 300, so they start at 0 and the strip scrolls.
        const double x = 75 * n <= 240 ? (240 - 75 * n) / 2 + 75 * i : 75 * i;
        auto thumb = std::make_shared<ui::ImageView>(ui::Rect(x, 0, 70, 70));
        thumb->setTag(kThumbTag + i);
        thumb->setBorderColor(kBorderGrey);
        thumb->setBorderWidth(1);
        thumb->setCornerRadius(2);
        thumb->setClipsToBounds(true);
        thumbStrip_->addSubview(thumb);
        thumbs.push_back(thumb);
        auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(x, 0, 70, 70));
        button->setBackgroundColor(ui::Color::clear());
        button->setTag(kThumbButtonTag + i);
        button->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDGiftDetialVC::ToSeeDetailImage, i));
        // Added after its thumbnail so that it lies on top and gets the touches.
        thumbStrip_->addSubview(button);
    }

    // Only the thumbnails near the strip's view hold pictures. With pictures off, one that is
    // not cached shows the hold-to-load picture and takes a hold, and the main picture a hold
    // of its own (one, however many thumbnails wait).
    const bool download = userAuthentication_->getIsDisplayPicture();
    const auto noPicture = ui::Image::named("rozavu_no_image_button_detail.png");
    PicturesNearView::Options options;
    options.download = download;
    options.downloadPlaceholder = ui::Image::named("rozavuHD_no_image.png");
    options.cachedPlaceholder = noPicture;
    auto weak = weakSelf<ROZavuHDGiftDetialVC>();
    std::weak_ptr<ui::Button> weakMain = mainButton;
    auto holdMain = [weak, weakMain] {
        auto main = weakMain.lock();
        // Each uncached thumbnail calls this, and so may the main picture's own cache read. The
        // test for an existing recognizer keeps one hold from starting the same download several
        // times.
        if (!main || !main->holdRecognizers().empty()) return;
        main->addHoldRecognizer(
            ui::bindWeakFn<ui::View&>(
                weak, [](ROZavuHDGiftDetialVC& s, ui::View& v) { s.todownloadPicture2(v); }),
            1.0);
    };
    if (!download) {
        options.cacheRead = [weak, holdMain](int index, const ui::ImagePtr& picture) {
            auto self = weak.lock();
            if (!self || !self->thumbStrip_) return;
            auto button = self->thumbStrip_->viewWithTag(kThumbButtonTag + index);
            if (!button) return;
            // Old holds go first, so a repeated read for the same thumbnail does not stack them,
            // and a picture found in the cache leaves the button with none.
            button->removeAllRecognizers();
            if (picture) return;
            button->addHoldRecognizer(
                ui::bindWeakFn<ui::View&>(
                    weak, [](ROZavuHDGiftDetialVC& s, ui::View& v) { s.todownloadPicture(v); }),
                1.0);
            holdMain();
        };
    }
    thumbPictures_.reset(std::move(thumbs), imageArray_, std::move(options));

    // The main picture follows the last thumbnail's case: downloaded with pictures on; with
    // them off the cached large picture when the last thumbnail is cached (nothing when the
    // large one is not), else the hold-to-load picture. Read once, off the main thread.
    if (n > 0) {
        if (download) {
            loadPicture(myDetailImageView_, imageDetailArray_[0]);
        } else {
            // The cache read ends later, perhaps after a new page has replaced these views, so the
            // view is held weakly and the address is copied.
            std::weak_ptr<ui::ImageView> weakView = myDetailImageView_;
            const std::string large = imageDetailArray_[0];
            auto showMain = [weakView, weakMain, large, noPicture,
                             holdMain](const ui::ImagePtr& lastThumbnail) {
                auto view = weakView.lock();
                // A thumbnail tapped meanwhile has put its own picture there.
                if (!view || view->subviews().empty() || view->subviews().back() != weakMain.lock())
                    return;
                if (lastThumbnail) {
                    ui::RemoteImage::setCachedImage(view, large, nullptr);
                } else {
                    view->setImage(noPicture);
                    holdMain();
                }
            };
            ui::RemoteImage::cachedPicture(imageArray_.back(), {70, 70}, std::move(showMain));
        }
    }
    // Comes after thumbPictures_.reset(), since the range is worked out from its count.
    holdThumbnailsNearView();
}

void ROZavuHDGiftDetialVC::holdThumbnailsNearView() {
    if (!thumbStrip_) return;
    const int n = thumbPictures_.count();
    if (75 * n <= 240) {
        // With no thumbnails this asks for 0 to -1, an empty range.
        thumbPictures_.setNear(0, n - 1);
        return;
    }
    // The thumbnails seen and those within one strip's width on either side.
    const double seen = thumbStrip_->bounds().width() > 0 ? thumbStrip_->bounds().width() : 240;
    const double x = thumbStrip_->contentOffset().x;
    // With the strip 240 wide and at offset 0 this gives -4 to 6, and at offset 300 it gives 0 to
    // 10. The range is not cut to the thumbnails that exist. floor() is needed for the negative
    // side, where a plain cast would turn -3.2 into -3.
    thumbPictures_.setNear(static_cast<int>(std::floor((x - seen) / 75)),
                           static_cast<int>(std::floor((x + 2 * seen) / 75)));
}

void ROZavuHDGiftDetialVC::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (&scrollView == thumbStrip_.get()) holdThumbnailsNearView();
}

// ---- Picture actions ----

void ROZavuHDGiftDetialVC::ToSeeDetailImage(int index) {
    if (!myDetailImageView_ || index < 0 || size_t(index) >= imageDetailArray_.size()) return;
    // The new button goes on before any picture is set, so a cache read still running for the
    // first picture finds another button on top and leaves the tapped picture alone.
    auto button = addMainButton(index);
    const std::string& url = imageDetailArray_[size_t(index)];
    if (userAuthentication_->getIsDisplayPicture()) {
        loadPicture(myDetailImageView_, url);
    } else {
        // The hold-to-load picture until the cache is found to hold the picture: read off the
        // main thread, the cached picture replaces it and the hold goes.
        button->addHoldRecognizer(
            bindWeak<ROZavuHDGiftDetialVC, ui::View&>(
                [](ROZavuHDGiftDetialVC& s, ui::View& v) { s.todownloadPicture2(v); }),
            1.0);
        std::weak_ptr<ui::Button> weakButton = button;
        ui::RemoteImage::setCachedImage(
            myDetailImageView_, url, ui::Image::named("rozavu_no_image_button_detail.png"),
            [weakButton](const ui::ImagePtr& image) {
                // If the cache has no picture the hold stays, as it is then the way to load it.
                if (auto b = weakButton.lock(); b && image) b->removeAllRecognizers();
            });
    }
}

void ROZavuHDGiftDetialVC::imageViewPress(int tag) {
    auto nav = navigationController();
    if (!nav) return;
    ui::ViewController::Ptr pager = shell::FeatureScreens::make("ROZavuHDGiftDetailPictureVC");
    if (!pager) return;
    if (auto in = std::dynamic_pointer_cast<MallGiftPicturesInput>(pager)) {
        // The tag is kMainButtonTag plus the index, so the remainder gives back the index as long
        // as it is below kMainButtonTag. The pager gets its pictures before it is pushed.
        in->setDetailPictureDict(
            {{"imageArray", (*giftDetail_).value("wareImages", nlohmann::json::array())},
             {"pageIndex", tag % kMainButtonTag}});
    }
    nav->pushViewController(pager, true);
}

void ROZavuHDGiftDetialVC::touchIntoGiftDetailWebVeiwVC() {
    auto nav = navigationController();
    auto page = shell::FeatureScreens::make("ROZavuHDGiftDetailWebViewVC");
    if (!nav || !page) return;
    // Passes on the opener's record and not the loaded one, so the button works before the page
    // has arrived.
    if (auto in = std::dynamic_pointer_cast<frame::MallGiftDetailInput>(page))
        in->setGiftInfoDict(giftInfoDict_);
    nav->pushViewController(page, true);
}

void ROZavuHDGiftDetialVC::todownloadPicture(ui::View& held) {
    const int i = held.tag() - kThumbButtonTag;
    if (i < 0 || size_t(i) >= imageArray_.size()) return;
    loadPicture(std::dynamic_pointer_cast<ui::ImageView>(detailView()->viewWithTag(kThumbTag + i)),
                imageArray_[size_t(i)]);
}

// A hold on the main picture loads the small and the large picture of the same index, so the
// thumbnail no longer shows the placeholder beside a loaded main picture.
void ROZavuHDGiftDetialVC::todownloadPicture2(ui::View& held) {
    const int i = held.tag() - kMainButtonTag;
    if (i < 0 || size_t(i) >= imageArray_.size() || size_t(i) >= imageDetailArray_.size()) return;
    loadPicture(std::dynamic_pointer_cast<ui::ImageView>(detailView()->viewWithTag(kThumbTag + i)),
                imageArray_[size_t(i)]);
    loadPicture(myDetailImageView_, imageDetailArray_[size_t(i)]);
}

// ---- Share ----

std::string ROZavuHDGiftDetialVC::shareText(const nlohmann::json& gift) {
    // The largest brand price; on a tie the first of "hCurValue", "rCurValue", "qCurValue".
    long long best = frame::mallIntegerMember(gift, "hCurValue");
    for (const char* key : {"rCurValue", "qCurValue"})
        best = std::max(best, frame::mallIntegerMember(gift, key));
    return "我在澜川通信积分商城看到一个不错的礼品：" + textOf(gift, "wareName") + "," +
           std::to_string(best) + "积分,感觉挺好，分享一下" +
           frame::mallShareURL(frame::mallIdMember(gift, "wareId"));
}

void ROZavuHDGiftDetialVC::share() {
    if (!giftDetail_->is_object() || giftDetail_->empty()) return;
    // One of the two ids is set while a picture is fetched or decoded, so a second tap cannot
    // start another chain that would open a second panel.
    if (shareFetch_ || shareDecode_) return;  // the panel of the last tap is still on its way
    std::string text = shareText(*giftDetail_);
    // The picture comes first (the first thumbnail, else the mall logo); the panel opens once
    // it is there or known to be missing. The busy indicator shows the wait.
    busyOn();
    const std::string logo = frame::mallLogoURL();
    // When the logo is already the first choice the fallback is empty, so a failed logo is not
    // fetched again.
    fetchSharePicture(imageArray_.empty() ? logo : imageArray_.front(), imageArray_.empty() ? "" : logo,
                      std::move(text));
}

void ROZavuHDGiftDetialVC::fetchSharePicture(const std::string& url, const std::string& fallback,
                                             std::string text) {
    auto weak = weakSelf<ROZavuHDGiftDetialVC>();
    // The picture hosts are the mall's: a fetch ends after the mall's time-out.
    net::HttpRequest request = net::HttpRequest::get(url);
    // At least one second, even when the configured value is zero or negative.
    request.timeout = std::chrono::seconds(
        std::max<long long>(1, core::Config::shared().integer(core::Config::kMallTimeoutSeconds)));
    shareFetch_ = net::HttpClient::shared().start(
        std::move(request), [weak, fallback, text](net::HttpResult& result) {
            auto self = weak.lock();
            if (!self) return;
            // Cleared at once, so that the destructor does not cancel a finished fetch. The decode
            // id takes over as the sign that a share is under way.
            self->shareFetch_ = 0;
            if (!result.ok() || result.response.body.empty()) {
                self->sharePictureDecoded(nullptr, fallback, text);
                return;
            }
            // A picture from the host is decoded off the main thread, bounded as every
            // downloaded picture is.
            self->shareDecode_ = ui::RemoteImage::decode(
                std::move(result.response.body), {},
                [weak, fallback, text](const ui::ImagePtr& picture) {
                    if (auto s = weak.lock()) {
                        s->shareDecode_ = 0;
                        s->sharePictureDecoded(picture, fallback, text);
                    }
                });
        });
}

void ROZavuHDGiftDetialVC::sharePictureDecoded(const ui::ImagePtr& picture,
                                               const std::string& fallback,
                                               const std::string& text) {
    if (!picture && !fallback.empty()) {
        // The empty fallback ends the chain: one tap makes two fetches at most, and the busy
        // indicator stays up between them. If the second picture fails too, the panel opens with a
        // null picture.
        fetchSharePicture(fallback, "", text);
        return;
    }
    sharePicture_ = picture;
    busyOff();
    // The share panel shows the text only.
    dataflow::CommonClass::shareMsg(text, picture);
}

}  // namespace mall::gift
