/*
 * Builds a request bean from the opener's query, sends it through the authentication object and
 * turns the answer into table rows, paging state and footer text. viewDidLoad creates that object
 * before the first request, and grabURLInBackground sets busicode_, on which the login mode, the
 * answer handling and send() depend. A sort tab builds a new bean starting at page 1, while
 * loadMore reuses the last bean with a new page number. Answers arrive in requestFinished or
 * requestFailed, and takeGifts reads the base's loading flags to place the gifts. These paths
 * share iPageNo_, requestBean_ and gifts_, which have to stay in step.
 */
#include "mall/frame/lists/ROZavuHDGiftListVC.h"

#include "mall/frame/base/MallGiftDetailInput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Look.h"
#include "platform/ui/TextMetrics.h"
#include "shell/FeatureScreens.h"

#include <utility>

namespace mall::frame {

namespace {

// The retry button in the middle of the content pane: ((w - 100) / 2, (h - 30) / 2 - 50).
const ui::Layout kGiftListLayout{{"reload", {321, 386.5, 100, 40}, {321, 260, 100, 40}}};

struct Sort {
    const char* column;
    const char* way;
};
// Indexed by the tab parameter less one: param 2 gives H_CUR_VALUE ASC, param 4 gives OPEN_DATE
// DESC. The order of entries is therefore fixed by the tabs, and a fifth entry would also need the
// range check in getGiftListByParam widened.
const Sort kSorts[] = {{"H_CUR_VALUE", "DESC"},
                       {"H_CUR_VALUE", "ASC"},
                       {"SALE_AMOUNT", "DESC"},
                       {"OPEN_DATE", "DESC"}};

// The gifts of an answer: "retInfo" itself, or the array it holds under "wareInfoDTOList".
std::vector<nlohmann::json> giftsOf(const nlohmann::json& retInfo) {
    const nlohmann::json* list = &retInfo;
    if (retInfo.is_object()) {
        auto it = retInfo.find("wareInfoDTOList");
        if (it == retInfo.end()) return {};
        list = &*it;
    }
    std::vector<nlohmann::json> out;
    // A value that is not an array yields no gifts, and entries that are not objects are skipped,
    // so the row code gets records it can look fields up in. requestFinished compares the size of
    // this result with the page size.
    if (!list->is_array()) return out;
    for (const auto& gift : *list)
        if (gift.is_object()) out.push_back(gift);
    return out;
}

}  // namespace

ROZavuHDGiftListVC::ROZavuHDGiftListVC() {
    addLayout(kGiftListLayout);
}

ROZavuHDGiftListVC::~ROZavuHDGiftListVC() {
    // userAuthentication_ is made in viewDidLoad, so it is still null if the view was never
    // loaded. Otherwise its request delegate is cleared, so that it does not keep pointing at a
    // destroyed screen.
    if (userAuthentication_) userAuthentication_->setRequestDelegatNil();
}

const char* ROZavuHDGiftListVC::emptyText(const std::string& mode) {
    if (mode == "lpssjk") return "没有找到相关的礼品";
    if (mode == "bdlp") return "暂无本地礼品";
    if (mode == "wndhlp") return "您的积分或R值过低，没有可兑换的此类礼品";
    return "系统暂无此类礼品";
}

std::string ROZavuHDGiftListVC::queryText(const char* key) const {
    // Values go on as the opener gave them; a missing key is sent as "".
    return std::as_const(query_)[key].toString();
}

MallAnswerHandler ROZavuHDGiftListVC::handler() const {
    // Built anew for each use because loginMode() follows busicode_, which is empty until
    // grabURLInBackground has run; until then the screen counts as public.
    MallAnswerHandling h;
    h.loginBound = loginMode();
    h.takesUserInfo = loginMode();  // the public modes ignore "isHasUserInfo"
    h.failureTag = mallFailureTag(className());
    return MallAnswerHandler(h);
}

void ROZavuHDGiftListVC::viewDidLoad() {
    setIfNeedBar(true);
    ROZavuHDGitfListTableViewController::viewDidLoad();
    // Has to exist before grabURLInBackground below, since newBean and send use it without a null
    // check.
    userAuthentication_ = std::make_shared<ROZavuHDUserAuthentication>();
    userAuthentication_->setDelegate(weakSelf<ROZavuHDUserAuthenticationDelegate>());
    gifts_.clear();
    loadingImage_.clear();
    pramId_ = 1;
    // Reads the interface name from the query because busicode_ is not set yet at this point.
    setROZavuTitle(queryText(queryText("interfaceName") == "lppplb" ? "wareBrandName"
                                                                     : "smallKindName"));
    auto footerView = ROZavuHDGiftListTableFooterView::init();
    footerView->activityIndicator()->setHidden(true);
    footerView->infoLabel()->setTextAlignment(ui::TextAlignment::Center);
    footerView->infoLabel()->setHidden(true);
    setFooterView(footerView);
    vaVazoLoadingshow();
    layoutByOrientation();
    // The name "reload" ties the button to its entry in kGiftListLayout. It stays hidden until
    // keepRowsOrOfferRetry finds no rows to keep.
    reload_ = part("reload", ui::makeButton(ui::Look().title(kRetryTitle).background(
                                 ui::Picture::plain("rozavuHD_button-blue-320.png"))));
    reload_->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDGiftListVC::reload));
    detailView()->addSubview(reload_);
    reload_->setHidden(true);
    iPageNum_ = kPageSize;
    iPageNo_ = 1;
    grabURLInBackground();
}

