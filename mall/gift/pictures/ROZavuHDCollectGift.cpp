#include "mall/gift/pictures/ROZavuHDCollectGift.h"

#include "mall/frame/base/MallGiftDetailInput.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/TextMetrics.h"
#include "shell/FeatureScreens.h"

#include <algorithm>
#include <utility>

namespace mall::gift {

using frame::MallAlert;
using frame::MallAnswerAction;
using frame::MallAnswerHandler;

namespace {

// In the screen's view: the delete bar at (0, height - 28, width, 50) and the retry button at
// ((width - 100) / 2, (height - 40) / 2 - 50, 100, 40), for 742 x 903 and 742 x 650.
const ui::Layout kCollectLayout{
    {"deleteView", {0, 875, 742, 50}, {0, 622, 742, 50}},
    {"reload", {321, 381.5, 100, 40}, {321, 255, 100, 40}},
};

const ui::Color kBlue(37 / 255.0, 96 / 255.0, 156 / 255.0, 1);
const ui::Color kGrey(102 / 255.0, 102 / 255.0, 102 / 255.0, 1);

std::string text(const nlohmann::json& j, const char* key) {
    return frame::mallGiftText(j, key);
}

std::shared_ptr<ui::Label> cellLabel(const std::string& value, const ui::Color& color,
                                     const ui::Rect& frame, int tag = 0) {
    return ui::makeLabel(ui::Look()
                             .text(value)
                             .font(ui::Font::systemFont(16))
                             .textColor(color)
                             .backgroundColor(ui::Color::clear())
                             .tag(tag),
                         frame);
}

}  // namespace

ROZavuHDCollectGift::ROZavuHDCollectGift() {
    addLayout(kCollectLayout);
}

// userAuthentication_ is null when the view was not loaded, hence the check. A screen that goes
// while a request is still out takes its loading display down here, since the answer will not do
// it.
ROZavuHDCollectGift::~ROZavuHDCollectGift() {
    if (userAuthentication_) userAuthentication_->setRequestDelegatNil();
    if (busy_) vaVazoLoadingdismiss();
}

// Reads the settings the screen was opened with; a value that is not a string comes back in its
// text form. viewDidLoad needs titleName and interfaceName from here, so giftCollectDict_ has to
// be filled before the view loads.
std::string ROZavuHDCollectGift::queryText(const char* key) const {
    const core::Value& v = std::as_const(giftCollectDict_)[key];
    return v.isString() ? v.asString() : v.toString();
}

// Built anew for each use from the same settings, so that answers, failures, login prompts and
// alert clicks are all judged by one set of rules.
MallAnswerHandler ROZavuHDCollectGift::handler() const {
    frame::MallAnswerHandling h;
    h.loginBound = true;
    h.failureTag = frame::mallFailureTag(className());
    return MallAnswerHandler(h);
}

void ROZavuHDCollectGift::viewDidLoad() {
    // Set before the base class loads, so that the flag is in place when the base runs; the delete
    // button is added to bar() afterwards.
    setIfNeedBar(true);
    ROZavuHDGitfListNoSortTableViewController::viewDidLoad();
    userAuthentication_ = std::make_shared<frame::ROZavuHDUserAuthentication>();
    userAuthentication_->setDelegate(weakSelf<frame::ROZavuHDUserAuthenticationDelegate>());

    // The button sits 20 in from the right edge: in a bar 742 wide it runs from 682 to 722.
    deleteButton_ = ui::makeButton(ui::Look()
                                       .backgroundColor(ui::Color::clear())
                                       .image(ui::Picture::plain("rozavuHD_collect_delete.png"))
                                       .tag(kDeleteButtonTag),
                                   ui::Rect(bar()->frame().width() - 60, 13, 40, 40));
    deleteButton_->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDCollectGift::todelete));
    bar()->addSubview(deleteButton_);

    deleteGiftArray_.clear();
    giftListArray_.clear();
    loadingImage_.clear();
    isdeleteStatus_ = false;
    const std::string title = queryText("titleName");
    setTitle(title);
    setROZavuTitle(title);

    auto footerView = frame::ROZavuHDGiftListTableFooterView::init();
    footerView->activityIndicator()->setHidden(true);
    footerView->infoLabel()->setHidden(true);
    setFooterView(footerView);

    reload_ = part("reload", ui::makeButton(ui::Look().title("再试试").background(
                                 ui::Picture::plain("button-blue-320.png"))));
    reload_->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDCollectGift::reload));
    view()->addSubview(reload_);
    // Hidden until a list request fails while there are no rows to show.
    reload_->setHidden(true);

    deleteView_ = part("deleteView", ui::makeView(ui::Look().backgroundColor(ui::Color::clear())));
    deleteView_->setHidden(true);
    // The two buttons are centred in the 742 wide bar: 96 to 346 and 396 to 646, which leaves 96
    // on either side and 50 between them.
    auto cancel = ui::makeButton(ui::Look()
                                     .title("取消")
                                     .font(ui::Font::boldSystemFont(18))
                                     .textColor(ui::Color::white())
                                     .backgroundColor(ui::Color(155 / 255.0, 155 / 255.0, 155 / 255.0, 1)),
                                 ui::Rect(96, 3, 250, 44));
    cancel->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDCollectGift::tocancel));
    deleteView_->addSubview(cancel);
    auto done = ui::makeButton(ui::Look()
                                   .title("删除")
                                   .font(ui::Font::boldSystemFont(18))
                                   .textColor(ui::Color::white())
                                   .backgroundColor(ui::Color(1, 0, 0, 1)),
                               ui::Rect(396, 3, 250, 44));
    done->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDCollectGift::todone));
    deleteView_->addSubview(done);
    view()->addSubview(deleteView_);

    // Comes after the named parts exist, so that the layout can place them.
    layoutByOrientation();
    // Page size and page number are set before the first request, which copies both into its
    // parameters.
    iPageNum_ = kPageSize;
    iPageNo_ = 1;
    grabURLInBackground();
}

