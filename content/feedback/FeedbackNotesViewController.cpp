/*
 * Shows a paged list whose pages arrive through two answer handlers, one for the first and
 * following pages and one for a reload of page 1. A pull on the header or footer sets a loading
 * flag and requestPage_, then FeedbackRequest sends the request and picks the handler by
 * headReloading_. Both handlers edit contentArray_, end the loading state and then reload the
 * table and move the footer below the new content. contentArray_ stays unset until an answer
 * succeeds, which is different from a list with no rows. The views must exist before an answer
 * arrives, since the handlers use the table unchecked.
 */
#include "content/feedback/FeedbackNotesViewController.h"

#include "shell/widgets/Looks.h"
#include "DataFlow/CommonClass.h"
#include "shell/ScreenKit.h"
#include "content/feedback/FeedbackNoteRows.h"
#include "content/feedback/SampleCell.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "shell/SystemVersion.h"

#include <algorithm>

namespace content {

using dataflow::CommonClass;

namespace {

const ui::Color kNotesGrey4(0.4, 0.4, 0.4, 1);

// The same frame is given twice, once for each orientation. In the table below, the background
// picture overhangs the 532-point sheet by 14 points on every side: 14 + 532 + 14 = 560.
ui::LayoutRow notesRow(std::string part, const ui::Rect& frame) {
    return {std::move(part), frame, frame};
}

// The history lies over the feedback form (532 x 532) in both orientations.
const ui::Layout kFeedbackNotesLayout{
    notesRow("view", {0, 0, 532, 532}),          notesRow("backgroundImg", {-14, -14, 560, 560}),
    notesRow("background", {0, 0, 532, 532}),    notesRow("title", {154, 20, 224, 24}),
    notesRow("close", {440, 12, 62, 35}),        notesRow("table", {0, 57, 532, 460}),
    notesRow("empty", {0, 57, 532, 475}),        notesRow("emptyMark", {231, 170, 70, 70}),
    notesRow("emptyText", {36, 245, 460, 46}),   notesRow("loading", {0, 0, 532, 532}),
    notesRow("loadingBox", {166, 236, 200, 60}),
};

}  // namespace

FeedbackNotesViewController::FeedbackNotesViewController()
    : shell::OverTimeViewController("FeedbackNotesViewController") {
    addLayout(kFeedbackNotesLayout);
}

const ui::Layout& FeedbackNotesViewController::layoutTable() {
    return kFeedbackNotesLayout;
}

std::shared_ptr<FeedbackNotesViewController> FeedbackNotesViewController::initWithDefaultNib() {
    return std::make_shared<FeedbackNotesViewController>();
}

// Relies on shared_from_this, so a shared_ptr must already own the object: call it from
// viewDidLoad or later, not from the constructor. initWithDefaultNib provides such an owner.
std::shared_ptr<FeedbackNotesViewController> FeedbackNotesViewController::self() {
    return std::static_pointer_cast<FeedbackNotesViewController>(shared_from_this());
}

void FeedbackNotesViewController::loadView() {
    setView(part("view", ui::makeView(ui::Look().backgroundColor(ui::Color::clear()))));
}

void FeedbackNotesViewController::viewDidLoad() {
    OverTimeViewController::viewDidLoad();
    backgroundImgView_ =
        part("backgroundImg",
             ui::makeImageView(ui::Look().image(ui::Picture::stretched("more_frame.png", 39, 90))));
    view()->addSubview(backgroundImgView_);
    backgroundView_ =
        part("background", ui::makeView(ui::Look().backgroundColor(ui::Color::clear())));
    view()->addSubview(backgroundView_);
    titleLabel_ = part("title", ui::makeLabel(ui::Look()
                                                  .text("反馈历史")
                                                  .font(ui::Font::boldSystemFont(20))
                                                  .textColor(kNotesGrey4)
                                                  .alignment(ui::TextAlignment::Center)));
    backgroundView_->addSubview(titleLabel_);
    closeBtn_ = part(
        "close",
        ui::makeButton(ui::Look()
                           .title("关闭")
                           .textColor(kNotesGrey4)
                           .background(ui::Picture::plain("more_closeBtn.png"))
                           .pressedBackground(ui::Picture::plain("more_closeBtn_pressed.png"))));
    closeBtn_->addTarget(ui::TouchUpInside, bindWeak(&FeedbackNotesViewController::closeWindow));
    backgroundView_->addSubview(closeBtn_);

    tableView_ = part("table", std::make_shared<ui::TableView>());
    tableView_->setBackgroundColor(ui::Color::clear());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setAlwaysBounceVertical(true);
    tableView_->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(self()));
    tableView_->setTableDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(self()));
    backgroundView_->addSubview(tableView_);

    footer_ = std::make_shared<ui::PullRefreshView>(ui::PullRefreshView::Edge::Bottom);
    footer_->setDelegate(std::dynamic_pointer_cast<ui::PullRefreshDelegate>(self()));
    tableView_->addSubview(footer_);
    // The flag is cleared and the table reloaded before the footer is placed, because the position
    // below depends on contentSize().
    footReloading_ = false;
    tableView_->reloadData();
    const double height = tableView_->bounds().size.height;
    // The footer starts below the content, or below the visible area when the content is shorter.
    // With a table 460 points high and no rows, y is 460, or 540 from system version 6 on. The
    // extra 80 points last until setRefreshViewFrame places the footer again without them.
    double y = std::max(height, tableView_->contentSize().height);
    if (shell::systemMajorVersion() >= 6) y += 80;
    footer_->setFrame(ui::Rect(0, y, view()->bounds().size.width, height));
}

