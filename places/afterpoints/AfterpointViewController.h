// AfterpointViewController: the after-sales service points of one city, in two kinds
// (terminal points "0", own-brand points "1") chosen with two tabs, the province and city
// chosen with a two-column picker. The list loads 20 points a page (code 88) as the user
// scrolls; a point opens its detail page (code 89).
// Thread rule: main thread only.
#pragma once

#include "DataFlow/DataStruct.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"
#include "shell/ScreenKit.h"

#include <deque>
#include <memory>
#include <string>

namespace places {

class AfterpointDetailViewController;

class AfterpointViewController : public shell::OverTimeViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public ui::PickerViewDataSource,
                                 public ui::PickerViewDelegate {
  public:
    static constexpr const char* kNoPointsText = "尊敬的用户，您好！对不起，当前城市暂无终端售后点";

    // Makes the page and asks for its first page at once.
    static std::shared_ptr<AfterpointViewController> create();
    AfterpointViewController();
    const char* className() const override { return "AfterpointViewController"; }

    // Position of `code` among the provinces (mode -1) or among the cities of province
    // `mode`; the number of entries when the table does not hold it.
    int getProvinceCount(const std::string& code, int mode);
    void dobutton(int tag);
    void requestData();
    void requestNextPage();
    void receivePersonalListData(std::shared_ptr<dataflow::DataStruct> data);
    void openPoint(int row);

    const std::string& ProvCode() const { return provCode_; }
    const std::string& CityCode() const { return cityCode_; }
    const std::string& Type() const { return type_; }
    int Page() const { return page_; }
    const core::Array& listdata() const { return listdata_; }
    bool isLoading() const { return loading_; }
    const std::shared_ptr<ui::TableView>& listview() const { return listview_; }
    const ui::ViewPtr& noneView() const { return noneView_; }
    const std::shared_ptr<ui::PickerView>& pickview() const { return pickview_; }
    const ui::ViewPtr& cityActionSheet() const { return cityActionSheet_; }
    const std::shared_ptr<ui::Button>& provinceButton() const { return provinces_; }
    const std::shared_ptr<ui::Button>& cityButton() const { return city_; }
    const std::shared_ptr<AfterpointDetailViewController>& detailPage() const { return detail_; }

    void viewDidLoad() override;
    // Parts "view", "background", "terminal", "independent", "provinces", "city" and "list".
    static const ui::Layout& layoutTable();
    // The frames come from the layout table; the hook moves the city picker's panel when it is
    // shown.
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                   double duration) override;
    core::Value valueForKey(std::string_view key) const override;

    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override { return 100; }
    void willDisplayCell(ui::TableView&, ui::TableViewCell&, const ui::IndexPath&) override;
    void didSelectRow(ui::TableView&, const ui::IndexPath& ip) override { openPoint(ip.row); }

    int numberOfComponents(ui::PickerView&) override { return 2; }
    int numberOfRows(ui::PickerView&, int component) override;
    std::string titleForRow(ui::PickerView&, int row, int component) override;
    void didSelectRow(ui::PickerView&, int row, int component) override;

  private:
    std::shared_ptr<AfterpointViewController> self();
    // An abandoned request: the list may ask again.
    void requestCancelled();
    const core::Value& provinceAt(int p) const;
    const core::Value& cityAt(int p, int c) const;
    void showNodata();
    void showChosenPlace();
    void movePanel(bool up);

    core::Array arraypick_;
    std::string provCode_, cityCode_, type_ = "0";
    int page_ = 1;
    int provinceCount_ = 0, cityCount_ = 0, selectProvinceCount_ = 0;
    core::Array listdata_;
    int totalListCount_ = 0;
    int pagesReceived_ = 0;
    std::deque<int> askedPages_;  // the pages of the requests on their way, oldest first
    // A page request is on its way.
    bool loading_ = false;
    std::shared_ptr<ui::Button> terminal_, independent_, provinces_, city_;
    std::shared_ptr<ui::TableView> listview_;
    ui::ViewPtr cityActionSheet_, backview_, noneView_;
    std::shared_ptr<ui::PickerView> pickview_;
    std::shared_ptr<AfterpointDetailViewController> detail_;
};

}  // namespace places
