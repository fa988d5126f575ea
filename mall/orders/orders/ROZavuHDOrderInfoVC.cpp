/*
 * Builds the order detail page: it requests the order's details, turns the answer into table
 * sections, and handles card secret resends and taps on gifts. The page load sends "ddxq"; its
 * answer goes through requestFinished to receiveDetail, which fills the consignee and package list
 * and reloads the table. A resend runs from a row's button through a confirmation alert to
 * "fskmjk", and an accepted answer ends in tosendCode, which starts a repeating timer. Row
 * buttons, labels, counts and seconds sit in shared maps under keyFor's key, so cells and timers
 * meet there without holding each other. The inputs must be set before the view loads.
 */
#include "mall/orders/orders/ROZavuHDOrderInfoVC.h"

#include "mall/frame/base/MallGiftDetailInput.h"
#include "mall/frame/lists/MallGiftRow.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Look.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMetrics.h"
#include "shell/FeatureScreens.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace mall::orders {

using frame::MallAlert;
using frame::MallAnswerAction;
using frame::MallAnswerHandler;

namespace {

// The grouped table fills the (clipping) content pane. Its sections start at its top edge, so
// it is not raised above the pane: the order number would be hidden.
const ui::Layout kOrderInfoLayout{{"orderTable", {0, 0, 742, 883}, {0, 0, 742, 630}}};

// Cells and heightForRow share these heights, so changing one here keeps a row and its cell in
// step.
constexpr double kSummaryHeight = 90, kConsigneeHeight = 60, kTotalsHeight = 31,
                 kSubOrderHeight = 120;

const ui::Color kGrey(0.6, 0.6, 0.6, 1);
const ui::Color kBlack(0, 0, 0, 1);
const ui::Color kHeaderBackground(238 / 255.0, 237 / 255.0, 237 / 255.0, 1);

// Base look for the cells' text: a clear background lets the pane show through, and callers chain
// text, tag or alignment onto the result.
ui::Look text(double size, const ui::Color& colour) {
    return ui::Look().font(ui::Font::systemFont(size)).textColor(colour).backgroundColor(
        ui::Color::clear());
}

// Makes a new cell on every call; nothing is taken from a reuse queue, so no content of an earlier
// row can linger.
std::shared_ptr<ui::TableViewCell> newCell(double height) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "Cell");
    cell->setFrame(ui::Rect(0, 0, 742, height));
    return cell;
}

// cellForRow runs this last on every kind of cell. The background view takes its size from the
// cell's frame, so newCell must have set the frame before.
void finishCell(ui::TableViewCell& cell) {
    cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell.setBackgroundView(ui::makeView(ui::Look().backgroundColor(ui::Color::clear()),
                                        ui::Rect(ui::Point(0, 0), cell.frame().size)));
    cell.setBackgroundColor(ui::Color::clear());
}

// A one-point-high label whose background is a tiled line image, used as the rule in section
// headers and footers.
ui::ViewPtr lineLabel(double width) {
    return ui::makeLabel(ui::Look().backgroundColor(
                             ui::Color::pattern(ui::Image::named("rozavuHD_zhixian.png"))),
                         ui::Rect(0, 0, width, 1));
}

}  // namespace

ROZavuHDOrderInfoVC::ROZavuHDOrderInfoVC() : ROZavuHDBaseViewController("ROZavuHDOrderInfoVC") {
    addLayout(kOrderInfoLayout);
}

// The authentication object is created in viewDidLoad, so it is null when the view never loaded.
// The loading indicator is dismissed here only if the page goes while it is still marked busy.
ROZavuHDOrderInfoVC::~ROZavuHDOrderInfoVC() {
    if (userAuthentication_) userAuthentication_->setRequestDelegatNil();
    if (busy_) moYunLoadingdismiss();
}

// The order number is part of the key because the maps are shared between orders: without it,
// section 2, row 1 of two orders would share one counter and countdown.
std::string ROZavuHDOrderInfoVC::keyFor(int section, int row) const {
    return MallCardSendKey(orderText(*orderInfo_, "ordSeq"), section, row);
}