// The page number reaches the request through this lookup and not as an argument of request(), so
// requestPage_ has to be set before the request is sent.
core::Value FeedbackNotesViewController::valueForKey(std::string_view key) const {
    if (key == dataflow::names::requestPage) return requestPage_;
    return OverTimeViewController::valueForKey(key);
}

void FeedbackNotesViewController::FeedbackRequest() {
    // currPage_value_ 0 means that nothing has been asked yet. Later page requests advance it
    // here, before their answer is known, and receiveFeedbackData takes the step back on failure.
    // A header reload leaves it alone, because the pages already loaded below the first one stay
    // in the list.
    if (currPage_value_ == 0) {
        requestPage_ = 1;
        showWithLable("加载中...");
        currPage_value_ = 1;
    } else if (!headReloading_) {
        ++currPage_value_;
    }
    if (headReloading_)
        request(96, &FeedbackNotesViewController::receiveHeadRequestData);
    else
        request(96, &FeedbackNotesViewController::receiveFeedbackData);
}

// Asks for the page after the last one counted: with currPage_value_ 2, requestPage_ becomes 3 and
// FeedbackRequest then raises the counter to 3 as well. When page 1 has failed there is no list,
// and the way to retry is the pull-down.
void FeedbackNotesViewController::reloadTableViewDataSource() {
    footReloading_ = true;
    if (!contentArray_) {
        // Nothing to add to yet: the footer must not stay in its loading state.
        resetFooter();
        return;
    }
    requestPage_ = currPage_value_ + 1;
    FeedbackRequest();
}

void FeedbackNotesViewController::reloadHeadView() {
    // Must be set before FeedbackRequest, which reads it both to leave the page counter unchanged
    // and to choose receiveHeadRequestData.
    headReloading_ = true;
    requestPage_ = 1;
    FeedbackRequest();
}

// Ends a footer load whether it brought rows or not. The flag is cleared before the footer is
// told, since pullRefreshIsLoading reports it, and the table is reloaded before the footer is
// moved, since the new position comes from the content height.
void FeedbackNotesViewController::resetFooter() {
    footReloading_ = false;
    if (footer_) footer_->refreshScrollViewDataSourceDidFinishedLoading(*tableView_);
    tableView_->reloadData();
    setRefreshViewFrame();
}

void FeedbackNotesViewController::setRefreshViewFrame() {
    if (!footer_ || !tableView_) return;
    const double height = tableView_->bounds().size.height;
    // In a table 460 points high, content of 1200 points puts the footer at 1200, while content of
    // 300 points puts it at 460, just outside the visible area.
    footer_->setFrame(ui::Rect(0, std::max(height, tableView_->contentSize().height),
                               view()->bounds().size.width, height));
}

