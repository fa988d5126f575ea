/*
 * Keeps the account's delivery addresses on show by fetching them again each time the screen
 * appears, so no change made elsewhere has to be passed back. viewDidAppear raises the busy
 * indicator and sends "cxshdz"; the answer whose id matches latest_ replaces myAddressList_, from
 * which the table's rows, the row taps and the limit check all read. busy_ pairs each showing of
 * the indicator with one dismissal, whichever way the request ends. Alerts carry a tag back to the
 * answer handler, which decides whether a click leads to the login. viewDidLoad has to run first,
 * since it creates userAuthentication_ and the views the other methods use without a check.
 */
#include "mall/orders/addresses/ROZavuHDMyAddressVC.h"

#include "mall/frame/home/ROZavuHDDetailViewController.h"
#include "mall/orders/addresses/ROZavuHDDisplayAddressVC.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Look.h"
#include "platform/ui/TextMetrics.h"
#include "shell/FeatureScreens.h"

namespace mall::orders {

using frame::MallAnswerAction;
using frame::MallAnswerHandler;

namespace {

// The panel is centred across the 742-point pane: 23 points down in landscape, 70 in portrait.
const ui::Layout kMyAddressLayout{
    {"backView", {96, 70, 550, 560}, {96, 23, 550, 560}},
    {"background", {0, 0, 550, 560}, {0, 0, 550, 560}},
    {"addButton", {622, 13, 100, 40}, {622, 13, 100, 40}},
    {"listTableView", {10, 60, 530, 480}, {10, 60, 530, 480}},
    {"promptView", {0, 0, 530, 540}, {0, 0, 530, 540}},
};

// A row's label: its text in `font`, `width` as the text needs within `maxWidth`.
std::shared_ptr<ui::Label> rowLabel(const std::string& text, const ui::Font& font,
                                    const ui::Color& colour, double x, double y, double maxWidth,
                                    int tag) {
    // The width shrinks to the measured text, but the height stays 25, so a text wider than
    // maxWidth gets no room for a second line.
    const double w = ui::TextMetrics::current().measure(text, font, maxWidth).width;
    return ui::makeLabel(ui::Look()
                             .text(text)
                             .font(font)
                             .textColor(colour)
                             .backgroundColor(ui::Color::clear())
                             .tag(tag),
                         ui::Rect(x, y, w, 25));
}

}  // namespace

ROZavuHDMyAddressVC::ROZavuHDMyAddressVC() : ROZavuHDBaseViewController("ROZavuHDMyAddressVC") {
    // Registered before viewDidLoad, which asks for its parts by these same names. In each entry
    // the portrait frame comes first, then the landscape one.
    addLayout(kMyAddressLayout);
}

ROZavuHDMyAddressVC::~ROZavuHDMyAddressVC() {
    // Null when the view was never loaded. Otherwise the receiver is detached first, so that no
    // late answer is reported to a destroyed screen.
    if (userAuthentication_) userAuthentication_->setRequestDelegatNil();
    // A screen that goes away while its request is out still has to take down the indicator it
    // raised.
    if (busy_) moYunLoadingdismiss();
}

// ---- Lifecycle ----

void ROZavuHDMyAddressVC::viewDidLoad() {
    setIfNeedBar(true);
    ROZavuHDBaseViewController::viewDidLoad();
    setTitle("我的地址");
    setROZavuTitle("我的地址");
    userAuthentication_ = std::make_shared<frame::ROZavuHDUserAuthentication>();
    // The screen owns this object, so it is given only a weak reference back; a strong one would
    // keep both alive for good.
    userAuthentication_->setDelegate(weakSelf<frame::ROZavuHDUserAuthenticationDelegate>());
    myAddressList_ = nlohmann::json::array();
    requestBeanDict_ = nlohmann::json::object();
    // Read once per screen; cellForRow looks up the region names of each record in it.
    areaTree_ = frame::MallAreaTree::read(frame::MallAreaTree::File::Full);

    backView_ = part("backView", ui::makeView(ui::Look().backgroundColor(ui::Color::clear())));
    detailView()->addSubview(backView_);
    backView_->addSubview(part(
        "background",
        ui::makeImageView(ui::Look().image(ui::Picture::plain("rozavuHD_addresslist_bg.png")))));

    addButton_ = part("addButton", ui::makeButton(ui::Look()
                                                      .title("新增地址")
                                                      .font(ui::Font::boldSystemFont(18))
                                                      .textColor(ui::Color::orange())
                                                      .backgroundColor(ui::Color::clear())));
    addButton_->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDMyAddressVC::addNewItem));
    bar()->addSubview(addButton_);

    listTableView_ = part("listTableView", std::make_shared<ui::TableView>());
    listTableView_->setDataSource(weakSelf<ui::TableViewDataSource>());
    listTableView_->setTableDelegate(weakSelf<ui::TableViewDelegate>());
    listTableView_->setScrollEnabled(true);
    listTableView_->setBackgroundColor(ui::Color::clear());
    listTableView_->setTableFooterView(
        ui::makeView(ui::Look().backgroundColor(ui::Color::clear()), ui::Rect(0, 44, 550, 44)));
    backView_->addSubview(listTableView_);
}

