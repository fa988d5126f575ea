// MessageCenterViewController: the "more" section's message centre, a full page listing the
// message store's "guest" list and then the signed-in number's list (without notices, which
// the notices list shows). Opening an unread message marks exactly that entry read in the
// store (found by its list, kind and push id) and lowers the application badge; a promotion
// or notice opens its detail page, the account-state notice the lottery page.
// Thread rule: main thread only; the store is written on a worker thread under its lock.
#pragma once

#include "platform/ui/TableView.h"
#include "shell/DetailBaseViewController.h"

#include <memory>

namespace shell {

class MessageCenterViewController : public DetailBaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
  public:
    MessageCenterViewController();
    const char* className() const override { return "MessageCenterViewController"; }

    void viewDidLoad() override;
    // The base's parts and "table", "noData", "noDataIcon", "noDataText".
    static const ui::Layout& layoutTable();

    void initPushData();
    int numberOfRows(ui::TableView&, int) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override { return 65; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRow(ui::TableView&, const ui::IndexPath&) override;
    void lotteryPressed();

    // Marks the stored entry of `list` with the kind and push id of `entry` read; true when
    // one was found and written.
    static bool setReadForItem(const std::string& list, const core::Value& entry);

    const std::shared_ptr<ui::TableView>& mainTableview_() const { return table_; }
    const ui::ViewPtr& noDataView() const { return noData_; }

  private:
    // The entry of row `row` and the list it belongs to.
    core::Value* entryAt(int row, std::string* list);
    void showNodata();

    int selectItem_ = 0;
    std::shared_ptr<ui::TableView> table_;
    core::Array messageLocArray_, messagePersonalArray_;
    ui::ViewPtr noData_;
};

}  // namespace shell
