// WebViewRecordingEngine: the web view engine of headless runs and tests. It loads nothing:
// it records every load and script, asks the delegate about each navigation on the next turn
// of the run loop (as a real engine does), keeps a history, and lets a test fire the page's
// own navigations and end loads. Scripts answer "" unless the test gives answers. Each load
// records whether the page's own scripts were allowed, and each tap the page point it reached.
// A test gives the page's size (reported when the load finishes, as a real engine measures it
// then, or at once when the page has loaded and grows) and its picture.
// Thread rule: main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/WebView.h"

namespace ui {

class WebViewRecordingEngine : public WebViewEngine {
  public:
    struct Load {
        bool html = false;
        std::string url;          // the address, or the base address of an HTML text
        std::string content;      // the HTML text
        bool pageScripts = true;  // the page's own scripts were allowed to run
    };
    struct Decision {
        std::string url;
        WebNavigationType type = WebNavigationType::Other;
        bool allowed = false;
    };

    explicit WebViewRecordingEngine(WebView& view);
    ~WebViewRecordingEngine() override;

    // The recording engine of `view`, or null when it has another engine.
    static WebViewRecordingEngine* of(WebView& view);

    // --- what was asked
    const std::vector<Load>& loads() const { return loads_; }
    const std::vector<std::string>& scripts() const { return scripts_; }
    const std::vector<Decision>& decisions() const { return decisions_; }
    // The points of the page that taps reached, in order.
    const std::vector<Point>& taps() const { return taps_; }

    // --- what the page does
    // The page navigates to `url` (a tapped link by default): the delegate decides; when
    // allowed, the load starts (history, did-start). Returns the decision.
    bool navigate(const std::string& url, WebNavigationType type = WebNavigationType::LinkClicked);
    // The running load finishes or fails.
    void finishLoad();
    void failLoad(const std::string& error = "load failed");
    // Loads finish by themselves on the turn after they started.
    void setFinishesLoads(bool on) { finishesLoads_ = on; }
    // The page lays itself out at `size`: reported before the running load's end, or at once
    // when the page has loaded.
    void setPageSize(Size size);
    // A picture of the page, handed to the view at once.
    void setPageImage(ImagePtr image);
    // Script answers: by exact script text, else from the handler, else "".
    void setScriptResult(const std::string& script, std::string result);
    void setScriptHandler(std::function<std::string(const std::string& script)> handler);

    // --- WebViewEngine
    void loadURL(const std::string& url, std::chrono::milliseconds timeout) override;
    void loadHTML(const std::string& html, const std::string& baseURL) override;
    void evaluateScript(const std::string& script, ScriptResult done) override;
    void stopLoading() override;
    void reload() override;
    bool canGoBack() const override { return position_ > 0; }
    bool canGoForward() const override { return position_ + 1 < history_.size(); }
    void goBack() override;
    void goForward() override;
    bool isLoading() const override { return loading_; }
    std::string currentURL() const override;
    void tapPage(Point point) override { taps_.push_back(point); }

  private:
    // Runs `task` on a later turn unless the engine has gone.
    void later(std::function<void()> task);
    static constexpr std::size_t kNewEntry = static_cast<std::size_t>(-1);
    // Asks the delegate; when allowed, moves to `historyPosition` (or a new entry) and starts.
    bool start(const std::string& url, WebNavigationType type, std::size_t historyPosition);

    WebView& view_;
    std::vector<Load> loads_;
    std::vector<std::string> scripts_;
    std::vector<Decision> decisions_;
    std::vector<Point> taps_;
    std::vector<std::string> history_;
    std::size_t position_ = 0;
    bool loading_ = false;
    bool finishesLoads_ = false;
    std::optional<Size> pageSize_;
    std::map<std::string, std::string> scriptResults_;
    std::function<std::string(const std::string&)> scriptHandler_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ui