void ROZavuHDGiftListVC::setLandScapeView() {
    ROZavuHDGitfListTableViewController::setLandScapeView();
    size_ = ui::Size(742, 650);
    placeRetryButton();
}

void ROZavuHDGiftListVC::setPortraitView() {
    ROZavuHDGitfListTableViewController::setPortraitView();
    size_ = ui::Size(742, 903);
    placeRetryButton();
}

void ROZavuHDGiftListVC::placeRetryButton() {
    // The orientation setters can run before viewDidLoad has made the button.
    if (!reload_) return;
    // Works out to the frames in kGiftListLayout. Landscape, 742 x 650: x = 642 / 2 = 321, y = 620
    // / 2 - 50 = 260. Portrait, 742 x 903: y = 873 / 2 - 50 = 386.5. A change to the formula or to
    // either size has to be made in the layout table too.
    reload_->setFrame(ui::Rect((size_.width - 100) / 2, (size_.height - 30) / 2 - 50, 100, 40));
}

void ROZavuHDGiftListVC::viewWillAppear(bool animated) {
    ROZavuHDGitfListTableViewController::viewWillAppear(animated);
    layoutByOrientation();
    // The mall session timed out on a screen above: the list is asked again from its first
    // page (with its present sort) for the session as it now is.
    if (!userAuthentication_->getIsRefreshGiftList()) return;
    // Cleared before anything else, so that one timeout causes one refresh and not another at
    // every later appearance.
    userAuthentication_->setIsRefreshGiftList(false);
    if (!appeared_) return;  // the first appearance asks its first page anyway
    // The sort is saved first because newBean below replaces the whole bean.
    const nlohmann::json sortWay = requestBean_.value("sortWay", nlohmann::json(""));
    const nlohmann::json sortColumn = requestBean_.value("sortColumn", nlohmann::json(""));
    iPageNo_ = 1;
    requestBean_ = newBean(busicode_);
    requestBean_["sortWay"] = sortWay;
    requestBean_["sortColumn"] = sortColumn;
    requestBean_["pageNum"] = iPageNum_;
    requestBean_["pageNo"] = iPageNo_;
    // Makes takeGifts replace the rows; without it the new first page would be appended to the old
    // ones.
    setIsFistLoading(true);
    reloadGiftlistOnChoose();
}

void ROZavuHDGiftListVC::viewDidAppear(bool animated) {
    ROZavuHDGitfListTableViewController::viewDidAppear(animated);
    appeared_ = true;
    if (headerView()) headerView()->setHidden(false);
}

void ROZavuHDGiftListVC::viewWillDisappear(bool animated) {
    ROZavuHDGitfListTableViewController::viewWillDisappear(animated);
    if (headerView()) headerView()->setHidden(true);
}

