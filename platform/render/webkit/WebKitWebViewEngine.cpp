#include "platform/render/webkit/WebKitWebViewEngine.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/core/Config.h"
#include "platform/core/Numbers.h"
#include "platform/core/RunLoop.h"
#include "platform/render/WebViewClip.h"
#include "platform/render/WindowHost.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace render {

namespace {

// Every engine alive, for the geometry sync after a repaint.
std::set<WebKitWebViewEngine*>& engines() {
    static auto* all = new std::set<WebKitWebViewEngine*>;  // engines may go at exit
    return *all;
}

guint gSyncSource = 0;

// Where a browser view waits while the window draws its picture instead: off every screen.
constexpr int kParked = -30000;

void syncAll() {
    for (auto* engine : engines()) engine->syncGeometry();
}

// The window was painted: the view tree may have moved, so the browser views follow once
// the frame is over. The sync runs at the run loop's own priority: as an idle task it waited
// for a turn with nothing else ready, which a loaded machine that repaints after every turn
// never has, and a page shown meanwhile was never placed nor pictured.
void onPainted(GdkFrameClock*, gpointer) {
    if (gSyncSource == 0) {
        gSyncSource = g_idle_add_full(
            G_PRIORITY_DEFAULT,
            [](gpointer) -> gboolean {
                gSyncSource = 0;
                syncAll();
                return G_SOURCE_REMOVE;
            },
            nullptr, nullptr);
    }
}

void followFrames(GtkWidget* area, gpointer) {
    g_signal_connect(gtk_widget_get_frame_clock(area), "after-paint", G_CALLBACK(onPainted),
                     nullptr);
}

ui::WebNavigationType navigationType(WebKitNavigationType type) {
    switch (type) {
        case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
            return ui::WebNavigationType::LinkClicked;
        case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
            return ui::WebNavigationType::FormSubmitted;
        case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
            return ui::WebNavigationType::BackForward;
        case WEBKIT_NAVIGATION_TYPE_RELOAD:
            return ui::WebNavigationType::Reload;
        case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
            return ui::WebNavigationType::FormResubmitted;
        default:
            return ui::WebNavigationType::Other;
    }
}

// Whether `view` and every view above it are shown, and it lies in the key window.
bool visibleInKeyWindow(const ui::View& view) {
    const auto window = view.window();
    if (!window || window != ui::Application::shared().keyWindow()) return false;
    for (const ui::View* v = &view; v != nullptr; v = v->superview().get()) {
        if (v->isHidden() || v->alpha() < 0.01) return false;
    }
    return true;
}

// A certificate that chains to the configured CA bundle and names the host of `uri`.
bool trustedByConfiguredCA(const char* uri, GTlsCertificate* certificate) {
    const std::string bundle = core::Config::shared().string(core::Config::kCABundle);
    if (bundle.empty()) return false;
    GError* error = nullptr;
    GTlsDatabase* database = g_tls_file_database_new(bundle.c_str(), &error);
    if (database == nullptr) {
        g_clear_error(&error);
        return false;
    }
    GSocketConnectable* identity = g_network_address_parse_uri(uri, 443, &error);
    bool trusted = false;
    if (identity != nullptr) {
        const GTlsCertificateFlags flags = g_tls_database_verify_chain(
            database, certificate, G_TLS_DATABASE_PURPOSE_AUTHENTICATE_SERVER, identity, nullptr,
            G_TLS_DATABASE_VERIFY_NONE, nullptr, &error);
        trusted = error == nullptr && flags == 0;
        g_object_unref(identity);
    }
    g_clear_error(&error);
    g_object_unref(database);
    return trusted;
}

// What a certificate check of an https address decided for: its host and port, under the
// CA bundle configured now. "" for an address without a host.
std::string checkedHostKey(const char* uri) {
    GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
    if (parsed == nullptr) return "";
    const char* host = g_uri_get_host(parsed);
    std::string key;
    if (host != nullptr && *host != '\0') {
        const int port = g_uri_get_port(parsed);
        key = std::string(host) + ":" + std::to_string(port > 0 ? port : 443) + " " +
              core::Config::shared().string(core::Config::kCABundle);
    }
    g_uri_unref(parsed);
    return key;
}

// The hosts whose certificate a check found good in this process: trusted by the system, or
// verified against the configured CA and allowed to WebKit, which keeps that allowance for
// the process. Their navigations go on without another check until a load from one fails on
// its certificate (the host has changed it, say): WebKit no longer takes it, and the next
// navigation there is checked again.
std::set<std::string>& checkedHosts() {
    static auto* hosts = new std::set<std::string>;  // engines may go at exit
    return *hosts;
}
unsigned gCertificateLooks = 0;

struct ScriptCall {
    ui::WebViewEngine::ScriptResult done;
};

// A picture asked of WebKit; the engine may be gone when it comes.
struct SnapshotCall {
    std::shared_ptr<bool> alive;
    WebKitWebViewEngine* engine;
};

// The script world of the engine's own scripts: the page's scripts do not see it.
constexpr const char* kWorld = "selfservice-engine";
// The failure of a load stopped before WebKit started it, in WebKit's words for a stopped load.
constexpr const char* kStoppedError = "Load request cancelled";
// The channel on which the page reports a change of its size.
constexpr const char* kSizeChannel = "selfservicePageSize";

// The page's size in CSS pixels as "width height": the document's width, and the bottom of
// its content (the body's text and every box in it, the body's own bottom margin added), not
// the height of the view it is shown in. Boxes whose height follows the viewport (vh units, or
// percentages, which reach up to the viewport through "height: 100%" on the document and the
// body) are measured at their content's height: as the view is fitted to the page, they would
// grow with it and the page would never come to rest. Their style attributes are overridden
// for the measure only and put back as they were, within the same script run, so the page is
// never laid out or drawn so. Boxes fixed to the viewport do not count.
constexpr const char* kMeasure = R"JS(function () {
  var d = document.documentElement, b = document.body;
  if (!d) return '0 0';
  var follows = /v(h|min|max)|%/i, held = [];
  var hold = function (e) {
    if (held.some(function (h) { return h.e === e; })) return;
    held.push({ e: e, style: e.getAttribute('style') });
  };
  var followsViewport = function (style) {
    return follows.test(style.height || '') || follows.test(style.minHeight || '');
  };
  var scanRules = function (rules) {
    for (var i = 0; rules && i < rules.length; ++i) {
      var rule = rules[i];
      if (rule.cssRules) scanRules(rule.cssRules);
      if (!rule.style || !rule.selectorText || !followsViewport(rule.style)) continue;
      try { document.querySelectorAll(rule.selectorText).forEach(hold); } catch (e) {}
    }
  };
  for (var s = 0; s < document.styleSheets.length; ++s) {
    try { scanRules(document.styleSheets[s].cssRules); } catch (e) {}
  }
  var all = b ? b.getElementsByTagName('*') : [];
  [d, b].concat(Array.prototype.slice.call(all, 0, 20000)).forEach(function (e) {
    if (e && e.style && followsViewport(e.style)) hold(e);
  });
  held.forEach(function (h) {
    h.e.style.setProperty('height', 'auto', 'important');
    h.e.style.setProperty('min-height', '0', 'important');
  });
  var bottom = 0, width = d.scrollWidth;
  if (b) {
    var range = document.createRange();
    range.selectNodeContents(b);
    bottom = range.getBoundingClientRect().bottom;
    for (var i = 0; i < all.length && i < 20000; ++i) {
      var r = all[i].getBoundingClientRect();
      if ((r.width > 0 || r.height > 0) && r.bottom > bottom &&
          getComputedStyle(all[i]).position !== 'fixed')
        bottom = r.bottom;
    }
    var st = getComputedStyle(b);
    bottom += (parseFloat(st.paddingBottom) || 0) + (parseFloat(st.borderBottomWidth) || 0) +
              (parseFloat(st.marginBottom) || 0);
    width = Math.max(width, b.scrollWidth);
  }
  held.forEach(function (h) {
    if (h.style === null) h.e.removeAttribute('style'); else h.e.setAttribute('style', h.style);
  });
  return Math.ceil(width) + ' ' + Math.ceil(Math.max(0, bottom + window.scrollY));
})JS";

