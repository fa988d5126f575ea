/*
 * Imitates the timing of a web engine: loads and script calls are written down at once, and their
 * effects reach the view on a later turn of the run loop. Every navigation passes through start,
 * which asks the view, logs the decision, moves the history and raises loading_. finishLoad and
 * failLoad lower that flag and report the end. Posted tasks share alive_ with the engine, so none
 * runs after its destruction.
 */
#include "platform/ui/WebViewRecordingEngine.h"

#include "platform/core/RunLoop.h"

namespace ui {

WebViewRecordingEngine::WebViewRecordingEngine(WebView& view) : view_(view) {}

WebViewRecordingEngine::~WebViewRecordingEngine() {
    *alive_ = false;
}

WebViewRecordingEngine* WebViewRecordingEngine::of(WebView& view) {
    return dynamic_cast<WebViewRecordingEngine*>(&view.engine());
}

void WebViewRecordingEngine::later(std::function<void()> task) {
    // The task gets its own share of the flag, because the engine that holds alive_ may be
    // destroyed before the turn comes and a captured this would then dangle.
    core::RunLoop::main().post([alive = alive_, task = std::move(task)] {
        if (*alive) task();
    });
}

bool WebViewRecordingEngine::start(const std::string& url, WebNavigationType type,
                                   std::size_t historyPosition) {
    const bool allowed = view_.engineShouldStartLoad(url, type);
    decisions_.push_back({url, type, allowed});
    if (!allowed) return false;
    if (historyPosition == kNewEntry) {
        // A new entry drops the forward part: with three entries at position 0, resize(1) and the
        // push leave two, and position_ becomes 1. An empty history is left out because resize(1)
        // would put a blank entry in it.
        if (!history_.empty()) history_.resize(position_ + 1);
        history_.push_back(url);
        position_ = history_.size() - 1;
    } else {
        position_ = historyPosition;
    }
    loading_ = true;
    view_.engineDidStartLoad();
    if (finishesLoads_) later([this] { finishLoad(); });
    return true;
}

bool WebViewRecordingEngine::navigate(const std::string& url, WebNavigationType type) {
    return start(url, type, kNewEntry);
}

void WebViewRecordingEngine::finishLoad() {
    if (!loading_) return;
    // Lowered before the view is called, so isLoading() is already false inside its callbacks.
    loading_ = false;
    if (pageSize_) view_.engineDidMeasurePage(*pageSize_);
    view_.engineDidFinishLoad();
}

void WebViewRecordingEngine::setPageSize(Size size) {
    pageSize_ = size;
    if (!loading_ && view_.loadState() == WebView::LoadState::Loaded)
        view_.engineDidMeasurePage(size);
}

void WebViewRecordingEngine::setPageImage(ImagePtr image) {
    view_.engineDidDrawPage(std::move(image));
}

void WebViewRecordingEngine::failLoad(const std::string& error) {
    if (!loading_) return;
    loading_ = false;
    view_.engineDidFailLoad(error);
}

void WebViewRecordingEngine::setScriptResult(const std::string& script, std::string result) {
    scriptResults_[script] = std::move(result);
}

void WebViewRecordingEngine::setScriptHandler(
    std::function<std::string(const std::string& script)> handler) {
    scriptHandler_ = std::move(handler);
}

void WebViewRecordingEngine::loadURL(const std::string& url, std::chrono::milliseconds) {
    // Recorded before the view is asked, so a load it later refuses is listed too.
    loads_.push_back({false, url, {}, view_.pageScriptsEnabled()});
    later([this, url] { start(url, WebNavigationType::Other, kNewEntry); });
}

void WebViewRecordingEngine::loadHTML(const std::string& html, const std::string& baseURL) {
    loads_.push_back({true, baseURL, html, view_.pageScriptsEnabled()});
    const std::string url = baseURL.empty() ? "about:blank" : baseURL;
    later([this, url] { start(url, WebNavigationType::Other, kNewEntry); });
}

void WebViewRecordingEngine::evaluateScript(const std::string& script, ScriptResult done) {
    scripts_.push_back(script);
    std::string result;
    if (auto it = scriptResults_.find(script); it != scriptResults_.end()) {
        result = it->second;
    } else if (scriptHandler_) {
        result = scriptHandler_(script);
    }
    // The answer was looked up above, at call time; one set before this task runs changes nothing.
    later([done = std::move(done), result] { done(result); });
}

void WebViewRecordingEngine::stopLoading() {
    loading_ = false;
}

void WebViewRecordingEngine::reload() {
    if (!history_.empty()) start(history_[position_], WebNavigationType::Reload, position_);
}

void WebViewRecordingEngine::goBack() {
    if (!canGoBack()) return;
    start(history_[position_ - 1], WebNavigationType::BackForward, position_ - 1);
}

void WebViewRecordingEngine::goForward() {
    if (!canGoForward()) return;
    start(history_[position_ + 1], WebNavigationType::BackForward, position_ + 1);
}

std::string WebViewRecordingEngine::currentURL() const {
    return history_.empty() ? std::string() : history_[position_];
}

}  // namespace ui
