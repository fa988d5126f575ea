// ROZavuHDDisplayAddressVC: "查看收货地址", one delivery address of the account in five
// captioned lines (receiver, telephone, region, detailed address, post code), opened by the
// address list with the tapped record and the list's number of rows. "修改地址" in the bar
// opens the edit form; "设为默认收货地址" ("xgshdz" with "isDefaultAddr" true) and
// "删除收货地址" ("scshdz") ask first and, after the server's success message, return to the
// list, which asks for the addresses again. The default address is not deleted while the
// list held other addresses.
//
// Requests follow the mall request cycle (login-bound, failure tag 2013, a request without
// answer keeps the hand-over flag, a login prompt from the session object does not forget the
// session); an answer is read only while a confirmed action is in flight.
// Thread rule: main thread only.
#pragma once

#include "mall/frame/base/ROZavuHDBaseViewController.h"
#include "mall/orders/addresses/ROZavuHDMyAddressDelegate.h"
#include "platform/ui/AlertView.h"

#include <memory>
#include <string>

namespace mall::orders {

class ROZavuHDDisplayAddressVC : public frame::ROZavuHDBaseViewController,
                                 public MallAddressRecordInput,
                                 public frame::MallRequestReceiver,
                                 public frame::ROZavuHDUserAuthenticationDelegate,
                                 public ui::AlertViewDelegate {
  public:
    static constexpr int kFailureTag = 2013;
    static constexpr int kBackViewTag = 50;
    static constexpr int kDeletedAlertTag = 1, kDefaultSetAlertTag = 2, kKeepDefaultAlertTag = 4,
                         kDeleteAskAlertTag = 5, kDefaultAskAlertTag = 6;
    // `interfaceFlag`: the request in flight.
    static constexpr int kNone = 0, kDelete = 1, kMakeDefault = 2;

    ROZavuHDDisplayAddressVC();
    ~ROZavuHDDisplayAddressVC() override;
    const char* className() const override { return "ROZavuHDDisplayAddressVC"; }

    // ---- Inputs ----
    void setData(const MallAddressRecord& record) override { data_ = record; }
    const MallAddressRecord& data() const { return data_; }
    void setAddressNum(const std::string& n) { addressNum_ = n; }
    const std::string& addressNum() const { return addressNum_; }

    // ---- Lifecycle ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // ---- Actions ----
    void editAddress();
    void setDefaultAddress();
    void deleteAddress();
    void backToPreviousView() override;

    // ---- Request cycle ----
    void grabURLInBackground();
    void requestFinished(const frame::MallFinishedRequest& request) override;
    void requestFailed(const frame::MallFinishedRequest& request) override;
    void toLoginViewController() override;
    void enterCertain(const core::Value& handover) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // ---- State read by tests ----
    int interfaceFlag() const { return interfaceFlag_; }
    const nlohmann::json& userCurAddDict() const { return userCurAddDict_; }
    const std::shared_ptr<frame::ROZavuHDUserAuthentication>& userAuthentication() const {
        return userAuthentication_;
    }
    const ui::ViewPtr& backView() const { return backView_; }
    std::shared_ptr<ui::Label> nameInfo, phoneNumber, locationLabel, addressInfo, postNumber;
    std::shared_ptr<ui::Button> editButton, defaultButton, deleteButton;

  private:
    void showAlert(const frame::MallAlert& alert);
    void busyOn();
    void busyOff();

    MallAddressRecord data_ = nlohmann::json::object();
    std::string addressNum_;
    int interfaceFlag_ = kNone;
    nlohmann::json userCurAddDict_ = nlohmann::json::object();
    std::shared_ptr<frame::ROZavuHDUserAuthentication> userAuthentication_;
    net::RequestId latest_ = 0;
    bool busy_ = false;
    ui::ViewPtr backView_;
};

}  // namespace mall::orders
