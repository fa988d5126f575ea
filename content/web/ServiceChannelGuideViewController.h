// ServiceChannelGuideViewController: the service-channel guide ("服务渠道指南"), the
// operator's guide page of the dispatch server in a web view. The page names its title and
// may show the hall button (a "mobilefunc:" message, WebRules::guideMessage); tapped links
// to secure sites, mail and outside web sites go to the system (WebRules::guideLinkRule);
// the hall button opens the business-hall search of the query section.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/WebView.h"
#include "shell/DetailBaseViewController.h"

#include <memory>

namespace content {

class ServiceChannelGuideViewController : public shell::DetailBaseViewController,
                                          public ui::WebViewDelegate {
  public:
    static constexpr const char* kTitle = "服务渠道指南";
    static constexpr const char* kGuidePath = "/comsMobile/pages/busSvcInfo.jsp";
    // The hall button's tag (for scripts that drive the client).
    static constexpr int kHallButtonTag = 3602;

    ServiceChannelGuideViewController();
    ~ServiceChannelGuideViewController() override;
    const char* className() const override { return "ServiceChannelGuideViewController"; }

    void viewDidLoad() override;

    // Made once the web engine is ready (the indicator turns until then): the page's view,
    // which then loads the guide.
    void makeWebView();
    void loadRequest();
    void drawindicator();
    // Back button: one page back in the web view (hall button hidden, title restored) while
    // it can; otherwise closes the guide.
    void goBack() override;
    // Hall button: the query section's business-hall search.
    void businessHallCrossGuide();

    const std::shared_ptr<ui::WebView>& mainWebView_() const { return mainWebView_value_; }
    const std::shared_ptr<ui::Button>& rightButton_() const { return rightButton_value_; }
    const std::shared_ptr<ui::ActivityIndicator>& indicator_() const { return indicator_value_; }

    bool webViewShouldStartLoad(ui::WebView& view, const std::string& url,
                                ui::WebNavigationType type) override;
    void webViewDidStartLoad(ui::WebView& view) override;
    void webViewDidFinishLoad(ui::WebView& view) override;
    void webViewDidFailLoad(ui::WebView& view, const std::string& error) override;

  private:
    std::shared_ptr<ui::WebView> mainWebView_value_;
    std::shared_ptr<ui::Button> rightButton_value_;
    std::shared_ptr<ui::ActivityIndicator> indicator_value_;
};

}  // namespace content