void ROZavuHDCollectGift::setLandScapeView() {
    ROZavuHDGitfListNoSortTableViewController::setLandScapeView();
    size_ = ui::Size(742, 650);
}

void ROZavuHDCollectGift::setPortraitView() {
    ROZavuHDGitfListNoSortTableViewController::setPortraitView();
    size_ = ui::Size(742, 903);
}

void ROZavuHDCollectGift::viewWillAppear(bool animated) {
    ROZavuHDGitfListNoSortTableViewController::viewWillAppear(animated);
    // The orientation may have changed while another screen was in front, so the parts are placed
    // again.
    layoutByOrientation();
}

// ---- Requests ----

void ROZavuHDCollectGift::send(const std::string& name) {
    // The id from before the call tells whether getRequest really started a request. If it was 7
    // and is still 7 afterwards, nothing new went out and latest_ stays as it was.
    const auto before = userAuthentication_->request() ? userAuthentication_->request()->id : 0;
    userAuthentication_->getRequest(name, mall::frame::mallBeanText(requestBeanDict_),
                                    weakSelf<frame::MallRequestReceiver>().lock());
    const auto& sent = userAuthentication_->request();
    // Kept per request name, so a newer list request supersedes an older one while a delete under
    // way keeps its own entry.
    if (sent && sent->id != before && sent->busicode == name) latest_[name] = sent->id;
}

// Asks for page iPageNo_ and leaves the loaded rows alone. takeList appends, so a caller that goes
// back to page 1 has to have emptied giftListArray_, or the rows would appear twice.
void ROZavuHDCollectGift::grabURLInBackground() {
    busy_ = true;
    moYunLoadingshow();
    busiCode_ = queryText("interfaceName");
    requestBeanDict_ = userAuthentication_->getHttpPostParamData(busiCode_);
    requestBeanDict_["pageNum"] = iPageNum_;
    requestBeanDict_["pageNo"] = iPageNo_;
    send(busiCode_);
}

