// EnginePreparerProbe: stands in for the running client's web engine preload in headless
// tests: while it lives, `ui::WebView::prepareEngine` counts its runs here instead of loading
// anything, and the engine is not ready until the case says so (`reportReady`, as the loading
// worker reports it); its end removes it, so no case leaves it behind for the next.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/WebView.h"

#include <memory>

namespace testsupport {

class EnginePreparerProbe {
  public:
    EnginePreparerProbe() {
        ui::WebView::setEnginePreparer([runs = runs_] { ++*runs; });
    }
    ~EnginePreparerProbe() { ui::WebView::setEnginePreparer(nullptr); }
    EnginePreparerProbe(const EnginePreparerProbe&) = delete;
    EnginePreparerProbe& operator=(const EnginePreparerProbe&) = delete;

    // How many times the engine was readied since the probe was installed.
    int runs() const { return *runs_; }
    // The engine is ready: what waited for it runs on later turns.
    void reportReady() { ui::WebView::engineDidBecomeReady(); }
    // The engine could not be made: what waited hears it.
    void reportFailure() { ui::WebView::engineDidFail(); }

  private:
    std::shared_ptr<int> runs_ = std::make_shared<int>(0);
};

}  // namespace testsupport