// Reports the size again whenever the document or its body changes size, and whenever a
// picture (or another part) of the page or a font comes in: content that runs past a document
// and a body held at the viewport's height leaves their boxes as they were. A report of the
// size last reported is not sent.
std::string sizeReporter() {
    return std::string("(function () { var measure = ") + kMeasure +
           "; var last = ''; var report = function () { var m = measure(); if (m !== last) { "
           "last = m; window.webkit.messageHandlers." +
           kSizeChannel +
           ".postMessage(m); } }; var o = new ResizeObserver(report); "
           "o.observe(document.documentElement); if (document.body) o.observe(document.body); "
           "document.addEventListener('load', report, true); "
           "if (document.fonts) document.fonts.addEventListener('loadingdone', report); "
           "})();";
}

// A copy of a picture WebKit made, as an image the toolkit keeps.
ui::ImagePtr imageOf(cairo_surface_t* surface) {
    double x1, y1, x2, y2;
    cairo_t* probe = cairo_create(surface);
    cairo_clip_extents(probe, &x1, &y1, &x2, &y2);
    cairo_destroy(probe);
    const int w = int(std::lround(x2 - x1)), h = int(std::lround(y2 - y1));
    if (w <= 0 || h <= 0) return nullptr;
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, surface, -x1, -y1);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(copy);
    return ui::Image::fromSurface(copy);
}

// The window draws again (the run loop's turn repaints it).
void repaintWindow() {
    core::RunLoop::main().post([] {});
}

}  // namespace

