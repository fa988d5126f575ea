// BussinessViewController: the side panel's section 3, "办理": the operator's service
// catalogue of the current province, with ordering. The first level (directories and
// stand-alone products, code 30 with an empty directory) is a table on the left; the
// products of the chosen directory (code 30 with its id, page by page) a flow of buttons at
// the top right; the chosen product's HTML detail (code 70) a web view with the transact
// button, which orders it (code 2001) after a confirmation. Only a subscriber signed in with
// the service password orders: a guest or an SMS-password user goes to the login page first
// and the order resumes by itself once the screen is shown again after that login.
// While no province is chosen ("LocProvince" "9999") nothing is sent and a default picture
// stands in for the catalogue.
// Thread rule: main thread only.
#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WebView.h"
#include "shell/ScreenKit.h"
#include "shell/ShellScreens.h"

#include <memory>
#include <string>
#include <vector>

namespace queries {

class BussinessViewController : public shell::OverTimeViewController,
                                public shell::SectionScreen,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
  public:
    BussinessViewController();
    ~BussinessViewController() override;
    const char* className() const override { return "BussinessViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Parts "background", "table", "segmentLine" and "buttons"; the screen's table adds
    // "detailPanel", "detail" and "order" at the places of the kind of entry chosen. The hook
    // lays out the default picture.
    static const ui::Layout& layoutTable();
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                   double duration) override;

    // Opens the catalogue on a first-level entry (from the allowance and data-usage pages).
    void requestGprsData(const std::string& productId);
    // The side panel sends 0 (false) after a login: the next appearance reloads.
    void setIsNeedForRequest(bool value) override { isNeedForRequest_value_ = value ? 1 : 0; }
    int isNeedForRequest() const { return isNeedForRequest_value_; }
    // "ProvinceChange": reloads at once while section 3 is the current section.
    void posterDidSomething();
    // The transact button: starts an order.
    void dealBusiness();
    void dealProcess();

    void requestFirstLevelData();
    void receiveFirstLevelData(std::shared_ptr<dataflow::DataStruct> data);
    void receiveSecondLevelData(std::shared_ptr<dataflow::DataStruct> data);
    void receiveThirdLevelData(std::shared_ptr<dataflow::DataStruct> data);
    void receiveProductData(std::shared_ptr<dataflow::DataStruct> data);
    // Asks for the next second-level page when the button flow is scrolled near its end.
    void btnContainerDidScroll();
    void detailButtonPressed(const std::shared_ptr<ui::Button>& button);
    void showMyDefaultImg(bool show);

    // The second-level buttons' frames: a button is its title's width plus 8 (at least 75)
    // and 45 high; rows are 59 apart and a button that would reach x 478 starts a new row.
    // Returns the frames and the number of rows.
    static std::vector<ui::Rect> flowLayout(const std::vector<double>& titleWidths, int* rows);

    // Table.
    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override { return 65; }
    void didSelectRow(ui::TableView&, const ui::IndexPath& ip) override;

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    // Code 30 reads "bussinessDirCode_" and "currPage_".
    core::Value valueForKey(std::string_view key) const override;

    // State read by tests and other screens.
    const std::string& bussinessDirCode_() const { return bussinessDirCode_value_; }
    int currPage_() const { return currPage_value_; }
    const core::Array& FirstLevelListArray() const { return firstLevel_; }
    const core::Array& SecondLevelListArray() const { return secondLevel_; }
    const std::string& businessDetailCode() const { return businessDetailCode_value_; }
    long buttonTag() const { return buttonTag_value_; }
    bool isChirpa() const { return isChirpa_; }
    bool isReadyManage() const { return isReadyManage_; }
    const std::vector<std::shared_ptr<ui::Button>>& btnContainerArray() const {
        return btnContainerArray_;
    }
    const ui::ViewPtr& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::TableView>& tableView_() const { return tableView_value_; }
    const std::shared_ptr<ui::ImageView>& segmentLine2() const { return segmentLine2_; }
    const std::shared_ptr<ui::ScrollView>& btnContainerView() const { return btnContainerView_; }
    const ui::ViewPtr& manageDetailView() const { return manageDetailView_; }
    const std::shared_ptr<ui::Label>& introLable() const { return introLable_; }
    const std::shared_ptr<ui::WebView>& detailView() const { return detailView_; }
    const std::shared_ptr<ui::Button>& transactBtn() const { return transactBtn_; }
    const ui::ViewPtr& defaultImg() const { return defaultImg_; }

    static constexpr int kConfirmTag = 100;
    static constexpr int kProvinceTag = 101;
    static constexpr int kAcceptedTag = 546;
    static constexpr int kBtnContainerTag = 1;
    static constexpr int kIconTag = 100;

  private:
    void chooseFirstLevel(const core::Value& row);
    void applyChirpa(const core::Value& row);
    void requestDetail(const std::string& productId, const std::string& title);
    void requestSecondLevel(bool busy);
    void clearButtons();
    void buildButtons();
    void layoutDefaultImg(ui::InterfaceOrientation o);
    std::string orderedName() const;
    std::shared_ptr<BussinessViewController> self();

    core::ObserverToken provinceChange_;
    std::string bussinessDirCode_value_;
    int currPage_value_ = 1;
    core::Array firstLevel_;
    core::Array secondLevel_;
    int firstLevelPage_ = 0;
    int totalCount_ = 0;
    int secondTotalCount_ = 0;
    int alreadyPage_ = 0;
    int isLoading_ = 0;
    int isNeedForRequest_value_ = -1;
    bool isChirpa_ = false;
    std::string businessDetailCode_value_;
    long buttonTag_value_ = 100;
    std::string guideDirCode_;
    bool isReadyManage_ = false;
    std::string bussinessProvinceId_;
    std::vector<std::shared_ptr<ui::Button>> btnContainerArray_;

    ui::ViewPtr backgroundView_;
    std::shared_ptr<ui::TableView> tableView_value_;
    std::shared_ptr<ui::ImageView> segmentLine1_;
    std::shared_ptr<ui::ImageView> segmentLine2_;
    std::shared_ptr<ui::ScrollView> btnContainerView_;
    ui::ViewPtr manageDetailView_;
    std::shared_ptr<ui::Label> introLable_;
    std::shared_ptr<ui::WebView> detailView_;
    std::shared_ptr<ui::Button> transactBtn_;
    ui::ViewPtr defaultImg_;
    std::shared_ptr<ui::ScrollViewDelegate> scrollDelegate_;
};

}  // namespace queries
