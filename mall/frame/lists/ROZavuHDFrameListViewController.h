// ROZavuHDFrameListViewController: the mall frame's own paged list on the no-tab base, opened
// from the frame screen until the mall's lists take its place: pages of ten gifts, the next
// page asked for when a fling ends at the list's end, the footer's indicator running while a
// page loads and its text shown after the last page.
// Thread rule: main thread only.
#pragma once

#include "mall/frame/lists/ROZavuHDGitfListTableViewController.h"
#include "platform/core/RunLoop.h"

#include <memory>
#include <string>
#include <vector>

namespace mall::frame {

class ROZavuHDFrameListViewController : public ROZavuHDGitfListNoSortTableViewController {
  public:
    static constexpr int kPageSize = 10;
    static constexpr int kPages = 3;
    static constexpr int kPageMilliseconds = 2000;
    static constexpr const char* kLastPageText = "已显示全部礼品";

    const char* className() const override { return "ROZavuHDFrameListViewController"; }
    void viewDidLoad() override;

    bool loadMore() override;
    void willBeginLoadingMore() override;
    void loadMoreCompleted() override;

    int numberOfRows(ui::TableView&, int) override { return int(rows_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath& ip) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override { return 60; }

    std::shared_ptr<ROZavuHDGiftListTableFooterView> footer() const {
        return std::dynamic_pointer_cast<ROZavuHDGiftListTableFooterView>(footerView());
    }
    int pagesShown() const { return pages_; }
    // Adds the page under way (the page timer's end; tests call it at once).
    void pageArrived();

  private:
    void addPage();
    std::vector<std::string> rows_;
    int pages_ = 0;
    std::shared_ptr<core::Timer> timer_;
};

}  // namespace mall::frame
