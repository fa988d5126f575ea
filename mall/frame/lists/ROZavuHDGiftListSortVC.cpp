/*
 * Loads a ranked list of gifts page by page and shows it with the shared gift row in its ranking
 * style. The first load, a tab choice and loadMore each prepare requestBean_ and hand it to send;
 * the answer returns through requestFinished or requestFailed. iPageNo_ is the page being asked
 * for: it moves on when a further load begins and back when that load fails. gifts_ backs the
 * table, while loadingImage_ remembers by row number which pictures were fetched by hand.
 */
#include "mall/frame/lists/ROZavuHDGiftListSortVC.h"

#include "mall/frame/base/MallGiftDetailInput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Look.h"
#include "shell/FeatureScreens.h"

#include <utility>

namespace mall::frame {

namespace {

const ui::Layout kRankingLayout{{"reload", {321, 386.5, 100, 40}, {321, 260, 100, 40}}};

// "topType" of the tab hook's value (2, 3, 4: the first, second and third tab).
int topTypeFor(int param) {
    // Maps 2 to 3, 3 to 0 and the rest to 5; getGiftListByParam lets through only 2 to 4, so 5 is
    // the answer for 4.
    return param == 2 ? 3 : param == 3 ? 0 : 5;
}

// A payload that is not an array gives an empty list, and elements that are not objects are
// dropped, so later code can read members from each row.
std::vector<nlohmann::json> rankedGiftsOf(const nlohmann::json& retInfo) {
    std::vector<nlohmann::json> out;
    if (!retInfo.is_array()) return out;
    for (const auto& gift : retInfo)
        if (gift.is_object()) out.push_back(gift);
    return out;
}

}  // namespace

ROZavuHDGiftListSortVC::ROZavuHDGiftListSortVC() {
    addLayout(kRankingLayout);
}

// Detaches the request delegate before this object goes. userAuthentication_ is made in
// viewDidLoad, so it is empty if the view was never loaded.
ROZavuHDGiftListSortVC::~ROZavuHDGiftListSortVC() {
    if (userAuthentication_) userAuthentication_->setRequestDelegatNil();
}

MallAnswerHandler ROZavuHDGiftListSortVC::handler() const {
    return MallAnswerHandler(MallAnswerHandling::publicScreen(mallFailureTag(className())));
}

// Falls back to "lpph" when the ranking dictionary names no interface.
std::string ROZavuHDGiftListSortVC::interfaceName() const {
    const std::string name = std::as_const(giftRankingDict_)["interfaceName"].toString();
    return name.empty() ? "lpph" : name;
}

void ROZavuHDGiftListSortVC::viewDidLoad() {
    setIfNeedBar(true);
    ROZavuHDGitfListSortTableViewController::viewDidLoad();
    userAuthentication_ = std::make_shared<ROZavuHDUserAuthentication>();
    gifts_.clear();
    loadingImage_.clear();
    // std::as_const selects the read-only subscript, so looking up a missing title does not alter
    // the dictionary.
    setROZavuTitle(std::as_const(giftRankingDict_)["titleName"].toString());
    auto footerView = ROZavuHDGiftListTableFooterView::init();
    footerView->activityIndicator()->setHidden(true);
    footerView->infoLabel()->setHidden(true);
    setFooterView(footerView);
    vaVazoLoadingshow();
    layoutByOrientation();
    reload_ = part("reload", ui::makeButton(ui::Look().title("再试试").background(
                                 ui::Picture::plain("rozavuHD_button-blue-320.png"))));
    reload_->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDGiftListSortVC::reload));
    detailView()->addSubview(reload_);
    // The retry button stays hidden until a request fails with no rows to show.
    reload_->setHidden(true);
    placeRetryButton();
    // Both are set before the request: the offset is worked out from iPageNo_, and requestFinished
    // measures the answer against iPageNum_.
    iPageNum_ = kPageSize;
    iPageNo_ = 1;
    grabURLInBackground();
}

void ROZavuHDGiftListSortVC::setLandScapeView() {
    ROZavuHDGitfListSortTableViewController::setLandScapeView();
    size_ = ui::Size(742, 650);
    placeRetryButton();
}

void ROZavuHDGiftListSortVC::setPortraitView() {
    ROZavuHDGitfListSortTableViewController::setPortraitView();
    size_ = ui::Size(742, 903);
    placeRetryButton();
}