void ROZavuHDMyAddressVC::viewWillAppear(bool animated) {
    ROZavuHDBaseViewController::viewWillAppear(animated);
    const auto o = ui::Application::shared().statusBarOrientation();
    // Applied at each appearance, because the device may have been turned while another screen was
    // on top. An orientation that is neither landscape nor portrait leaves the frames as they are.
    if (ui::isLandscape(o))
        setLandScapeView();
    else if (ui::isPortrait(o))
        setPortraitView();
}

void ROZavuHDMyAddressVC::viewDidAppear(bool animated) {
    ROZavuHDBaseViewController::viewDidAppear(animated);
    // Coming back while an earlier request is still out must not raise the indicator a second
    // time, as the answer dismisses it only once.
    if (!busy_) moYunLoadingshow();
    busy_ = true;
    grabURLInBackground();
}

void ROZavuHDMyAddressVC::setLandScapeView() {
    ROZavuHDBaseViewController::setLandScapeView();
}

void ROZavuHDMyAddressVC::setPortraitView() {
    ROZavuHDBaseViewController::setPortraitView();
}

// ---- Requests ----

void ROZavuHDMyAddressVC::grabURLInBackground() {
    requestBeanDict_ = userAuthentication_->getHttpPostParamData("cxshdz");
    requestBeanDict_["userMobile"] = userAuthentication_->getUserPhoneNumber();
    // The id before the call shows afterwards whether getRequest really put out a new request; 0
    // stands for none so far.
    const auto before = userAuthentication_->request() ? userAuthentication_->request()->id : 0;
    userAuthentication_->getRequest(
        "cxshdz", mall::frame::mallBeanText(requestBeanDict_),
        std::dynamic_pointer_cast<frame::MallRequestReceiver>(shared_from_this()));
    const auto& sent = userAuthentication_->request();
    // Taken over only when the id changed. Otherwise an old, finished request would count as
    // awaited. With a second request out, the first one's answer no longer matches and is dropped.
    if (sent && sent->id != before) latest_ = sent->id;
}

void ROZavuHDMyAddressVC::requestFinished(const frame::MallFinishedRequest& request) {
    // Done before the check of the id, so a dropped answer clears the flag as well.
    userAuthentication_->setIsLoginOK(false);
    if (request.request.id != latest_ || request.request.busicode != "cxshdz") return;
    // From here on nothing is awaited, so the same answer delivered twice is ignored the second
    // time.
    latest_ = 0;
    const MallAnswerHandler handler(addressHandling(kFailureTag, true));
    const auto outcome = handler.finished(*userAuthentication_, request);
    // Undoes the hiding done by requestFailed once an answer succeeds.
    if (outcome.answer.succeeded()) addButton_->setHidden(false);
    switch (outcome.action) {
        case MallAnswerAction::Payload: {
            myAddressList_ = nlohmann::json::array();
            // A "retInfo" that is not a list counts as no addresses and leads to the empty text
            // below.
            if (outcome.retInfo.is_array())
                for (const auto& record : outcome.retInfo) myAddressList_.push_back(record);
            // An earlier empty answer may have taken the table out and put the prompt in. Both are
            // undone first, and the empty case then swaps them again: after 0 addresses and then
            // 1, the prompt goes and the table returns.
            backView_->addSubview(listTableView_);
            if (promptView_) promptView_->removeFromSuperview();
            listTableView_->reloadData();
            if (myAddressList_.empty()) {
                listTableView_->removeFromSuperview();
                promptView_ =
                    part("promptView", ui::makeLabel(ui::Look()
                                                         .text(kEmptyText)
                                                         .backgroundColor(ui::Color::clear())
                                                         .alignment(ui::TextAlignment::Center)
                                                         .lines(2)));
                promptView_->setLineBreakMode(ui::LineBreakMode::WordWrap);
                backView_->addSubview(promptView_);
            }
            break;
        }
        case MallAnswerAction::LoginPrompt:
        case MallAnswerAction::TimeOut:
        case MallAnswerAction::Error:
            showAlert(outcome.alert);
            break;
    }
    if (busy_) moYunLoadingdismiss();
    busy_ = false;
}

void ROZavuHDMyAddressVC::requestFailed(const frame::MallFinishedRequest& request) {
    // The failure of an older request only clears the login flag; the indicator and the add button
    // belong to the request still awaited.
    if (request.request.id != latest_ || request.request.busicode != "cxshdz") {
        userAuthentication_->setIsLoginOK(false);
        return;
    }
    latest_ = 0;
    if (busy_) moYunLoadingdismiss();
    busy_ = false;
    // Without a list the number of addresses is unknown, so adding stays out of reach until an
    // answer succeeds.
    addButton_->setHidden(true);
    const MallAnswerHandler handler(addressHandling(kFailureTag, true));
    showAlert(handler.failed(*userAuthentication_).alert);
}

void ROZavuHDMyAddressVC::toLoginViewController() {
    // This way out passes through neither requestFinished nor requestFailed, so it must end the
    // busy state itself.
    if (busy_) moYunLoadingdismiss();
    busy_ = false;
    const MallAnswerHandler handler(addressHandling(kFailureTag, true));
    showAlert(handler.loginRequired(*userAuthentication_).alert);
}