void ROZavuHDCollectGift::reload() {
    if (reload_) reload_->setHidden(true);
    grabURLInBackground();
}

// The callers in this class clear giftListArray_ and reload the table before they come here.
void ROZavuHDCollectGift::refreshFromFirstPage() {
    iPageNo_ = 1;
    grabURLInBackground();
}

// Replaces requestBeanDict_ with the parameters of the delete request, which loadMore has to
// notice before it reuses them. busy_ and the loading display are the caller's work, unlike in
// grabURLInBackground.
void ROZavuHDCollectGift::deleteURLInBackground() {
    busiCode_ = "scsclp";
    requestBeanDict_ = userAuthentication_->getHttpPostParamData("scsclp");
    nlohmann::json ids = nlohmann::json::array();
    for (const auto& gift : deleteGiftArray_) ids.push_back(frame::mallIdMember(gift, "wareId"));
    requestBeanDict_["wareIds"] = ids;
    send("scsclp");
}

void ROZavuHDCollectGift::scrollToTop() {
    if (tableView()) tableView()->setContentOffset(ui::Point(0, 0));
}

void ROZavuHDCollectGift::addItemsOnBottom() {
    if (tableView()) tableView()->reloadData();
    loadMoreCompleted();
}

// ---- Load more ----

bool ROZavuHDCollectGift::loadMore() {
    // The base class decides whether a further page may be loaded; when it refuses, nothing is
    // sent.
    if (!ROZavuHDGitfListNoSortTableViewController::loadMore()) return false;
    busiCode_ = queryText("interfaceName");
    // The parameters of the last list request are reused with a new page number. After a delete
    // they carry "scsclp" instead, so the names differ and they are built again, page size
    // included.
    if (!requestBeanDict_.is_object() || requestBeanDict_.value("busicode", "") != busiCode_) {
        requestBeanDict_ = userAuthentication_->getHttpPostParamData(busiCode_);
        requestBeanDict_["pageNum"] = iPageNum_;
    }
    // willBeginLoadingMore raises iPageNo_, so it must have run by now, or the same page would be
    // asked for again.
    requestBeanDict_["pageNo"] = iPageNo_;
    send(busiCode_);
    return true;
}

void ROZavuHDCollectGift::willBeginLoadingMore() {
    if (auto f = footer()) {
        f->activityIndicator()->setHidden(false);
        f->activityIndicator()->startAnimating();
        f->infoLabel()->setHidden(true);
    }
    // Raised before the answer is known; afterFailure takes it back when the page does not arrive.
    ++iPageNo_;
}

void ROZavuHDCollectGift::loadMoreCompleted() {
    ROZavuHDGitfListNoSortTableViewController::loadMoreCompleted();
    auto f = footer();
    if (!f) return;
    f->activityIndicator()->stopAnimating();
    // Reads the flag that takeList sets just before it calls this, so the end text appears once
    // the last page is in.
    if (!canLoadMore()) {
        f->infoLabel()->setHidden(false);
        f->activityIndicator()->setHidden(true);
    }
}

// ---- Answers ----

void ROZavuHDCollectGift::takeList(const nlohmann::json& retInfo) {
    // Entries that are not objects are left out, and an answer that is not an array counts as an
    // empty page. The later row code can therefore take each entry for a record.
    std::vector<nlohmann::json> rows;
    if (retInfo.is_array())
        for (const auto& r : retInfo)
            if (r.is_object()) rows.push_back(r);
    auto f = footer();
    // A page shorter than asked for is the last one. With a page size of 20, 19 rows end the
    // loading while 20 allow another request; if the list ended exactly there, that request brings
    // no rows and ends it.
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
    for (auto& r : rows) giftListArray_.push_back(std::move(r));
    if (tableView()) tableView()->reloadData();
    // Called for the first page as well, after setCanLoadMore, since the footer is set from that
    // flag.
    loadMoreCompleted();
    if (reload_) reload_->setHidden(true);
    // Comes after loadMoreCompleted so that the empty text has the last word in the footer. With
    // no rows there is nothing to delete, so the button goes; tocancel brings it back.
    if (giftListArray_.empty() && f) {
        f->infoLabel()->setText(kEmptyText);
        f->infoLabel()->setHidden(false);
        if (deleteButton_) deleteButton_->setHidden(true);
    }
}

