/*
 * Loads and shows the user's orders for one time range at a time. Choosing a range empties
 * orderListArray_, builds the parameters in json_ and ends in send(), which notes the id of the
 * new request in latest_. requestFinished and requestFailed act only on the answer with that id:
 * they fill the rows that the table callbacks read, or show an alert and the retry button. An
 * alert carries a tag, by which alertViewClickedButtonAtIndex later decides whether to open the
 * login, and enterCertain then asks for the same range again. viewDidLoad must run before any
 * request, because it creates userAuthentication_.
 */
#include "mall/orders/orders/ROZavuHDOrderListVC.h"

#include "mall/orders/orders/ROZavuHDOrderInfoVC.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Look.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMetrics.h"
#include "shell/FeatureScreens.h"

namespace mall::orders {

using frame::MallAlert;
using frame::MallAnswerAction;
using frame::MallAnswerHandler;

namespace {

// The table fills the content pane below a 2-point gap (it ends with the pane, so that the last
// row can be scrolled fully into view); the retry button sits in the middle of the content
// size: ((w - 100) / 2, (h - 30) / 2 - 50).
const ui::Layout kOrderListLayout{
    {"orderTable", {0, 2, 742, 881}, {0, 2, 742, 628}},
    {"reload", {321, 386.5, 100, 40}, {321, 260, 100, 40}},
};

const ui::Color kDarkGrey = ui::Color::rgb255(51, 51, 51);
const ui::Color kBand = ui::Color::rgb255(238, 238, 238);

// The common base of the row labels. cellForRow keeps the result const and derives each label's
// text, tag or alignment from it, so one label's settings do not reach the next.
ui::Look rowText(const ui::Color& colour) {
    return ui::Look()
        .font(ui::Font::systemFont(16))
        .textColor(colour)
        .backgroundColor(ui::Color::clear());
}

}  // namespace

ROZavuHDOrderListVC::ROZavuHDOrderListVC() {
    addLayout(kOrderListLayout);
}

ROZavuHDOrderListVC::~ROZavuHDOrderListVC() {
    // Only viewDidLoad creates userAuthentication_, so a screen destroyed before it was loaded has
    // nothing to detach.
    if (userAuthentication_) userAuthentication_->setRequestDelegatNil();
}

void ROZavuHDOrderListVC::setCardSendState(
    const std::shared_ptr<frame::MallCardSendState>& state) {
    // The object is shared, not copied. viewDidLoad keeps a state set earlier and makes an empty
    // one otherwise; after that it must not be null, because didSelectRow reads through it.
    state_ = state;
}

// Gives "" rather than null for an unknown tab, since reload() reads the first character and
// getGiftListByParam builds a std::string from the result.
const char* ROZavuHDOrderListVC::timePrior(int param) {
    switch (param) {
        case 2:
            return "90";
        case 3:
            return "180";
        case 4:
            return "360";
        default:
            return "";
    }
}

// Built anew for each use from fixed settings, so the handler that judges a click on an alert is
// set up exactly like the one that produced the alert.
MallAnswerHandler ROZavuHDOrderListVC::handler() const {
    frame::MallAnswerHandling h;
    h.loginBound = true;
    h.failureTag = frame::mallFailureTag(className());
    return MallAnswerHandler(h);
}

// ---- Lifecycle ----

void ROZavuHDOrderListVC::viewDidLoad() {
    setIfNeedBar(true);
    ROZavuHDOrderListViewController::viewDidLoad();
    setROZavuTitle("我的订单");
    setTitle("我的订单");
    // didSelectRow dereferences state_ without a check, so there has to be one even when nobody
    // handed it in.
    if (!state_) state_ = std::make_shared<frame::MallCardSendState>();
    userAuthentication_ = std::make_shared<frame::ROZavuHDUserAuthentication>();
    // A weak reference, because this screen owns userAuthentication_ and a strong one back would
    // keep both alive.
    userAuthentication_->setDelegate(weakSelf<frame::ROZavuHDUserAuthenticationDelegate>());
    paramId_ = 3;
    orderListArray_.clear();
    json_ = nlohmann::json::object();

    // The base's table is taken over with this screen's frames.
    if (auto table = tableView()) part("orderTable", std::shared_ptr<ui::View>(table));
    layoutByOrientation();
    if (auto table = tableView()) {
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        table->setBackgroundView(nullptr);
    }
    auto footerView = frame::ROZavuHDGiftListTableFooterView::init();
    // Both parts of the footer start hidden; the label appears with the first accepted payload.
    footerView->activityIndicator()->setHidden(true);
    footerView->infoLabel()->setHidden(true);
    setFooterView(footerView);
    moYunLoadingshow();

    reload_ = part("reload", ui::makeButton(ui::Look().title(kRetryTitle).background(
                                 ui::Picture::plain("button-blue-320.png"))));
    // Bound weakly, so that the button, which the screen owns, does not hold the screen in turn.
    reload_->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDOrderListVC::reload));
    view()->addSubview(reload_);
    reload_->setHidden(true);

    // Started last, when the footer, the table and the retry button that the answer touches are in
    // place.
    grabURLInBackground();
}