// "YES" means that the consignee section is left out. receiveDetail writes the flag into the order
// record, and the section arithmetic reads it from there each time.
bool ROZavuHDOrderInfoVC::isXianShi() const {
    return orderText(*orderInfo_, "isXianShi") == "YES";
}

// Both conditions must hold, and the status is matched against the server's exact display text, so
// a change of wording there would hide the button.
bool ROZavuHDOrderInfoVC::canResend(const nlohmann::json& subOrder) {
    const std::string status = orderText(subOrder, "SuborderStatus");
    const std::string type = orderText(subOrder, "ItemType");
    return (status == "分拣、包装" || status == "已发货" || status == "已完结") &&
           (type == "12" || type == "15");
}

// Builds a fresh handler per use, so no state passes between answers. Only the login binding
// differs: it is on for the details request and off for a resend.
frame::MallAnswerHandler ROZavuHDOrderInfoVC::handler(bool details) const {
    frame::MallAnswerHandling h;
    h.loginBound = details;
    h.failureTag = frame::mallFailureTag("ROZavuHDOrderInfoVC");
    return MallAnswerHandler(h);
}

// ---- Lifecycle ----

void ROZavuHDOrderInfoVC::viewDidLoad() {
    setIfNeedBar(true);
    ROZavuHDBaseViewController::viewDidLoad();
    setROZavuTitle("订单详情");
    setTitle("订单详情");
    // Must come before the table is made, because the orientation hooks set size_ and the table's
    // frame is computed from it.
    layoutByOrientation();
    userAuthentication_ = std::make_shared<frame::ROZavuHDUserAuthentication>();
    userAuthentication_->setDelegate(weakSelf<frame::ROZavuHDUserAuthenticationDelegate>());
    delivInfo_ = nlohmann::json::object();
    packageList_.clear();
    isSend_ = true;
    dingshi_ = 60;
    // The fields above and this one are reset before the table gets its data source, so the first
    // layout finds an empty package list.
    subOrderIndex_ = 0;
    detailView()->setClipsToBounds(true);
    // The 20 points taken off give 650 - 20 = 630 or 903 - 20 = 883, the same heights as in
    // kOrderInfoLayout; change both together. The part name must also match the key there.
    table_ = part("orderTable", std::make_shared<ui::TableView>(
                                    ui::Rect(0, 0, size_.width, size_.height - 20),
                                    ui::TableViewStyle::Grouped));
    // The table gets weak references, so it does not keep the page that owns it alive.
    auto self = std::dynamic_pointer_cast<ROZavuHDOrderInfoVC>(shared_from_this());
    table_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    table_->setTableDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table_->setBackgroundColor(ui::Color::clear());
    table_->setBackgroundView(nullptr);
    detailView()->addSubview(table_);
    // busy_ pairs with the indicator: each path that dismisses it tests the flag first and then
    // clears it, so one show gets one dismissal.
    busy_ = true;
    moYunLoadingshow();
    grabURLInBackground();
}

void ROZavuHDOrderInfoVC::viewWillAppear(bool animated) {
    ROZavuHDBaseViewController::viewWillAppear(animated);
    layoutByOrientation();
}

// Sets size_ for landscape; the table's initial frame and the widths of headers and footers are
// read from it.
void ROZavuHDOrderInfoVC::setLandScapeView() {
    ROZavuHDBaseViewController::setLandScapeView();
    size_ = ui::Size(742, 650);
}

void ROZavuHDOrderInfoVC::setPortraitView() {
    ROZavuHDBaseViewController::setPortraitView();
    size_ = ui::Size(742, 903);
}

// ---- Requests ----

void ROZavuHDOrderInfoVC::send(const std::string& name) {
    isSend_ = name == "ddxq";
    auto bean = userAuthentication_->getHttpPostParamData(name);
    bean["ordSeq"] = orderText(*orderInfo_, "ordSeq");
    // The id before the call is kept because getRequest may leave the old request in place. Only a
    // new id with the expected code is recorded, so an older request is never mistaken for this
    // one.
    const auto before = userAuthentication_->request() ? userAuthentication_->request()->id : 0;
    userAuthentication_->getRequest(name, mall::frame::mallBeanText(bean),
                                    weakSelf<frame::MallRequestReceiver>().lock());
    const auto& sent = userAuthentication_->request();
    if (sent && sent->id != before && sent->busicode == name) latest_[name] = sent->id;
}

