#include "platform/render/WebKitModule.h"

#include "platform/render/BackgroundLoad.h"
#include "platform/core/Background.h"
#include "platform/core/RunLoop.h"

#include <glib.h>
#include <gtk/gtk.h>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// Made once: by the preload's worker, or by the first web view when no preload began.
BackgroundLoad<const WebKitModule*>& moduleLoad() {
    static auto* loading = new BackgroundLoad<const WebKitModule*>(load);  // lives to the end
    return *loading;
}

// Workers made before the module loads, so that the work the screens start meanwhile (the
// requests, the answers' reading, the pictures' checks) takes a waiting worker rather than
// starting a thread, which waits on the dynamic loader's lock while the module loads.
constexpr std::size_t kWorkersAhead = 8;

std::atomic<bool> gPreloadStarted{false};  // set on the main thread
std::atomic<bool> gLoaded{false};          // the module and its graphics libraries are loaded
bool gLoadBegun = false;                    // the preload's start ran (main thread)
// The latest the preload begins after it was asked for, idle or not (milliseconds).
constexpr guint kLatestLoadStart = 250;

// The engine is ready: web views waiting for it are made on the main thread.
void reportReady() {
    core::RunLoop::main().post([] { ui::WebView::engineDidBecomeReady(); });
}

}  // namespace

const WebKitModule* WebKitModule::shared() {
    return moduleLoad().get();
}

namespace {

// Starts the load on a worker (main thread).
void startLoad() {
    // One of them loads.
    core::background::keepWorkersReady(kWorkersAhead + 1);
    const bool started = moduleLoad().startInBackground([] {
        loadGraphicsLibraries();
        gLoaded = true;
        core::background::letWorkersGo();
        reportReady();
    });
    // Made already (a web view made without a preload), or no worker could be made: a web view
    // made now finds the module, or loads it itself.
    if (!started) {
        core::background::letWorkersGo();
        reportReady();
    }
}

// The preload's start (main thread): the first of its triggers begins the load.
gboolean beginLoad(gpointer) {
    if (!gLoadBegun) {
        gLoadBegun = true;
        startLoad();
    }
    return G_SOURCE_REMOVE;
}

gulong gAfterPaint = 0;  // the handler on the window's frame clock, held until it runs

// The window's frame after the preload was asked for has been painted: the load begins when
// the loop is next idle. Lets go of the clock held while waiting for it.
void afterFirstFrame(GdkFrameClock* clock, gpointer) {
    g_signal_handler_disconnect(clock, gAfterPaint);
    gAfterPaint = 0;
    g_object_unref(clock);
    g_idle_add_full(G_PRIORITY_LOW, beginLoad, nullptr, nullptr);
}

}  // namespace

bool WebKitModule::preloadInBackground(GtkWidget* window) {
    if (gLoaded) {
        reportReady();
        return false;
    }
    // Begun before: its worker reports.
    if (gPreloadStarted) return false;
    gPreloadStarted = true;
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
    GdkFrameClock* clock = window != nullptr ? gtk_widget_get_frame_clock(window) : nullptr;
    if (clock != nullptr) {
        g_object_ref(clock);
        gAfterPaint = g_signal_connect(clock, "after-paint", G_CALLBACK(afterFirstFrame), nullptr);
        gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
    } else {
        g_idle_add_full(G_PRIORITY_LOW, beginLoad, nullptr, nullptr);
    }
    g_timeout_add(kLatestLoadStart, beginLoad, nullptr);
    return true;
}

}  // namespace render
