// GPRSDemandViewController: the data-usage page of the query section. It asks for the data
// allowances (business code 68) and shows them on a dial whose pointer sweeps from −60°
// (nothing used) to +60° (all used), with the used, left and total amounts; the change
// button steps through the data total and each data package. Below the dial: the amount
// beyond the package, the average daily use so far and the daily amount that lasts to the
// month's end, with a warning and a data-package offer (code 203) when the average is
// higher. A second panel lists the data connection parameters, each of which can be copied;
// a one-time hint covers the window after the first answer.
// Thread rule: main thread only.
#pragma once

#include "DataFlow/DataStruct.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "shell/ScreenKit.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace queries::package {

class GPRSDemandViewController : public shell::OverTimeViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
  public:
    GPRSDemandViewController();
    // The first-use hint lies over the whole window but belongs to the page: it goes with it.
    ~GPRSDemandViewController() override;
    const char* className() const override { return "GPRSDemandViewController"; }

    // Button tags: back from the parameter panel, closing the hint, the copy buttons.
    static constexpr int kBackTag = 26;
    static constexpr int kCloseHintTag = 22;
    static constexpr int kFirstCopyTag = 30;
    static constexpr const char* kFirstTouchKey = "isFirstTouch_";

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Parts "view", "hint", "hintUp" and "hintDown"; the hook makes the turning pointer again.
    static const ui::Layout& layoutTable();
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                   double duration) override;

    void requestDetailData();
    void receiveDetailData(std::shared_ptr<dataflow::DataStruct> result);
    void refreshView();
    void switchMeal();
    void pointRotation(double degrees);
    // The page's buttons by tag; null for the change button.
    void changeOne(const ui::View* sender);
    void goGPRSRecommendView();
    void receiveGprsData(std::shared_ptr<dataflow::DataStruct> result);
    void gotoManage(const std::optional<std::string>& productCode);
    void copyParameter(int tag);

    int numberOfRows(ui::TableView&, int) override { return int(btnArray.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& ip) override;
    double heightForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;

    // Views (the layout's outlets and the ones made in code).
    std::shared_ptr<ui::ImageView> backgroundImgView, tableImgview, arrowImgView;
    std::shared_ptr<ui::View> backgroundView, table_View, pointView, pointViewY;
    std::shared_ptr<ui::Label> percentLabel, titleLabel, totalLabel, usedLabel, remainLabel;
    std::shared_ptr<ui::Label> beyondLabel, averageDailyLabel, suggestLabel, alertLabel,
        disTinLabel;
    std::shared_ptr<ui::Button> changeBtn, recommendBtn, _shadowButton;
    std::shared_ptr<ui::View> recommendGPRSView;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::View> trafficQuerySettingView;
    std::shared_ptr<ui::Label> connectionName, dataMode, accessPointName1, accessPointName2,
        IPAddresses, homePage, PortLab;
    std::shared_ptr<ui::View> controlView;
    std::shared_ptr<ui::Button> upBtn, downBtn;
    std::vector<std::string> btnArray;

    int currCount() const { return currCount_; }
    double currDegree() const { return currDegree_; }
    int defaultHeight() const { return defaultHeight_; }
    int isFirstLoading() const { return isFirstLoading_; }
    const core::Value& receiveDic_() const { return receiveDic_value_; }

  private:
    std::shared_ptr<ui::View> copyOfPointer() const;
    void showDial(bool shown);
    std::vector<std::shared_ptr<ui::View>> dialViews() const;
    std::shared_ptr<ui::View> buildParameterPanel();
    std::shared_ptr<ui::View> buildHint();
    // The action of the page's tagged buttons: a copy button copies its parameter, the others
    // go to `changeOne`.
    void pageButtonPressed(ui::Control& sender);

    core::Value receiveDic_value_;
    int currCount_ = -1;
    double currDegree_ = -60;
    int defaultHeight_ = 0;
    int isFirstLoading_ = 0;
    bool detailSupported = false;
};

}  // namespace queries::package