void ROZavuHDOrderInfoVC::grabURLInBackground() {
    send("ddxq");
}

void ROZavuHDOrderInfoVC::SendURLInBackground() {
    send("fskmjk");
}

// Shows an alert and keeps it in lastAlert_. The tag is what alertViewClickedButtonAtIndex uses to
// tell the alerts apart.
void ROZavuHDOrderInfoVC::showAlert(int tag, const std::string& message,
                                    const std::string& cancel,
                                    const std::vector<std::string>& others) {
    lastAlert_ =
        ui::AlertView::create("", message, weakSelf<ui::AlertViewDelegate>(), cancel, others);
    lastAlert_->setTag(tag);
    lastAlert_->show();
}

// The first button text becomes the cancel button and the rest follow in order; with no texts at
// all, a single "确认" is shown.
void ROZavuHDOrderInfoVC::showAlert(const MallAlert& a) {
    std::vector<std::string> others;
    if (a.buttons.size() > 1) others.assign(a.buttons.begin() + 1, a.buttons.end());
    showAlert(a.tag, a.text, a.buttons.empty() ? "确认" : a.buttons.front(), others);
}

// Takes an answer only if its id is the newest recorded for its interface. The entry is erased
// before handling, so the same answer arriving twice is ignored the second time.
void ROZavuHDOrderInfoVC::requestFinished(const frame::MallFinishedRequest& request) {
    userAuthentication_->setIsLoginOK(false);
    const std::string& name = request.request.busicode;
    auto latest = latest_.find(name);
    if (latest == latest_.end() || latest->second != request.request.id) return;
    latest_.erase(latest);
    // The interface code decides the path: "ddxq" carries the details, and any other accepted
    // payload counts as a resend.
    const bool details = name == "ddxq";
    const auto outcome = handler(details).finished(*userAuthentication_, request);
    switch (outcome.action) {
        case MallAnswerAction::Payload:
            if (details)
                receiveDetail(outcome.retInfo);
            else
                tosendCode();
            break;
        case MallAnswerAction::LoginPrompt:
        case MallAnswerAction::TimeOut:
        case MallAnswerAction::Error:
            showAlert(outcome.alert);
            break;
    }
    // A resend does not set busy_, so its answer normally finds the flag false and leaves the
    // indicator alone.
    if (busy_) moYunLoadingdismiss();
    busy_ = false;
}

// Applies the same newest-id test as requestFinished, so the failure of a superseded request shows
// no alert. A failed resend never reaches tosendCode and therefore is not counted.
void ROZavuHDOrderInfoVC::requestFailed(const frame::MallFinishedRequest& request) {
    userAuthentication_->setIsLoginOK(false);
    const std::string& name = request.request.busicode;
    auto latest = latest_.find(name);
    if (latest == latest_.end() || latest->second != request.request.id) return;
    latest_.erase(latest);
    if (busy_) moYunLoadingdismiss();
    busy_ = false;
    showAlert(handler(name == "ddxq").failed(*userAuthentication_).alert);
}

// Ends the busy state before the login alert appears, so the page is not left under the loading
// indicator while it waits for the user.
void ROZavuHDOrderInfoVC::toLoginViewController() {
    if (busy_) moYunLoadingdismiss();
    busy_ = false;
    showAlert(handler(true).loginRequired(*userAuthentication_).alert);
}

void ROZavuHDOrderInfoVC::enterCertain(const core::Value& handover) {
    userAuthentication_->rozavuSetUserPhoneNumberByLogin(handover);
}

