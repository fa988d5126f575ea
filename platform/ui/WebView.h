// WebView: a view that shows a web page. It loads an address or an HTML text, asks its
// delegate before every navigation (so that a screen can take over addresses of its own
// schemes, such as "mobilefunc:" and "movablemobile:", and refuse them), tells it when a load
// starts, finishes or fails, and runs scripts in the page, handing their text result back.
// The page itself is drawn by an engine: the WebKitGTK engine lays a real browser view over
// the window at this view's frame, cut to what of the view shows (its ancestors' clips, minus
// the views drawn over it); headless, the recording engine keeps what was asked so that tests
// can read it and fire navigations. Once a page has loaded, the engine reports the page's size
// (the document laid out at the view's width), which `sizeThatFits` answers, and a picture of
// the page as shown, which the cairo renderer draws at the view's place (so shots show it).
// Thread rule: main thread only; delegate calls and script results arrive on the main thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"
#include "platform/ui/WebViewEngine.h"

namespace ui {

// Why a navigation happens (the platform's navigation types).
enum class WebNavigationType {
    LinkClicked,
    FormSubmitted,
    BackForward,
    Reload,
    FormResubmitted,
    Other
};

class WebViewDelegate {
  public:
    virtual ~WebViewDelegate() = default;
    // False refuses the navigation (nothing is loaded).
    virtual bool webViewShouldStartLoad(WebView&, const std::string& /*url*/, WebNavigationType) {
        return true;
    }
    virtual void webViewDidStartLoad(WebView&) {}
    virtual void webViewDidFinishLoad(WebView&) {}
    virtual void webViewDidFailLoad(WebView&, const std::string& /*error*/) {}
    // The loaded page's size changed after its load had finished (a picture or a script grew
    // it); `sizeThatFits` answers the new size. The size measured at the load's end is known
    // before `webViewDidFinishLoad`.
    virtual void webViewPageSizeDidChange(WebView&) {}
};

class WebView : public View {
  public:
    using EngineFactory = std::function<std::unique_ptr<WebViewEngine>(WebView&)>;

    explicit WebView(const Rect& frame = {});
    ~WebView() override;
    const char* className() const override { return "WebView"; }

    // The engine of views made from now on (null: the recording engine).
    static void setEngineFactory(EngineFactory factory);
    // What readies the engine ahead of the first web view (the running client loads it on a
    // worker and then reports it ready, `engineDidBecomeReady`); none headless. Installing one
    // lets `prepareEngine` run it once more, and the engine counts as not ready until it
    // reports; removing it lets what waited for the engine run.
    static void setEnginePreparer(std::function<void()> preparer);
    // Readies the engine for web views to come: a screen that can show a web page calls it as
    // it is entered, so that its first page does not stop the main loop while the engine
    // loads. Runs the preparer at most once; does nothing without one.
    static void prepareEngine();
    // Runs `then` once the engine is ready, so that a web view it makes neither waits for the
    // engine's loading nor loads it on the main thread: at once when it is ready (headless,
    // without a preparer, or once reported ready), else it readies it (`prepareEngine`) and
    // runs `then` on a later turn, after the preparer has reported it ready. A screen that
    // opens with a web page shows its loading state and makes its view here.
    static void whenEngineReady(std::function<void()> then);
    // Whether a web view made now finds the engine ready.
    static bool isEngineReady();
    // The preparer's report, on the main thread, that the engine is ready: what waited for it
    // runs, each on a turn of its own, and views made meanwhile get their engine.
    static void engineDidBecomeReady();
    // The preparer's report, on the main thread, that the engine could not be made (no room
    // for its threads, its library missing or failing): what waited for it runs all the same
    // and the loads held by views made meanwhile end in their failure (`kEngineUnavailable`),
    // the user told by one alert. The next screen that readies the engine tries again.
    static void engineDidFail();
    // The engine the view factory gives a view made before the engine is ready, so that no
    // view loads the engine on the main thread: it readies the engine (`prepareEngine`), holds
    // the view's latest load (the view shows it as under way) and hands it to the view's own
    // engine once the engine is ready; when it cannot be made, the held load fails.
    static std::unique_ptr<WebViewEngine> pendingEngine(WebView& view);
    // The engine the view factory gives a view whose engine may start a process of its own
    // (a browser view starts its web process): `check` runs on a worker (`core::background`)
    // while the view's latest load is held, as `pendingEngine` holds it; when it finds room,
    // the view counts as checked (`roomChecked`), the factory is asked again for the view's
    // engine and the held load goes to it; without room, or without a worker for the check,
    // the held load and every later one of the view fail as when the engine cannot be made,
    // the user told by the same alert. A view made later is checked again.
    static std::unique_ptr<WebViewEngine> engineAfterRoomCheck(WebView& view,
                                                               std::function<bool()> check);
    // Whether a room check found room for this view's engine.
    bool roomChecked() const { return roomChecked_; }
    // The error a load ends with when the engine could not be made.
    static constexpr const char* kEngineUnavailable = "The web engine could not be started.";
    // What the user is told then (the system-or-network sentence).
    static constexpr const char* kEngineUnavailableMessage =
        "尊敬的用户，由于系统或网络原因，当前操作暂不可用，对您造成的不便敬请谅解";

    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<WebViewDelegate>& delegate) { delegate_ = delegate; }