MallRequestBean ROZavuHDGiftListVC::newBean(const std::string& name) const {
    // Starts from the authentication object's own parameters, then adds the keys of the one
    // interface. "bdlp" has no key of its own and gets just the province, which is "" for a user
    // who is not authenticated.
    MallRequestBean bean = userAuthentication_->getHttpPostParamData(name);
    auto copy = [&](const char* key) { bean[key] = queryText(key); };
    if (name == "lpssjk") {
        copy("valueLevel");
        copy("wareBrand");
        copy("wareName");
    } else if (name == "lpxlcxlpjk") {
        copy("smallKindId");
    } else if (name == "lppplb") {
        copy("wareBrandId");
    } else if (name == "wndhlp") {
        copy("userScore");
        copy("wareBrand");
    }
    bean["mobileProvince"] =
        userAuthentication_->getIsAuthenticate() ? userAuthentication_->getUserProvince() : "";
    return bean;
}

void ROZavuHDGiftListVC::send() {
    // The request takes a shared pointer to its receiver, so the screen's weak reference is locked
    // first.
    auto self = weakSelf<MallRequestReceiver>().lock();
    userAuthentication_->getRequest(busicode_, mall::frame::mallBeanText(requestBean_), self);
}

void ROZavuHDGiftListVC::grabURLInBackground() {
    busicode_ = queryText("interfaceName");
    requestBean_ = newBean(busicode_);
    if (busicode_ == "bdlp") headerButton2First();
    // The first request and the retry button take the sort from the opener's query, whereas the
    // tabs take theirs from kSorts.
    requestBean_["sortWay"] = queryText("sortWay");
    requestBean_["sortColumn"] = queryText("sortColumn");
    requestBean_["pageNum"] = iPageNum_;
    requestBean_["pageNo"] = iPageNo_;
    send();
}

void ROZavuHDGiftListVC::getGiftListByParam(int param) {
    // Remembered so that enterCertain can ask for the same tab after a login. This happens before
    // the range check, so a parameter outside 1 to 4 is stored and the pictures are dropped, but
    // nothing is sent.
    pramId_ = param;
    loadingImage_.clear();
    if (param < 1 || param > 4) return;
    iPageNo_ = 1;
    requestBean_ = newBean(queryText("interfaceName"));
    requestBean_["sortWay"] = kSorts[param - 1].way;
    requestBean_["sortColumn"] = kSorts[param - 1].column;
    requestBean_["pageNum"] = iPageNum_;
    requestBean_["pageNo"] = iPageNo_;
    reloadGiftlistOnChoose();
}

void ROZavuHDGiftListVC::reloadGiftlistOnChoose() {
    vaVazoLoadingshow();
    send();
}

void ROZavuHDGiftListVC::reload() {
    if (reload_) reload_->setHidden(true);
    layoutByOrientation();
    vaVazoLoadingshow();
    grabURLInBackground();
}

void ROZavuHDGiftListVC::scrollToTop() {
    if (tableView()) tableView()->setContentOffset(ui::Point(0, 0));
}

bool ROZavuHDGiftListVC::loadMore() {
    if (!ROZavuHDGitfListTableViewController::loadMore()) return false;
    // The rest of the bean is kept, so a further page has the same sort and search keys as the
    // page before. The province is read again because the login state may have changed since the
    // bean was built.
    requestBean_["mobileProvince"] =
        userAuthentication_->getIsAuthenticate() ? userAuthentication_->getUserProvince() : "";
    requestBean_["pageNo"] = iPageNo_;
    send();
    return true;
}

void ROZavuHDGiftListVC::willBeginLoadingMore() {
    if (auto f = footer()) {
        f->activityIndicator()->setHidden(false);
        f->activityIndicator()->startAnimating();
        f->infoLabel()->setHidden(true);
    }
    // Counted up before the answer is known; keepRowsOrOfferRetry takes the step back if the page
    // fails.
    ++iPageNo_;
}

void ROZavuHDGiftListVC::loadMoreCompleted() {
    ROZavuHDGitfListTableViewController::loadMoreCompleted();
    auto f = footer();
    if (!f) return;
    f->activityIndicator()->stopAnimating();
    // Relies on requestFinished having set canLoadMore for this answer before takeGifts leads
    // here.
    if (!canLoadMore()) {
        f->infoLabel()->setHidden(false);
        f->activityIndicator()->setHidden(true);
    }
}