void ROZavuHDOrderListVC::setLandScapeView() {
    ROZavuHDOrderListViewController::setLandScapeView();
    size_ = ui::Size(742, 650);
}

void ROZavuHDOrderListVC::setPortraitView() {
    ROZavuHDOrderListViewController::setPortraitView();
    size_ = ui::Size(742, 903);
}

void ROZavuHDOrderListVC::viewWillAppear(bool animated) {
    ROZavuHDOrderListViewController::viewWillAppear(animated);
    if (headerView()) headerView()->setHidden(false);
    // The device may have been turned while another screen was in front, so the frames are set
    // again on each return.
    layoutByOrientation();
}

void ROZavuHDOrderListVC::viewWillDisappear(bool animated) {
    ROZavuHDOrderListViewController::viewWillDisappear(animated);
    // viewWillAppear shows the header again; it is hidden here so that it does not stay visible
    // once this screen is left.
    if (headerView()) headerView()->setHidden(true);
}

// ---- Requests ----

void ROZavuHDOrderListVC::send() {
    moYunLoadingshow();
    // The id before the call tells whether getRequest started a new request. With id 7 before and
    // 8 after, latest_ becomes 8 and a late answer to 7 is dropped; if it is still 7, nothing new
    // was sent and latest_ becomes 0.
    const auto before = userAuthentication_->request() ? userAuthentication_->request()->id : 0;
    userAuthentication_->getRequest("ddcx", mall::frame::mallBeanText(json_),
                                    weakSelf<frame::MallRequestReceiver>().lock());
    const auto& sent = userAuthentication_->request();
    latest_ = sent && sent->id != before ? sent->id : 0;
}

void ROZavuHDOrderListVC::grabURLInBackground() {
    json_ = userAuthentication_->getHttpPostParamData("ddcx");
    // Must agree with the paramId_ of 3 set in viewDidLoad, for which timePrior() also gives
    // "180"; otherwise a retry would ask for another range than the first load.
    json_["timePrior"] = "180";
    send();
}

void ROZavuHDOrderListVC::getGiftListByParam(int param) {
    // Stored even when the tab has no range, in which case the rows and the request under way stay
    // as they are.
    paramId_ = param;
    const std::string prior = timePrior(param);
    if (prior.empty()) return;
    // The table is not reloaded here, so rows of the former range can still be on display until
    // the answer comes; the index checks in cellForRow and didSelectRow cover that time.
    orderListArray_.clear();
    json_ = userAuthentication_->getHttpPostParamData("ddcx");
    json_["timePrior"] = prior;
    reloadOrderlistOnChoose();
}

void ROZavuHDOrderListVC::reloadOrderlistOnChoose() {
    send();
}

void ROZavuHDOrderListVC::reload() {
    if (reload_) reload_->setHidden(true);
    layoutByOrientation();
    // The current tab again, with empty rows, so that a retry never mixes two ranges.
    orderListArray_.clear();
    if (tableView()) tableView()->reloadData();
    // A tab without a range falls back to 3: for paramId_ 9 the text is "" and its first character
    // is 0, while paramId_ 2 gives "90" and stays 2.
    getGiftListByParam(timePrior(paramId_)[0] ? paramId_ : 3);
}

// ---- Answers ----

void ROZavuHDOrderListVC::showAlert(const MallAlert& alert) {
    std::vector<std::string> others;
    // The first button is passed separately and the rest as a list: {"A", "B"} gives "A" and
    // {"B"}. An alert without buttons still gets "确认", so it can be closed.
    if (alert.buttons.size() > 1) others.assign(alert.buttons.begin() + 1, alert.buttons.end());
    lastAlert_ = ui::AlertView::create("", alert.text, weakSelf<ui::AlertViewDelegate>(),
                                       alert.buttons.empty() ? "确认" : alert.buttons.front(),
                                       others);
    // The tag is all that links a later click to the reason for this alert.
    lastAlert_->setTag(alert.tag);
    lastAlert_->show();
}

