// ROZavuHDOrderListVC: "我的订单", the user's mall orders placed within a time range ("ddcx"
// with "timePrior" "90", "180" or "360" from the tabs "三个月内", "半年内" and "一年内"; it
// opens on "半年内"). Each row shows up to three gift pictures, the order number and time, the
// points with the delivery-fee points they contain, and the quantity; a row opens the order's
// detail ("ROZavuHDOrderInfoVC") with the very row and the card-secret send state the mall home
// keeps (`MallCardSendState`), the same objects for every detail opened.
// A tab's answer that arrives after another tab was chosen is dropped, so two ranges never
// mix. The retry button, shown after a failure, asks the current tab again with empty rows; a
// successful answer hides it.
// Thread rule: main thread only.
#pragma once

#include "mall/frame/base/MallWidgets.h"
#include "mall/frame/home/ROZavuHDDetailViewController.h"
#include "mall/frame/lists/ROZavuHDGitfListTableViewController.h"
#include "mall/frame/protocol/MallAnswerHandler.h"
#include "mall/orders/orders/MallOrderRecord.h"
#include "platform/ui/AlertView.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace mall::orders {

class ROZavuHDOrderListVC : public frame::ROZavuHDOrderListViewController,
                            public frame::MallCardSendStateReceiver,
                            public frame::MallRequestReceiver,
                            public frame::ROZavuHDUserAuthenticationDelegate,
                            public ui::AlertViewDelegate {
  public:
    static constexpr const char* kRetryTitle = "再试试";
    static constexpr const char* kEmptyText = "您还没有订购任何礼品";
    static constexpr double kRowHeight = 150;
    // View tags of a row.
    enum RowTag { kSeqTag = 1, kTimeTag = 2, kPointsTag = 3, kFeeOpenTag = 333, kFeeTag = 33,
                  kFeeCloseTag = 334, kQuantityTag = 4 };

    ROZavuHDOrderListVC();
    ~ROZavuHDOrderListVC() override;
    const char* className() const override { return "ROZavuHDOrderListVC"; }

    // ---- Inputs: the mall home's card-secret send state ----
    void setCardSendState(const std::shared_ptr<frame::MallCardSendState>& state) override;
    const std::shared_ptr<frame::MallCardSendState>& cardSendState() const { return state_; }

    // ---- Lifecycle ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void setLandScapeView() override;
    void setPortraitView() override;

    // ---- Requests ----
    void grabURLInBackground();
    void getGiftListByParam(int param) override;
    void reloadOrderlistOnChoose();
    void reload();

    // ---- Answers and login ----
    void requestFinished(const frame::MallFinishedRequest& request) override;
    void requestFailed(const frame::MallFinishedRequest& request) override;
    void toLoginViewController() override;
    void enterCertain(const core::Value& handover) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // ---- Table ----
    int numberOfRows(ui::TableView&, int) override { return int(orderListArray_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    // ---- State, for tests ----
    int paramId() const { return paramId_; }
    const std::vector<MallOrderRecord>& orderListArray() const { return orderListArray_; }
    const nlohmann::json& json() const { return json_; }
    const std::shared_ptr<ui::Button>& reloadButton() const { return reload_; }
    std::shared_ptr<frame::ROZavuHDGiftListTableFooterView> footer() const {
        return std::dynamic_pointer_cast<frame::ROZavuHDGiftListTableFooterView>(footerView());
    }
    const std::shared_ptr<ui::AlertView>& lastAlert() const { return lastAlert_; }
    const std::shared_ptr<frame::ROZavuHDUserAuthentication>& userAuthentication() const {
        return userAuthentication_;
    }
    // The "timePrior" text of a tab (2, 3, 4); "" for any other.
    static const char* timePrior(int param);

  private:
    void send();
    void showAlert(const frame::MallAlert& alert);
    frame::MallAnswerHandler handler() const;

    std::shared_ptr<frame::MallCardSendState> state_;
    std::shared_ptr<frame::ROZavuHDUserAuthentication> userAuthentication_;
    std::shared_ptr<ui::Button> reload_;
    ui::Size size_{742, 650};
    int paramId_ = 3;
    std::vector<MallOrderRecord> orderListArray_;
    nlohmann::json json_ = nlohmann::json::object();
    net::RequestId latest_ = 0;  // the request whose answer the rows wait for
    std::shared_ptr<ui::AlertView> lastAlert_;
};

}  // namespace mall::orders
