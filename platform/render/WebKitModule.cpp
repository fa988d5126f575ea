#include "platform/render/WebKitModule.h"

#include "platform/render/BackgroundLoad.h"
#include "platform/render/TaskRoom.h"
#include "platform/core/Background.h"
#include "platform/core/RunLoop.h"

#include <glib.h>
#include <gtk/gtk.h>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace render {

namespace {

std::vector<std::string> candidates() {
    std::vector<std::string> paths;
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) paths.push_back((self.parent_path() / SELFSERVICE_WEBKIT_MODULE_NAME).string());
    paths.push_back(std::string(SELFSERVICE_WEBKIT_MODULE_DIR) + "/" +
                    SELFSERVICE_WEBKIT_MODULE_NAME);
    return paths;
}

const WebKitModule* load() {
    std::string errors;
    for (const auto& path : candidates()) {
        if (access(path.c_str(), R_OK) != 0) continue;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            errors += dlerror();
            errors += "; ";
            continue;
        }
        auto attach = reinterpret_cast<WebKitModule::AttachFn>(dlsym(handle, "selfservice_webkit_attach"));
        auto make = reinterpret_cast<WebKitModule::MakeFn>(dlsym(handle, "selfservice_webkit_make"));
        if (attach != nullptr && make != nullptr) {
            // The module stays loaded for the life of the process.
            return new WebKitModule(attach, make);
        }
        errors += path + ": entry points missing; ";
        dlclose(handle);
    }
    std::fprintf(stderr, "web view engine module %s not loaded: %s\n",
                 SELFSERVICE_WEBKIT_MODULE_NAME, errors.empty() ? "not found" : errors.c_str());
    return nullptr;
}

// Opens a library and keeps it open for the life of the process; null when it is not there.
void* keepOpen(const std::string& name, int flags) {
    void* handle = dlopen(name.c_str(), flags);
    if (handle == nullptr) dlerror();  // not there: nothing to load ahead
    return handle;
}

// The libraries WebKit's first browser view opens, loaded ahead so that the view finds them
// loaded: EGL's Mesa vendor library and GLES by their names as the dynamic loader finds them,
// and the software rasteriser's driver the way Mesa finds its drivers (the folders of
// LIBGL_DRIVERS_PATH, else "dri" beside the EGL library), with the flags Mesa opens it with.
void loadGraphicsLibraries() {
    void* egl = keepOpen("libEGL_mesa.so.0", RTLD_NOW | RTLD_LOCAL);
    keepOpen("libGLESv2.so.2", RTLD_NOW | RTLD_LOCAL);
    std::vector<std::string> folders;
    if (const char* paths = std::getenv("LIBGL_DRIVERS_PATH"); paths && *paths) {
        std::string list = paths;
        for (std::size_t at = 0; at <= list.size();) {
            const std::size_t end = std::min(list.find(':', at), list.size());
            if (end > at) folders.push_back(list.substr(at, end - at));
            at = end + 1;
        }
    } else if (egl != nullptr) {
        char origin[PATH_MAX] = {};
        char real[PATH_MAX] = {};
        // By its real folder, as Mesa names it (not through a /lib link to /usr/lib).
        if (dlinfo(egl, RTLD_DI_ORIGIN, origin) == 0 && realpath(origin, real) != nullptr)
            folders.push_back(std::string(real) + "/dri");
    }
    for (const auto& folder : folders) {
        const std::string driver = folder + "/swrast_dri.so";
        if (access(driver.c_str(), R_OK) != 0) continue;
        if (keepOpen(driver, RTLD_NOW | RTLD_GLOBAL) != nullptr) break;
    }
}

// Workers made before the module loads, so that the work the screens start meanwhile (the
// requests, the answers' reading, the pictures' checks) takes a waiting worker rather than
// starting a thread, which waits on the dynamic loader's lock while the module loads. Fewer
// when the user's process limit leaves less room beside the engine's.
constexpr std::size_t kWorkersAhead = 8;

std::function<const WebKitModule*()> gLoaderForTesting;
std::function<long(long, long)> gMakeableForTesting;
// Whether a browser view was made in this process (main thread): the first one starts the
// engine's own threads and its network process beside its web process.
bool gBrowserViewMade = false;