void ROZavuHDOrderListVC::requestFinished(const frame::MallFinishedRequest& request) {
    // Done ahead of the id check, so even an answer that is dropped clears the flag.
    userAuthentication_->setIsLoginOK(false);
    // An answer to a range the user has since left is dropped.
    if (request.request.id != latest_) return;
    // Nothing is awaited any more, so a second delivery with the same id would be dropped.
    latest_ = 0;
    const auto outcome = handler().finished(*userAuthentication_, request);
    switch (outcome.action) {
        case MallAnswerAction::Payload: {
            // A payload that is not an array counts as an empty list. Elements that are not
            // objects are skipped, as the cells look fields up by key. Each row is copied into its
            // own shared object, which outlives the request.
            if (outcome.retInfo.is_array()) {
                for (const auto& row : outcome.retInfo)
                    if (row.is_object()) orderListArray_.push_back(std::make_shared<nlohmann::json>(row));
            }
            if (auto f = footer()) {
                auto info = f->infoLabel();
                info->setTextAlignment(ui::TextAlignment::Center);
                info->setHidden(false);
                // The label is shown in both cases, but holds text only when the range has no
                // orders.
                info->setText(orderListArray_.empty() ? kEmptyText : "");
            }
            if (reload_) reload_->setHidden(true);
            moYunLoadingdismiss();
            if (tableView()) tableView()->reloadData();
            return;
        }
        // No retry button here: the way on is the login, after which enterCertain repeats the
        // request.
        case MallAnswerAction::LoginPrompt:
            moYunLoadingdismiss();
            showAlert(outcome.alert);
            return;
        case MallAnswerAction::TimeOut:
        case MallAnswerAction::Error:
            showAlert(outcome.alert);
            if (reload_) reload_->setHidden(false);
            moYunLoadingdismiss();
            return;
    }
}

// The counterpart of requestFinished for a request that brought no usable answer, with the same id
// check, so a failure in a range already left raises no alert.
void ROZavuHDOrderListVC::requestFailed(const frame::MallFinishedRequest& request) {
    userAuthentication_->setIsLoginOK(false);
    if (request.request.id != latest_) return;
    latest_ = 0;
    moYunLoadingdismiss();
    showAlert(handler().failed(*userAuthentication_).alert);
    if (reload_) reload_->setHidden(false);
}

void ROZavuHDOrderListVC::toLoginViewController() {
    moYunLoadingdismiss();
    showAlert(handler().loginRequired(*userAuthentication_).alert);
}

// The login's data is stored first, before the request parameters are built anew, and the range
// chosen before the login is kept.
void ROZavuHDOrderListVC::enterCertain(const core::Value& handover) {
    userAuthentication_->rozavuSetUserPhoneNumberByLogin(handover);
    orderListArray_.clear();
    if (tableView()) tableView()->reloadData();
    getGiftListByParam(paramId_);
}

void ROZavuHDOrderListVC::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    // The handler works out the follow-up from tag and index; only the login needs something done
    // by this screen.
    switch (handler().alertClicked(*userAuthentication_, alert.tag(), index)) {
        case frame::MallAlertFollowUp::Login:
            moYunLogin(shared_from_this());
            break;
        case frame::MallAlertFollowUp::TimeOutLogout:
        case frame::MallAlertFollowUp::Nothing:
            break;
    }
}

// ---- Table ----

