#include "content/web/LoginSinaViewController.h"

#include "DataFlow/CommonClass.h"
#include "content/web/WebRules.h"
#include "content/web/WebScreenSupport.h"
#include "platform/core/RunLoop.h"
#include "shell/start/AppDelegate.h"

#include <algorithm>

namespace content {

LoginSinaViewController::LoginSinaViewController() {
    // The sheet's frame and the page's web area below the title, inside the sheet.
    addLayout(
        web::sheetLayout().with(ui::Layout{{"webView", {0, 55, 532, 477}, {0, 55, 532, 477}}}));
}

LoginSinaViewController::~LoginSinaViewController() {
    if (webView_) webView_->setDelegate(nullptr);
}

void LoginSinaViewController::loadView() {
    auto root = std::make_shared<ui::View>(ui::Rect(0, 0, 532, 532));
    root->setBackgroundColor(ui::Color::clear());
    setView(root);
}

void LoginSinaViewController::viewDidLoad() {
    web::SheetFrame f = web::buildSheetFrame(*view(), kTitle);
    backgroundImgView_ = f.backgroundImgView;
    backgroundView_ = f.backgroundView;
    titleLabel_ = f.titleLabel;
    closeBtn_ = f.closeBtn;
    part("backgroundView", backgroundView_);
    part("titleLabel", titleLabel_);
    part("closeBtn", closeBtn_);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    closeBtn_->addTarget(ui::TouchUpInside, [weak] {
        if (auto page = std::dynamic_pointer_cast<LoginSinaViewController>(weak.lock()))
            page->closeWindow();
    });
    // The authorisation page: the engine loads on a worker (tried again after a failure);
    // until then the view shows its load as under way.
    ui::WebView::prepareEngine();
    webView_ = part("webView", std::make_shared<ui::WebView>());
    webView_->setScalesPageToFit(true);
    webView_->setBackgroundColor(ui::Color::white());
    backgroundView_->addSubview(webView_);
    indicatorView_ = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Gray);
    const ui::Rect b = view()->bounds();
    indicatorView_->setFrame({b.width() / 2 - 10, b.height() / 2 - 10, 20, 20});
    view()->addSubview(indicatorView_);
    loadAuthorization();
    loadedOnce_ = true;
}

void LoginSinaViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Loaded with the view just now: the first appearance shows that load.
    if (loadedOnce_) {
        loadedOnce_ = false;
        return;
    }
    loadAuthorization();
}

void LoginSinaViewController::viewDidUnload() {
    if (webView_) webView_->setDelegate(nullptr);
    backgroundImgView_.reset();
    backgroundView_.reset();
    closeBtn_.reset();
    titleLabel_.reset();
    webView_.reset();
    indicatorView_.reset();
    delegate_.reset();
    appRedirectURI_.clear();
    authParams_ = core::Value();
    ui::ViewController::viewDidUnload();
}

std::string LoginSinaViewController::authorizationAddress() const {
    return web::authorizationAddress(ui::MicroblogKit::authorizeURL(), authParams_);
}

void LoginSinaViewController::loadAuthorization() {
    if (!webView_) return;
    webView_->setDelegate(std::dynamic_pointer_cast<ui::WebViewDelegate>(weak_from_this().lock()));
    indicatorView_->startAnimating();
    webView_->loadURL(authorizationAddress());
}

std::shared_ptr<ui::MicroblogKit> LoginSinaViewController::kit() const {
    if (auto d = delegate_.lock()) return d;
    if (auto app = shell::AppDelegate::current()) return app->weiboInit();
    return nullptr;
}

void LoginSinaViewController::closeWindow() {
    if (dataflow::CommonClass::getLocCommonDict().string("shareType") == "settings") {
        if (isViewLoaded()) view()->removeFromSuperview();
        return;
    }
    dismissModal(true);
}

bool LoginSinaViewController::webViewShouldStartLoad(ui::WebView&, const std::string& url,
                                                     ui::WebNavigationType) {
    const auto decision = web::authorizationRedirect(
        url, appRedirectURI_, web::oauthBaseAddress(ui::MicroblogKit::authorizeURL()));
    using Kind = web::RedirectDecision::Kind;
    switch (decision.kind) {
        case Kind::Allow:
            return true;
        case Kind::Error:
            if (auto k = kit()) k->receiveAuthorizationError(decision.error);
            return false;
        case Kind::Code: {
            if (auto k = kit()) k->receiveAuthorizationCode(decision.code);
            // Closed after the web view's call has returned.
            std::weak_ptr<ui::ViewController> weak = weak_from_this();
            core::RunLoop::main().post([weak] {
                if (auto page = weak.lock()) page->dismissModal(true);
            });
            return false;
        }
        case Kind::Refuse:
            return false;
    }
    return true;
}

void LoginSinaViewController::webViewDidFinishLoad(ui::WebView& view) {
    if (indicatorView_) indicatorView_->stopAnimating();
    view.evaluateScript(web::viewportScript(view.frame().width()));
}

void LoginSinaViewController::webViewDidFailLoad(ui::WebView&, const std::string&) {
    if (indicatorView_) indicatorView_->stopAnimating();
}

core::Value LoginSinaViewController::valueForKey(std::string_view key) const {
    if (key == "authParams") return authParams_;
    if (key == "appRedirectURI") return appRedirectURI_;
    return {};
}

bool LoginSinaViewController::setValueForKey(std::string_view key, const core::Value& value) {
    if (key == "authParams") {
        authParams_ = value;
        return true;
    }
    if (key == "appRedirectURI") {
        appRedirectURI_ = value.isNull() ? std::string() : value.toString();
        return true;
    }
    return false;
}

}  // namespace content
