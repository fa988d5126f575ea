#include "platform/ui/WebView.h"

#include "platform/ui/MainThread.h"
#include "platform/ui/WebViewRecordingEngine.h"

namespace ui {

namespace {

WebView::EngineFactory& engineFactory() {
    static WebView::EngineFactory factory;
    return factory;
}

}  // namespace

WebView::WebView(const Rect& frame) : View(frame) {
    assertMainThread();
    const auto& factory = engineFactory();
    engine_ = factory ? factory(*this) : nullptr;
    if (!engine_) engine_ = std::make_unique<WebViewRecordingEngine>(*this);
}

WebView::~WebView() = default;

void WebView::setEngineFactory(EngineFactory factory) {
    engineFactory() = std::move(factory);
}

void WebView::loadURL(const std::string& url, std::chrono::milliseconds timeout) {
    requestLoad();
    engine_->loadURL(url, timeout);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    requestLoad();
    engine_->loadHTML(html, baseURL);
}

// A load asked for counts as loading from now on, before the engine starts it on a later turn.
void WebView::requestLoad() {
    if (!requested_) stateBeforeRequest_ = loadState_;
    requested_ = true;
    loadState_ = LoadState::Loading;
}

void WebView::evaluateScript(const std::string& script, WebViewEngine::ScriptResult done) {
    engine_->evaluateScript(
        script, done ? std::move(done) : [](const std::string&) {});
}

void WebView::stopLoading() {
    engine_->stopLoading();
}

void WebView::reload() {
    engine_->reload();
}

bool WebView::canGoBack() const {
    return engine_->canGoBack();
}

bool WebView::canGoForward() const {
    return engine_->canGoForward();
}

void WebView::goBack() {
    engine_->goBack();
}

void WebView::goForward() {
    engine_->goForward();
}

bool WebView::isLoading() const {
    return engine_->isLoading();
}

std::string WebView::url() const {
    return engine_->currentURL();
}

void WebView::setScalesPageToFit(bool on) {
    scalesPageToFit_ = on;
    engine_->settingsChanged();
}

void WebView::setScrollEnabled(bool on) {
    scrollEnabled_ = on;
    engine_->settingsChanged();
}

void WebView::setBounces(bool on) {
    bounces_ = on;
    engine_->settingsChanged();
}

void WebView::setPageScriptsEnabled(bool on) {
    pageScripts_ = on;
    engine_->settingsChanged();
}

// The view stays alive while its delegate runs, also when the delegate lets it go.
bool WebView::engineShouldStartLoad(const std::string& url, WebNavigationType type) {
    auto keep = weak_from_this().lock();
    auto d = delegate();
    const bool allowed = !d || d->webViewShouldStartLoad(*this, url, type);
    // A load asked for and refused leaves the view where it stood.
    if (!allowed && requested_) {
        requested_ = false;
        loadState_ = stateBeforeRequest_;
    }
    return allowed;
}

void WebView::engineDidStartLoad() {
    auto keep = weak_from_this().lock();
    requested_ = false;
    loadState_ = LoadState::Loading;
    if (auto d = delegate()) d->webViewDidStartLoad(*this);
}

void WebView::engineDidFinishLoad() {
    auto keep = weak_from_this().lock();
    loadState_ = LoadState::Loaded;
    if (auto d = delegate()) d->webViewDidFinishLoad(*this);
}

void WebView::engineDidFailLoad(const std::string& error) {
    auto keep = weak_from_this().lock();
    requested_ = false;
    loadState_ = LoadState::Failed;
    if (auto d = delegate()) d->webViewDidFailLoad(*this, error);
}

void WebView::engineDidMeasurePage(Size size) {
    if (pageSize_ == size) return;
    pageSize_ = size;
    // The size measured at a load's end goes out with the finished load itself.
    if (loadState_ != LoadState::Loaded) return;
    auto keep = weak_from_this().lock();
    if (auto d = delegate()) d->webViewPageSizeDidChange(*this);
}

void WebView::engineDidDrawPage(ImagePtr image) {
    pageImage_ = std::move(image);
    changed();
}

Size WebView::sizeThatFits(Size size) const {
    return pageSize_ ? *pageSize_ : View::sizeThatFits(size);
}

}  // namespace ui