std::shared_ptr<ui::TableViewCell> ROZavuHDOrderListVC::cellForRow(ui::TableView&,
                                                                   const ui::IndexPath& ip) {
    // A new cell for each call, not a reused one, so no text or picture of another order has to be
    // cleared.
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell");
    cell->setFrame(ui::Rect(0, 0, 742, kRowHeight));
    auto content = cell->contentView();
    auto label = [&](const ui::Look& look, const ui::Rect& frame) {
        auto l = ui::makeLabel(look, frame);
        content->addSubview(l);
        return l;
    };
    const ui::Look dark = rowText(kDarkGrey), red = rowText(ui::Color::red());
    label(dark.text("订单编号:"), {30, 15, 80, 21});
    auto seq = label(dark.tag(kSeqTag), {110, 15, 200, 21});
    label(dark.text("下单时间:"), {30, 40, 80, 21});
    auto time = label(dark.tag(kTimeTag), {110, 40, 200, 21});
    label(dark.text("积分:"), {30, 65, 80, 21});
    auto points = label(red.tag(kPointsTag), {110, 65, 200, 21});
    // The frames of the bracket, the fee and the closing bracket hold only until the order's texts
    // are measured below.
    auto open = label(dark.text("(含运费积分:").tag(kFeeOpenTag), {155, 65, 90, 21});
    auto fee = label(red.alignment(ui::TextAlignment::Center).tag(kFeeTag), {245, 65, 40, 21});
    auto close = label(dark.text(")").tag(kFeeCloseTag), {275, 65, 10, 21});
    label(dark.text("数量:"), {30, 90, 80, 21});
    auto quantity = label(dark.tag(kQuantityTag), {110, 90, 200, 21});

    // A row beyond the list keeps its captions with empty values.
    if (ip.row >= 0 && ip.row < int(orderListArray_.size())) {
        const nlohmann::json& r = *orderListArray_[size_t(ip.row)];
        seq->setText(orderText(r, "ordSeq"));
        time->setText(orderText(r, "ordOprTime"));
        points->setText(orderText(r, "orderSumPoint"));
        fee->setText(orderText(r, "orderDeliverSumFee"));
        quantity->setText(orderText(r, "packageNum"));
        // The points and the fee are set as one running line from x 110, with 90 for the opening
        // text. With w1 40 and w2 20, the opening text starts at 150, the fee at 240 and the
        // closing bracket at 260.
        const double w1 = orderLineWidth(points->text()), w2 = orderLineWidth(fee->text());
        points->setFrame(ui::Rect(110, 65, w1, 21));
        open->setFrame(ui::Rect(110 + w1, 65, 90, 21));
        fee->setFrame(ui::Rect(200 + w1, 65, w2, 21));
        close->setFrame(ui::Rect(200 + w1 + w2, 65, 10, 21));
        // Up to three pictures from the right; always from the network.
        if (auto list = r.find("pictureList"); list != r.end() && list->is_array()) {
            // The pictures stand at x 590, 480 and 370; further entries are ignored.
            for (size_t i = 0; i < list->size() && i < 3; ++i) {
                const auto& path = (*list)[i];
                auto picture = std::make_shared<ui::ImageView>(
                    ui::Rect(590 - 110 * double(i), 15, 100, 100));
                content->addSubview(picture);
                const std::string url =
                    path.is_string() ? orderPictureURL(path.get<std::string>()) : std::string();
                // An entry that is not a string, or gives no address, shows the placeholder at
                // once without a network request.
                if (url.empty())
                    picture->setImage(ui::Image::named("rozavuHD_no_image.png"));
                else
                    ui::RemoteImage::setImage(picture, url,
                                              ui::Image::named("rozavuHD_no_image.png"));
            }
        }
    }
    // Fills the lowest 20 points of the 150-point row and parts it from the next, as the table's
    // own separators are switched off.
    content->addSubview(ui::makeView(ui::Look().backgroundColor(kBand), {0, 130, 742, 20}));
    content->addSubview(ui::makeImageView(
        ui::Look().image(ui::Picture::plain("rozavu_tableViewCell_Arrow.png")), {710, 55, 15, 20}));
    return cell;
}

void ROZavuHDOrderListVC::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    // One answer holds the whole range: reaching the end only marks the loading, as the base
    // does, and asks for nothing.
    ROZavuHDOrderListViewController::scrollViewDidEndDecelerating(scrollView);
}

void ROZavuHDOrderListVC::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    if (ip.row < 0 || ip.row >= int(orderListArray_.size())) return;
    // Checked at each tap, since the login may have lapsed after the list was loaded; without it
    // only the login alert appears and no detail opens.
    if (!userAuthentication_->getIsAuthenticate()) {
        userAuthentication_->rozavuSetNoAuthentication();
        showAlert(MallAnswerHandler::loginAlert());
        return;
    }
    auto nav = navigationController();
    if (!nav) return;
    auto detail = std::make_shared<ROZavuHDOrderInfoVC>();
    // The detail shares ownership of the row, so it keeps its order even when this list is emptied
    // or reloaded behind it.
    detail->setOrderInfo(orderListArray_[size_t(ip.row)]);
    detail->setCount(state_->tempCount);
    detail->setTextLabel(state_->textLabel);
    detail->setDingshiText(state_->dingshiText);
    detail->setButtonArray(state_->buttonArray);
    nav->pushViewController(detail, true);
    table.deselectRow(ip, true);
}

}  // namespace mall::orders
