// WebKitModule: the WebKitGTK web view engine, built as a module of its own and loaded on a
// worker ahead of the first web view a window shows, so that a client showing no web page
// never loads WebKitGTK and no web page loads it on the main thread. The module is looked for
// beside the program, then in the build tree it was built in.
// Loading it and the graphics libraries its first browser view opens takes most of a second,
// so a screen that can show a web page has it loaded on a worker when it is entered
// (`preloadInBackground`); a web view asked for before then waits for it (the view factory
// gives it `ui::WebView::pendingEngine`), and a screen that opens with a web page makes its
// view once the loading has ended (`ui::WebView::whenEngineReady`).
// The engine and its web processes start threads and processes as they show a page, and die
// when one cannot be made: the module is loaded only while the kernel's limits leave room for
// the tasks a first page makes (`kEngineTasks`), else the load ends in its failure; and each
// browser view is made only once a check on a worker has found room for the web process it
// starts (`kWebProcessTasks`), else its load ends in its failure. The room is what
// `TaskRoom` finds under every limit a new task meets (the user's process limit, the pids
// cgroup, the system's thread and PID maximums).
// Thread rule: main thread only, but for `loaded` and `tasksMakeable` (any thread).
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
    // The tasks (threads and processes) a first web page makes: the engine's threads and its
    // web and network processes with theirs.
    static constexpr long kEngineTasks = 26;
    // The tasks a later browser view makes: the web process it starts, with its threads (16
    // at most, measured on the FAQ's page), and two to spare.
    static constexpr long kWebProcessTasks = 18;
    // Whether a process that can make `room` more tasks (none: no limit) may load the engine,
    // and how many workers may then be made ahead of the load (`workersAhead`).
    static bool roomForEngine(std::optional<long> room, std::size_t* workersAhead = nullptr);
    // How many of `want` more tasks this process can make now (`TaskRoom::makeable`, or the
    // tests' stand-in); at least `need` for the answer to be more than the kernel's files show.
    // Blocks while it counts: never on the main thread.
    static long tasksMakeable(long need, long want);
    // Loads the module on a worker, then the graphics libraries (EGL, GLES, the software
    // rasteriser's driver) WebKit's first browser view opens; a library not found is skipped.
    // The load begins when the main loop is next idle after `window`'s next frame (after the
    // calling screen's turn, its layout and its first frame); without a window, when the loop
    // is next idle. At the latest, a quarter of a second after the call.
    // First, on the worker, the room the kernel's limits leave is checked; then workers
    // for other work are made (`core::background::keepWorkersReady`), as many as the room
    // leaves beside the engine's, so that none starts a thread while the module loads. Reports
    // the engine ready to the web views (`ui::WebView::engineDidBecomeReady`, on the main
    // thread) once all is loaded, or at once when it was loaded before; reports its failure
    // (`ui::WebView::engineDidFail`) when there is no room, the module cannot be loaded or no
    // worker could be made, after which a later call tries again. True when this call began it.
    static bool preloadInBackground(GtkWidget* window);

    // Tests: what loads the module and what tells how many of `want` tasks can be made, in
    // place of the real ones (null: the real one); resets the preload's state to nothing
    // loaded and no browser view made.
    static void setLoaderForTesting(std::function<const WebKitModule*()> load,
                                    std::function<long(long need, long want)> makeable);

    // The view factory's engine for `view` in `host`'s web view layer: before a preload has
    // loaded the module, `ui::WebView::pendingEngine`, which waits for the preload; then, until
    // a check on a worker has found room for the view's web process (the first view's: for
    // all a first page makes), `ui::WebView::engineAfterRoomCheck`, which holds the view's load
    // meanwhile; then the module's (letting its views follow `host`'s repaints the first time,
    // which `attached` records for the window). Never loads the module, never waits for it.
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