void ROZavuHDGiftListVC::addItemsOnBottom() {
    if (tableView()) tableView()->reloadData();
    loadMoreCompleted();
}

void ROZavuHDGiftListVC::showAlert(const MallAlert& alert) {
    // The first title becomes the alert's main button and the rest become the others: three titles
    // give one and two. With no titles the range is empty and "确认" stands in. The tag set below is
    // what alertViewClickedButtonAtIndex uses to tell the alerts apart.
    std::vector<std::string> others(alert.buttons.begin() + (alert.buttons.empty() ? 0 : 1),
                                    alert.buttons.end());
    lastAlert_ = ui::AlertView::create("", alert.text, weakSelf<ui::AlertViewDelegate>(),
                                       alert.buttons.empty() ? "确认" : alert.buttons.front(),
                                       others);
    lastAlert_->setTag(alert.tag);
    lastAlert_->show();
}

void ROZavuHDGiftListVC::keepRowsOrOfferRetry() {
    if (!gifts_.empty()) {
        if (auto f = footer()) f->activityIndicator()->setHidden(true);
        setIsLoadingMore(false);
        setCanLoadMore(true);
        // If page 3 fails, the number returns to 2 and the next willBeginLoadingMore makes it 3
        // again, so no page is skipped. It does not go below 1.
        if (iPageNo_ > 1) --iPageNo_;
    } else if (reload_) {
        reload_->setHidden(false);
    }
}

void ROZavuHDGiftListVC::takeGifts(std::vector<nlohmann::json> gifts) {
    // The order of the tests matters. Outside a first load the gifts are appended. During one, a
    // pending further page or an earlier tab's page is dropped, and its flag is used up so that
    // the next answer can be taken. This counts on answers arriving in the order they were asked
    // for.
    if (!isFistLoading()) {
        for (auto& g : gifts) gifts_.push_back(std::move(g));
        addItemsOnBottom();
    } else if (isLoadingMore()) {
        setIsLoadingMore(false);  // a further page overtaken by a tab press
    } else if (isFistLoadingChange()) {
        setIsFistLoadingChange(false);  // an earlier tab's first page, overtaken
    } else {
        gifts_ = std::move(gifts);
        scrollToTop();
        if (tableView()) tableView()->reloadData();
        setIsFistLoading(false);
    }
}

void ROZavuHDGiftListVC::requestFinished(const MallFinishedRequest& request) {
    if (!loginMode()) userAuthentication_->setIsLoginOK(false);
    const MallAnswerOutcome outcome = handler().finished(*userAuthentication_, request);
    switch (outcome.action) {
        case MallAnswerAction::Payload: {
            std::vector<nlohmann::json> gifts = giftsOf(outcome.retInfo);
            auto f = footer();
            // A page shorter than iPageNum_ is taken as the last: 7 gifts end the paging, 20 allow
            // another request. If the total is exactly 40, page 3 comes back empty and ends it.
            // The test stands before takeGifts, which moves the gifts away and reads canLoadMore.
            if (int(gifts.size()) < iPageNum_) {
                setCanLoadMore(false);
                if (iPageNo_ == 1 && f) {
                    f->activityIndicator()->setHidden(true);
                    f->activityIndicator()->stopAnimating();
                    f->infoLabel()->setHidden(false);
                }
            } else {
                setCanLoadMore(true);
            }
            takeGifts(std::move(gifts));
            if (f) {
                auto info = f->infoLabel();
                if (gifts_.empty()) {
                    info->setText(emptyText(busicode_));
                    // This text is longer than those of the other modes, so it is wrapped at a
                    // width of 300 and the label gets the measured height. The measuring font and
                    // the label's font have to stay the same, or the height will not fit.
                    if (busicode_ == "wndhlp") {
                        const ui::Size need = ui::TextMetrics::current().measure(
                            info->text(), ui::Font::systemFont(17), 300);
                        info->setFont(ui::Font::systemFont(17));
                        info->setLineBreakMode(ui::LineBreakMode::WordWrap);
                        info->setNumberOfLines(0);
                        info->setFrame(ui::Rect(10, 0, 300, need.height));
                    }
                    info->setHidden(false);
                } else {
                    info->setHidden(true);
                }
            }
            if (loginMode() && tableView()) tableView()->reloadData();
            if (reload_) reload_->setHidden(true);
            break;
        }
        case MallAnswerAction::LoginPrompt:
            // Rows and page number are left alone here; after a login, enterCertain starts again
            // from page 1.
            showAlert(outcome.alert);
            break;
        case MallAnswerAction::TimeOut:
        case MallAnswerAction::Error:
            showAlert(outcome.alert);
            keepRowsOrOfferRetry();
            break;
    }
    vaVazoLoadingdismiss();
}

