// The mall's load-more list bases. Each is a plain table in the mall base's content pane that
// asks its subclass for the next page when a fling of the list ends near its end, a slot for
// the load-more footer, and hooks the subclass fills in:
// - `ROZavuHDGitfListNoSortTableViewController`: no tabs (the favourites list);
// - `ROZavuHDGitfListSortTableViewController`: three ranking tabs (the ranking list);
// - `ROZavuHDOrderListViewController`: three time-range tabs (the order list);
// - `ROZavuHDGitfListTableViewController`: points-value, ranking and date tabs (the gift
//   list), whose first tab reverses the sort direction on each further press.
// The tabs sit in a header in the right part of the mall bar, hidden until the subclass shows
// it. A tab press asks the subclass for a first page (`getGiftListByParam`) and marks the
// answer of an earlier first page still outstanding as stale (`isFistLoadingChange`).
// The machinery is shared in `ROZavuHDLoadMoreListBase`; the four differ in their tabs, table
// frame and flag rules.
// Thread rule: main thread only.
#pragma once

#include "mall/frame/base/MallWidgets.h"
#include "mall/frame/base/ROZavuHDBaseViewController.h"
#include "platform/ui/TableView.h"

#include <array>
#include <memory>

namespace mall::frame {

class ROZavuHDLoadMoreListBase : public ROZavuHDBaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
  public:
    enum class Kind { NoSort, Sort, Order, GiftList };
    static constexpr double kNoFooterLoadMoreHeight = 52;

    ROZavuHDLoadMoreListBase(Kind kind, std::string layoutName);
    Kind kind() const { return kind_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) override {
        return o == ui::InterfaceOrientation::Portrait;
    }

    // Sets the flags to their values at creation (`init` sends it).
    void initialize();

    // The footer: installed only once the table exists; nil removes the table's footer.
    void setFooterView(ui::ViewPtr footer);
    const ui::ViewPtr& footerView() const { return footerView_; }
    double footerLoadMoreHeight() const;
    void setFooterViewVisibility(bool visible);

    // Hooks of the load-more cycle.
    virtual bool loadMore();
    virtual void willBeginLoadingMore() {}
    virtual void loadMoreCompleted();
    void allLoadingCompleted();
    // Asks for the first page of the list `param` names (1 to 4).
    virtual void getGiftListByParam(int param) { (void)param; }

    // The tabs.
    void headerButton1Pressed();
    void headerButton2Pressed();
    void headerButton3Pressed();
    // Gift list only: the header's initial look, tab 2 selected (no request, no flag).
    void headerButton2First();

    void releaseViewComponents();

    // Table and scroll callbacks.
    int numberOfRows(ui::TableView&, int) override { return 0; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override {
        return nullptr;
    }
    void scrollViewWillBeginDragging(ui::ScrollView&) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    // Flags and parts.
    bool isDragging() const { return isDragging_; }
    bool isLoadingMore() const { return isLoadingMore_; }
    void setIsLoadingMore(bool v) { isLoadingMore_ = v; }
    bool canLoadMore() const { return canLoadMore_; }
    void setCanLoadMore(bool v) { canLoadMore_ = v; }
    bool clearsSelectionOnViewWillAppear() const { return clearsSelection_; }
    void setClearsSelectionOnViewWillAppear(bool v) { clearsSelection_ = v; }
    bool isFistLoading() const { return isFistLoading_; }
    void setIsFistLoading(bool v) { isFistLoading_ = v; }
    bool isFistLoadingChange() const { return isFistLoadingChange_; }
    void setIsFistLoadingChange(bool v) { isFistLoadingChange_ = v; }
    bool isHeaderButton1Pressed() const { return isHeaderButton1Pressed_; }
    bool isValueUp() const { return isValueUp_; }
    void setIsValueUp(bool v) { isValueUp_ = v; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    void setTableView(std::shared_ptr<ui::TableView> t) { tableView_ = std::move(t); }
    const ui::ViewPtr& headerView() const { return headerView_; }
    void setHeaderView(ui::ViewPtr v) { headerView_ = std::move(v); }
    const std::shared_ptr<ui::Button>& headerButton1() const { return headerButtons_[0]; }
    const std::shared_ptr<ui::Button>& headerButton2() const { return headerButtons_[1]; }
    const std::shared_ptr<ui::Button>& headerButton3() const { return headerButtons_[2]; }
    void setHeaderButton1(std::shared_ptr<ui::Button> b) { headerButtons_[0] = std::move(b); }
    void setHeaderButton2(std::shared_ptr<ui::Button> b) { headerButtons_[1] = std::move(b); }
    void setHeaderButton3(std::shared_ptr<ui::Button> b) { headerButtons_[2] = std::move(b); }

    // The tab titles of this kind (empty for the no-tab base).
    std::array<const char*, 3> tabTitles() const;

  private:
    void buildHeader();
    // The ranking and order tabs: tab `n` (1 to 3) selected, the request with n + 1.
    void pressPlainTab(int n);
    void setTabPictures(const char* one, const char* two, const char* three);

    Kind kind_;
    bool isDragging_ = false, isLoadingMore_ = false, canLoadMore_ = false;
    bool clearsSelection_ = false, isFistLoading_ = false, isFistLoadingChange_ = false;
    bool isHeaderButton1Pressed_ = false, isValueUp_ = false;
    std::shared_ptr<ui::TableView> tableView_;
    ui::ViewPtr footerView_, headerView_;
    std::array<std::shared_ptr<ui::Button>, 3> headerButtons_;
};

class ROZavuHDGitfListNoSortTableViewController : public ROZavuHDLoadMoreListBase {
  public:
    ROZavuHDGitfListNoSortTableViewController()
        : ROZavuHDLoadMoreListBase(Kind::NoSort, "ROZavuHDGitfListNoSortTableViewController") {}
    const char* className() const override { return "ROZavuHDGitfListNoSortTableViewController"; }
};

class ROZavuHDGitfListSortTableViewController : public ROZavuHDLoadMoreListBase {
  public:
    ROZavuHDGitfListSortTableViewController()
        : ROZavuHDLoadMoreListBase(Kind::Sort, "ROZavuHDGitfListSortTableViewController") {}
    const char* className() const override { return "ROZavuHDGitfListSortTableViewController"; }
};

class ROZavuHDOrderListViewController : public ROZavuHDLoadMoreListBase {
  public:
    ROZavuHDOrderListViewController()
        : ROZavuHDLoadMoreListBase(Kind::Order, "ROZavuHDOrderListViewController") {}
    const char* className() const override { return "ROZavuHDOrderListViewController"; }
};

class ROZavuHDGitfListTableViewController : public ROZavuHDLoadMoreListBase {
  public:
    ROZavuHDGitfListTableViewController()
        : ROZavuHDLoadMoreListBase(Kind::GiftList, "ROZavuHDGitfListTableViewController") {}
    const char* className() const override { return "ROZavuHDGitfListTableViewController"; }
};

}  // namespace mall::frame
