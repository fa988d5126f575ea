#include "content/web/FAQ_iPadViewController.h"

#include "content/web/WebRules.h"
#include "content/web/WebScreenSupport.h"
#include "platform/ui/ActivityIndicator.h"

namespace content {

std::shared_ptr<FAQ_iPadViewController> FAQ_iPadViewController::initWithDefaultNib() {
    return std::make_shared<FAQ_iPadViewController>();
}

FAQ_iPadViewController::FAQ_iPadViewController() {
    // The sheet's frame and the page's web area below the title, inside the sheet.
    addLayout(web::sheetLayout().with(
        ui::Layout{{"FAQ_webView_", {10, 55, 512, 467}, {10, 55, 512, 467}}}));
}

FAQ_iPadViewController::~FAQ_iPadViewController() {
    if (webView_) webView_->setDelegate(nullptr);
}

void FAQ_iPadViewController::loadView() {
    auto root = std::make_shared<ui::View>(ui::Rect(0, 0, 532, 532));
    root->setBackgroundColor(ui::Color::clear());
    setView(root);
}

void FAQ_iPadViewController::viewDidLoad() {
    web::SheetFrame f = web::buildSheetFrame(*view(), kTitle);
    backgroundImgView_ = f.backgroundImgView;
    backgroundView_ = f.backgroundView;
    titleLabel_ = f.titleLabel;
    closeBtn_ = f.closeBtn;
    part("backgroundView", backgroundView_);
    part("titleLabel", titleLabel_);
    part("closeBtn", closeBtn_);
    closeBtn_->addTarget(ui::TouchUpInside, bindWeak(&FAQ_iPadViewController::closeWindow));
    showIndicator();
    // The page's view is made once the web engine is ready: the sheet shows its busy
    // indicator meanwhile rather than stopping the main loop while the engine loads.
    ui::WebView::whenEngineReady(bindWeak(&FAQ_iPadViewController::makeWebView));
}

void FAQ_iPadViewController::makeWebView() {
    if (webView_) return;
    webView_ = part("FAQ_webView_", std::make_shared<ui::WebView>());
    webView_->setBackgroundColor(ui::Color::white());
    webView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    webView_->setDelegate(std::dynamic_pointer_cast<ui::WebViewDelegate>(weak_from_this().lock()));
    backgroundView_->addSubview(webView_);
    loadRequestTheUrl();
}

void FAQ_iPadViewController::showIndicator() {
    auto indicator =
        std::dynamic_pointer_cast<ui::ActivityIndicator>(view()->viewWithTag(kIndicatorTag));
    if (!indicator) {
        indicator = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::WhiteLarge);
        indicator->setTag(kIndicatorTag);
        indicator->setFrame({260 - 25, 334 - 25, 50, 50});
        indicator->setBackgroundColor(ui::Color(0.5, 0.5, 0.5, 0.5));
        indicator->setCornerRadius(6);
        indicator->setClipsToBounds(true);
        view()->addSubview(indicator);
    }
    view()->bringSubviewToFront(indicator);
    indicator->startAnimating();
    closeBtn_->setEnabled(false);
}

void FAQ_iPadViewController::loadRequestTheUrl() {
    showIndicator();
    request_ = web::dispatchPageURL(kFaqPath);
    if (webView_) webView_->loadURL(request_);
}

void FAQ_iPadViewController::endIndicator() {
    if (auto indicator =
            std::dynamic_pointer_cast<ui::ActivityIndicator>(view()->viewWithTag(kIndicatorTag)))
        indicator->stopAnimating();
    closeBtn_->setEnabled(true);
}

void FAQ_iPadViewController::closeWindow() {
    dismissModal(true);
}

void FAQ_iPadViewController::webViewDidFinishLoad(ui::WebView& view) {
    endIndicator();
    view.evaluateScript(web::viewportScript(view.frame().width()));
}

void FAQ_iPadViewController::webViewDidFailLoad(ui::WebView&, const std::string&) {
    endIndicator();
}

}  // namespace content
