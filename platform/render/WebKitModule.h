// WebKitModule: the WebKitGTK web view engine, built as a module of its own and loaded on the
// first web view a window makes, so that a client showing no web page never loads WebKitGTK.
// The module is looked for beside the program, then in the build tree it was built in. Where
// it cannot be loaded, the failure is logged once and web views keep the recording engine.
// Loading it and the graphics libraries its first browser view opens stops the main loop for
// most of a second, so a screen that can show a web page has it loaded on a worker when it is
// entered (`preloadInBackground`); a screen that opens with a web page makes its view once that
// loading has ended (`ui::WebView::whenEngineReady`). A web view made while it runs waits for
// it, never loading it a second time.
// Thread rule: main thread only.
#pragma once

#include <memory>

#include "platform/ui/WebView.h"

typedef struct _GtkWidget GtkWidget;

namespace render {

class WindowHost;

class WebKitModule {
  public:
    // The loaded module, or null when it cannot be loaded (tried once per process).
    static const WebKitModule* shared();
    // Loads the module on a worker, then the graphics libraries (EGL, GLES, the software
    // rasteriser's driver) WebKit's first browser view opens; a library not found is skipped.
    // The load begins when the main loop is next idle after `window`'s next frame (after the
    // calling screen's turn, its layout and its first frame); without a window, when the loop
    // is next idle. At the latest, a quarter of a second after the call.
    // Workers for other work are made first (`core::background::keepWorkersReady`), so that
    // none starts a thread while the module loads. Reports the engine ready to the web views
    // (`ui::WebView::engineDidBecomeReady`, on the main thread) once all is loaded, or at once
    // when it was loaded before or no worker could load it. True when this call began it.
    static bool preloadInBackground(GtkWidget* window);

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
