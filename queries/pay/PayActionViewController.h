// PayActionViewController: the operator's web payment page inside the client, for one
// recharge or bill payment. The recharge page makes it once, gives it the merchant number,
// and for each payment sets amount, number and serial number, adds this page's view to its
// own and calls `requestPaySwiftNumber`. The page asks the interface server for a fresh
// serial number for that number (business code 4701, the header carrying `mobailNumber_`
// while `commonFlag_` is 1), fetches the signed payment page (RechargePageRequest) with the
// TLS peer verified, off the main thread, and shows the answer in its web view with the
// request's address as base, so the page's forms reach the payment site.
// Thread rule: `requestPaySwiftNumber` may be called from any thread; everything else runs
// on the main thread.
#pragma once

#include "platform/net/HttpClient.h"
#include "platform/ui/WebView.h"
#include "shell/DetailBaseViewController.h"

#include <memory>
#include <string>

namespace queries {

class PayActionViewController : public shell::DetailBaseViewController,
                                public ui::WebViewDelegate {
  public:
    PayActionViewController();
    const char* className() const override { return "PayActionViewController"; }

    const std::string& merc_() const { return merc_value_; }
    void setMerc_(std::string v) { merc_value_ = std::move(v); }
    const std::string& sn_() const { return sn_value_; }
    void setSn_(std::string v) { sn_value_ = std::move(v); }
    const std::string& mobailNumber_() const { return mobailNumber_value_; }
    void setMobailNumber_(std::string v) { mobailNumber_value_ = std::move(v); }
    const std::string& payMoney_() const { return payMoney_value_; }
    void setPayMoney_(std::string v) { payMoney_value_ = std::move(v); }
    int isFirst_() const { return isFirst_value_; }
    const std::shared_ptr<ui::WebView>& payWebView_() const { return payWebView_value_; }

    void viewDidLoad() override;
    // Asks for a fresh serial number; the answer fetches the payment page. Any thread.
    void requestPaySwiftNumber();
    void receivePaySum(std::shared_ptr<dataflow::DataStruct> data);
    // Fetches the signed payment page; its answer is loaded into the web view.
    void requestHtml();
    // Closes the page: session cookies cleared, web view emptied, view removed. The page
    // stays for the next payment.
    void goBack() override;

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoad(ui::WebView& webView, const std::string& error) override;

    // "mobailNumber_" besides the base's.
    core::Value valueForKey(std::string_view key) const override;

    static constexpr const char* kMerchantNumber = "427163058416370";
    static constexpr int kPageFailedTag = 110;
    static constexpr int kPayActionId = 5001;

  private:
    void pageAnswered(const net::HttpResult& result, const std::string& url,
                      const std::string& start);

    std::string merc_value_;
    std::string sn_value_;
    std::string mobailNumber_value_;
    std::string payMoney_value_;
    int isFirst_value_ = -1;
    std::shared_ptr<ui::WebView> payWebView_value_;
    net::RequestGuard pageRequest_;
};

}  // namespace queries