void ROZavuHDOrderInfoVC::alertViewClickedButtonAtIndex(ui::AlertView& a, int index) {
    // Index 0 is "取消" and index 1 is "确认", following the order in which alert() passes them; any
    // other index sends nothing.
    if (a.tag() == kConfirmSendTag) {
        if (index != 1) return;
        // The limit is tested before anything is sent.
        const auto* n = count_->find(keyFor(cardSendSection(subOrderIndex_),
                                            cardSendRow(subOrderIndex_)));
        if (n && n->asInteger() >= kMaxResends) {
            showAlert(kNoticeTag, kThreeTimesText, "确认");
            return;
        }
        SendURLInBackground();
        return;
    }
    if (a.tag() == kNoticeTag) return;
    // Tags that are not the page's own belong to alerts made by the answer handler, which decides
    // the follow-up. Only Login leads to an action here.
    switch (handler(true).alertClicked(*userAuthentication_, a.tag(), index)) {
        case frame::MallAlertFollowUp::Login:
            moYunLogin(shared_from_this());
            break;
        case frame::MallAlertFollowUp::TimeOutLogout:
        case frame::MallAlertFollowUp::Nothing:
            break;
    }
}

// Reads the answer in two passes: the first looks for a consignee, the second collects packages
// from all groups. Entries of an unexpected JSON type are skipped, and an answer without groups
// still ends in a reload that shows the summary.
void ROZavuHDOrderInfoVC::receiveDetail(const nlohmann::json& retInfo) {
    // A static empty array lets both loops run without a null test when "subOrdInfoBeans" is
    // missing or is not an array.
    static const nlohmann::json kNoGroups = nlohmann::json::array();
    const nlohmann::json* groups = &kNoGroups;
    if (retInfo.is_object()) {
        auto it = retInfo.find("subOrdInfoBeans");
        if (it != retInfo.end() && it->is_array()) groups = &*it;
    }
    bool found = false;
    for (const auto& group : *groups) {
        if (!group.is_object()) continue;
        auto deliv = group.find("delivInfo");
        // Overwritten for each group until one has a "CusName". If none has, the last group's data
        // stays here, but the flag set below keeps the consignee section from showing it.
        delivInfo_ = deliv != group.end() && deliv->is_object() ? *deliv : nlohmann::json::object();
        if (!orderText(delivInfo_, "CusName").empty()) {
            found = true;
            break;
        }
    }
    (*orderInfo_)["isXianShi"] = found ? "NO" : "YES";
    // Starts again from the first group, since the search above stops at the first consignee and
    // later groups may still hold packages. Packages are appended in answer order, which fixes
    // their section numbers.
    for (const auto& group : *groups) {
        if (!group.is_object()) continue;
        auto stack = group.find("stackPackage");
        if (stack == group.end() || !stack->is_object()) continue;
        auto list = stack->find("packageList");
        if (list == stack->end() || !list->is_array()) continue;
        for (const auto& package : *list)
            if (package.is_object()) packageList_.push_back(package);
    }
    // Reloads only after both the flag and the list are final, because the section count depends
    // on the two together.
    if (table_) table_->reloadData();
}

// ---- Card secret ----

void ROZavuHDOrderInfoVC::alert(int tag) {
    subOrderIndex_ = tag;
    showAlert(kConfirmSendTag, kConfirmSendText, "取消", {"确认"});
}

// The count is read before it is raised: with 2 stored, this resend passes, starts a countdown and
// stores 3; with 3 stored, only the notice appears.
void ROZavuHDOrderInfoVC::tosendCode() {
    const std::string key = keyFor(cardSendSection(subOrderIndex_), cardSendRow(subOrderIndex_));
    const core::Value* counted = count_->find(key);
    const long long n = counted ? counted->asInteger() : 0;
    if (n >= kMaxResends) {
        showAlert(kNoticeTag, kThreeTimesText, "确认");
        return;
    }
    // The timer holds the home's state, not the page: it runs on after the page has gone.
    auto buttons = buttonArray_;
    auto labels = textLabel_;
    auto seconds = dingshiText_;
    // Copied into a local so that the timer's lambda needs no access to the page's fields.
    const int length = dingshi_;
    timers_.push_back(core::RunLoop::main().scheduleTimer(
        std::chrono::seconds(1), true, [key, buttons, labels, seconds, length](core::Timer& t) {
            // The tick that returns false has already put the button and the seconds back, so
            // stopping the timer is all that is left to do.
            if (!resultaction(key, *buttons, *labels, *seconds, length)) t.invalidate();
        }));
    // Counts are stored as text and read back with asInteger, like the seconds. Only an accepted
    // answer gets this far.
    count_->set(key, std::to_string(n + 1));
}

