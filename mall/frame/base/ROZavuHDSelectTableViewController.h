// ROZavuHDSelectTableViewController: a short list of texts under one header, shown in a
// popover; a tapped row is reported to the delegate (`selectName`), which is then asked to
// close the popover (`killPopoversOnSight`). Both delegate operations are optional.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/Popover.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace mall::frame {

class ROZavuHDSelectTableViewControllerDelegate {
  public:
    virtual ~ROZavuHDSelectTableViewControllerDelegate() = default;
    // Whether the delegate answers each operation (both are optional).
    virtual bool respondsToSelectName() const { return true; }
    virtual bool respondsToKillPopoversOnSight() const { return true; }
    virtual void selectName(const std::string& name) { (void)name; }
    virtual void killPopoversOnSight() {}
};

class ROZavuHDSelectTableViewController : public ui::ViewController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate {
  public:
    ROZavuHDSelectTableViewController() : ui::ViewController("ROZavuHDSelectTableViewController") {}
    const char* className() const override { return "ROZavuHDSelectTableViewController"; }
    void loadView() override;
    void viewDidLoad() override;

    int numberOfRows(ui::TableView&, int) override { return int(selectArray_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath& ip) override;
    std::optional<std::string> titleForHeader(ui::TableView&, int) override { return selectStr_; }
    void didSelectRow(ui::TableView&, const ui::IndexPath& ip) override;
    // The header bar with `selectStr` (the plain table's grey section header).
    ui::ViewPtr viewForHeader(ui::TableView& table, int section) override;
    double heightForHeader(ui::TableView&, int) override { return 22; }

    const std::vector<std::string>& selectArray() const { return selectArray_; }
    void setSelectArray(std::vector<std::string> a) { selectArray_ = std::move(a); }
    const std::string& selectStr() const { return selectStr_; }
    void setSelectStr(std::string s) { selectStr_ = std::move(s); }
    // The popover showing the list. The popover holds the list, so the list refers to it
    // weakly; whoever presents it keeps it (a shown popover is kept by the toolkit).
    std::shared_ptr<ui::Popover> popoverController() const { return popover_.lock(); }
    void setPopoverController(const std::shared_ptr<ui::Popover>& p) { popover_ = p; }
    std::shared_ptr<ROZavuHDSelectTableViewControllerDelegate> delegate() const {
        return delegate_.lock();
    }
    void setDelegate(std::weak_ptr<ROZavuHDSelectTableViewControllerDelegate> d) {
        delegate_ = std::move(d);
    }
    const std::shared_ptr<ui::TableView>& tableView() const { return table_; }

    // What the callers do: the list of `items` under `header` in a 250 x 250 popover shown
    // from `anchor` (arrow up or down), reporting to `delegate`.
    static std::shared_ptr<ROZavuHDSelectTableViewController> presentFrom(
        const ui::ViewPtr& anchor, std::vector<std::string> items, std::string header,
        std::weak_ptr<ROZavuHDSelectTableViewControllerDelegate> delegate);

  private:
    std::vector<std::string> selectArray_;
    std::string selectStr_;
    std::weak_ptr<ui::Popover> popover_;
    std::weak_ptr<ROZavuHDSelectTableViewControllerDelegate> delegate_;
    std::shared_ptr<ui::TableView> table_;
};

}  // namespace mall::frame
