// WebKitModule: the WebKitGTK web view engine, built as a module of its own and loaded on a
// worker ahead of the first web view a window shows, so that a client showing no web page
// never loads WebKitGTK and no web page loads it on the main thread. The module is looked for
// beside the program, then in the build tree it was built in.
// Loading it and the graphics libraries its first browser view opens takes most of a second,
// so a screen that can show a web page has it loaded on a worker when it is entered
// (`preloadInBackground`); a web view asked for before then waits for it (the view factory
// gives it `ui::WebView::pendingEngine`), and a screen that opens with a web page makes its
// view once the loading has ended (`ui::WebView::whenEngineReady`).
// The engine and its web process start threads and processes of the user's as they show a
// first page, and die when one cannot be made: the module is loaded only while the user's
// process limit leaves room for them (`kEngineTasks`), else the load ends in its failure.
// Thread rule: main thread only, but for `loaded` (any thread).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "platform/ui/WebView.h"

typedef struct _GtkWidget GtkWidget;

namespace render {

class WindowHost;

class WebKitModule {
  public:
    // The module once a preload has loaded it, else null; never loads it, never waits.
    static const WebKitModule* loaded();
    // The user's processes (threads included) a first web page makes: the engine's threads
    // and its web and network processes with theirs.
    static constexpr long kEngineTasks = 26;
    // Whether a process with `room` more tasks left to the user (none: no limit) may load the
    // engine, and how many workers may then be made ahead of the load (`workersAhead`).
    static bool roomForEngine(std::optional<long> room, std::size_t* workersAhead = nullptr);
    // How many more processes and threads the user may start (RLIMIT_NPROC less the user's
    // tasks running, read from /proc); none when unlimited (no limit set, or root).
    static std::optional<long> userTasksLeft();
    // Loads the module on a worker, then the graphics libraries (EGL, GLES, the software
    // rasteriser's driver) WebKit's first browser view opens; a library not found is skipped.
    // The load begins when the main loop is next idle after `window`'s next frame (after the
    // calling screen's turn, its layout and its first frame); without a window, when the loop
    // is next idle. At the latest, a quarter of a second after the call.
    // First, on the worker, the room the user's process limit leaves is checked; then workers
    // for other work are made (`core::background::keepWorkersReady`), as many as the room
    // leaves beside the engine's, so that none starts a thread while the module loads. Reports
    // the engine ready to the web views (`ui::WebView::engineDidBecomeReady`, on the main
    // thread) once all is loaded, or at once when it was loaded before; reports its failure
    // (`ui::WebView::engineDidFail`) when there is no room, the module cannot be loaded or no
    // worker could be made, after which a later call tries again. True when this call began it.
    static bool preloadInBackground(GtkWidget* window);

    // Tests: what loads the module and what tells the room left, in place of the real ones
    // (null: the real one); resets the preload's state to nothing loaded.
    static void setLoaderForTesting(std::function<const WebKitModule*()> load,
                                    std::function<std::optional<long>()> room);

    // The view factory's engine for `view` in `host`'s web view layer: the module's once a
    // preload has loaded it (letting its views follow `host`'s repaints the first time, which
    // `attached` records for the window), else `ui::WebView::pendingEngine`, which waits for
    // the preload. Never loads the module, never waits for it.
    static std::unique_ptr<ui::WebViewEngine> engineFor(ui::WebView& view, WindowHost* host,
                                                        bool& attached);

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
