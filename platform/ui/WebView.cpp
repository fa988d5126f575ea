#include "platform/ui/WebView.h"

#include "platform/core/Background.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/WebViewRecordingEngine.h"

#include <algorithm>
#include <optional>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

namespace ui {

namespace {

WebView::EngineFactory& engineFactory() {
    static WebView::EngineFactory factory;
    return factory;
}

struct EnginePreparer {
    std::function<void()> prepare;
    bool ran = false;
    bool ready = true;  // without a preparer, views are made at once
    bool failed = false;  // the latest readying could not make the engine
    std::vector<std::function<void()>> waiting;
};

// The views whose engine waits for the engine to be ready (main thread).
std::set<WebView*>& pendingViews() {
    static std::set<WebView*> views;
    return views;
}

// Tells the user once that a web page cannot be shown (no second alert while one shows).
void alertEngineUnavailable() {
    static std::weak_ptr<AlertView> shown;
    if (auto alert = shown.lock(); alert && alert->isVisible()) return;
    auto alert = AlertView::create("", WebView::kEngineUnavailableMessage, {}, "确定");
    shown = alert;
    alert->show();
}

EnginePreparer& enginePreparer() {
    static EnginePreparer preparer;
    return preparer;
}

constexpr std::chrono::milliseconds kClientLoadTimeout = std::chrono::seconds(30);

std::chrono::milliseconds& loadTimeoutValue() {
    static std::chrono::milliseconds timeout = kClientLoadTimeout;
    return timeout;
}

// Runs what waited for the engine, each on a turn of its own (a first web view's making is
// one of the longest turns a process has).
void runWaitingForEngine(EnginePreparer& preparer) {
    for (auto& then : std::exchange(preparer.waiting, {}))
        core::RunLoop::main().post(std::move(then));
}

}  // namespace

// Holds what a view is asked until it gets its engine: a view made before the engine was ready
// until it is ready, or a view whose engine may start a process of its own until a check on a
// worker has found room for it.
class PendingWebViewEngine : public WebViewEngine {
  public:
    struct Load {
        bool html = false;
        std::string url;  // the address, or the base address of an HTML text
        std::string content;
        std::chrono::milliseconds timeout{};
    };

    // Waits for the engine to be ready.
    explicit PendingWebViewEngine(WebView& view) : view_(view), waitsForEngine_(true) {
        pendingViews().insert(&view_);
        // A view made before any screen readied the engine readies it; after a failure only a
        // screen's readying tries again (a failed view's own load would retry without end).
        if (!enginePreparer().failed) WebView::prepareEngine();
    }
    // Waits for `check`, run on a worker, to find room for the view's engine.
    PendingWebViewEngine(WebView& view, std::function<bool()> check)
        : view_(view), waitsForEngine_(false) {
        try {
            core::background::run([check = std::move(check), alive = alive_, this] {
                bool room = false;
                try {
                    room = check();
                } catch (...) {
                    room = false;  // nothing thrown leaves the worker: no room known
                }
                core::RunLoop::main().post([alive, this, room] {
                    if (*alive) checked(room);
                });
            });
        } catch (const std::system_error&) {
            refused_ = true;  // no worker for the check: no room known
        }
    }
    ~PendingWebViewEngine() override {
        if (waitsForEngine_) pendingViews().erase(&view_);
        *alive_ = false;
    }

    bool waitsForEngine() const { return waitsForEngine_; }
    std::optional<Load> take() { return std::exchange(load_, std::nullopt); }

    // Gives `view` its engine in place of the pending one and the load `held` by it.
    static void install(WebView& view, std::unique_ptr<WebViewEngine> engine,
                        std::optional<Load> held) {
        if (!engine) engine = std::make_unique<WebViewRecordingEngine>(view);
        view.engine_ = std::move(engine);
        view.engine_->settingsChanged();
        if (!held) return;
        if (held->html)
            view.engine_->loadHTML(held->content, held->url);
        else
            view.engine_->loadURL(held->url, held->timeout);
    }