void ROZavuHDGiftListVC::requestFailed(const MallFinishedRequest&) {
    vaVazoLoadingdismiss();
    userAuthentication_->setIsLoginOK(false);
    const MallAnswerOutcome outcome = handler().failed(*userAuthentication_);
    showAlert(outcome.alert);
    keepRowsOrOfferRetry();
}

void ROZavuHDGiftListVC::toLoginViewController() {
    vaVazoLoadingdismiss();
    showAlert(handler().loginRequired(*userAuthentication_).alert);
}

void ROZavuHDGiftListVC::enterCertain(const core::Value& handover) {
    userAuthentication_->rozavuSetUserPhoneNumberByLogin(handover);
    // Emptied before asking, so the answer gives just the new first page whether takeGifts appends
    // or replaces.
    gifts_.clear();
    vaVazoLoadingshow();
    getGiftListByParam(pramId_);
    // Cleared after the request is sent, so that takeGifts does not drop its answer as one
    // overtaken by another tab.
    setIsFistLoadingChange(false);
}

void ROZavuHDGiftListVC::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    switch (handler().alertClicked(*userAuthentication_, alert.tag(), index)) {
        case MallAlertFollowUp::Login:
            moYunLogin(shared_from_this());
            break;
        case MallAlertFollowUp::TimeOutLogout:
        case MallAlertFollowUp::Nothing:
            break;
    }
}

std::shared_ptr<ui::TableViewCell> ROZavuHDGiftListVC::cellForRow(ui::TableView&,
                                                                  const ui::IndexPath& ip) {
    const int tag = ip.row + kGiftRowFetchTagBase;
    return buildMallGiftRow(ip.row, gifts_, loadingImage_,
                            userAuthentication_ && userAuthentication_->getIsDisplayPicture(), {},
                            bindWeak(&ROZavuHDGiftListVC::todownloadPicture, tag));
}

void ROZavuHDGiftListVC::todownloadPicture(int buttonTag) {
    fetchMallGiftPicture(*view(), buttonTag, gifts_, loadingImage_, kGiftNoImageButton);
}

void ROZavuHDGiftListVC::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    if (ip.row < 0 || ip.row >= int(gifts_.size())) return;  // a row no longer held
    // In a login-bound mode the detail page needs an authenticated user. The check comes before
    // deselectRow, so a refused tap leaves the selection as it is.
    if (loginMode() && !userAuthentication_->getIsAuthenticate()) {
        showAlert(handler().loginRequired(*userAuthentication_).alert);
        return;
    }
    table.deselectRow(ip, true);
    // A reference into gifts_, valid only while that vector is unchanged; the rows must not be
    // replaced before the detail page has been given its record.
    const nlohmann::json& record = gifts_[size_t(ip.row)];
    auto nav = navigationController();
    if (!nav) return;
    ui::ViewController::Ptr detail = shell::FeatureScreens::make("ROZavuHDGiftDetialVC");
    // If no screen can be made under that name, a placeholder with the gift's name is pushed
    // instead. The cast below hands over the record only to a screen that accepts it, and does so
    // before the push.
    if (!detail)
        detail = std::make_shared<ROZavuHDPlaceholderVC>(mallGiftText(record, "wareName"),
                                                         "ROZavuHDGiftDetialVC");
    if (auto in = std::dynamic_pointer_cast<MallGiftDetailInput>(detail)) {
        in->setGiftInfoDict(mallGiftRecordValue(record));
        in->setInterfaceName(queryText("interfaceName"));
    }
    nav->pushViewController(detail, true);
}

}  // namespace mall::frame