void ROZavuHDGiftListSortVC::placeRetryButton() {
    // The orientation methods also call this, and reload_ is empty until viewDidLoad has made it.
    if (!reload_) return;
    // Centres the button across and lifts it above the middle. For 742 by 650 this gives x 321 and
    // y 260, for 742 by 903 x 321 and y 386.5, the same places as in kRankingLayout.
    reload_->setFrame(ui::Rect((size_.width - 100) / 2, (size_.height - 30) / 2 - 50, 100, 40));
}

void ROZavuHDGiftListSortVC::viewWillAppear(bool animated) {
    ROZavuHDGitfListSortTableViewController::viewWillAppear(animated);
    layoutByOrientation();
}

void ROZavuHDGiftListSortVC::viewDidAppear(bool animated) {
    ROZavuHDGitfListSortTableViewController::viewDidAppear(animated);
    if (headerView()) headerView()->setHidden(false);
}

void ROZavuHDGiftListSortVC::viewWillDisappear(bool animated) {
    ROZavuHDGitfListSortTableViewController::viewWillDisappear(animated);
    if (headerView()) headerView()->setHidden(true);
}

void ROZavuHDGiftListSortVC::send() {
    auto self = weakSelf<MallRequestReceiver>().lock();
    userAuthentication_->getRequest(interfaceName(), mall::frame::mallBeanText(requestBean_), self);
}

// Starts from fresh parameters for the interface. The offset counts rows from 1 in steps of 20:
// page 1 gives 1, page 2 gives 21.
void ROZavuHDGiftListSortVC::grabURLInBackground() {
    requestBean_ = userAuthentication_->getHttpPostParamData(interfaceName());
    requestBean_["topType"] = 0;
    requestBean_["ioffset"] = iPageNo_ * 20 - 19;
    send();
}

void ROZavuHDGiftListSortVC::getGiftListByParam(int param) {
    // The keys are row numbers, which will stand for other gifts once a new list is shown.
    loadingImage_.clear();
    if (param < 2 || param > 4) return;
    iPageNo_ = 1;
    requestBean_ = userAuthentication_->getHttpPostParamData(interfaceName());
    requestBean_["topType"] = topTypeFor(param);
    requestBean_["ioffset"] = ioffsetFor(iPageNo_);
    reloadGiftlistOnChoose();
}

void ROZavuHDGiftListSortVC::reloadGiftlistOnChoose() {
    vaVazoLoadingshow();
    send();
}

void ROZavuHDGiftListSortVC::reload() {
    if (reload_) reload_->setHidden(true);
    vaVazoLoadingshow();
    grabURLInBackground();
}

void ROZavuHDGiftListSortVC::scrollToTop() {
    if (tableView()) tableView()->setContentOffset(ui::Point(0, 0));
}

bool ROZavuHDGiftListSortVC::loadMore() {
    // The base decides whether a load may start. The offset is worked out after this call, so it
    // takes in the page step made by willBeginLoadingMore. The rest of requestBean_ is kept, and
    // the next page has the same "topType" as the one before.
    if (!ROZavuHDGitfListSortTableViewController::loadMore()) return false;
    requestBean_["ioffset"] = ioffsetFor(iPageNo_);
    send();
    return true;
}

void ROZavuHDGiftListSortVC::willBeginLoadingMore() {
    if (auto f = footer()) {
        f->activityIndicator()->setHidden(false);
        f->activityIndicator()->startAnimating();
        f->infoLabel()->setHidden(true);
    }
    ++iPageNo_;
}

void ROZavuHDGiftListSortVC::loadMoreCompleted() {
    ROZavuHDGitfListSortTableViewController::loadMoreCompleted();
    auto f = footer();
    if (!f) return;
    f->activityIndicator()->stopAnimating();
    if (!canLoadMore()) {
        f->infoLabel()->setHidden(false);
        f->activityIndicator()->setHidden(true);
    }
}

// loadMoreCompleted reads canLoadMore to set the footer, so requestFinished must have updated that
// flag before it calls this.
void ROZavuHDGiftListSortVC::addItemsOnBottom() {
    if (tableView()) tableView()->reloadData();
    loadMoreCompleted();
}

void ROZavuHDGiftListSortVC::showAlert(const MallAlert& alert) {
    lastAlert_ = ui::AlertView::create("", alert.text, weakSelf<ui::AlertViewDelegate>(), "确认");
    lastAlert_->setTag(alert.tag);
    lastAlert_->show();
}

