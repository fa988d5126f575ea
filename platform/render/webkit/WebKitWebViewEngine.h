// WebKitWebViewEngine: the web view engine of the running client, a WebKitGTK browser view
// laid in the window host's layer above the drawing area at the web view's frame in the
// window, and shown only while the web view is visible in the key window. Each navigation
// (the first load included) is put to the web view's delegate; load events and script
// results come back on the main thread. A page whose load is cut short by a navigation (its own
// script's, say) stays the page shown until the next one commits: it counts as loading, and is
// measured, finished and pictured as it stands if that navigation fails first.
// TLS: WebKit checks peers against the system's trusted certificates. Before a navigation to
// an https address goes on, the engine looks at the host's certificate on a connection of its
// own: one that chains to the configured CA bundle ("CABundle") and names the host is verified
// here (chain and host name) and allowed for that host before the navigation proceeds, so the
// load succeeds at its first attempt and a form's POST keeps its body. Nothing else is ever
// accepted: any other certificate fails the load. A host found good is not looked at again in
// the process while WebKit keeps taking its certificate. A stop while a navigation is held for
// the look ends it at once with a failure, as a stop of a running load does.
// Every load ends: a load still running after its time-out (the host's, else the client's
// `WebView::loadTimeout()`, for the page's own navigations and HTML texts too) is stopped and
// reported failed.
// Once a page has loaded, the engine measures it (in a script world of its own, which the
// page's scripts cannot reach) before the load is reported finished, reports its size again
// whenever it changes, and hands the web view a picture of the page after the load and after
// each change of size; the cairo renderer draws that picture at the web view's place, so it
// is clipped and covered as the view tree says. The browser view itself lies over the window
// at the web view's whole frame while nothing covers it, cut (drawing and input) to what its
// ancestors show, so the page is live wherever it shows; a covered page is parked off the
// screen, still rendering, and the window shows the picture. A tap that reaches the web view
// through the view tree is a click on the page there. A move of the browser view takes no new
// picture; a change of size or content, or leaving its place, does.
// With the web view's page scripts off, the page's markup scripts do not run; the host's
// `evaluateScript` still does.
// Thread rule: main thread only (GTK's thread); gtk_init must have succeeded.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/render/WebViewClip.h"
#include "platform/ui/WebView.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _GCancellable GCancellable;
typedef struct _WebKitPolicyDecision WebKitPolicyDecision;

namespace render {

class WindowHost;

class WebKitWebViewEngine : public ui::WebViewEngine {
  public:
    // Web views made from now on get a WebKit engine in `host`'s web view layer; their
    // places follow every repaint of the window.
    static void install(WindowHost& host);
    // Lets browser views in `host`'s layer follow the window's repaints, and drops the
    // engine factory when the window goes (install does this too).
    static void attach(WindowHost& host);

    WebKitWebViewEngine(ui::WebView& view, GtkWidget* layer);
    ~WebKitWebViewEngine() override;

    void loadURL(const std::string& url, std::chrono::milliseconds timeout) override;
    void loadHTML(const std::string& html, const std::string& baseURL) override;
    void evaluateScript(const std::string& script, ScriptResult done) override;
    void stopLoading() override;
    void reload() override;
    bool canGoBack() const override;
    bool canGoForward() const override;
    void goBack() override;
    void goForward() override;
    bool isLoading() const override;
    std::string currentURL() const override;
    void settingsChanged() override;
    void redrawPage(std::function<void()> done) override;
    void tapPage(ui::Point point) override;

    // Moves, sizes, shows or parks the browser view after the web view.
    void syncGeometry();
    // Whether the browser view lies over the window at the web view's frame (not parked).
    bool isPlacedOverWindow() const { return placed_; }
    // The browser view (for tests).
    WebKitWebView* webView() const { return web_; }
    // How many pictures of the page were asked for so far (for tests).
    unsigned picturesAsked() const { return picturesAsked_; }
    // How many looks at a host's certificate the engines of the process began (for tests).
    static unsigned certificateLooks();

  private:
    struct Signals;
    struct CertificateCheck;
    // How long the look at a host's certificate may take before its navigation goes on as it is.
    static constexpr int kCertificateCheckSeconds = 10;
    void fitPageToWidth();
    void startTimer(std::chrono::milliseconds timeout);
    void stopTimer();
    // Holds `decision` (an https navigation to `uri`) until the host's certificate was looked
    // at, and one verified against the configured CA allowed; then lets it go on.
    void checkCertificateThenUse(WebKitPolicyDecision* decision, const std::string& uri);
    // Drops the navigations held for their certificates (a new load, a stop, a time-out).
    void abandonCertificateChecks();
    // Evaluates `script` in `world` ("" for the page's own).
    void evaluateIn(const char* world, const std::string& script, ScriptResult done);
    // Measures the page; `measured` gets its size as "width height" unless the engine has
    // gone or another load has started meanwhile.
    void measure(ScriptResult measured);
    // Measures the loaded page, then reports the load finished.
    void measureThenFinish();
    // Takes a picture of the page for the web view (once the one under way is in).
    void takeSnapshot();
    // The page's size came in (`relaidOut`: laid out at a new size of the browser view).
    void pageMeasured(const std::string& answer, bool relaidOut = false);
    // Measures the page laid out again at the browser view's new size.
    void measureRelayout();
    // Whether the browser view can be cut to a part of its frame.
    bool canBeCut() const;
    // Cuts the browser view to `shown` (pixels from its top left; null: whole).
    void cutTo(const cairo_region_t* shown);
    void applyCut();

    ui::WebView& view_;
    GtkWidget* layer_;
    WebKitWebView* web_ = nullptr;
    GCancellable* cancellable_ = nullptr;
    bool failed_ = false;
    bool timedOut_ = false;
    // The host stopped the running load (until the next one starts).
    bool stopAsked_ = false;
    // WebKit runs a load of its own (started, not finished).
    bool loadRunning_ = false;
    // The shown page's own load was cancelled by a navigation after it, which has not
    // committed: the page stays shown, and counts as loading until it is finished.
    bool superseded_ = false;
    // The navigations held while their hosts' certificates are looked at.
    std::vector<std::shared_ptr<CertificateCheck>> certificateChecks_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int x_ = -1, y_ = -1, width_ = -1, height_ = -1;
    bool shown_ = false;
    bool placed_ = false;
    bool committed_ = false;  // a page has committed: its web process is up and draws
    RegionPtr cut_;  // what of the placed browser view shows (null: all of it)
    // Loads started so far; a measurement answers for the load it was asked for.
    unsigned loadNumber_ = 0;
    bool finishing_ = false;  // measuring a finished load before reporting it
    bool loaded_ = false;     // a page has loaded (pictures are worth taking)
    // The loaded page is laid out again at a new size of the browser view (shown after a load
    // while hidden, or resized) and not measured at it yet: it counts as loading.
    bool relayout_ = false;
    int allocatedWidth_ = -1, allocatedHeight_ = -1;  // the browser view's last allocation
    ui::Size measured_;                               // the page's size as last measured
    unsigned picturesAsked_ = 0;
    bool snapshotRunning_ = false;
    bool snapshotWanted_ = false;
    // Who waits for a picture taken after they asked: of the next picture to start, and of
    // the one under way.
    std::vector<std::function<void()>> waitingNextPicture_;
    std::vector<std::function<void()>> waitingRunningPicture_;
    unsigned loadTimer_ = 0;  // GLib source of the running load's time-out
};

}  // namespace render
