// RegularTelephoneViewController: the common telephone numbers of the user's area in the query
// section, one row per number with its description. The list comes from the server twenty
// numbers a page (business code 84); the next page is asked for when the last row is built,
// until the server's "TotalCount" entries are held. A failed or abandoned page request frees
// the list again, so the next appearance or the next last row asks once more.
// Built on the screen kit (shell/ScreenKit.h): its worked example.
// Thread rule: main thread only.
#pragma once

#include "DataFlow/DataStruct.h"
#include "platform/ui/TableView.h"
#include "shell/ScreenKit.h"

#include <memory>
#include <string>
#include <vector>

namespace places::numbers {

class RegularTelephoneViewController : public shell::OverTimeViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
  public:
    RegularTelephoneViewController();
    const char* className() const override { return "RegularTelephoneViewController"; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The frames come from the layout table; a rotation only rebuilds the rows.
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                   double duration) override;
    // Parts "view" (the page) and "table", in portrait and landscape.
    static const ui::Layout& layoutTable();

    void requestRegularTelephoneData();
    void receiveRegularTelephoneData(std::shared_ptr<dataflow::DataStruct> result);
    // The next page, unless one is running or every entry is held.
    void requstNextPage();

    // "requestPage" and "countPerPage" for the page request.
    core::Value valueForKey(std::string_view key) const override;

    int numberOfRows(ui::TableView&, int) override { return int(receiveArray_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& ip) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override { return 65; }
    void didSelectRow(ui::TableView&, const ui::IndexPath&) override {}

    const std::shared_ptr<ui::TableView>& mainTabView_() const { return table_; }
    const std::vector<core::Value>& receiveArray() const { return receiveArray_; }
    const std::string& requestPage() const { return paging_.requestPage; }
    int currentnPage() const { return paging_.currentPage; }
    int receiveCount() const { return paging_.receiveCount; }
    bool isLoading() const { return paging_.isLoading; }
    int isFirstLoading() const { return paging_.isFirstLoading; }

  private:
    std::shared_ptr<ui::TableView> table_;
    shell::PagedList paging_;
    std::vector<core::Value> receiveArray_;
};

}  // namespace places::numbers