// Ends paging for this screen: the header and footer are subviews of the table and leave the sheet
// with it, so no further pull can start. tableView_ still holds the table, so the pointer stays
// valid. The counter becomes -1, which is neither the 0 of "nothing asked" nor a page number.
void FeedbackNotesViewController::showEmptyState() {
    emptyView_ = part("empty", ui::makeView(ui::Look().backgroundColor(ui::Color::clear())));
    emptyView_->addSubview(part("emptyMark", ui::makeImageView(ui::Look().image(
                                                 ui::Picture::plain("ico_exclamationPoint.png")))));
    auto label = part("emptyText", ui::makeLabel(ui::Look()
                                                     .text("尊敬的用户，您暂未提交过任何反馈意见！")
                                                     .alignment(ui::TextAlignment::Center)
                                                     .lines(0)
                                                     .font(ui::Font::systemFont(18))
                                                     .textColor(kNotesGrey4)));
    label->setLineBreakMode(ui::LineBreakMode::WordWrap);
    emptyView_->addSubview(label);
    backgroundView_->addSubview(emptyView_);
    tableView_->removeFromSuperview();
    currPage_value_ = -1;
}

void FeedbackNotesViewController::receiveFeedbackData(
    std::shared_ptr<dataflow::DataStruct> result) {
    closeLoadingFrame();
    const core::Value* data = acceptAnswer(result);
    if (!data) {
        // Only a following page has a footer load to end and a step to take back. If page 3 fails,
        // the counter returns from 3 to 2 and the next pull-up computes 3 again. A failed page 1
        // leaves the counter at 1 and contentArray_ unset.
        if (requestPage_ >= 2) {
            resetFooter();
            // The next pull-up asks for the same page again.
            --currPage_value_;
        }
        return;
    }
    std::vector<core::Value> rows =
        FeedbackNoteRows::rowsFromMessages((*data)["FeedBackHistoryList"]);
    // addCount_ tells an empty history from an empty later page: once rows have arrived, a page
    // without rows adds nothing and just ends the footer's loading.
    if (rows.empty() && addCount_ == 0) {
        showEmptyState();
        return;
    }
    addCount_ += int(rows.size());
    // The first page becomes the list and its row count is remembered, so that a later reload
    // knows how many rows to replace. The count is read from contentArray_ because rows has been
    // moved from.
    if (currPage_value_ == 1 && !contentArray_) {
        contentArray_ = std::move(rows);
        firstPageCount_value_ = int(contentArray_->size());
    } else {
        if (!contentArray_) contentArray_.emplace();
        contentArray_->insert(contentArray_->end(), rows.begin(), rows.end());
    }
    resetFooter();
}

void FeedbackNotesViewController::receiveHeadRequestData(
    std::shared_ptr<dataflow::DataStruct> result) {
    closeLoadingFrame();
    // A failed reload only ends the header's loading: no alert, so not the base's routine.
    if (!result || result->intReturn() != 0) {
        headReloading_ = false;
        if (header_) header_->refreshScrollViewDataSourceDidFinishedLoading(*tableView_);
        return;
    }
    std::vector<core::Value> rows =
        FeedbackNoteRows::rowsFromMessages(result->arrayReturnData()["FeedBackHistoryList"]);
    // addCount_ counts rows received, not rows shown: a reload adds its rows again and nothing is
    // ever subtracted. It serves as a test for zero, not as the length of the list.
    addCount_ += int(rows.size());
    if (!contentArray_) {
        // A failed first page left no list: the pull-down's page 1 becomes it.
        contentArray_.emplace();
        // With a count of 0 the erase below removes nothing.
        firstPageCount_value_ = 0;
    }
    // Replaces the old first page and keeps the later ones. With 12 rows from page 1 and 8 from
    // page 2, a reload bringing 13 rows erases 12, keeps 8 and ends with 21; the remembered count
    // becomes 13. The count is in rows, replies included, so it can change between reloads. The
    // clamp keeps the erase inside the vector.
    const auto oldFirst =
        std::min<std::size_t>(std::size_t(firstPageCount_value_), contentArray_->size());
    contentArray_->erase(contentArray_->begin(), contentArray_->begin() + long(oldFirst));
    contentArray_->insert(contentArray_->begin(), rows.begin(), rows.end());
    firstPageCount_value_ = int(rows.size());
    // Left set, this flag would send the next pull-up's answer to this handler, which would put
    // those rows in place of the first page.
    headReloading_ = false;
    if (header_) header_->refreshScrollViewDataSourceDidFinishedLoading(*tableView_);
    tableView_->reloadData();
    setRefreshViewFrame();
    // Comes last, so the header's loading has ended before the table is taken off the sheet. If
    // rows were received earlier, an emptied list stays as an empty table.
    if (contentArray_->empty() && addCount_ == 0) showEmptyState();
}

void FeedbackNotesViewController::closeWindow() {
    view()->removeFromSuperview();
    removeFromParentViewController();
}