// The engine cannot be started in this process now.
struct EngineUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The preload's making, on its worker: nothing is loaded without room for the engine's
// threads and processes, and the workers made ahead leave that room.
const WebKitModule* loadWithRoom() {
    // The engine's tasks and, beside them, the workers made ahead of the load.
    const long want = WebKitModule::kEngineTasks + long(kWorkersAhead);
    const long room = WebKitModule::tasksMakeable(WebKitModule::kEngineTasks, want);
    std::size_t ahead = 0;
    // Fewer than asked for: that is all the room there is.
    if (!WebKitModule::roomForEngine(room < want ? std::optional<long>(room) : std::nullopt,
                                     &ahead)) {
        std::fprintf(stderr,
                     "web view engine not loaded: %ld more tasks can be made, a first web page "
                     "needs %ld\n",
                     room, WebKitModule::kEngineTasks);
        throw EngineUnavailable("no room for the engine's threads");
    }
    core::background::keepWorkersReady(ahead);
    const WebKitModule* module = gLoaderForTesting ? gLoaderForTesting() : load();
    if (module == nullptr) throw EngineUnavailable("module not loaded");
    if (!gLoaderForTesting) loadGraphicsLibraries();
    return module;
}

// Made by the preload's worker: the latest of these (the tests make a fresh one for each
// case, main thread). Each lives to the end, as a worker may still make it.
std::vector<std::unique_ptr<BackgroundLoad<const WebKitModule*>>>& moduleLoads() {
    static auto* loads = [] {
        auto* all = new std::vector<std::unique_ptr<BackgroundLoad<const WebKitModule*>>>;
        all->push_back(std::make_unique<BackgroundLoad<const WebKitModule*>>(loadWithRoom));
        return all;
    }();
    return *loads;
}

BackgroundLoad<const WebKitModule*>& moduleLoad() {
    return *moduleLoads().back();
}

// Where the preload stands (main thread). Idle again after a failure, for a later screen to
// try again; each asking is an attempt of its own, whose late triggers are ignored.
enum class Preload { Idle, Asked, Loading };
Preload gPreload = Preload::Idle;
unsigned gAttempt = 0;
// The latest the preload begins after it was asked for, idle or not (milliseconds).
constexpr guint kLatestLoadStart = 250;

// The engine is ready: web views waiting for it are made on the main thread.
void reportReady() {
    core::RunLoop::main().post([] { ui::WebView::engineDidBecomeReady(); });
}

// The engine could not be made: web views waiting for it hear it, and the next screen may try
// again.
void reportFailed() {
    core::RunLoop::main().post([] {
        gPreload = Preload::Idle;
        ui::WebView::engineDidFail();
    });
}

}  // namespace

const WebKitModule* WebKitModule::loaded() {
    const auto module = moduleLoad().ifMade();
    return module ? *module : nullptr;
}

std::unique_ptr<ui::WebViewEngine> WebKitModule::engineFor(ui::WebView& view, WindowHost* host,
                                                           bool& attached) {
    const WebKitModule* module = loaded();
    if (module == nullptr) return ui::WebView::pendingEngine(view);
    if (!view.roomChecked()) {
        // The view's web process (and with the first view, the engine's own threads and its
        // network process) is started only with room for it, checked on a worker.
        const long need = gBrowserViewMade ? kWebProcessTasks : kEngineTasks;
        return ui::WebView::engineAfterRoomCheck(view, [need] {
            const long room = tasksMakeable(need, need);
            if (room >= need) return true;
            std::fprintf(stderr,
                         "web view not made: %ld more tasks can be made, its web process needs "
                         "%ld\n",
                         room, need);
            return false;
        });
    }
    gBrowserViewMade = true;
    if (!attached) {
        attached = true;
        module->attach_(host);
    }
    return std::unique_ptr<ui::WebViewEngine>(module->make_(&view, host));
}

bool WebKitModule::roomForEngine(std::optional<long> room, std::size_t* workersAhead) {
    std::size_t ahead = kWorkersAhead;
    bool enough = true;
    if (room) {
        enough = *room >= kEngineTasks;
        ahead = enough ? std::min<std::size_t>(kWorkersAhead, std::size_t(*room - kEngineTasks))
                       : 0;
    }
    if (workersAhead != nullptr) *workersAhead = ahead;
    return enough;
}

