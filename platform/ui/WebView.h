// WebView: a view that shows a web page. It loads an address or an HTML text, asks its
// delegate before every navigation (so that a screen can take over addresses of its own
// schemes, such as "mobilefunc:" and "movablemobile:", and refuse them), tells it when a load
// starts, finishes or fails, and runs scripts in the page, handing their text result back.
// The page itself is drawn by an engine: the WebKitGTK engine lays a real browser view over
// the window at this view's frame; headless, the recording engine keeps what was asked so
// that tests can read it and fire navigations. The cairo renderer draws only the view's
// background.
// Thread rule: main thread only; delegate calls and script results arrive on the main thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/View.h"
#include "platform/ui/WebViewEngine.h"

namespace ui {

// Why a navigation happens (the platform's navigation types).
enum class WebNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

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
};

class WebView : public View {
  public:
    using EngineFactory = std::function<std::unique_ptr<WebViewEngine>(WebView&)>;

    explicit WebView(const Rect& frame = {});
    ~WebView() override;
    const char* className() const override { return "WebView"; }

    // The engine of views made from now on (null: the recording engine).
    static void setEngineFactory(EngineFactory factory);

    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<WebViewDelegate>& delegate) { delegate_ = delegate; }

    void loadURL(const std::string& url,
                 std::chrono::milliseconds timeout = std::chrono::seconds(30));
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

    // Called by the engine.
    bool engineShouldStartLoad(const std::string& url, WebNavigationType type);
    void engineDidStartLoad();
    void engineDidFinishLoad();
    void engineDidFailLoad(const std::string& error);

  private:
    std::unique_ptr<WebViewEngine> engine_;
    std::weak_ptr<WebViewDelegate> delegate_;
    bool scalesPageToFit_ = false;
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool pageScripts_ = true;
};

}  // namespace ui
