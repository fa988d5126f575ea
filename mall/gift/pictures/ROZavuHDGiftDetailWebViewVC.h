// ROZavuHDGiftDetailWebViewVC: a gift's parameters, the HTML the mall server keeps for it
// ("lpxqym" with "switchPara" 2, field "htmlDesc"), in a web view. A plain screen, not a mall
// screen: a back control and the title "礼品参数" in a strip above the web view, no login, no
// session time-out. While the request runs, the mall busy pop-up covers the window; the user may
// close it and the answer is still shown. The page runs no script of its own; its references
// resolve only inside the application's resources folder and only http and https links open.
// Thread rule: main thread only.
#pragma once

#include "mall/frame/base/MallGiftDetailInput.h"
#include "mall/frame/base/MallWidgets.h"
#include "mall/frame/protocol/ROZavuHDUserAuthentication.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/WebView.h"
#include "shell/ScreenKit.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace mall::gift {

class ROZavuHDGiftDetailWebViewVC : public ui::ViewController,
                                    public frame::MallGiftDetailInput,
                                    public frame::MallRequestReceiver,
                                    public ui::WebViewDelegate,
                                    public ui::AlertViewDelegate {
  public:
    static constexpr int kBackButtonTag = 2002;

    ROZavuHDGiftDetailWebViewVC();
    ~ROZavuHDGiftDetailWebViewVC() override;
    const char* className() const override { return "ROZavuHDGiftDetailWebViewVC"; }
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) override {
        return o == ui::InterfaceOrientation::Portrait;
    }

    void setGiftInfoDict(const core::Value& gift) override { giftInfoDict_ = gift; }
    void setInterfaceName(const std::string&) override {}
    const core::Value& giftInfoDict() const { return giftInfoDict_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    void backToPreviousView();

    void requestFinished(const frame::MallFinishedRequest& request) override;
    void requestFailed(const frame::MallFinishedRequest& request) override;
    void alertViewClickedButtonAtIndex(ui::AlertView&, int) override {}
    bool webViewShouldStartLoad(ui::WebView& view, const std::string& url,
                                ui::WebNavigationType type) override;

    // Whether the page may go to `url`: http and https, and files inside the resources folder.
    static bool allowedAddress(const std::string& url);

    const nlohmann::json& requestBeanDict() const { return requestBeanDict_; }
    // What the page keeps of the answer's record: its "htmlDesc" alone.
    const nlohmann::json& giftDetailInfoDict() const { return giftDetailInfoDict_; }
    const std::shared_ptr<ui::WebView>& giftDetailWebView() const { return giftDetailWebView_; }
    const std::shared_ptr<frame::ROZavuHDProgressHUD>& progressHUD() const { return hud_; }
    const std::shared_ptr<frame::ROZavuHDUserAuthentication>& userAuthentication() const {
        return userAuthentication_;
    }
    const std::shared_ptr<ui::AlertView>& lastAlert() const { return lastAlert_; }

  private:
    void closeBusy();
    void showAlert(int tag, const std::string& text);

    nlohmann::json requestBeanDict_;
    nlohmann::json giftDetailInfoDict_ = nlohmann::json::object();
    std::shared_ptr<ui::WebView> giftDetailWebView_;
    std::shared_ptr<frame::ROZavuHDProgressHUD> hud_;
    std::shared_ptr<frame::ROZavuHDUserAuthentication> userAuthentication_;
    core::Value giftInfoDict_;
    std::shared_ptr<ui::AlertView> lastAlert_;
};

}  // namespace mall::gift