    // The engine could not be made: the held load ends in its failure on a later turn.
    void failHeld() {
        if (!load_) return;
        later([this] {
            if (!load_) return;
            load_.reset();
            view_.engineDidFailLoad(WebView::kEngineUnavailable);
        });
        alertEngineUnavailable();
    }

    void loadURL(const std::string& url, std::chrono::milliseconds timeout) override {
        hold({false, url, "", timeout});
    }
    void loadHTML(const std::string& html, const std::string& baseURL) override {
        hold({true, baseURL, html, {}});
    }
    // No page yet: nothing to run the script in.
    void evaluateScript(const std::string&, ScriptResult done) override {
        later([done = std::move(done)] {
            if (done) done("");
        });
    }
    void stopLoading() override { load_.reset(); }
    void reload() override {}
    bool canGoBack() const override { return false; }
    bool canGoForward() const override { return false; }
    void goBack() override {}
    void goForward() override {}
    bool isLoading() const override { return load_.has_value(); }
    std::string currentURL() const override { return load_ ? load_->url : ""; }

  private:
    void hold(Load load) {
        load_ = std::move(load);
        if (waitsForEngine_ ? enginePreparer().failed : refused_) failHeld();
    }
    // The room check's answer (main thread): the view asks the factory again for its engine,
    // or its loads fail. Replaces this engine when there is room.
    void checked(bool room) {
        if (!room) {
            refused_ = true;
            failHeld();
            return;
        }
        WebView& view = view_;
        view.roomChecked_ = true;
        auto held = take();
        const auto& factory = engineFactory();
        install(view, factory ? factory(view) : nullptr, std::move(held));  // ends this engine
    }
    void later(std::function<void()> task) {
        core::RunLoop::main().post([alive = alive_, task = std::move(task)] {
            if (*alive) task();
        });
    }