void ROZavuHDMyAddressVC::enterCertain(const core::Value& handover) {
    // Only records the account handed over by the login; the list itself is fetched by
    // viewDidAppear.
    userAuthentication_->rozavuSetUserPhoneNumberByLogin(handover);
}

void ROZavuHDMyAddressVC::showAlert(const frame::MallAlert& alert) {
    // The first text becomes the cancel button and the rest follow in order: {"取消", "登录"} gives
    // cancel "取消" and others {"登录"}. With no texts there is a single "确认".
    const std::string cancel = alert.buttons.empty() ? std::string("确认") : alert.buttons.front();
    std::vector<std::string> others;
    if (alert.buttons.size() > 1) others.assign(alert.buttons.begin() + 1, alert.buttons.end());
    auto view =
        ui::AlertView::create("", alert.text, weakSelf<ui::AlertViewDelegate>(), cancel, others);
    // The tag is how alertViewClickedButtonAtIndex tells the handler which alert was answered.
    view->setTag(alert.tag);
    view->show();
}

void ROZavuHDMyAddressVC::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    const MallAnswerHandler handler(addressHandling(kFailureTag, true));
    if (handler.alertClicked(*userAuthentication_, alert.tag(), index) ==
        frame::MallAlertFollowUp::Login)
        moYunLogin(shared_from_this());
}

// ---- Actions ----

void ROZavuHDMyAddressVC::addNewItem() {
    // Checked before the count, so a user who is not logged in gets the login prompt and not the
    // limit notice.
    if (!userAuthentication_->getIsAuthenticate()) {
        showAlert(MallAnswerHandler::loginAlert());
        return;
    }
    // Counts the list of the last good answer, not the server's present state.
    if (myAddressList_.size() == 10) {
        showAlert({kLimitAlertTag, "您的收货地址不可再增加!", {"确定"}});
        return;
    }
    auto nav = navigationController();
    if (!nav) return;
    // The form gets no delegate here, unlike when the order confirmation opens it; a new address
    // shows up through the request sent when this screen reappears.
    ui::ViewController::Ptr form = shell::FeatureScreens::make("ROZavuHDAddAddressVC");
    if (!form)
        form = std::make_shared<frame::ROZavuHDPlaceholderVC>("新增地址", "ROZavuHDAddAddressVC");
    nav->pushViewController(form, true);
}

void ROZavuHDMyAddressVC::backToPreviousView() {
    // Told before the pop, while this screen is still on the stack. The confirmation is held
    // weakly, so one that is already gone is simply skipped.
    if (selectTag_ == "ddqr")
        if (auto delegate = delegate_.lock()) delegate->setIsManagerAddress(true);
    ROZavuHDBaseViewController::backToPreviousView();
}

// ---- Table ----

int ROZavuHDMyAddressVC::numberOfRows(ui::TableView&, int) {
    return static_cast<int>(myAddressList_.size());
}

std::shared_ptr<ui::TableViewCell> ROZavuHDMyAddressVC::cellForRow(ui::TableView&,
                                                                   const ui::IndexPath& ip) {
    // at() throws for a row outside the list, so the table must be reloaded whenever
    // myAddressList_ is replaced, as requestFinished does.
    const MallAddressRecord& rowData = myAddressList_.at(size_t(ip.row));
    auto cell =
        std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "IngredientsCell");
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    const bool main = addressText(rowData, "mainFlag") == "1";
    const ui::Color dark = main ? ui::Color::rgb255(34, 119, 189) : ui::Color::rgb255(51, 51, 51);
    const ui::Color light =
        main ? ui::Color::rgb255(34, 119, 189) : ui::Color::rgb255(102, 102, 102);
    // The region line may take the panel's width less 80: 550 - 80 = 470 points.
    const double width = backView_->frame().size.width;
    auto& content = *cell->contentView();
    content.addSubview(rowLabel(addressText(rowData, "receiverName"), ui::Font::boldSystemFont(18),
                                dark, 15, 20, 300, kNameLabelTag));
    content.addSubview(
        rowLabel(addressRegionLine(areaTree_, rowData) + addressText(rowData, "receiverAddress"),
                 ui::Font::systemFont(16), light, 15, 55, width - 80, kRegionLabelTag));
    content.addSubview(rowLabel(addressText(rowData, "receiverTel"), ui::Font::boldSystemFont(18),
                                dark, 120, 20, 300, kTelLabelTag));
    return cell;
}

void ROZavuHDMyAddressVC::didSelectRow(ui::TableView&, const ui::IndexPath& ip) {
    // Guards the unchecked index below.
    if (ip.row < 0 || size_t(ip.row) >= myAddressList_.size()) return;
    auto nav = navigationController();
    if (!nav) return;
    auto view = std::make_shared<ROZavuHDDisplayAddressVC>();
    view->setData(myAddressList_[size_t(ip.row)]);
    view->setAddressNum(std::to_string(myAddressList_.size()));
    nav->pushViewController(view, true);
}

}  // namespace mall::orders
