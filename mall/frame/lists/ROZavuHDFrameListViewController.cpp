/*
 * Shows a paged list of made-up gift rows, with a timer standing where a server answer would
 * arrive. The first page is added on loading; after that loadMore starts the timer, and
 * pageArrived adds the page, reloads the table and ends the load. The footer follows through
 * willBeginLoadingMore and loadMoreCompleted.
 */
#include "mall/frame/lists/ROZavuHDFrameListViewController.h"

#include "mall/frame/base/MallWidgets.h"

#include <chrono>

namespace mall::frame {

void ROZavuHDFrameListViewController::viewDidLoad() {
    ROZavuHDGitfListNoSortTableViewController::viewDidLoad();
    setROZavuTitle("礼品列表");
    setFooterView(ROZavuHDGiftListTableFooterView::init());
    addPage();
    tableView()->reloadData();
}

// Numbers run on across pages: with pages_ at 1 the new rows are 11 to 20. After the third page, 3
// < 3 is false and loading more is switched off.
void ROZavuHDFrameListViewController::addPage() {
    for (int i = 0; i < kPageSize; ++i)
        rows_.push_back("礼品 " + std::to_string(pages_ * kPageSize + i + 1));
    ++pages_;
    setCanLoadMore(pages_ < kPages);
}

bool ROZavuHDFrameListViewController::loadMore() {
    if (!ROZavuHDGitfListNoSortTableViewController::loadMore()) return false;
    // The timer holds only a weak reference, so a pending page does not keep a closed screen
    // alive.
    std::weak_ptr<ROZavuHDFrameListViewController> weak =
        weakSelf<ROZavuHDFrameListViewController>();
    timer_ = core::RunLoop::main().scheduleTimer(std::chrono::milliseconds(kPageMilliseconds),
                                                 false, [weak](core::Timer&) {
                                                     if (auto self = weak.lock())
                                                         self->pageArrived();
                                                 });
    return true;
}

void ROZavuHDFrameListViewController::pageArrived() {
    // Without a load under way nothing is added, so a stray call cannot append an extra page.
    if (!isLoadingMore()) return;
    // Stops a timer still running when this is called directly.
    if (timer_) timer_->invalidate();
    addPage();
    tableView()->reloadData();
    loadMoreCompleted();
}

void ROZavuHDFrameListViewController::willBeginLoadingMore() {
    if (auto f = footer()) {
        f->activityIndicator()->startAnimating();
        f->infoLabel()->setHidden(true);
    }
}

void ROZavuHDFrameListViewController::loadMoreCompleted() {
    ROZavuHDGitfListNoSortTableViewController::loadMoreCompleted();
    auto f = footer();
    if (!f) return;
    f->activityIndicator()->stopAnimating();
    if (!canLoadMore()) {
        f->infoLabel()->setText(kLastPageText);
        f->infoLabel()->setHidden(false);
    }
}

std::shared_ptr<ui::TableViewCell> ROZavuHDFrameListViewController::cellForRow(
    ui::TableView&, const ui::IndexPath& ip) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "");
    cell->textLabel()->setText(rows_[size_t(ip.row)]);
    cell->setTag(ip.row + 4000);
    CellBackColor::setBackgroundImageROzavu(*cell, ip.row, int(rows_.size()));
    return cell;
}

}  // namespace mall::frame