void ROZavuHDCollectGift::afterFailure(bool listRequest) {
    // With no rows on show the retry button takes over, and the page number stays, so reload asks
    // for the same page.
    if (giftListArray_.empty()) {
        if (reload_) reload_->setHidden(false);
        return;
    }
    if (auto f = footer()) f->activityIndicator()->setHidden(true);
    // Loading is opened again so that a further pull can repeat the failed page.
    setIsLoadingMore(false);
    setCanLoadMore(true);
    // Undoes the step from willBeginLoadingMore: when page 3 fails the number returns to 2, and
    // the next attempt raises it to 3 again. Page 1 is the lower limit, and a failed delete does
    // not move the number.
    if (listRequest && iPageNo_ > 1) --iPageNo_;
}

void ROZavuHDCollectGift::requestFinished(const frame::MallFinishedRequest& request) {
    userAuthentication_->setIsLoginOK(false);
    const std::string& name = request.request.busicode;
    auto latest = latest_.find(name);
    // An answer that has been superseded changes neither busy_ nor the loading display, because
    // the newer request is still out. A matching entry is erased, so the same answer is not taken
    // twice.
    if (latest == latest_.end() || latest->second != request.request.id) return;  // superseded
    latest_.erase(latest);
    const bool list = name != "scsclp";
    const auto outcome = handler().finished(*userAuthentication_, request);
    busy_ = false;
    switch (outcome.action) {
        case MallAnswerAction::Payload:
            if (list) {
                takeList(outcome.retInfo);
                vaVazoLoadingdismiss();
            } else {
                vaVazoLoadingdismiss();
                // The deleted rows stay in the table for now; the list is emptied and fetched
                // again when this alert is answered.
                showAlert({kDeleteDoneAlertTag, "删除成功", {"确认"}});
            }
            return;
        case MallAnswerAction::LoginPrompt:
            vaVazoLoadingdismiss();
            showAlert(outcome.alert);
            return;
        case MallAnswerAction::TimeOut:
        case MallAnswerAction::Error:
            showAlert(outcome.alert);
            if (list) {
                // An empty list gets the retry button and a blank footer; a list with rows keeps
                // them and steps its page number back.
                if (giftListArray_.empty()) {
                    if (reload_) reload_->setHidden(false);
                    if (auto f = footer()) f->infoLabel()->setText("");
                } else {
                    afterFailure(true);
                }
            } else if (auto f = footer()) {
                f->infoLabel()->setText("");
            }
            vaVazoLoadingdismiss();
            return;
    }
}

void ROZavuHDCollectGift::requestFailed(const frame::MallFinishedRequest& request) {
    const std::string& name = request.request.busicode;
    auto latest = latest_.find(name);
    // The same test as in requestFinished, so a late failure of a superseded request raises no
    // alert.
    if (latest == latest_.end() || latest->second != request.request.id) return;
    latest_.erase(latest);
    const auto outcome = handler().failed(*userAuthentication_);
    busy_ = false;
    vaVazoLoadingdismiss();
    showAlert(outcome.alert);
    afterFailure(name != "scsclp");
}

void ROZavuHDCollectGift::showAlert(const MallAlert& alert) {
    std::vector<std::string> others;
    // The first button text is passed on its own and the rest as a list: a single text leaves that
    // list empty, and no texts at all give one button, "确认".
    if (alert.buttons.size() > 1) others.assign(alert.buttons.begin() + 1, alert.buttons.end());
    lastAlert_ = ui::AlertView::create("", alert.text, weakSelf<ui::AlertViewDelegate>(),
                                       alert.buttons.empty() ? "确认" : alert.buttons.front(),
                                       others);
    // Set before the alert is shown, as alertViewClickedButtonAtIndex tells alerts apart by their
    // tag.
    lastAlert_->setTag(alert.tag);
    lastAlert_->show();
}

