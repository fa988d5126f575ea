// WebKitModule: the WebKitGTK web view engine, built as a module of its own and loaded on the
// first web view a window makes, so that a client showing no web page never loads WebKitGTK.
// The module is looked for beside the program, then in the build tree it was built in. Where
// it cannot be loaded, the failure is logged once and web views keep the recording engine.
// Thread rule: main thread only.
#pragma once

#include <memory>

#include "platform/ui/WebView.h"

namespace render {

class WindowHost;

class WebKitModule {
  public:
    // The loaded module, or null when it cannot be loaded (tried once per process).
    static const WebKitModule* shared();

    // Lets the module's browser views follow `host`'s repaints (once per window).
    void attach(WindowHost& host) const { attach_(&host); }
    // A WebKit engine for `view` in `host`'s web view layer.
    std::unique_ptr<ui::WebViewEngine> make(ui::WebView& view, WindowHost& host) const {
        return std::unique_ptr<ui::WebViewEngine>(make_(&view, &host));
    }

    using AttachFn = void (*)(WindowHost*);
    using MakeFn = ui::WebViewEngine* (*)(ui::WebView*, WindowHost*);
    WebKitModule(AttachFn attach, MakeFn make) : attach_(attach), make_(make) {}

  private:
    AttachFn attach_;
    MakeFn make_;
};

}  // namespace render