// ---- The list ------------------------------------------------------------------------------

int FeedbackNotesViewController::numberOfRows(ui::TableView&, int) {
    // An unset list counts as zero rows, which lets viewDidLoad reload the table before any
    // answer.
    return contentArray_ ? int(contentArray_->size()) : 0;
}

double FeedbackNotesViewController::heightForRow(ui::TableView&, const ui::IndexPath& ip) {
    // The fallback equals the height of a row without text.
    if (!contentArray_ || ip.row < 0 || ip.row >= int(contentArray_->size())) return 160;
    return FeedbackNoteRows::rowHeight((*contentArray_)[std::size_t(ip.row)]);
}

std::shared_ptr<ui::TableViewCell> FeedbackNotesViewController::cellForRow(
    ui::TableView& table, const ui::IndexPath& ip) {
    auto cell =
        std::dynamic_pointer_cast<SampleCell>(table.dequeueReusableCell(SampleCell::kIdentifier));
    // A new cell is made when the table has none to reuse. setRow is skipped for an index outside
    // the list, which keeps the vector access in range.
    if (!cell) cell = std::make_shared<SampleCell>();
    if (contentArray_ && ip.row >= 0 && ip.row < int(contentArray_->size()))
        cell->setRow((*contentArray_)[std::size_t(ip.row)]);
    return cell;
}

void FeedbackNotesViewController::scrollViewDidScroll(ui::ScrollView& list) {
    // The header is created on the first scroll, so header_ is null until then and the other
    // methods test it. Its frame lies directly above the content: with a table 460 points high it
    // starts at -460 and ends at 0.
    if (!header_) {
        const double height = tableView_->bounds().size.height;
        header_ = std::make_shared<ui::PullRefreshView>(
            ui::PullRefreshView::Edge::Top,
            ui::Rect(0, -height, view()->bounds().size.width, height));
        header_->setDelegate(std::dynamic_pointer_cast<ui::PullRefreshDelegate>(self()));
        tableView_->addSubview(header_);
    }
    header_->refreshScrollViewDidScroll(list);
    footer_->refreshScrollViewDidScroll(list);
}

void FeedbackNotesViewController::scrollViewDidEndDragging(ui::ScrollView& list, bool) {
    if (header_) header_->refreshScrollViewDidEndDragging(list);
    footer_->refreshScrollViewDidEndDragging(list);
}

void FeedbackNotesViewController::pullRefreshDidTrigger(ui::PullRefreshView& view) {
    // The two pull views share this delegate and are told apart by address. Whatever is not the
    // header is treated as the footer, also while header_ is still null.
    if (&view == header_.get())
        reloadHeadView();
    else
        reloadTableViewDataSource();
}

bool FeedbackNotesViewController::pullRefreshIsLoading(ui::PullRefreshView& view) {
    return &view == header_.get() ? headReloading_ : footReloading_;
}

// ---- The busy panel ------------------------------------------------------------------------

void FeedbackNotesViewController::showWithLable(const std::string& text) {
    // The panel is built once and reused, with the text replaced on each call. The label is found
    // by tag 1 inside the box; if there is none, the panel appears without the new text.
    if (!loadingView_) {
        loadingView_ =
            part("loading", ui::makeView(ui::Look().backgroundColor(ui::Color(0, 0, 0, 0.6))));
        smallLoadingView_ =
            part("loadingBox", ui::makeView(ui::Look().backgroundColor(ui::Color::clear())));
        loadingCloseBtn_ = shell::looks::fillSheetBusyBox(*smallLoadingView_);
        loadingCloseBtn_->addTarget(ui::TouchUpInside,
                                    bindWeak(&FeedbackNotesViewController::closeLoadingFrame));
        loadingView_->addSubview(smallLoadingView_);
    }
    if (auto label = std::dynamic_pointer_cast<ui::Label>(smallLoadingView_->viewWithTag(1)))
        label->setText(text);
    if (loadingView_->superview() != view()) view()->addSubview(loadingView_);
}

void FeedbackNotesViewController::closeLoadingFrame() {
    // Called by the close button and by both answer handlers, so an answer that arrives while the
    // panel is up posts the notification too. Without a visible panel, as after a pull, the call
    // does nothing, and a second call after closing posts nothing more.
    if (!loadingView_ || loadingView_->superview() != view()) return;
    core::NotificationCenter::defaultCenter().post("cancel_notification");
    loadingView_->removeFromSuperview();
}

}  // namespace content