// GTK signal handlers; `self` is the engine.
struct WebKitWebViewEngine::Signals {
    static gboolean decidePolicy(WebKitWebView* web, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer self) {
        auto* engine = static_cast<WebKitWebViewEngine*>(self);
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        const std::string uri = webkit_uri_request_get_uri(request);
        const auto alive = engine->alive_;
        const bool allowed = engine->view_.engineShouldStartLoad(
            uri, navigationType(webkit_navigation_action_get_navigation_type(action)));
        if (!*alive) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        if (!allowed) {
            // A refused load has nothing left to time out.
            if (!webkit_web_view_is_loading(web)) engine->stopTimer();
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            // A page that opens a window gets the address in this view instead.
            webkit_policy_decision_ignore(decision);
            webkit_web_view_load_request(web, request);
            return TRUE;
        }
        // An https address goes on once its certificate is known: one that chains to the
        // configured CA is allowed for its host first, so the load itself (a form's POST with
        // its body included) succeeds at its first attempt.
        if (g_str_has_prefix(uri.c_str(), "https://")) {
            engine->checkCertificateThenUse(decision, uri);
            return TRUE;
        }
        webkit_policy_decision_use(decision);
        return TRUE;
    }

    static void loadChanged(WebKitWebView* web, WebKitLoadEvent event, gpointer self) {
        auto* engine = static_cast<WebKitWebViewEngine*>(self);
        if (event == WEBKIT_LOAD_STARTED) {
            engine->loadRunning_ = true;
            engine->failed_ = false;
            engine->stopAsked_ = false;
            // A load stopped at its time-out was reported then: its failure, which comes before
            // the next load starts, was not reported again; this load's will be.
            engine->timedOut_ = false;
            // A load the page started itself (a link, a form, a script) ends after the client's
            // time-out too; the host's own loads came with theirs.
            if (engine->loadTimer_ == 0) engine->startTimer(ui::WebView::loadTimeout());
            engine->view_.engineDidStartLoad();
        } else if (event == WEBKIT_LOAD_COMMITTED) {
            // Only now does the new page replace the one shown: until then (and for good when
            // the load fails first, as one of an address WebKit cannot show does) the page
            // shown is still measured, reported finished and pictured as itself.
            ++engine->loadNumber_;
            engine->finishing_ = false;
            engine->superseded_ = false;
            engine->relayout_ = false;  // the new page is measured at its load's end
            if (!engine->committed_) {
                engine->committed_ = true;
                engine->syncGeometry();  // placed now, if it shows
            }
        } else if (event == WEBKIT_LOAD_FINISHED) {
            engine->loadRunning_ = false;
            engine->stopTimer();
            // A failed load ends here, unless it was the last of the navigations that cut the
            // shown page's own load short: that page stays, and is measured and finished now.
            if (engine->failed_ && (!engine->superseded_ || webkit_web_view_is_loading(web)))
                return;
            engine->fitPageToWidth();
            engine->measureThenFinish();
        }
    }

    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent event, gchar*, GError* error,
                               gpointer self) {
        auto* engine = static_cast<WebKitWebViewEngine*>(self);
        engine->failed_ = true;
        if (engine->timedOut_) return TRUE;  // reported when the time ran out
        // A shown page whose load is cancelled though the host did not stop it was cut short by
        // a navigation (its script sends it to another address while it still loads): WebKit
        // cancels the page's load before or after that navigation is put to the delegate. The
        // page stays shown until the new one commits; if none follows, or it fails first, the
        // page is finished as it stands.
        if (event == WEBKIT_LOAD_COMMITTED && !engine->stopAsked_ &&
            g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
            engine->superseded_ = true;
        // A load that failed before it committed left the page shown in place: the view
        // stands where that page stands.
        using State = ui::WebView::LoadState;
        State shown = State::Failed;
        if (engine->superseded_ || (event == WEBKIT_LOAD_STARTED && engine->finishing_))
            shown = State::Loading;
        else if (event == WEBKIT_LOAD_STARTED && engine->loaded_)
            shown = State::Loaded;
        engine->view_.engineDidFailLoad(error != nullptr ? error->message : "load failed", shown);
        return TRUE;  // no error page: the view keeps what it showed
    }

    // A load met a certificate WebKit does not take: the host's earlier check no longer stands.
    // The load fails as it is (load-failed follows).
    static gboolean loadFailedWithTlsErrors(WebKitWebView*, gchar* failingUri, GTlsCertificate*,
                                            GTlsCertificateFlags, gpointer) {
        if (failingUri != nullptr) checkedHosts().erase(checkedHostKey(failingUri));
        return FALSE;
    }

    static void scriptDone(GObject* web, GAsyncResult* result, gpointer data) {
        std::unique_ptr<ScriptCall> call(static_cast<ScriptCall*>(data));
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(web), result, &error);
        const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        g_clear_error(&error);
        std::string text;
        if (value != nullptr) {
            if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
                char* s = jsc_value_to_string(value);
                if (s != nullptr) text = s;
                g_free(s);
            }
            g_object_unref(value);
        }
        if (!cancelled) call->done(text);
    }

    static void pageSizeReported(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                 gpointer self) {
        JSCValue* value = webkit_javascript_result_get_js_value(result);
        if (value == nullptr || !jsc_value_is_string(value)) return;
        char* s = jsc_value_to_string(value);
        const std::string text = s != nullptr ? s : "";
        g_free(s);
        static_cast<WebKitWebViewEngine*>(self)->pageMeasured(text);
    }

    static void snapshotDone(GObject* web, GAsyncResult* result, gpointer data) {
        std::unique_ptr<SnapshotCall> call(static_cast<SnapshotCall*>(data));
        GError* error = nullptr;
        cairo_surface_t* surface =
            webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(web), result, &error);
        g_clear_error(&error);
        ui::ImagePtr image = surface != nullptr ? imageOf(surface) : nullptr;
        if (surface != nullptr) cairo_surface_destroy(surface);
        if (!*call->alive) return;
        WebKitWebViewEngine* engine = call->engine;
        engine->snapshotRunning_ = false;
        auto waiting = std::move(engine->waitingRunningPicture_);
        engine->waitingRunningPicture_.clear();
        const auto alive = call->alive;
        if (image) {
            engine->view_.engineDidDrawPage(std::move(image));
            repaintWindow();
        }
        // Told even when no picture came: the page's last one stands.
        for (auto& done : waiting) done();
        if (*alive && engine->snapshotWanted_) engine->takeSnapshot();
    }

    // The browser view's size changed: the page laid out again is measured, and its picture
    // taken again at the new size. GTK allocates a moved view too, at its old size: a move
    // changes nothing of the page, so it takes no picture.
    static void sizeAllocated(GtkWidget* widget, GdkRectangle* allocation, gpointer self) {
        auto* engine = static_cast<WebKitWebViewEngine*>(self);
        const bool resized = allocation->width != engine->allocatedWidth_ ||
                             allocation->height != engine->allocatedHeight_;
        engine->allocatedWidth_ = allocation->width;
        engine->allocatedHeight_ = allocation->height;
        if (engine->relayout_)
            engine->measureRelayout();
        else if (engine->loaded_ && resized)
            engine->takeSnapshot();
        (void)widget;
    }

    // The browser view has its own window now: it is cut as its place says.
    static void realized(GtkWidget*, gpointer self) {
        static_cast<WebKitWebViewEngine*>(self)->applyCut();
    }
};

