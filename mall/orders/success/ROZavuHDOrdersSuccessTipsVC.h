// ROZavuHDOrdersSuccessTipsVC: "订单提交成功", the page the order confirmation pushes above itself
// once the mall server has accepted an order. It shows the order number in a fixed message,
// the server's own success reminder as a small web page when the record says there is one
// ("hasSuccessRemind" "1"), and the delivery reminder box unless "ishasremindSecond" is "1".
// Its bar's back button returns to the gift detail that started the exchange, taking the
// confirmation with it. It sends no request; the page is built once from its record.
// Thread rule: main thread only.
#pragma once

#include "mall/frame/base/MallOrderSuccessInput.h"
#include "mall/frame/base/ROZavuHDBaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace mall::orders {

class ROZavuHDOrdersSuccessTipsVC : public frame::ROZavuHDBaseViewController,
                                    public frame::MallOrderSuccessInput {
  public:
    ROZavuHDOrdersSuccessTipsVC();
    const char* className() const override { return "ROZavuHDOrdersSuccessTipsVC"; }

    // ---- Input ----
    void setOrderSuccessDict(nlohmann::json orderSuccess) override;
    const nlohmann::json& orderSuccessDict() const { return orderSuccessDict_; }

    // ---- Lifecycle ----
    void viewDidLoad() override;
    void setInitLandScapeView() override;
    void setInitPortraitView() override;
    void setLandScapeView() override;
    void setPortraitView() override;

    // ---- Action ----
    // Back to the first gift detail in the navigation stack (this page and the confirmation
    // go with it); nothing without one.
    void backToPreviousView() override;

    // ---- Views (read by tests) ----
    ui::Size contentSize() const { return size_; }
    const std::shared_ptr<ui::ImageView>& backgroundView() const { return background_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scroll_; }
    const ui::ViewPtr& panel() const { return panel_; }
    const std::shared_ptr<ui::Label>& messageLabel() const { return message_; }
    // Null without a reminder.
    const std::shared_ptr<ui::WebView>& remindWebView() const { return remind_; }
    // Null when "ishasremindSecond" is "1".
    const std::shared_ptr<ui::Button>& reminderBox() const { return box_; }

  private:
    std::string field(const char* key) const;

    nlohmann::json orderSuccessDict_ = nlohmann::json::object();
    ui::Size size_{742, 650};
    std::shared_ptr<ui::ImageView> background_;
    std::shared_ptr<ui::ScrollView> scroll_;
    ui::ViewPtr panel_;
    std::shared_ptr<ui::Label> message_;
    std::shared_ptr<ui::WebView> remind_;
    std::shared_ptr<ui::Button> box_;
};

}  // namespace mall::orders
