// LoginSinaViewController: the client's own page for the first microblog service's
// authorisation. It loads the service's authorisation address with the kit's parameters,
// watches the navigations for the return to the redirect address and hands the code (then
// closes) or the service's error (and stays) to its delegate, the microblog kit (without a
// delegate: the kit of the application delegate). Shown as a 532 x 532 sheet or, by the
// settings page, as a sub-view; "关闭" closes it the way it was shown.
// Thread rule: main thread only.
#pragma once

#include "DataFlow/NamedProperties.h"
#include "platform/core/Value.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ShareKit.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

#include <memory>
#include <string>

namespace content {

class LoginSinaViewController : public ui::ViewController,
                                public dataflow::NamedProperties,
                                public ui::WebViewDelegate {
  public:
    static constexpr const char* kTitle = "微博授权";

    LoginSinaViewController();
    ~LoginSinaViewController() override;
    const char* className() const override { return "LoginSinaViewController"; }

    std::shared_ptr<ui::MicroblogKit> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ui::MicroblogKit>& kit) { delegate_ = kit; }
    const core::Value& authParams() const { return authParams_; }
    void setAuthParams(core::Value params) { authParams_ = std::move(params); }
    const std::string& appRedirectURI() const { return appRedirectURI_; }
    void setAppRedirectURI(std::string uri) { appRedirectURI_ = std::move(uri); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

    // The authorisation address: the configured one with "forcelogin=true" and the
    // parameters.
    std::string authorizationAddress() const;
    void closeWindow();

    const std::shared_ptr<ui::ImageView>& backgroundImgView() const { return backgroundImgView_; }
    const ui::ViewPtr& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::Button>& closeBtn() const { return closeBtn_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
    const std::shared_ptr<ui::ActivityIndicator>& indicatorView() const { return indicatorView_; }

    bool webViewShouldStartLoad(ui::WebView& view, const std::string& url,
                                ui::WebNavigationType type) override;
    void webViewDidFinishLoad(ui::WebView& view) override;
    void webViewDidFailLoad(ui::WebView& view, const std::string& error) override;

    // "authParams" and "appRedirectURI".
    core::Value valueForKey(std::string_view key) const override;
    bool setValueForKey(std::string_view key, const core::Value& value) override;

  private:
    std::shared_ptr<ui::MicroblogKit> kit() const;
    void loadAuthorization();

    std::weak_ptr<ui::MicroblogKit> delegate_;
    core::Value authParams_;
    std::string appRedirectURI_;
    std::shared_ptr<ui::ImageView> backgroundImgView_;
    ui::ViewPtr backgroundView_;
    std::shared_ptr<ui::Button> closeBtn_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::WebView> webView_;
    std::shared_ptr<ui::ActivityIndicator> indicatorView_;
    // The view loaded and started the authorisation; the first appearance needs no reload.
    bool loadedOnce_ = false;
};

}  // namespace content