// Static, so it can run without a page. With 60 stored, the first tick shows 59, the 59th shows 1,
// and the 60th finds 1, restores 60 and returns false. A missing entry counts as 0 and ends the
// countdown at once.
bool ROZavuHDOrderInfoVC::resultaction(const std::string& key, Buttons& buttons, Labels& labels,
                                       core::Dictionary& seconds, int dingshi) {
    auto b = buttons.find(key);
    auto l = labels.find(key);
    const core::Value* left = seconds.find(key);
    const long long n = left ? left->asInteger() : 0;
    // Looked up on each tick, because a rebuilt cell replaces the button under the same key.
    // Either may be missing; the seconds still run down.
    ui::Button* button = b == buttons.end() ? nullptr : b->second.get();
    ui::Label* label = l == labels.end() ? nullptr : l->second.get();
    if (n > 1) {
        if (label) {
            label->setHidden(false);
            label->setText(std::to_string(n - 1));
        }
        if (button) button->setHidden(true);
        seconds.set(key, std::to_string(n - 1));
        return true;
    }
    if (button) button->setHidden(false);
    // Puts the full length back for the row's next resend.
    seconds.set(key, std::to_string(dingshi));
    if (label) {
        // The text must be emptied, not just hidden: subOrderCell takes a non-empty label as the
        // sign of a running countdown.
        label->setText("");
        label->setHidden(true);
    }
    return false;
}

// ---- Table ----

int ROZavuHDOrderInfoVC::numberOfSections(ui::TableView&) {
    return int(packageList_.size()) + (isXianShi() ? 1 : 2);
}

// Summary and consignee have one row each. A package has its totals row plus its sub-orders, so
// three sub-orders give 4 rows, and a missing or malformed list gives 1.
int ROZavuHDOrderInfoVC::numberOfRows(ui::TableView&, int section) {
    const int i = section - firstPackageSection();
    if (i < 0) return 1;
    if (i >= int(packageList_.size())) return 0;
    auto list = packageList_[size_t(i)].find("suborderList");
    return 1 + (list != packageList_[size_t(i)].end() && list->is_array() ? int(list->size()) : 0);
}

// Maps a table position to its data. With the consignee shown, section 3, row 2 is the package at
// index 1 and its sub-order at index 1. Positions out of range give two null pointers. The
// pointers lead into packageList_ and must not be kept across a change to it.
ROZavuHDOrderInfoVC::PackageRow ROZavuHDOrderInfoVC::packageRow(const ui::IndexPath& ip) const {
    PackageRow out;
    const int i = ip.section - firstPackageSection();
    if (i < 0 || i >= int(packageList_.size())) return out;
    out.package = &packageList_[size_t(i)];
    if (ip.row <= 0) return out;
    auto list = out.package->find("suborderList");
    if (list == out.package->end() || !list->is_array() || ip.row > int(list->size())) {
        out.package = nullptr;
        return out;
    }
    out.subOrder = &(*list)[size_t(ip.row - 1)];
    return out;
}

double ROZavuHDOrderInfoVC::heightForRow(ui::TableView&, const ui::IndexPath& ip) {
    // The heights the cells give themselves; a row's cell is built only to be shown, so the
    // row's countdown label stays in the cell on screen.
    if (ip.section == 0) return kSummaryHeight;
    // Sections before the first package are the summary, handled above, and the consignee if
    // shown, so this branch is never taken when the consignee is hidden.
    if (ip.section < firstPackageSection()) return kConsigneeHeight;
    return ip.row == 0 ? kTotalsHeight : kSubOrderHeight;
}