void WebKitWebViewEngine::install(WindowHost& host) {
    GtkWidget* layer = host.overlayLayer();
    ui::WebView::setEngineFactory([layer](ui::WebView& view) -> std::unique_ptr<ui::WebViewEngine> {
        return std::make_unique<WebKitWebViewEngine>(view, layer);
    });
    attach(host);
}

void WebKitWebViewEngine::attach(WindowHost& host) {
    GtkWidget* layer = host.overlayLayer();
    // The frame clock exists once the drawing area is realized.
    GtkWidget* area = host.drawingArea();
    if (gtk_widget_get_realized(area)) {
        followFrames(area, nullptr);
    } else {
        g_signal_connect(area, "realize", G_CALLBACK(followFrames), nullptr);
    }
    // Web views made after the window has gone stay headless.
    g_signal_connect(
        layer, "destroy",
        G_CALLBACK(+[](GtkWidget*, gpointer) { ui::WebView::setEngineFactory(nullptr); }), nullptr);
}

WebKitWebViewEngine::WebKitWebViewEngine(ui::WebView& view, GtkWidget* layer)
    : view_(view), layer_(layer) {
    web_ = WEBKIT_WEB_VIEW(webkit_web_view_new());
    g_object_ref_sink(web_);
    cancellable_ = g_cancellable_new();
    g_signal_connect(web_, "decide-policy", G_CALLBACK(Signals::decidePolicy), this);
    g_signal_connect(web_, "load-changed", G_CALLBACK(Signals::loadChanged), this);
    g_signal_connect(web_, "load-failed", G_CALLBACK(Signals::loadFailed), this);
    g_signal_connect(web_, "load-failed-with-tls-errors",
                     G_CALLBACK(Signals::loadFailedWithTlsErrors), this);
    g_signal_connect_after(web_, "size-allocate", G_CALLBACK(Signals::sizeAllocated), this);
    g_signal_connect_after(web_, "realize", G_CALLBACK(Signals::realized), this);
    // The page's size changes come from the engine's own script world.
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(web_);
    webkit_user_content_manager_register_script_message_handler_in_world(content, kSizeChannel,
                                                                         kWorld);
    g_signal_connect(content, (std::string("script-message-received::") + kSizeChannel).c_str(),
                     G_CALLBACK(Signals::pageSizeReported), this);
    WebKitUserScript* reporter = webkit_user_script_new_for_world(
        sizeReporter().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, kWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, reporter);
    webkit_user_script_unref(reporter);
    gtk_fixed_put(GTK_FIXED(layer_), GTK_WIDGET(web_), 0, 0);
    gtk_widget_hide(GTK_WIDGET(web_));
    engines().insert(this);
    settingsChanged();
}

WebKitWebViewEngine::~WebKitWebViewEngine() {
    abandonCertificateChecks();
    *alive_ = false;
    stopTimer();
    engines().erase(this);
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
    g_signal_handlers_disconnect_by_data(web_, this);
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(web_), this);
    webkit_web_view_stop_loading(web_);
    gtk_widget_destroy(GTK_WIDGET(web_));
    g_object_unref(web_);
}