void ROZavuHDCollectGift::showLoginPrompt() {
    // A loading display still up is ended before the prompt appears; clearing busy_ with it keeps
    // the destructor from dismissing it a second time.
    if (busy_) {
        busy_ = false;
        vaVazoLoadingdismiss();
    }
    showAlert(handler().loginRequired(*userAuthentication_).alert);
}

void ROZavuHDCollectGift::toLoginViewController() {
    showLoginPrompt();
}

void ROZavuHDCollectGift::enterCertain(const core::Value& handover) {
    userAuthentication_->rozavuSetUserPhoneNumberByLogin(handover);
    // Rows loaded before the login are dropped first, because page 1 is appended to whatever the
    // list holds.
    giftListArray_.clear();
    if (tableView()) tableView()->reloadData();
    refreshFromFirstPage();
}

void ROZavuHDCollectGift::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (alert.tag() == kDeleteDoneAlertTag) {
        // The records and the table are emptied before the refresh, so page 1 does not land behind
        // the old rows. tocancel comes before the request because it shows the delete button,
        // which takeList hides again if the list returns empty.
        deleteGiftArray_.clear();
        giftListArray_.clear();
        if (tableView()) tableView()->reloadData();
        tocancel();
        refreshFromFirstPage();
        return;
    }
    switch (handler().alertClicked(*userAuthentication_, alert.tag(), index)) {
        case frame::MallAlertFollowUp::Login:
            // shared_from_this needs the screen to be owned by a shared_ptr, as it is when its
            // registered factory makes it.
            moYunLogin(shared_from_this());
            break;
        case frame::MallAlertFollowUp::TimeOutLogout:
        case frame::MallAlertFollowUp::Nothing:
            break;
    }
}

// ---- Edit mode ----

void ROZavuHDCollectGift::todelete() {
    // Checked before anything changes, so a user who is not logged in gets the prompt and the
    // screen stays out of edit mode.
    if (!userAuthentication_->getIsAuthenticate()) {
        showLoginPrompt();
        return;
    }
    // From here on didSelectRow gathers records instead of opening a gift. The back and plain
    // delete buttons give way to the bar with cancel and delete.
    isdeleteStatus_ = true;
    if (tableView()) {
        tableView()->setAllowsMultipleSelection(true);
        tableView()->setEditing(true, true);
    }
    if (auto back = backButton()) back->setHidden(true);
    if (deleteButton_) deleteButton_->setHidden(true);
    if (deleteView_) deleteView_->setHidden(false);
}

void ROZavuHDCollectGift::tocancel() {
    isdeleteStatus_ = false;
    deleteGiftArray_.clear();
    if (tableView()) {
        // Clearing deleteGiftArray_ does not unmark the rows, so each is deselected too; otherwise
        // the table would show a selection that the list no longer holds.
        for (const auto& ip : tableView()->indexPathsForSelectedRows()) tableView()->deselectRow(ip);
        tableView()->setEditing(false, true);
        tableView()->setAllowsMultipleSelection(false);
    }
    if (auto back = backButton()) back->setHidden(false);
    if (deleteButton_) deleteButton_->setHidden(false);
    if (deleteView_) deleteView_->setHidden(true);
}

void ROZavuHDCollectGift::todone() {
    if (!userAuthentication_->getIsAuthenticate()) {
        showLoginPrompt();
        return;
    }
    // An empty selection ends here with a hint, before the loading display is shown, so no request
    // without ids is sent.
    if (deleteGiftArray_.empty()) {
        showAlert({kNothingSelectedAlertTag, "请选择要删除的礼品", {"确定"}});
        return;
    }
    busy_ = true;
    moYunLoadingshow();
    deleteURLInBackground();
}

// ---- Rows ----

