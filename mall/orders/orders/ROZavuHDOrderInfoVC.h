// ROZavuHDOrderInfoVC: "订单详情", one mall order in a grouped table: the summary, the
// consignee (only when some sub-order group names one; the first such group's), and one
// section per package with its totals and one row per sub-order. A sub-order opens its gift
// ("ROZavuHDGiftDetialVC", titled with "ItemName") unless its "wareType" is 1. Sub-orders of a
// virtual gift ("ItemType" "12" or "15") in status "分拣、包装", "已发货" or "已完结" carry a
// button that asks the server to send the card secret again ("fskmjk"); an accepted request
// starts a 60-second countdown in the row's label, at most three times per row while the mall
// home lives. The counters, buttons, labels and seconds live in the home's
// `MallCardSendState`, handed on by the order list, so a countdown carries on when the page
// goes and shows again when the order is reopened; the countdown timer holds only that state.
// Thread rule: main thread only.
#pragma once

#include "mall/frame/base/ROZavuHDBaseViewController.h"
#include "mall/frame/home/ROZavuHDDetailViewController.h"
#include "mall/frame/protocol/MallAnswerHandler.h"
#include "mall/orders/orders/MallOrderRecord.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mall::orders {

class ROZavuHDOrderInfoVC : public frame::ROZavuHDBaseViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public frame::MallRequestReceiver,
                            public frame::ROZavuHDUserAuthenticationDelegate,
                            public ui::AlertViewDelegate {
  public:
    using Buttons = frame::MallCardSendState::Buttons;
    using Labels = frame::MallCardSendState::Labels;

    static constexpr int kConfirmSendTag = 4012, kNoticeTag = 4013;
    static constexpr const char* kConfirmSendText = "确定发送卡密？";
    static constexpr const char* kThreeTimesText = "您已经发送三次，请稍候登录后再发";
    static constexpr const char* kNotViewableText = "您好，此类礼品不支持在客户端查看";
    static constexpr int kMaxResends = 3;
    // View tags.
    enum Tag { kSeqTag = 1, kTimeTag = 2, kPointsTag = 3, kFeeOpenTag = 333, kFeeTag = 33,
               kFeeCloseTag = 334, kQuantityTag = 4, kNameTag = 5, kTelTag = 6, kAddressTag = 7,
               kPackagePointsTag = 21, kPackageFeeTag = 22, kPictureTag = 31, kItemNameTag = 32,
               kItemPointsTag = 34, kStatusTag = 35, kSubSeqTag = 39 };

    ROZavuHDOrderInfoVC();
    ~ROZavuHDOrderInfoVC() override;
    const char* className() const override { return "ROZavuHDOrderInfoVC"; }

    // ---- Inputs (set by the order list before the page is shown) ----
    void setOrderInfo(MallOrderRecord record) { orderInfo_ = std::move(record); }
    void setCount(std::shared_ptr<core::Dictionary> count) { count_ = std::move(count); }
    void setButtonArray(std::shared_ptr<Buttons> buttons) { buttonArray_ = std::move(buttons); }
    void setTextLabel(std::shared_ptr<Labels> labels) { textLabel_ = std::move(labels); }
    void setDingshiText(std::shared_ptr<core::Dictionary> seconds) {
        dingshiText_ = std::move(seconds);
    }
    const MallOrderRecord& orderInfo() const { return orderInfo_; }
    const std::shared_ptr<core::Dictionary>& count() const { return count_; }
    const std::shared_ptr<Buttons>& buttonArray() const { return buttonArray_; }
    const std::shared_ptr<Labels>& textLabel() const { return textLabel_; }
    const std::shared_ptr<core::Dictionary>& dingshiText() const { return dingshiText_; }

    // ---- Lifecycle ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void setLandScapeView() override;
    void setPortraitView() override;

    // ---- Requests and answers ----
    void grabURLInBackground();
    void SendURLInBackground();
    void requestFinished(const frame::MallFinishedRequest& request) override;
    void requestFailed(const frame::MallFinishedRequest& request) override;
    void toLoginViewController() override;
    void enterCertain(const core::Value& handover) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // ---- Card secret ----
    // A resend button's action: the confirmation alert for the row of `tag`.
    void alert(int tag);
    // After an accepted resend: counts it and starts the row's countdown (or, after three,
    // only the notice).
    void tosendCode();
    // One countdown tick of the row `key` in the given state; true while it runs on.
    static bool resultaction(const std::string& key, Buttons& buttons, Labels& labels,
                             core::Dictionary& seconds, int dingshi);

    // ---- Table ----
    int numberOfSections(ui::TableView&) override;
    int numberOfRows(ui::TableView&, int section) override;
    double heightForRow(ui::TableView& table, const ui::IndexPath& ip) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table,
                                                  const ui::IndexPath& ip) override;
    double heightForHeader(ui::TableView&, int section) override { return section ? 40 : 0; }
    double heightForFooter(ui::TableView&, int) override { return 1; }
    ui::ViewPtr viewForHeader(ui::TableView&, int section) override;
    ui::ViewPtr viewForFooter(ui::TableView&, int section) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& ip) override;

    // ---- State, for tests ----
    bool isXianShi() const;
    const std::shared_ptr<ui::TableView>& groupOrderInfoView() const { return table_; }
    const std::vector<nlohmann::json>& packageList() const { return packageList_; }
    const nlohmann::json& delivInfo() const { return delivInfo_; }
    bool isSend() const { return isSend_; }
    int subOrderIndex() const { return subOrderIndex_; }
    const std::shared_ptr<ui::AlertView>& lastAlert() const { return lastAlert_; }
    const std::shared_ptr<frame::ROZavuHDUserAuthentication>& userAuthentication() const {
        return userAuthentication_;
    }
    // The countdown timers this page started (they outlive it).
    const std::vector<std::shared_ptr<core::Timer>>& timers() const { return timers_; }
    // The key of a row of this order.
    std::string keyFor(int section, int row) const;
    // Whether a sub-order may have its card secret sent again.
    static bool canResend(const nlohmann::json& subOrder);

  private:
    struct PackageRow {
        const nlohmann::json* package = nullptr;
        const nlohmann::json* subOrder = nullptr;  // null for the totals row
    };
    int firstPackageSection() const { return isXianShi() ? 1 : 2; }
    PackageRow packageRow(const ui::IndexPath& ip) const;
    std::shared_ptr<ui::TableViewCell> summaryCell();
    std::shared_ptr<ui::TableViewCell> consigneeCell();
    std::shared_ptr<ui::TableViewCell> packageCell(const nlohmann::json& package);
    std::shared_ptr<ui::TableViewCell> subOrderCell(const nlohmann::json& item, int section,
                                                    int row);
    void send(const std::string& name);
    void showAlert(int tag, const std::string& text, const std::string& cancel,
                   const std::vector<std::string>& others = {});
    void showAlert(const frame::MallAlert& alert);
    frame::MallAnswerHandler handler(bool details) const;
    void receiveDetail(const nlohmann::json& retInfo);

    MallOrderRecord orderInfo_ = std::make_shared<nlohmann::json>(nlohmann::json::object());
    std::shared_ptr<core::Dictionary> count_ = std::make_shared<core::Dictionary>();
    std::shared_ptr<Buttons> buttonArray_ = std::make_shared<Buttons>();
    std::shared_ptr<Labels> textLabel_ = std::make_shared<Labels>();
    std::shared_ptr<core::Dictionary> dingshiText_ = std::make_shared<core::Dictionary>();

    ui::Size size_{742, 650};
    std::shared_ptr<ui::TableView> table_;
    bool isSend_ = true;
    int dingshi_ = 60;
    std::shared_ptr<frame::ROZavuHDUserAuthentication> userAuthentication_;
    std::vector<nlohmann::json> packageList_;
    int subOrderIndex_ = 0;
    nlohmann::json delivInfo_ = nlohmann::json::object();
    std::map<std::string, net::RequestId> latest_;  // latest request per interface
    bool busy_ = false;
    std::shared_ptr<ui::AlertView> lastAlert_;
    std::vector<std::shared_ptr<core::Timer>> timers_;
};

}  // namespace mall::orders