long WebKitModule::tasksMakeable(long need, long want) {
    return gMakeableForTesting ? std::min(want, gMakeableForTesting(need, want))
                               : TaskRoom::makeable(need, want);
}

void WebKitModule::setLoaderForTesting(std::function<const WebKitModule*()> load,
                                       std::function<long(long, long)> makeable) {
    gLoaderForTesting = std::move(load);
    gMakeableForTesting = std::move(makeable);
    gBrowserViewMade = false;
    moduleLoads().push_back(std::make_unique<BackgroundLoad<const WebKitModule*>>(loadWithRoom));
    gPreload = Preload::Idle;
    ++gAttempt;
}

namespace {

// Starts the load on a worker (main thread).
void startLoad() {
    const bool started = moduleLoad().startInBackground(
        [] {
            core::background::letWorkersGo();
            reportReady();
        },
        [] {
            core::background::letWorkersGo();
            reportFailed();
        });
    if (started) return;
    // Made already, or no worker could be made to load it.
    if (moduleLoad().ifMade())
        reportReady();
    else
        reportFailed();
}

// The preload's start (main thread): the first of the attempt's triggers begins the load.
gboolean beginLoad(gpointer attempt) {
    if (GPOINTER_TO_UINT(attempt) == gAttempt && gPreload == Preload::Asked) {
        gPreload = Preload::Loading;
        startLoad();
    }
    return G_SOURCE_REMOVE;
}

GdkFrameClock* gPaintedClock = nullptr;  // the clock waited on, held until its frame
gulong gAfterPaint = 0;                   // the handler on it

void stopWaitingForFrame() {
    if (gPaintedClock == nullptr) return;
    g_signal_handler_disconnect(gPaintedClock, gAfterPaint);
    g_object_unref(gPaintedClock);
    gPaintedClock = nullptr;
    gAfterPaint = 0;
}

// The window's frame after the preload was asked for has been painted: the load begins when
// the loop is next idle. Lets go of the clock held while waiting for it.
void afterFirstFrame(GdkFrameClock*, gpointer attempt) {
    stopWaitingForFrame();
    g_idle_add_full(G_PRIORITY_LOW, beginLoad, attempt, nullptr);
}

}  // namespace

bool WebKitModule::preloadInBackground(GtkWidget* window) {
    if (loaded() != nullptr) {
        reportReady();
        return false;
    }
    // Asked before: its worker reports.
    if (gPreload != Preload::Idle) return false;
    gPreload = Preload::Asked;
    gpointer attempt = GUINT_TO_POINTER(++gAttempt);
    // The load begins once the main loop has nothing more urgent to do after the window's next
    // frame: after the entering screen's turn, its layout and its first frame. The loader maps
    // and relocates some hundred megabytes of libraries, which slows the main thread's work
    // meanwhile, so the screen's first frame is drawn before. The loop is idle between the
    // screen's turn and its frame (the frame clock waits for the frame's time), so an idle
    // callback alone would begin the load before the frame. While the loader maps the module,
    // a thread start waits for it, and text laid out in a font not used before starts threads
    // (pango matches new fonts on threads of their own): the screen's own texts are laid out
    // first. A loop that is never idle (a busy wheel whose frames take longer than its interval
    // on a loaded machine) would starve it, so it begins at the latest after kLatestLoadStart.
    stopWaitingForFrame();  // a former attempt's
    GdkFrameClock* clock = window != nullptr ? gtk_widget_get_frame_clock(window) : nullptr;
    if (clock != nullptr) {
        gPaintedClock = GDK_FRAME_CLOCK(g_object_ref(clock));
        gAfterPaint = g_signal_connect(clock, "after-paint", G_CALLBACK(afterFirstFrame), attempt);
        gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
    } else {
        g_idle_add_full(G_PRIORITY_LOW, beginLoad, attempt, nullptr);
    }
    g_timeout_add(kLatestLoadStart, beginLoad, attempt);
    return true;
}

}  // namespace render