std::string ROZavuHDCollectGift::currentPoints(const nlohmann::json& record,
                                               const std::string& brand) {
    // Picks the points of the user's brand if the gift supports it: "1" stands for letter Q and
    // qCurValue, "2" for R and rCurValue, anything else for H and hCurValue. With brand "1" and
    // supported brands "HQ" the result is the text of qCurValue; with "HR" it is empty, and
    // cellForRow shows a notice instead.
    std::string letter = "H";
    const char* key = "hCurValue";
    if (brand == "1") {
        letter = "Q";
        key = "qCurValue";
    } else if (brand == "2") {
        letter = "R";
        key = "rCurValue";
    }
    std::vector<std::string> supported;
    if (record.is_object() && record.contains("wareSupportBrand")) {
        // The supported brands may come as an array of strings or as one string with a letter per
        // brand: "HQ" is split into "H" and "Q". Other types leave the list empty.
        const auto& brands = record["wareSupportBrand"];
        if (brands.is_array()) {
            for (const auto& b : brands)
                if (b.is_string()) supported.push_back(b.get<std::string>());
        } else if (brands.is_string()) {
            for (char c : brands.get<std::string>()) supported.emplace_back(1, c);
        }
    }
    std::string out;
    for (const auto& b : supported)
        if (b == letter) out = text(record, key);
    return out;
}

std::shared_ptr<ui::TableViewCell> ROZavuHDCollectGift::cellForRow(ui::TableView& table,
                                                                   const ui::IndexPath& ip) {
    // A cell that scrolled out comes back from the table's pool by its reuse id and is built
    // afresh, so the pool stays as small as the rows on show over scrolls and reloads.
    auto cell = table.dequeueReusableCell("Cell");
    if (cell) {
        // Loops over a copy, because removing a view changes the list of subviews being walked.
        for (const auto& view : std::vector<ui::ViewPtr>(cell->contentView()->subviews()))
            view->removeFromSuperview();
    } else {
        cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell");
    }
    const int row = ip.row;
    cell->setTag(row + frame::kGiftRowTagBase);
    // The index is checked before the record is read, so a row beyond the list gives a blank cell.
    if (row < 0 || size_t(row) >= giftListArray_.size()) return cell;
    const nlohmann::json& record = giftListArray_[size_t(row)];
    auto content = cell->contentView();

    auto picture = std::make_shared<ui::ImageView>(ui::Rect(30, 10, 100, 100));
    picture->setBackgroundColor(ui::Color::clear());
    picture->setTag(1);
    content->addSubview(picture);
    content->addSubview(cellLabel(text(record, "wareName"), ui::Color::black(),
                                  ui::Rect(150, 10, 400, 30), 2));
    content->addSubview(cellLabel("原积分:", kBlue, ui::Rect(150, 40, 60, 20)));
    const std::string old = text(record, "wareIntegralValue");
    content->addSubview(cellLabel(old, kBlue, ui::Rect(210, 40, 250, 20), 4));
    content->addSubview(cellLabel("现积分:", ui::Color(1, 0, 0, 1), ui::Rect(150, 60, 60, 20)));
    std::string current = currentPoints(record, userAuthentication_->getUserBrand());
    auto currentLabel = cellLabel(current, ui::Color(1, 0, 0, 1), ui::Rect(210, 60, 250, 20), 5);
    if (current.empty()) {
        currentLabel->setText(kNoBrandText);
        currentLabel->setFont(ui::Font::systemFont(12));
    }
    content->addSubview(currentLabel);
    content->addSubview(cellLabel("收藏时间:", kGrey, ui::Rect(150, 80, 80, 20)));
    content->addSubview(cellLabel(text(record, "collectDate"), kGrey, ui::Rect(230, 80, 250, 20), 6));
    const double w = old.empty() ? 0
                                 : ui::TextMetrics::current()
                                       .measure(old, ui::Font::systemFont(14), 300)
                                       .width;
    // Strikes out the old points: y 50 is the middle of their label, which spans 40 to 60. A
    // measured width of 80 gives a line of 85, and the cap of 300 keeps it to 305 at most.
    auto strike = std::make_shared<ui::Label>(ui::Rect(209, 50, std::min(w, 300.0) + 5, 1));
    strike->setBackgroundColor(kBlue);
    content->addSubview(strike);

    const std::string url = frame::mallGiftPictureURL(record);
    const auto placeholder = ui::Image::named(frame::kGiftNoImage);
    if (userAuthentication_->getIsDisplayPicture()) {
        ui::RemoteImage::setImage(picture, url, placeholder);
    } else if (loadingImage_.count(std::to_string(row + frame::kGiftRowTagBase))) {
        ui::RemoteImage::setCachedImage(picture, url, placeholder);
    } else {
        // The button that downloads the picture, until the cache is found to hold it: the
        // cached picture is read off the main thread and takes the button away when it is there.
        const int tag = row + frame::kGiftRowFetchTagBase;
        auto button = ui::makeButton(
            ui::Look().background(ui::Picture::plain(frame::kGiftNoImageButton)).tag(tag),
            ui::Rect(30, 10, 100, 100));
        button->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDCollectGift::todownloadPicture, tag));
        content->addSubview(button);
        ui::RemoteImage::setCachedImage(picture, url, nullptr,
                                        ui::RemoteImage::removingOnPicture(button));
    }
    return cell;
}

