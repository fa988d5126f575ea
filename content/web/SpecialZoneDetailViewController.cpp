/*
 * Shows one web page and loads its address twice side by side: the web view displays it, while a
 * plain HTTP request only learns the status for the back button. An opener has to set urlString_
 * before viewDidLoad, which builds the views and starts both. loading_ records whether this page
 * still owes a call to disappearLoading, so that finish, failure, close and destructor take the
 * indicator away once per load. Addresses the page tries to follow pass through
 * webViewShouldStartLoad, which turns bridge messages into script answers, a sign-out or a close.
 */
#include "content/web/SpecialZoneDetailViewController.h"

#include "DataFlow/CommonClass.h"
#include "content/web/WebRules.h"
#include "content/web/WebScreenSupport.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Image.h"
#include "shell/ScreenKit.h"

#include <chrono>

namespace content {

using dataflow::CommonClass;

namespace {
// The page and its close button, in portrait and in landscape.
const ui::Layout kSpecialZoneDetailLayout{{"mainWebView_", {35, 95, 700, 832}, {35, 95, 700, 579}},
                                          {"rightButton_", {680, 48, 28, 28}, {680, 48, 28, 28}}};
}  // namespace

SpecialZoneDetailViewController::SpecialZoneDetailViewController() {
    addLayout(kSpecialZoneDetailLayout);
}

// The delegate goes before stopLoading, so that stopping can't call back into an object being
// destroyed. After close() loading_ is already false and the indicator is left alone.
SpecialZoneDetailViewController::~SpecialZoneDetailViewController() {
    if (mainWebView_value_) {
        mainWebView_value_->setDelegate(nullptr);
        mainWebView_value_->stopLoading();
    }
    if (loading_) CommonClass::disappearLoading();
}

void SpecialZoneDetailViewController::viewDidLoad() {
    DetailBaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<SpecialZoneDetailViewController>(shared_from_this());
    // The entry's page: the engine loads on a worker (tried again after a failure); until
    // then the view shows its load as under way.
    ui::WebView::prepareEngine();
    mainWebView_value_ = part("mainWebView_", std::make_shared<ui::WebView>());
    mainWebView_value_->setDelegate(std::static_pointer_cast<ui::WebViewDelegate>(self));
    mainWebView_value_->setBackgroundColor(ui::Color::clear());
    mainWebView_value_->setScalesPageToFit(true);
    view()->addSubview(mainWebView_value_);
    rightButton_value_ = part(
        "rightButton_", ui::makeButton(ui::Look()
                                           .image(ui::Picture::plain("sepcialzonedetailright.png"))
                                           .backgroundColor(ui::Color::clear())
                                           .tag(kCloseButtonTag)));
    rightButton_value_->addTarget(ui::TouchUpInside,
                                  bindWeak(&SpecialZoneDetailViewController::rightButtonClick));
    view()->addSubview(rightButton_value_);
    loadRequest();
}

void SpecialZoneDetailViewController::loadRequest() {
    // Only web addresses are loaded; any other entry shows an empty page.
    if (urlString_value_.empty() || !web::isLoadablePageURL(urlString_value_)) return;
    if (!mainWebView_value_) return;
    // The checks above come first: a return before this line leaves no indicator to take away.
    CommonClass::showLoading();
    loading_ = true;
    auto request = net::HttpRequest::get(urlString_value_);
    request.timeout = std::chrono::seconds(30);
    std::weak_ptr<SpecialZoneDetailViewController> weak =
        std::static_pointer_cast<SpecialZoneDetailViewController>(shared_from_this());
    auto& client = net::HttpClient::shared();
    // The guard is kept in statusCheck_ so that close() can cancel the check. The callback holds
    // the page weakly, and a status of 0 is passed over, which leaves the back button on the web
    // history.
    statusCheck_ = net::RequestGuard(
        client, client.start(std::move(request), [weak](const net::HttpResult& result) {
            auto page = weak.lock();
            if (page && result.response.status != 0)
                page->didReceiveResponse(result.response.status);
        }));
    mainWebView_value_->loadURL(urlString_value_, std::chrono::seconds(30));
}

// 200 to 299 change nothing; any other status, such as 302 or 404, sets the mark to 1, and nothing
// in this class sets it back. From then on goBack() closes the page even if the web view has
// history.
void SpecialZoneDetailViewController::didReceiveResponse(long status) {
    if (status < 200 || status > 299) uiwebviewIndex_value_ = 1;
}

void SpecialZoneDetailViewController::goBack() {
    if (mainWebView_value_ && mainWebView_value_->canGoBack() && uiwebviewIndex_value_ == 0) {
        mainWebView_value_->goBack();
        return;
    }
    close();
}

void SpecialZoneDetailViewController::rightButtonClick() {
    close();
}

// Ends in the base class's goBack(), since this class's own would come back here. The delegate,
// the load and the status check are stopped first, so that none of them reports to a page that is
// leaving.
void SpecialZoneDetailViewController::close() {
    if (mainWebView_value_) {
        mainWebView_value_->setDelegate(nullptr);
        mainWebView_value_->stopLoading();
    }
    statusCheck_.cancel();
    if (loading_) {
        loading_ = false;
        CommonClass::disappearLoading();
    }
    DetailBaseViewController::goBack();
}

bool SpecialZoneDetailViewController::webViewShouldStartLoad(ui::WebView& view,
                                                             const std::string& url,
                                                             ui::WebNavigationType) {
    // The page that asks: the web view's document, unless that is a bridge address the
    // view tried to follow, in which case the last page that finished loading.
    std::string page = view.url();
    if (page.empty() || web::schemeOf(page) == "mobilefunc") page = lastFinishedURL_;
    const auto decision =
        web::specialZoneNavigation(url, page, web::bridgeHosts(), web::currentBridgeFacts());
    using Action = web::BridgeDecision::Action;
    // The sign-out and the close take the page away: they run after the web view's call.
    std::weak_ptr<SpecialZoneDetailViewController> weak =
        std::static_pointer_cast<SpecialZoneDetailViewController>(shared_from_this());
    switch (decision.action) {
        case Action::Answer:
            view.evaluateScript(decision.script);
            break;
        case Action::SignOut:
            // Captures nothing of the page, so the sign-out runs even if the page is gone by then;
            // the close below needs the page and does nothing without it.
            core::RunLoop::main().post([] {
                if (auto panel = shell::ShellServices::shared().sidePanel()) panel->switchUser();
            });
            break;
        case Action::Close:
            core::RunLoop::main().post([weak] {
                if (auto page = weak.lock()) page->rightButtonClick();
            });
            break;
        case Action::None:
            break;
    }
    return decision.allow;
}

void SpecialZoneDetailViewController::webViewDidFinishLoad(ui::WebView& view) {
    if (loading_) {
        loading_ = false;
        CommonClass::disappearLoading();
    }
    // A bridge address isn't kept here, as webViewShouldStartLoad falls back on this value to
    // learn which host is asking.
    if (web::schemeOf(view.url()) != "mobilefunc") lastFinishedURL_ = view.url();
    view.evaluateScript(web::viewportScript(view.frame().width()));
    view.evaluateScript(web::transparentBackgroundScript());
    view.evaluateScript(web::startMessageScript());
}

void SpecialZoneDetailViewController::webViewDidFailLoad(ui::WebView&, const std::string&) {
    if (loading_) {
        loading_ = false;
        CommonClass::disappearLoading();
    }
}

core::Value SpecialZoneDetailViewController::valueForKey(std::string_view key) const {
    if (key == "urlString_") return urlString_value_;
    return DetailBaseViewController::valueForKey(key);
}

// A null value becomes the empty address, which loadRequest doesn't load. Setting the key only
// stores the address; a page that is already built needs a loadRequest call to show it.
bool SpecialZoneDetailViewController::setValueForKey(std::string_view key,
                                                     const core::Value& value) {
    if (key == "urlString_") {
        urlString_value_ = value.isNull() ? std::string() : value.toString();
        return true;
    }
    return DetailBaseViewController::setValueForKey(key, value);
}

}  // namespace content