void WebKitWebViewEngine::loadURL(const std::string& url, std::chrono::milliseconds timeout) {
    syncGeometry();
    abandonCertificateChecks();
    webkit_web_view_load_uri(web_, url.c_str());
    stopTimer();
    if (timeout.count() > 0) startTimer(timeout);
}

void WebKitWebViewEngine::startTimer(std::chrono::milliseconds timeout) {
    // A load still running when its time is up is stopped and reported as failed (WebKit
    // itself says nothing when a load is stopped before its first answer).
    stopTimer();
    loadTimer_ = g_timeout_add(
        static_cast<guint>(timeout.count()),
        [](gpointer self) -> gboolean {
            auto* engine = static_cast<WebKitWebViewEngine*>(self);
            engine->loadTimer_ = 0;
            engine->timedOut_ = true;
            engine->failed_ = true;
            engine->superseded_ = false;  // a load out of time fails, whatever it replaced
            engine->abandonCertificateChecks();
            webkit_web_view_stop_loading(engine->web_);
            engine->view_.engineDidFailLoad("The request timed out.");
            return G_SOURCE_REMOVE;
        },
        this);
}

void WebKitWebViewEngine::stopTimer() {
    if (loadTimer_ != 0) g_source_remove(loadTimer_);
    loadTimer_ = 0;
}

void WebKitWebViewEngine::loadHTML(const std::string& html, const std::string& baseURL) {
    syncGeometry();
    abandonCertificateChecks();
    webkit_web_view_load_html(web_, html.c_str(), baseURL.empty() ? nullptr : baseURL.c_str());
    // Its pictures and styles come from the network: it ends after the client's time-out too.
    startTimer(ui::WebView::loadTimeout());
}

void WebKitWebViewEngine::evaluateScript(const std::string& script, ScriptResult done) {
    evaluateIn(nullptr, script, std::move(done));
}

void WebKitWebViewEngine::evaluateIn(const char* world, const std::string& script,
                                     ScriptResult done) {
    webkit_web_view_evaluate_javascript(web_, script.c_str(), static_cast<gssize>(script.size()),
                                        world, nullptr, cancellable_, Signals::scriptDone,
                                        new ScriptCall{std::move(done)});
}

void WebKitWebViewEngine::measure(ScriptResult measured) {
    const unsigned load = loadNumber_;
    const auto alive = alive_;
    evaluateIn(kWorld, std::string("(") + kMeasure + ")()",
               [this, alive, load, measured = std::move(measured)](const std::string& answer) {
                   if (*alive && load == loadNumber_) measured(answer);
               });
}

void WebKitWebViewEngine::measureThenFinish() {
    finishing_ = true;
    measure([this](const std::string& answer) {
        if (!finishing_) return;
        finishing_ = false;
        superseded_ = false;
        loaded_ = true;
        const auto alive = alive_;
        pageMeasured(answer);
        if (!*alive) return;
        view_.engineDidFinishLoad();
        if (*alive) takeSnapshot();
    });
}

void WebKitWebViewEngine::measureRelayout() {
    // Asked after the new size went to the page (both go to the web process in order), so the
    // page answers laid out at it.
    measure([this](const std::string& answer) {
        if (!relayout_) return;
        relayout_ = false;
        pageMeasured(answer, true);  // and pictured again
    });
}

void WebKitWebViewEngine::pageMeasured(const std::string& answer, bool relaidOut) {
    // "width height", as the measure writes them (JavaScript's numbers, with a point).
    const auto width = core::numbers::readDouble(answer);
    const auto height =
        width ? core::numbers::readDouble(std::string_view(answer).substr(width->length))
              : std::nullopt;
    if (!height) return;
    // A page zoomed to fit shows at its zoom.
    const double zoom = webkit_web_view_get_zoom_level(web_);
    // The delegate told of a change may let the web view (and this engine) go.
    const auto alive = alive_;
    const ui::Size size(std::ceil(width->value * zoom), std::ceil(height->value * zoom));
    // Laid out anew the page is pictured anew; a report of the size it had changes nothing.
    const bool changed = relaidOut || size != measured_;
    measured_ = size;
    view_.engineDidMeasurePage(size);
    if (*alive && loaded_ && !finishing_ && changed) takeSnapshot();
}

void WebKitWebViewEngine::takeSnapshot() {
    ++picturesAsked_;
    if (snapshotRunning_ || !shown_) {
        snapshotWanted_ = true;
        return;
    }
    snapshotWanted_ = false;
    snapshotRunning_ = true;
    for (auto& done : waitingNextPicture_) waitingRunningPicture_.push_back(std::move(done));
    waitingNextPicture_.clear();
    webkit_web_view_get_snapshot(web_, WEBKIT_SNAPSHOT_REGION_VISIBLE,
                                 WEBKIT_SNAPSHOT_OPTIONS_TRANSPARENT_BACKGROUND, cancellable_,
                                 Signals::snapshotDone, new SnapshotCall{alive_, this});
}