// Cleans up after a failed request. With rows on screen they stay, and the page number steps back:
// if page 3 failed, iPageNo_ returns to 2 and the next loadMore asks for 3 again. It does not drop
// below 1. With no rows, the retry button appears.
void ROZavuHDGiftListSortVC::keepRowsOrOfferRetry() {
    if (!gifts_.empty()) {
        if (auto f = footer()) f->activityIndicator()->setHidden(true);
        setIsLoadingMore(false);
        setCanLoadMore(true);
        if (iPageNo_ > 1) --iPageNo_;
    } else if (reload_) {
        reload_->setHidden(false);
    }
}

void ROZavuHDGiftListSortVC::requestFinished(const MallFinishedRequest& request) {
    const MallAnswerOutcome outcome = handler().finished(*userAuthentication_, request);
    if (outcome.action == MallAnswerAction::Payload) {
        std::vector<nlohmann::json> rows = rankedGiftsOf(outcome.retInfo);
        auto f = footer();
        // Fewer rows than a full page mark the end of the list. On page 1 the footer is set here
        // as well, since the first load does not pass through loadMoreCompleted.
        if (int(rows.size()) < iPageNum_) {
            setCanLoadMore(false);
            if (iPageNo_ == 1 && f) {
                f->activityIndicator()->setHidden(true);
                f->activityIndicator()->stopAnimating();
                f->infoLabel()->setHidden(false);
            }
        } else {
            setCanLoadMore(true);
        }
        // Once the first load is done, answers are appended; before that, only the last branch
        // takes the rows, replacing the list and going back to the top.
        if (!isFistLoading()) {
            for (auto& r : rows) gifts_.push_back(std::move(r));
            addItemsOnBottom();
        } else if (isLoadingMore()) {
            setIsLoadingMore(false);
        } else if (isFistLoadingChange()) {
            setIsFistLoadingChange(false);
        } else {
            gifts_ = std::move(rows);
            scrollToTop();
            if (tableView()) tableView()->reloadData();
            setIsFistLoading(false);
        }
        if (gifts_.empty() && f) {
            f->infoLabel()->setTextAlignment(ui::TextAlignment::Center);
            f->infoLabel()->setText(kEmptyText);
        }
        if (reload_) reload_->setHidden(true);
    } else {
        showAlert(outcome.alert);
        keepRowsOrOfferRetry();
    }
    // Reached for a payload and for an alert alike, so the loading display ends either way.
    vaVazoLoadingdismiss();
}

void ROZavuHDGiftListSortVC::requestFailed(const MallFinishedRequest&) {
    vaVazoLoadingdismiss();
    showAlert(handler().failed(*userAuthentication_).alert);
    keepRowsOrOfferRetry();
}

std::shared_ptr<ui::TableViewCell> ROZavuHDGiftListSortVC::cellForRow(ui::TableView&,
                                                                      const ui::IndexPath& ip) {
    const int tag = ip.row + kGiftRowFetchTagBase;
    // The ranking style uses the wider caption for a single price and leaves out the delivery
    // hint. Without userAuthentication_, pictures count as switched off.
    MallGiftRowStyle style;
    style.ranking = true;
    return buildMallGiftRow(ip.row, gifts_, loadingImage_,
                            userAuthentication_ && userAuthentication_->getIsDisplayPicture(),
                            style, bindWeak(&ROZavuHDGiftListSortVC::todownloadPicture, tag));
}

void ROZavuHDGiftListSortVC::todownloadPicture(int buttonTag) {
    fetchMallGiftPicture(*view(), buttonTag, gifts_, loadingImage_, kGiftNoImage);
}

void ROZavuHDGiftListSortVC::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    if (ip.row < 0 || ip.row >= int(gifts_.size())) return;  // a row no longer held
    table.deselectRow(ip, true);
    const nlohmann::json& record = gifts_[size_t(ip.row)];
    auto nav = navigationController();
    if (!nav) return;
    ui::ViewController::Ptr detail = shell::FeatureScreens::make("ROZavuHDGiftDetialVC");
    // If no detail screen comes back under that name, a placeholder titled with the gift's name is
    // pushed in its place.
    if (!detail)
        detail = std::make_shared<ROZavuHDPlaceholderVC>(mallGiftText(record, "wareName"),
                                                         "ROZavuHDGiftDetialVC");
    // The record is handed over before the push, so the detail screen has its data before it is
    // shown; a screen without this interface is pushed without it.
    if (auto in = std::dynamic_pointer_cast<MallGiftDetailInput>(detail))
        in->setGiftInfoDict(mallGiftRecordValue(record));
    nav->pushViewController(detail, true);
}

}  // namespace mall::frame