    WebView& view_;
    const bool waitsForEngine_;
    bool refused_ = false;  // the room check found no room
    std::optional<Load> load_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

std::unique_ptr<WebViewEngine> WebView::pendingEngine(WebView& view) {
    assertMainThread();
    return std::make_unique<PendingWebViewEngine>(view);
}

std::unique_ptr<WebViewEngine> WebView::engineAfterRoomCheck(WebView& view,
                                                             std::function<bool()> check) {
    assertMainThread();
    return std::make_unique<PendingWebViewEngine>(view, std::move(check));
}

void WebView::takeReadyEngine() {
    auto* pending = dynamic_cast<PendingWebViewEngine*>(engine_.get());
    if (pending == nullptr || !pending->waitsForEngine()) return;
    const auto& factory = engineFactory();
    auto engine = factory ? factory(*this) : nullptr;
    // Not ready yet. An engine that waits for its room check holds the load instead.
    if (auto* next = dynamic_cast<PendingWebViewEngine*>(engine.get());
        next != nullptr && next->waitsForEngine())
        return;
    PendingWebViewEngine::install(*this, std::move(engine), pending->take());
}

std::chrono::milliseconds WebView::loadTimeout() {
    return loadTimeoutValue();
}

void WebView::setLoadTimeout(std::chrono::milliseconds timeout) {
    assertMainThread();
    loadTimeoutValue() = timeout.count() > 0 ? timeout : kClientLoadTimeout;
}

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

void WebView::setEnginePreparer(std::function<void()> preparer) {
    assertMainThread();
    auto& current = enginePreparer();
    current.prepare = std::move(preparer);
    current.ran = false;
    current.failed = false;
    current.ready = !current.prepare;
    if (current.ready) {
        runWaitingForEngine(current);
    } else if (!current.waiting.empty()) {
        // Views wait for the engine: the new preparer readies it for them.
        current.ran = true;
        current.prepare();
    }
}

void WebView::prepareEngine() {
    assertMainThread();
    auto& preparer = enginePreparer();
    if (!preparer.prepare || preparer.ran || preparer.ready) return;
    preparer.ran = true;
    preparer.failed = false;  // tried again
    preparer.prepare();
}

void WebView::whenEngineReady(std::function<void()> then) {
    assertMainThread();
    auto& preparer = enginePreparer();
    if (preparer.ready) {
        then();
        return;
    }
    preparer.waiting.push_back(std::move(then));
    prepareEngine();
}

bool WebView::isEngineReady() {
    assertMainThread();
    return enginePreparer().ready;
}

void WebView::engineDidBecomeReady() {
    assertMainThread();
    auto& preparer = enginePreparer();
    preparer.ready = true;
    preparer.failed = false;
    // Views made meanwhile get their engine, each on a turn of its own.
    for (WebView* view : pendingViews()) {
        core::RunLoop::main().post([weak = view->weak_from_this()] {
            if (auto self = std::static_pointer_cast<WebView>(weak.lock())) self->takeReadyEngine();
        });
    }
    runWaitingForEngine(preparer);
}

void WebView::engineDidFail() {
    assertMainThread();
    auto& preparer = enginePreparer();
    if (preparer.ready) return;
    preparer.ran = false;
    preparer.failed = true;
    // A failed load may show an alert at once, and a view dropped on that road leaves the set:
    // the views are walked from a copy, each only while it still waits.
    const auto waiting = pendingViews();
    for (WebView* view : waiting) {
        if (!pendingViews().count(view)) continue;
        if (auto* pending = dynamic_cast<PendingWebViewEngine*>(view->engine_.get()))
            pending->failHeld();
    }
    // What waited makes its views now: their loads end in the failure.
    runWaitingForEngine(preparer);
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
    ++loadRequests_;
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
    // A load asked for and refused leaves the view where it stood, and ends in its failure:
    // whoever waits for its end (a busy frame) is told, on a later turn (not inside the
    // engine's decision), unless another load was asked for meanwhile or is running.
    if (!allowed && requested_) {
        requested_ = false;
        loadState_ = stateBeforeRequest_;
        const std::weak_ptr<View> weak = weak_from_this();
        const unsigned request = loadRequests_;
        core::RunLoop::main().post([weak, request] {
            auto self = std::static_pointer_cast<WebView>(weak.lock());
            if (!self || self->loadRequests_ != request || self->loadState_ == LoadState::Loading)
                return;
            if (auto d = self->delegate()) d->webViewDidFailLoad(*self, kRefusedError);
        });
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

void WebView::engineDidFailLoad(const std::string& error, LoadState shown) {
    auto keep = weak_from_this().lock();
    requested_ = false;
    loadState_ = shown;
    if (auto d = delegate()) d->webViewDidFailLoad(*this, error);
}

void WebView::engineDidMeasurePage(Size size) {
    // A page that keeps growing (with its view, as a screen fits the view to it) stops at the
    // bound, shown whole down to it.
    size.height = std::min(size.height, kMaxPageHeight);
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

bool WebView::handleTap(const Touch& touch) {
    const Point point = convertPointFrom(touch.windowLocation, nullptr);
    // The page shows inside the rounded corners of each clipping ancestor (and its own).
    for (const View* v = this; v != nullptr; v = v->superview().get()) {
        if (v != this && !v->clipsToBounds()) continue;
        const Rect b = v->bounds();
        const Point p = v == this ? point : v->convertPointFrom(touch.windowLocation, nullptr);
        if (!b.contains(p)) return false;
        const double r = std::min({v->cornerRadius(), b.width() / 2, b.height() / 2});
        if (r <= 0) continue;
        // The distance from the nearest corner's centre, where the point lies in a corner.
        const double dx = std::max({b.x() + r - p.x, p.x - (b.maxX() - r), 0.0});
        const double dy = std::max({b.y() + r - p.y, p.y - (b.maxY() - r), 0.0});
        if (dx * dx + dy * dy > r * r) return false;
    }
    engine_->tapPage(point);
    return true;
}

std::optional<Size> WebView::pageSize() const {
    // A page on its way has no size yet; the former page's is not its. A failed load leaves
    // the former page shown, and its size stands again.
    if (loadState_ == LoadState::Loading) return std::nullopt;
    return pageSize_;
}

Size WebView::sizeThatFits(Size size) const {
    const auto page = pageSize();
    return page ? *page : View::sizeThatFits(size);
}

}  // namespace ui