void WebKitWebViewEngine::redrawPage(std::function<void()> done) {
    // A page not loaded, or not shown (nothing draws its picture), has none to take.
    if (!loaded_ || !shown_) {
        done();
        return;
    }
    // The picture under way may show the page as it was before: the next one is waited for.
    waitingNextPicture_.push_back(std::move(done));
    takeSnapshot();
}

void WebKitWebViewEngine::stopLoading() {
    stopAsked_ = true;  // a load the host stops is reported failed
    // A navigation held for its certificate has not started: WebKit, which never saw it go
    // on, reports nothing of it. Its stop is reported here, as WebKit reports a load it stops,
    // unless WebKit has a load of its own running, whose failure the stop brings.
    const bool held = !certificateChecks_.empty();
    abandonCertificateChecks();
    webkit_web_view_stop_loading(web_);
    if (!held || loadRunning_) return;
    stopTimer();
    failed_ = true;
    using State = ui::WebView::LoadState;
    view_.engineDidFailLoad(kStoppedError, finishing_ ? State::Loading
                                           : loaded_  ? State::Loaded
                                                      : State::Failed);
}

void WebKitWebViewEngine::reload() {
    webkit_web_view_reload(web_);
}

bool WebKitWebViewEngine::canGoBack() const {
    return webkit_web_view_can_go_back(web_);
}

bool WebKitWebViewEngine::canGoForward() const {
    return webkit_web_view_can_go_forward(web_);
}

void WebKitWebViewEngine::goBack() {
    webkit_web_view_go_back(web_);
}

void WebKitWebViewEngine::goForward() {
    webkit_web_view_go_forward(web_);
}

bool WebKitWebViewEngine::isLoading() const {
    return webkit_web_view_is_loading(web_) || finishing_ || relayout_;
}

std::string WebKitWebViewEngine::currentURL() const {
    const char* uri = webkit_web_view_get_uri(web_);
    return uri != nullptr ? uri : "";
}