// The branches must match heightForRow. A position without data still gets an empty cell, so the
// table never receives null.
std::shared_ptr<ui::TableViewCell> ROZavuHDOrderInfoVC::cellForRow(ui::TableView&,
                                                                   const ui::IndexPath& ip) {
    std::shared_ptr<ui::TableViewCell> cell;
    if (ip.section == 0) {
        cell = summaryCell();
    } else if (ip.section < firstPackageSection()) {
        cell = consigneeCell();
    } else {
        const PackageRow r = packageRow(ip);
        if (r.subOrder)
            cell = subOrderCell(*r.subOrder, ip.section, ip.row);
        else if (r.package)
            cell = packageCell(*r.package);
        else
            cell = newCell(kTotalsHeight);
    }
    finishCell(*cell);
    return cell;
}

std::shared_ptr<ui::TableViewCell> ROZavuHDOrderInfoVC::summaryCell() {
    auto cell = newCell(kSummaryHeight);
    auto content = cell->contentView();
    auto add = [&](const ui::Look& look, const ui::Rect& frame) {
        auto l = ui::makeLabel(look, frame);
        content->addSubview(l);
        return l;
    };
    const nlohmann::json& r = *orderInfo_;
    add(text(16, kGrey).text("订单编号:"), {30, 5, 80, 21});
    add(text(16, kBlack).tag(kSeqTag).text(orderText(r, "ordSeq")), {110, 5, 400, 21});
    add(text(16, kGrey).text("下单时间:"), {30, 25, 80, 21});
    add(text(16, kBlack).tag(kTimeTag).text(orderText(r, "ordOprTime")), {110, 25, 400, 21});
    add(text(16, kGrey).text("积分总计:"), {30, 45, 80, 21});
    const std::string points = orderText(r, "orderSumPoint"), fee = orderText(r, "orderDeliverSumFee");
    // The points line is laid out from measured widths, since each label starts where the previous
    // one ends. With w1 = 40 and w2 = 20, the opening text stands at 150, the fee at 240 and the
    // closing bracket at 260.
    const double w1 = orderLineWidth(points), w2 = orderLineWidth(fee);
    add(text(16, ui::Color::red()).alignment(ui::TextAlignment::Center).tag(kPointsTag).text(points),
        {110, 45, w1, 21});
    add(text(16, kGrey).tag(kFeeOpenTag).text("(含运费积分:"), {110 + w1, 45, 90, 21});
    add(text(16, ui::Color::red()).alignment(ui::TextAlignment::Center).tag(kFeeTag).text(fee),
        {200 + w1, 45, w2, 21});
    add(text(16, kGrey).tag(kFeeCloseTag).text(")"), {200 + w1 + w2, 45, 10, 21});
    add(text(16, kGrey).text("共计:"), {30, 65, 80, 21});
    add(text(16, kBlack).tag(kQuantityTag).text("共" + std::to_string(orderInteger(r, "packageNum")) + "件"),
        {110, 65, 200, 21});
    return cell;
}

std::shared_ptr<ui::TableViewCell> ROZavuHDOrderInfoVC::consigneeCell() {
    auto cell = newCell(kConsigneeHeight);
    auto content = cell->contentView();
    content->addSubview(ui::makeLabel(
        text(16, kBlack).tag(kNameTag).text(orderText(delivInfo_, "CusName")), {30, 5, 150, 21}));
    content->addSubview(ui::makeLabel(
        text(16, kBlack).tag(kTelTag).text(orderText(delivInfo_, "CusTel")), {510, 5, 120, 21}));
    content->addSubview(ui::makeLabel(
        text(14, kBlack).tag(kAddressTag).text(orderText(delivInfo_, "CusAdd")), {30, 35, 250, 21}));
    return cell;
}

std::shared_ptr<ui::TableViewCell> ROZavuHDOrderInfoVC::packageCell(const nlohmann::json& p) {
    auto cell = newCell(kTotalsHeight);
    auto content = cell->contentView();
    content->addSubview(ui::makeLabel(text(16, kGrey).text("礼品总积分:"), {30, 5, 90, 21}));
    content->addSubview(ui::makeLabel(
        text(16, ui::Color::red()).tag(kPackagePointsTag).text(orderText(p, "PagProductFee")),
        {120, 5, 60, 21}));
    content->addSubview(ui::makeLabel(text(16, kGrey).text("运费积分:"), {510, 5, 80, 21}));
    content->addSubview(ui::makeLabel(
        text(16, ui::Color::red()).tag(kPackageFeeTag).text(orderText(p, "PagDeliverFee")),
        {590, 5, 60, 21}));
    return cell;
}

