// SpecialZoneDetailViewController: the page of one special-zone entry in a web view, with
// a close button. The page's address is checked once by a separate request: an HTTP error
// status makes the back button close the page instead of walking back in the web history.
// Pages of the configured operator hosts talk to the client through the web bridge
// (WebRules): functions 1 to 4 are answered in the page, 5 signs the user out and opens the
// login page, 6 closes the page; after every completed load the page gets the start message.
// Thread rule: main thread only.
#pragma once

#include "platform/net/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/WebView.h"
#include "shell/DetailBaseViewController.h"

#include <memory>
#include <string>

namespace content {

class SpecialZoneDetailViewController : public shell::DetailBaseViewController,
                                        public ui::WebViewDelegate {
  public:
    // The close button's tag (for scripts that drive the client).
    static constexpr int kCloseButtonTag = 3601;

    SpecialZoneDetailViewController();
    ~SpecialZoneDetailViewController() override;
    const char* className() const override { return "SpecialZoneDetailViewController"; }

    const std::string& urlString_() const { return urlString_value_; }
    void setUrlString_(std::string url) { urlString_value_ = std::move(url); }
    int uiwebviewIndex_() const { return uiwebviewIndex_value_; }
    const std::shared_ptr<ui::WebView>& mainWebView_() const { return mainWebView_value_; }
    const std::shared_ptr<ui::Button>& rightButton_() const { return rightButton_value_; }

    void viewDidLoad() override;

    // Loads `urlString_` (http or https only) and checks its status.
    void loadRequest();
    // Back button: one page back in the web view while it can and the address answered
    // well; otherwise closes the page.
    void goBack() override;
    // Close button: closes the page.
    void rightButtonClick();
    // The status of the page's address (the separate check).
    void didReceiveResponse(long status);

    bool webViewShouldStartLoad(ui::WebView& view, const std::string& url,
                                ui::WebNavigationType type) override;
    void webViewDidFinishLoad(ui::WebView& view) override;
    void webViewDidFailLoad(ui::WebView& view, const std::string& error) override;

    // "urlString_" is a named property (set by an opener that knows only the class name).
    core::Value valueForKey(std::string_view key) const override;
    bool setValueForKey(std::string_view key, const core::Value& value) override;

  private:
    void close();

    std::string urlString_value_;
    int uiwebviewIndex_value_ = 0;
    std::shared_ptr<ui::WebView> mainWebView_value_;
    std::shared_ptr<ui::Button> rightButton_value_;
    net::RequestGuard statusCheck_;
    std::string lastFinishedURL_;
    bool loading_ = false;
};

}  // namespace content