void WebKitWebViewEngine::settingsChanged() {
    // The page's own scripts ("<script>" and handlers in the markup) follow the view's switch;
    // scripts the host evaluates run either way.
    webkit_settings_set_enable_javascript_markup(webkit_web_view_get_settings(web_),
                                                 view_.pageScriptsEnabled() ? TRUE : FALSE);
    // A page that must not scroll gets its overflow hidden in every frame.
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(web_);
    webkit_user_content_manager_remove_all_style_sheets(content);
    const auto addSheet = [content](const char* css) {
        WebKitUserStyleSheet* sheet =
            webkit_user_style_sheet_new(css, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                        WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
        webkit_user_content_manager_add_style_sheet(content, sheet);
        webkit_user_style_sheet_unref(sheet);
    };
    if (!view_.isScrollEnabled()) addSheet("html, body { overflow: hidden !important; }");
    // A page that must not bounce stops at its ends.
    if (!view_.bounces()) addSheet("html, body { overscroll-behavior: none !important; }");
    fitPageToWidth();
}

void WebKitWebViewEngine::fitPageToWidth() {
    if (!view_.scalesPageToFit()) {
        webkit_web_view_set_zoom_level(web_, 1.0);
        return;
    }
    // Zoom a page wider than the view out until it fits; never zoom in.
    const double width = view_.bounds().width();
    const auto alive = alive_;
    evaluateScript("document.documentElement.scrollWidth",
                   [this, alive, width](const std::string& r) {
                       if (!*alive) return;
                       const double pageWidth = core::numbers::toDouble(r);
                       const double zoom = pageWidth > width && width > 0 ? width / pageWidth : 1.0;
                       webkit_web_view_set_zoom_level(web_, zoom);
                   });
}

// A look at an https host's certificate ahead of a navigation to it, whose decision is held
// meanwhile. It lives as long as the connection's callbacks need it.
struct WebKitWebViewEngine::CertificateCheck {
    std::shared_ptr<bool> alive;  // the engine's
    WebKitWebViewEngine* engine = nullptr;
    WebKitPolicyDecision* decision = nullptr;  // held until the check decides or is abandoned
    std::string uri;
    std::string host;
    std::string key;                      // checkedHostKey of `uri`
    GTlsCertificate* verified = nullptr;  // the peer's, verified against the configured CA

    ~CertificateCheck() {
        decide(false);
        if (verified != nullptr) g_object_unref(verified);
    }
    // Lets the navigation go on (`use`) or drops it; once.
    void decide(bool use) {
        if (decision == nullptr) return;
        WebKitPolicyDecision* d = std::exchange(decision, nullptr);
        if (use)
            webkit_policy_decision_use(d);
        else
            webkit_policy_decision_ignore(d);
        g_object_unref(d);
        if (*alive) {
            auto& checks = engine->certificateChecks_;
            checks.erase(std::remove_if(checks.begin(), checks.end(),
                                        [this](const auto& c) { return c.get() == this; }),
                         checks.end());
        }
    }

    // The connection's TLS handshake begins: its certificate is looked at.
    static void socketEvent(GSocketClient*, GSocketClientEvent event, GSocketConnectable*,
                            GIOStream* connection, gpointer data) {
        if (event != G_SOCKET_CLIENT_TLS_HANDSHAKING || !G_IS_TLS_CLIENT_CONNECTION(connection))
            return;
        g_signal_connect(connection, "accept-certificate", G_CALLBACK(acceptCertificate), data);
    }
    // Asked only for a certificate the system's trusted certificates do not vouch for: taken
    // (and kept, to be allowed) only when it chains to the configured CA and names the host.
    static gboolean acceptCertificate(GTlsConnection*, GTlsCertificate* peer, GTlsCertificateFlags,
                                      gpointer data) {
        auto* check = static_cast<CertificateCheck*>(data);
        if (!trustedByConfiguredCA(check->uri.c_str(), peer)) return FALSE;
        g_set_object(&check->verified, peer);
        return TRUE;
    }
    static void connected(GObject* client, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<CertificateCheck>> holder(
            static_cast<std::shared_ptr<CertificateCheck>*>(data));
        CertificateCheck& check = **holder;
        GSocketConnection* connection =
            g_socket_client_connect_to_uri_finish(G_SOCKET_CLIENT(client), result, nullptr);
        if (connection != nullptr) {
            g_io_stream_close_async(G_IO_STREAM(connection), G_PRIORITY_DEFAULT, nullptr, nullptr,
                                    nullptr);
            g_object_unref(connection);
        }
        if (check.decision == nullptr || !*check.alive) return;
        if (check.verified == nullptr) {
            // Trusted by the system (a handshake made without the configured CA), or not at all
            // (WebKit then fails the load), or out of reach (the load says why): the navigation
            // goes on as it is.
            if (connection != nullptr) checkedHosts().insert(check.key);
            check.decide(true);
            return;
        }
        WebKitWebViewEngine* engine = check.engine;
        webkit_web_context_allow_tls_certificate_for_host(webkit_web_view_get_context(engine->web_),
                                                          check.verified, check.host.c_str());
        // The allowance travels to WebKit's network process on the same channel as this
        // question, which is answered after it: once the answer is in, the load can only meet
        // the certificate allowed.
        webkit_website_data_manager_fetch(webkit_web_view_get_website_data_manager(engine->web_),
                                          WEBKIT_WEBSITE_DATA_COOKIES, engine->cancellable_,
                                          allowanceArrived, holder.release());
    }
    static void allowanceArrived(GObject* manager, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<CertificateCheck>> holder(
            static_cast<std::shared_ptr<CertificateCheck>*>(data));
        GList* items = webkit_website_data_manager_fetch_finish(
            WEBKIT_WEBSITE_DATA_MANAGER(manager), result, nullptr);
        g_list_free_full(items, reinterpret_cast<GDestroyNotify>(webkit_website_data_unref));
        if (!*(*holder)->alive) return;
        // WebKit holds the allowance now: later navigations to the host need no check.
        checkedHosts().insert((*holder)->key);
        (*holder)->decide(true);
    }
};

void WebKitWebViewEngine::checkCertificateThenUse(WebKitPolicyDecision* decision,
                                                  const std::string& uri) {
    GUri* parsed = g_uri_parse(uri.c_str(), G_URI_FLAGS_NONE, nullptr);
    const char* host = parsed != nullptr ? g_uri_get_host(parsed) : nullptr;
    const std::string key = checkedHostKey(uri.c_str());
    if (host == nullptr || *host == '\0' || checkedHosts().count(key) > 0) {
        if (parsed != nullptr) g_uri_unref(parsed);
        webkit_policy_decision_use(decision);
        return;
    }
    auto check = std::make_shared<CertificateCheck>();
    check->alive = alive_;
    check->engine = this;
    check->decision = WEBKIT_POLICY_DECISION(g_object_ref(decision));
    check->uri = uri;
    check->host = host;
    check->key = key;
    g_uri_unref(parsed);
    certificateChecks_.push_back(check);
    ++gCertificateLooks;
    GSocketClient* client = g_socket_client_new();
    g_socket_client_set_tls(client, TRUE);
    g_socket_client_set_timeout(client, static_cast<guint>(kCertificateCheckSeconds));
    g_signal_connect(client, "event", G_CALLBACK(CertificateCheck::socketEvent), check.get());
    g_socket_client_connect_to_uri_async(client, uri.c_str(), 443, cancellable_,
                                         CertificateCheck::connected,
                                         new std::shared_ptr<CertificateCheck>(check));
    g_object_unref(client);
}

unsigned WebKitWebViewEngine::certificateLooks() {
    return gCertificateLooks;
}

void WebKitWebViewEngine::abandonCertificateChecks() {
    const auto checks = std::move(certificateChecks_);
    certificateChecks_.clear();
    for (const auto& check : checks) check->decide(false);
}

void WebKitWebViewEngine::syncGeometry() {
    const bool visible = visibleInKeyWindow(view_);
    bool place = false;
    if (visible) {
        const ui::Rect f = view_.frameInWindow();
        const int x = static_cast<int>(std::lround(f.x())),
                  y = static_cast<int>(std::lround(f.y()));
        const int w = std::max(1, static_cast<int>(std::lround(f.width())));
        const int h = std::max(1, static_cast<int>(std::lround(f.height())));
        // Over the window, at the whole frame and cut to what its ancestors show (so the
        // page is live wherever it shows), while nothing covers it and some of it shows; else
        // parked off the screen, where it still renders, and the window draws its picture cut
        // and covered in place. Until its first page has committed it stays parked: there is
        // nothing of it to show yet, and GTK drawing it over the window while its web process
        // starts waits on the main loop for that process's first picture (half a second a
        // draw).
        const WebViewPlace where = webViewPlace(view_);
        cairo_region_translate(where.clipped.get(), -x, -y);
        const cairo_rectangle_int_t all{0, 0, w, h};
        const bool whole =
            cairo_region_contains_rectangle(where.clipped.get(), &all) == CAIRO_REGION_OVERLAP_IN;
        place = committed_ && cairo_region_is_empty(where.covered.get()) &&
                !cairo_region_is_empty(where.clipped.get()) && (whole || canBeCut());
        if (place) cutTo(whole ? nullptr : where.clipped.get());
        const int px = place ? x : kParked, py = place ? y : kParked;
        if (px != x_ || py != y_) gtk_fixed_move(GTK_FIXED(layer_), GTK_WIDGET(web_), px, py);
        // A loaded page laid out at another size (loaded while hidden, at the browser view's
        // former size; or the view resized) is laid out again once the new size is allocated:
        // until it is measured at it, its size and picture are the old ones.
        const bool resized = w != width_ || h != height_;
        if ((loaded_ || finishing_) && (resized || !shown_) &&
            (w != allocatedWidth_ || h != allocatedHeight_))
            relayout_ = true;
        if (resized) gtk_widget_set_size_request(GTK_WIDGET(web_), w, h);
        x_ = px, y_ = py, width_ = w, height_ = h;
        // A clear, non-opaque web view lets the window show through where the page has no
        // background; an opaque one without a colour of its own is white.
        const ui::Color& c = view_.backgroundColor();
        GdkRGBA rgba{c.r(), c.g(), c.b(), c.a()};
        if (view_.isOpaque())
            rgba = c.a() > 0 ? GdkRGBA{c.r(), c.g(), c.b(), 1} : GdkRGBA{1, 1, 1, 1};
        webkit_web_view_set_background_color(web_, &rgba);
    }
    // A hidden page is not looked at; it is measured again if it shows at another size.
    if (!visible) relayout_ = false;
    // Parked, the picture stands for the page: it is taken afresh as the view leaves.
    if (placed_ && !place && loaded_) takeSnapshot();
    placed_ = place;
    if (visible != shown_) {
        gtk_widget_set_visible(GTK_WIDGET(web_), visible);
        shown_ = visible;
        if (shown_ && snapshotWanted_) takeSnapshot();
    }
}

bool WebKitWebViewEngine::canBeCut() const {
    // The browser view is cut through its own window; one that draws into its parent's cannot
    // be, and lies over the window only while it shows whole.
    return !gtk_widget_get_realized(GTK_WIDGET(web_)) ||
           gtk_widget_get_has_window(GTK_WIDGET(web_));
}

void WebKitWebViewEngine::cutTo(const cairo_region_t* shown) {
    const bool same = shown == nullptr ? !cut_ : cut_ && cairo_region_equal(cut_.get(), shown);
    if (same) return;
    cut_.reset(shown != nullptr ? cairo_region_copy(shown) : nullptr);
    applyCut();
}

void WebKitWebViewEngine::applyCut() {
    GtkWidget* widget = GTK_WIDGET(web_);
    if (!gtk_widget_get_realized(widget) || !gtk_widget_get_has_window(widget)) return;
    // Drawing and input alike: outside the cut the window underneath shows and takes clicks.
    GdkWindow* window = gtk_widget_get_window(widget);
    gdk_window_shape_combine_region(window, cut_.get(), 0, 0);
    gdk_window_input_shape_combine_region(window, cut_.get(), 0, 0);
}

void WebKitWebViewEngine::tapPage(ui::Point point) {
    GtkWidget* widget = GTK_WIDGET(web_);
    if (!loaded_ || !gtk_widget_get_realized(widget) || !gtk_widget_get_has_window(widget)) return;
    // A press and a release at the point, as a click of the mouse there would give.
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
    const auto alive = alive_;
    for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
        event->button.x = point.x;
        event->button.y = point.y;
        event->button.button = GDK_BUTTON_PRIMARY;
        // A time of its own, so that two taps far apart in time are no double click.
        event->button.time = static_cast<guint32>(g_get_monotonic_time() / 1000);
        gdk_event_set_device(event, gdk_seat_get_pointer(seat));
        gtk_widget_event(widget, event);
        gdk_event_free(event);
        if (!*alive) return;
    }
}

}  // namespace render