// Builds one sub-order row and ties its button and countdown label to the shared maps. Eligibility
// decides only what is visible: button, label and map entries are made for every row.
std::shared_ptr<ui::TableViewCell> ROZavuHDOrderInfoVC::subOrderCell(const nlohmann::json& item,
                                                                     int section, int row) {
    auto cell = newCell(kSubOrderHeight);
    auto content = cell->contentView();
    content->addSubview(ui::makeLabel(
        ui::Look().backgroundColor(ui::Color::pattern(ui::Image::named("rozavuHD_xuxian.png"))),
        {30, 0, 640, 1}));
    auto picture = ui::makeImageView(ui::Look().tag(kPictureTag), {30, 5, 90, 90});
    content->addSubview(picture);
    // Without a picture address the placeholder is set directly; otherwise it is handed to the
    // loader along with the address.
    const std::string url = orderPictureURL(orderText(item, "mainPicFile"));
    if (url.empty())
        picture->setImage(ui::Image::named("rozavuHD_no_image.png"));
    else
        ui::RemoteImage::setImage(picture, url, ui::Image::named("rozavuHD_no_image.png"));
    content->addSubview(ui::makeLabel(
        text(14, kBlack).tag(kItemNameTag).text(orderText(item, "ItemName")), {135, 25, 400, 20}));
    content->addSubview(ui::makeLabel(text(14, kGrey).text("子订单编号:"), {135, 5, 80, 20}));
    content->addSubview(ui::makeLabel(
        text(14, kBlack).tag(kSubSeqTag).text(orderText(item, "SubOrdSeq")), {215, 5, 400, 20}));
    content->addSubview(ui::makeLabel(text(14, kGrey).text("礼品积分:"), {135, 45, 70, 20}));
    content->addSubview(ui::makeLabel(
        text(14, kBlack).tag(kItemPointsTag).text(orderText(item, "ItemPayPoint")),
        {210, 45, 400, 20}));
    content->addSubview(ui::makeLabel(text(14, kGrey).text("订单状态:"), {135, 63, 70, 20}));
    const std::string status = orderText(item, "SuborderStatus");
    content->addSubview(
        ui::makeLabel(text(14, kBlack).tag(kStatusTag).text(status), {210, 63, 400, 20}));
    // The resend envelope stands at x 280, or right of a longer status ("分拣、包装" reaches
    // 280), so that it never covers the status text.
    const double statusEnd =
        210 + ui::TextMetrics::current().measure(status, ui::Font::systemFont(14), 400).width;
    // A status 40 wide ends at 250, and 255 is below the minimum, so x stays 280. One 72.4 wide
    // ends at 282.4, is rounded up to 283 and puts the envelope at 288.
    const ui::Rect envelope(std::max(280.0, std::ceil(statusEnd) + 5), 65, 30, 30);
    auto sent = ui::makeImageView(
        ui::Look().image(ui::Picture::plain("rozavu_sended_cardSecret.png")), envelope);
    content->addSubview(sent);
    // Packs section and row into one integer, which the button passes to alert(); cardSendSection
    // and cardSendRow unpack it.
    const int tag = cardSendTag(section, row);
    auto button = ui::makeButton(
        ui::Look().image(ui::Picture::plain("rozavu_sending_card.png")).tag(tag), envelope);
    // Bound weakly because the shared button map can outlive this page; a strong binding would
    // keep the page alive through it.
    button->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDOrderInfoVC::alert, tag));
    content->addSubview(button);

    // Storing the new button replaces any earlier one under this key, so a running timer shows the
    // button now on screen when it ends.
    const std::string key = keyFor(section, row);
    (*buttonArray_)[key] = button;
    bool counting = false;
    auto label = textLabel_->find(key);
    if (label == textLabel_->end()) {
        auto made = ui::makeLabel(text(14, ui::Color::red()).alignment(ui::TextAlignment::Center),
                                  envelope);
        (*textLabel_)[key] = made;
        content->addSubview(made);
    } else {
        // An existing label may come from an earlier cell or an earlier visit to this order. Its
        // text tells whether a countdown is running, and its frame is set again because the status
        // width may have changed.
        counting = !label->second->text().empty();
        label->second->setHidden(!counting);
        label->second->setFrame(envelope);
        content->addSubview(label->second);  // moves it out of any earlier cell
    }
    // Defaults are written only when the key is missing; overwriting them on each build would
    // restart a running countdown and forget the resends already made.
    if (!dingshiText_->contains(key)) dingshiText_->set(key, std::to_string(dingshi_));
    if (!count_->contains(key)) count_->set(key, "0");

    const bool eligible = canResend(item);
    // The sent image lies under the button at the same place, so it shows while the countdown
    // hides the button.
    sent->setHidden(!eligible);
    // A running countdown keeps the button hidden under its number.
    button->setHidden(!eligible || counting);
    content->addSubview(ui::makeImageView(
        ui::Look().image(ui::Picture::plain("rozavu_tableViewCell_Arrow.png")), {670, 45, 10, 15}));
    return cell;
}

