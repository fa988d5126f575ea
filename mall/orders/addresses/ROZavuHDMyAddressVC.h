// ROZavuHDMyAddressVC: the points mall's "我的地址", the delivery addresses the mall server
// keeps for the account (at most 10), one row each: receiver, telephone, and the region names
// of the region file followed by the detailed address; the default address in blue. It asks
// for the list ("cxshdz") on every appearance, so the address view and the forms return to it
// to show a change. A row opens the address view; the bar's "新增地址" opens the add form
// unless the list holds exactly 10 addresses. Opened by the order confirmation with the tag
// "ddqr", leaving it tells the confirmation (`setIsManagerAddress`).
//
// Requests follow the mall request cycle (login-bound, failure tag 2022, a login prompt from
// the session object that does not forget the session); an answer to an older request than
// the latest is dropped.
// Thread rule: main thread only.
#pragma once

#include "mall/frame/base/ROZavuHDBaseViewController.h"
#include "mall/orders/addresses/ROZavuHDMyAddressDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>

namespace mall::orders {

class ROZavuHDMyAddressVC : public frame::ROZavuHDBaseViewController,
                            public MallAddressListInput,
                            public frame::MallRequestReceiver,
                            public frame::ROZavuHDUserAuthenticationDelegate,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public ui::AlertViewDelegate {
  public:
    static constexpr int kFailureTag = 2022;
    static constexpr int kLimitAlertTag = 3;
    // Label tags inside a row.
    static constexpr int kRegionLabelTag = 1, kNameLabelTag = 2, kTelLabelTag = 3;
    static constexpr const char* kEmptyText = "暂无地址，请点击右上角新增按钮添加！";

    ROZavuHDMyAddressVC();
    ~ROZavuHDMyAddressVC() override;
    const char* className() const override { return "ROZavuHDMyAddressVC"; }

    // ---- Inputs ----
    void setDelegate(std::weak_ptr<ROZavuHDMyAddressDelegate> delegate) override {
        delegate_ = std::move(delegate);
    }
    void setSelectTag(const std::string& tag) override { selectTag_ = tag; }
    const std::string& selectTag() const { return selectTag_; }

    // ---- Lifecycle ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void setLandScapeView() override;
    void setPortraitView() override;

    // ---- Actions ----
    void addNewItem();
    void backToPreviousView() override;

    // ---- Request cycle ----
    void grabURLInBackground();
    void requestFinished(const frame::MallFinishedRequest& request) override;
    void requestFailed(const frame::MallFinishedRequest& request) override;
    void toLoginViewController() override;
    void enterCertain(const core::Value& handover) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // ---- Table ----
    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForRow(ui::TableView&, const ui::IndexPath&) override { return 100; }
    void didSelectRow(ui::TableView&, const ui::IndexPath& ip) override;

    // ---- State read by tests ----
    const nlohmann::json& myAddressList() const { return myAddressList_; }
    const nlohmann::json& requestBeanDict() const { return requestBeanDict_; }
    const std::shared_ptr<frame::ROZavuHDUserAuthentication>& userAuthentication() const {
        return userAuthentication_;
    }
    const ui::ViewPtr& backView() const { return backView_; }
    const std::shared_ptr<ui::TableView>& listTableView() const { return listTableView_; }
    const std::shared_ptr<ui::Label>& promptView() const { return promptView_; }
    const std::shared_ptr<ui::Button>& addButton() const { return addButton_; }

  private:
    void showAlert(const frame::MallAlert& alert);

    std::weak_ptr<ROZavuHDMyAddressDelegate> delegate_;
    std::string selectTag_;
    std::shared_ptr<frame::ROZavuHDUserAuthentication> userAuthentication_;
    nlohmann::json myAddressList_ = nlohmann::json::array();
    nlohmann::json requestBeanDict_ = nlohmann::json::object();
    net::RequestId latest_ = 0;  // the latest "cxshdz" sent; older answers are dropped
    bool busy_ = false;          // the busy indicator is shown for this screen
    frame::MallAreaTree areaTree_;

    ui::ViewPtr backView_;
    std::shared_ptr<ui::TableView> listTableView_;
    std::shared_ptr<ui::Label> promptView_;
    std::shared_ptr<ui::Button> addButton_;
};

}  // namespace mall::orders