    // How long a load may run before it ends in its failure, unless its caller gives its own
    // time: the client's time-out of its requests (30 s). A load the page starts itself (a
    // link, a form) and an HTML text (its pictures and styles) are bounded by it too.
    static std::chrono::milliseconds loadTimeout();
    // Changes it for the loads started from now on (tests shorten it); 0 or less restores it.
    static void setLoadTimeout(std::chrono::milliseconds timeout);
    // The error a load asked for and refused by the delegate ends with.
    static constexpr const char* kRefusedError = "The address was refused.";

    // A load asked for ends in `webViewDidFinishLoad` or `webViewDidFailLoad`, also when the
    // delegate refuses it or the engine cannot start it.
    void loadURL(const std::string& url, std::chrono::milliseconds timeout = loadTimeout());
    void loadHTMLString(const std::string& html, const std::string& baseURL = "");
    void evaluateScript(const std::string& script, WebViewEngine::ScriptResult done = {});
    void stopLoading();
    void reload();
    bool canGoBack() const;
    bool canGoForward() const;
    void goBack();
    void goForward();
    bool isLoading() const;
    std::string url() const;

    // Where the latest load stands (loading from the moment it is asked for).
    enum class LoadState { None, Loading, Loaded, Failed };
    LoadState loadState() const { return loadState_; }
    // The loaded page's size: the document's width and height laid out at the view's width,
    // as last measured; none before the first page has loaded, and none while a page loads
    // (from the moment it is asked for until it has loaded or failed).
    std::optional<Size> pageSize() const;
    // The page's size once it has loaded, else (a page loading included) the view's own size.
    Size sizeThatFits(Size size) const override;
    // The tallest page height reported: a page measured taller (one that grows with its view
    // as a screen fits the view to it) comes to rest there, shown whole down to it.
    static constexpr double kMaxPageHeight = 16000;
    // The latest picture of the page at the view's size (taken after the load and after each
    // change of size); null before the first.
    const ImagePtr& pageImage() const { return pageImage_; }

    // Fit the page to the view's width (zooming out a wider page).
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool on);
    // Whether the page scrolls inside the view.
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool on);
    // Whether scrolling past the page's ends springs back (on by default). Off, the page stops
    // at its ends.
    bool bounces() const { return bounces_; }
    void setBounces(bool on);
    // Whether the page's own scripts run (on by default). Off, a page loaded from then on runs
    // none of its scripts, while `evaluateScript` of the host still runs and answers.
    bool pageScriptsEnabled() const { return pageScripts_; }
    void setPageScriptsEnabled(bool on);

    WebViewEngine& engine() { return *engine_; }

    // A tap that reaches the view goes to the page at that point, where the page shows: inside
    // the rounded corners of every ancestor that clips.
    bool handleTap(const Touch& touch) override;

    // Called by the engine.
    bool engineShouldStartLoad(const std::string& url, WebNavigationType type);
    void engineDidStartLoad();
    void engineDidFinishLoad();
    // `shown`: where the page still shown stands. A load that fails before it replaces the page
    // (an address the engine cannot show, say) leaves that page shown, loaded or still loading.
    void engineDidFailLoad(const std::string& error, LoadState shown = LoadState::Failed);
    // The page has been laid out at `size` (at the load's end, before `engineDidFinishLoad`,
    // and whenever it changes afterwards).
    void engineDidMeasurePage(Size size);
    // A new picture of the page (null: none).
    void engineDidDrawPage(ImagePtr image);

  private:
    friend class PendingWebViewEngine;
    void requestLoad();
    // The engine is ready: a view made before gets it from the factory, and its held load.
    void takeReadyEngine();

    std::unique_ptr<WebViewEngine> engine_;
    std::weak_ptr<WebViewDelegate> delegate_;
    bool scalesPageToFit_ = false;
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool pageScripts_ = true;
    LoadState loadState_ = LoadState::None;
    bool roomChecked_ = false;
    bool requested_ = false;     // a load asked for has not started yet
    unsigned loadRequests_ = 0;  // loads asked for so far
    LoadState stateBeforeRequest_ = LoadState::None;
    std::optional<Size> pageSize_;
    ImagePtr pageImage_;
};

}  // namespace ui
