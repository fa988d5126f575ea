// NoticeDetailViewController: the records of one itemised-bill type for one month. It asks
// business code 6300 + the type number ("02" gives 6302) with the type code and the month,
// lists the records in fixed-layout rows (`NoticeCell`), reveals them twenty at a time as
// the user scrolls past the end, and offers a back-to-top bar while the user scrolls back.
// It lies over the itemised-bill page as a child controller (`enterFromFather`) and posts
// "addParentGesture" when it closes.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "shell/ScreenKit.h"

#include <memory>
#include <string>

namespace queries {

class NoticeDetailViewController : public shell::OverTimeViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
  public:
    static constexpr int kPageStep = 20;
    static constexpr double kHeaderHeight = 55;
    static constexpr const char* kAddParentGesture = "addParentGesture";

    NoticeDetailViewController();
    const char* className() const override { return "NoticeDetailViewController"; }

    // Element 0 the type dictionary ({"Code", "Name"}), element 1 the month ("01" to "12").
    // Set before the view loads.
    void setLittview(core::Value v) { littview_ = std::move(v); }
    const core::Value& littview() const { return littview_; }

    // The row height of a type: 80 for "02" to "05", 100 for "06", 60 otherwise.
    static int cellHeightForType(const std::string& type);
    // The type number of a type code: its digits from the second character on ("01" gives 1).
    static int typeNumber(const std::string& code);

    void viewDidLoad() override;
    // Parts "view", "picture" and "table"; the hook places the back-to-top bar under the table.
    static const ui::Layout& layoutTable();
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                   double duration) override;

    void enterFromFather(const std::shared_ptr<ui::ViewController>& parent);
    void goBack();
    void receivePersonalListData(std::shared_ptr<dataflow::DataStruct> data);
    void doloaf();

    // "_codestring" and "littview" for business codes 6301 to 6307.
    core::Value valueForKey(std::string_view key) const override;
    bool setValueForKey(std::string_view key, const core::Value& value) override;

    // Table.
    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForHeader(ui::TableView&, int section) override;
    ui::ViewPtr viewForHeader(ui::TableView&, int section) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) override;

    const std::string& _codestring() const { return codestring_; }
    int tyteclass() const { return tyteclass_; }
    int Page() const { return page_; }
    int Scroll() const { return scroll_; }
    bool loadingMore() const { return loadingMore_; }
    const core::Value& listdata() const { return listdata_; }

    std::shared_ptr<ui::TableView> _TableView;
    std::shared_ptr<ui::ImageView> imagess;
    std::shared_ptr<ui::View> tableviewBacktop;
    std::shared_ptr<ui::View> noDataView;

  private:
    std::shared_ptr<NoticeDetailViewController> self();
    void showNodata();
    void createTableFooter();
    void loadDataBegin();
    void loadDataEnd();
    void Screen_adaptation();
    void placeBackTopBar();
    void reloadTable();
    int recordCount() const { return static_cast<int>(listdata_.size()); }

    core::Value littview_;
    std::string codestring_;
    int tyteclass_ = 0;
    core::Value listdata_ = core::Value::array();
    int page_ = kPageStep;
    // The rows the table was last loaded with: a grown page shows only after the next reload.
    int rowsShown_ = 0;
    int cellheight_ = 60;
    int scroll_ = 0;
    bool loadingMore_ = false;
    std::shared_ptr<ui::View> footer_;
};

}  // namespace queries
