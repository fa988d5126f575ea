// WebViewEngine: what lies behind a WebView: a real browser engine in the running client
// (WebKitGTK, placed over the window at the view's frame) or the recording engine of the
// headless tests. The engine reports navigations back through the WebView's `engine...`
// calls, which ask and tell the view's delegate.
// Thread rule: main thread only.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "platform/ui/Geometry.h"

namespace ui {

class WebView;

class WebViewEngine {
  public:
    using ScriptResult = std::function<void(const std::string& result)>;

    virtual ~WebViewEngine() = default;

    virtual void loadURL(const std::string& url, std::chrono::milliseconds timeout) = 0;
    // `baseURL` "" loads without a base address.
    virtual void loadHTML(const std::string& html, const std::string& baseURL) = 0;
    // Runs `script` in the page; `done` gets the value of its last expression as text ("" for
    // none, an error or no page) on a later turn of the run loop.
    virtual void evaluateScript(const std::string& script, ScriptResult done) = 0;
    virtual void stopLoading() = 0;
    virtual void reload() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual bool isLoading() const = 0;
    // The address of the page shown (or being loaded); "" before the first load.
    virtual std::string currentURL() const = 0;
    // The view's settings (scale-to-fit, scrolling, bounces, background) changed.
    virtual void settingsChanged() {}
    // Takes a fresh picture of the loaded page as it shows now (a page may change what it
    // shows after its load) for the view's `pageImage`, and calls `done` once it is in or none
    // could be taken; at once when the engine has no picture to take.
    virtual void redrawPage(std::function<void()> done) { done(); }
    // A tap that reached the page through the view tree (a point of the page's view, from its
    // top left): the page takes it as a click there, following a link under it.
    virtual void tapPage(Point /*point*/) {}
};

}  // namespace ui