ui::ViewPtr ROZavuHDOrderInfoVC::viewForHeader(ui::TableView&, int section) {
    // Packages are numbered from 1 whether or not the consignee is shown: the first package is
    // section 2 or section 1, and both give "包裹1".
    if (section == 0) return nullptr;  // no header height
    auto header = ui::makeView(ui::Look().backgroundColor(kHeaderBackground),
                               {0, 0, size_.width, 40});
    header->addSubview(lineLabel(size_.width));
    std::string title;
    if (section < firstPackageSection())
        title = "收货人信息";
    else
        title = "包裹" + std::to_string(section - firstPackageSection() + 1);
    auto label = ui::makeLabel(ui::Look()
                                   .text(title)
                                   .backgroundColor(ui::Color::clear())
                                   .textColor(kBlack)
                                   .font(ui::Font::boldSystemFont(16)),
                               {35, 0, 300, 40});
    label->setOpaque(false);
    header->addSubview(label);
    return header;
}

ui::ViewPtr ROZavuHDOrderInfoVC::viewForFooter(ui::TableView&, int) {
    auto footer = ui::makeView(ui::Look().backgroundColor(ui::Color::clear()),
                               {0, 0, size_.width, 1});
    footer->addSubview(lineLabel(size_.width));
    return footer;
}

// Rows of the summary and consignee are only deselected, and a totals row does nothing. A
// sub-order row opens its gift.
void ROZavuHDOrderInfoVC::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    if (ip.section < firstPackageSection()) {
        table.deselectRow(ip, false);
        return;
    }
    if (ip.row == 0) return;
    const PackageRow r = packageRow(ip);
    if (!r.subOrder) return;
    // The cast is valid because packageRow points into this page's own non-const packageList_. The
    // two fields written below stay in the stored record, and a later tap overwrites them.
    auto& item = const_cast<nlohmann::json&>(*r.subOrder);
    if (orderInteger(item, "wareType") == 1) {
        showAlert(kNoticeTag, kNotViewableText, "确定");
        return;
    }
    item["mobileProvince"] = userAuthentication_->getUserProvince();
    item["wareName"] = orderText(item, "ItemName");
    auto nav = navigationController();
    if (!nav) return;
    // If no screen is registered under this name, a placeholder page titled with the item's name
    // is pushed, so the tap still leads somewhere.
    auto gift = shell::FeatureScreens::make("ROZavuHDGiftDetialVC");
    if (!gift)
        gift = std::make_shared<frame::ROZavuHDPlaceholderVC>(orderText(item, "ItemName"),
                                                              "ROZavuHDGiftDetialVC");
    // Only a screen that implements the input interface gets the gift record, and it gets it
    // before the push, so the data is there when the page appears.
    if (auto in = std::dynamic_pointer_cast<frame::MallGiftDetailInput>(gift))
        in->setGiftInfoDict(frame::mallGiftRecordValue(item));
    nav->pushViewController(gift, true);
}

}  // namespace mall::orders