void ROZavuHDCollectGift::todownloadPicture(int buttonTag) {
    // The button's tag carries the row: fetch base plus 3 means row 3, whose cell has the tag row
    // base plus 3. The row is checked because the list may have been emptied since the button was
    // made.
    const int row = buttonTag - frame::kGiftRowFetchTagBase;
    if (row < 0 || size_t(row) >= giftListArray_.size()) return;
    auto cell = view()->viewWithTag(row + frame::kGiftRowTagBase);
    if (cell) {
        auto picture = std::dynamic_pointer_cast<ui::ImageView>(cell->viewWithTag(1));
        if (picture)
            ui::RemoteImage::setImage(picture, frame::mallGiftPictureURL(giftListArray_[size_t(row)]),
                                      ui::Image::named(frame::kGiftNoImage));
        if (auto button = cell->viewWithTag(buttonTag)) button->setHidden(true);
    }
    // Noted even when no cell was found, so that cellForRow builds this row without the button
    // next time.
    loadingImage_[std::to_string(row + frame::kGiftRowTagBase)] = "1";
}

void ROZavuHDCollectGift::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    if (ip.row < 0 || size_t(ip.row) >= giftListArray_.size()) return;
    const nlohmann::json& record = giftListArray_[size_t(ip.row)];
    if (isdeleteStatus_) {
        deleteGiftArray_.push_back(record);
        return;
    }
    // Outside edit mode the mark is removed at once, before the login check, so the row is not
    // left selected behind a prompt.
    table.deselectRow(ip, true);
    if (!userAuthentication_->getIsAuthenticate()) {
        showLoginPrompt();
        return;
    }
    auto nav = navigationController();
    if (!nav) return;
    auto detail = shell::FeatureScreens::make("ROZavuHDGiftDetialVC");
    if (!detail) return;
    // The record is handed over before the push, so the detail screen has it by the time it is
    // shown.
    if (auto in = std::dynamic_pointer_cast<frame::MallGiftDetailInput>(detail))
        in->setGiftInfoDict(frame::mallGiftRecordValue(record));
    nav->pushViewController(detail, true);
}

void ROZavuHDCollectGift::didDeselectRow(ui::TableView&, const ui::IndexPath& ip) {
    if (!isdeleteStatus_ || ip.row < 0 || size_t(ip.row) >= giftListArray_.size()) return;
    // Undoes what didSelectRow added. The match compares whole records, since copies rather than
    // row numbers were stored. Outside edit mode nothing was gathered, so the method returns
    // early.
    const nlohmann::json record = giftListArray_[size_t(ip.row)];
    deleteGiftArray_.erase(std::remove(deleteGiftArray_.begin(), deleteGiftArray_.end(), record),
                           deleteGiftArray_.end());
}

}  // namespace mall::gift
