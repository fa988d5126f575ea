// The client's entry: the run loop, the window (or the headless script run) and the
// application delegate, which prepares the client and starts it. Options:
//   --home DIR            the application's home folder
//   --script FILE         plays a driver script (see platform/render/Script.h)
//   --headless-shots DIR  runs without a window (no display needed) and writes the script's
//                         shots and dumps into DIR
// Without a display, a script runs headless with its shots next to the script.
// SIGTERM, SIGINT and SIGHUP end the client as a quit does (platform/core/StopSignals.h).
// With SELFSERVICE_TURN_REPORT=FILE in the environment, the window's main loop times its turns
// and writes them to FILE at the end, by the script command playing (for the benchmarks).
#include "app/AllScreens.h"
#include "DataFlow/CommonClass.h"
#include "DataFlow/RequestData.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Background.h"
#include "platform/core/LocalNotifications.h"
#include "platform/core/FileWriter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/StopSignals.h"
#include "platform/core/SystemHooks.h"
#include "platform/net/HttpClient.h"
#include "platform/render/ClientWindow.h"
#include "platform/render/PangoTextMetrics.h"
#include "platform/render/ProcessStart.h"
#include "platform/render/Renderer.h"
#include "platform/render/Script.h"
#include "platform/render/TextFaces.h"
#include "platform/render/TextPainter.h"
#include "platform/render/ScriptDriver.h"
#include "platform/render/ToolkitStage.h"
#include "platform/render/TurnReport.h"
#include "platform/render/WindowHost.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "shell/start/AppDelegate.h"
#include "shell/start/RootViewController.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace {

struct Options {
    std::optional<std::string> script;
    std::optional<std::string> headlessShots;
};

void usage() {
    std::cerr << "usage: selfservice [--home DIR] [--script FILE] [--headless-shots DIR]\n";
}

// Reads our options; --home is read by core::AppPaths::configure. nullopt on a bad line.
std::optional<Options> parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::optional<std::string>& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (a == "--home") {
            ++i;
        } else if (a.rfind("--home=", 0) == 0) {
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--headless-shots") {
            if (!value(o.headlessShots)) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return o;
}

// Requests and other background work still running need the main loop for their callbacks and
// must not outlive the process's shared state: let them end (bounded) before the client goes.
bool drainRequests() {
    return core::background::drain(std::chrono::seconds(5));
}

// Ends the client: the delegate's termination, then the process. Used for the start's
// alerts that quit, after the window closed and for a stop signal. The HTTP clients' workers
// are stopped and joined first: a transfer still going (a mall request, a picture) would
// otherwise set up TLS on its worker while the exit releases the TLS library's state. What
// waits in the file writer is put in place, then flushed to disk, before the process ends; a
// change the disk refused is named on stderr as lost, and a quit that lost one ends with
// `FileWriter::kLostStatus` instead of 0.
[[noreturn]] void terminate(const std::shared_ptr<shell::AppDelegate>& delegate, int status) {
    const bool drained = drainRequests();
    if (delegate) delegate->applicationWillTerminate();
    net::HttpClient::shutdownAll();
    auto& writer = core::FileWriter::shared();
    writer.flushForExit(std::chrono::milliseconds::max());
    status = writer.exitStatus(status);
    if (!drained) std::_Exit(status);  // a worker still runs: skip the static destructors
    std::exit(status);
}

// The delegate, launched; it receives the local notifications from now on.
std::shared_ptr<shell::AppDelegate> launch() {
    // The feature subsystems hand their screens to the shell before anything is shown.
    app::registerAllScreens();
    auto delegate = std::make_shared<shell::AppDelegate>();
    auto& notifications = core::LocalNotifications::shared();
    notifications.setApplicationActive(true);
    std::weak_ptr<shell::AppDelegate> weak = delegate;
    notifications.setHandler([weak](const core::LocalNotification& n) {
        if (auto d = weak.lock())
            d->didReceiveLocalNotification(
                n, core::LocalNotifications::shared().isApplicationActive());
    });
    // The share entry's screenshot: the key window as it is drawn.
    dataflow::CommonClass::setScreenshotHook([]() -> std::shared_ptr<const ui::Image> {
        const auto& window = ui::Application::shared().keyWindow();
        window->layoutIfNeeded();
        const auto size = window->bounds().size;
        auto surface =
            render::Renderer().renderToSurface(*window, int(size.width), int(size.height));
        return ui::Image::fromSurface(surface.release());
    });
    delegate->didFinishLaunchingWithOptions();
    core::SystemHooks::setExitHandler([weak](int status) { terminate(weak.lock(), status); });
    return delegate;
}

// A script's `expect-idle` also waits for the business requests on their way (their worker
// talks to the interface server without the HTTP client).
void watchRequests(render::ScriptTarget& stage) {
    stage.setWorkInFlight([] { return dataflow::RequestData::inFlight(); });
}

// Plays `commands` without a window; returns the exit status.
int runHeadless(std::vector<render::ScriptCommand> commands, const std::string& shotFolder) {
    auto& loop = core::RunLoop::main();
    bool done = false, ok = false;
    render::ToolkitStage stage([&] { done = true; });
    watchRequests(stage);
    render::ScriptDriver driver(std::move(commands), shotFolder, stage, [&](bool success) {
        ok = success;
        done = true;
    });
    driver.start();
    while (!done) loop.runOnce(std::chrono::milliseconds(50));
    return ok ? 0 : 1;
}

// The allocator's settings, before any thread starts. Pictures are the client's large blocks
// (a full screen is 3 MiB): each is mapped on its own at a fixed threshold, so that its memory
// goes back to the system when the picture goes. Left to itself, glibc raises the threshold
// to the largest block freed so far, after which the next pictures stay in the heap for good.
// Two arenas are enough for the main thread and the short-lived request workers; by default
// each worker may start one of its own, which stays.
void tuneAllocator() {
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_ARENA_MAX, 2);
}

// A stop signal takes the quit's road on the main loop: the delegate's termination, then the
// exit writes what waits. The signal's status tells how the client ended. In a window, the GLib
// loop watches for the signal itself, so no thread of the client waits for one: a user's
// process limit leaves that task to pango, whose threads GLib cannot do without.
void installStopSignals(bool headless) {
    core::stopsignals::FdWatch glibWatch;
    if (!headless) {
        glibWatch = [](int fd, std::function<bool()> readable) {
            g_unix_fd_add_full(
                G_PRIORITY_HIGH, fd, G_IO_IN,
                [](int, GIOCondition, gpointer data) -> gboolean {
                    return (*static_cast<std::function<bool()>*>(data))() ? G_SOURCE_CONTINUE
                                                                          : G_SOURCE_REMOVE;
                },
                new std::function<bool()>(std::move(readable)),
                [](gpointer data) { delete static_cast<std::function<bool()>*>(data); });
        };
    }
    if (!core::stopsignals::install(
            [](int signal) { core::SystemHooks::exitProcess(128 + signal); }, {},
            std::move(glibWatch)))
        std::cerr << "selfservice: stop signals keep their default\n";
}

// The client from its options to its end (which `terminate` makes).
int runClient(int argc, char** argv) {
    // Before any thread and any library: the start state recorded for the programs opened
    // for the user, no real-time class for the client's threads or its web engine's
    // processes, GL off (platform/render/ProcessStart.h).
    render::prepareProcess();
    tuneAllocator();
    core::RunLoop::main().adoptCurrentThreadAsMain();
    auto options = parseOptions(argc, argv);
    if (!options) {
        usage();
        return 2;
    }
    core::AppPaths::configure(argc, argv);
    // The running client really opens addresses in the system (tests only record them).
    core::SystemHooks::installSystemOpener();

    std::vector<render::ScriptCommand> commands;
    std::string shotFolder;
    if (options->script) {
        auto parsed = render::Script::load(*options->script);
        if (!parsed.ok()) {
            std::cerr << parsed.error << std::endl;
            return 2;
        }
        commands = std::move(parsed.commands);
        shotFolder = std::filesystem::path(*options->script).parent_path().string();
    }
    if (options->headlessShots) {
        std::error_code ec;
        std::filesystem::create_directories(*options->headlessShots, ec);
        shotFolder = *options->headlessShots;
    }

    // Text is measured in the faces it is drawn with. The main thread's pango context is made
    // now: pango reads the system's font configuration on a thread of its own meanwhile, while
    // GTK starts.
    render::PangoTextMetrics::install();
    render::TextPainter::context();

    const bool headless = options->headlessShots.has_value() || !gtk_init_check(&argc, &argv);
    if (headless && !options->script) {
        std::cerr << "no display: run with --script FILE to drive the client headless\n";
        return 2;
    }
    // Pango starts threads of its own for each face it meets first, and GLib ends the process
    // when one cannot be made: the screens' faces are readied while the client has few
    // threads, so that text set later, while requests and pictures hold threads up to a user's
    // process limit, starts none (platform/render/TextFaces.h). Both ways before the launch:
    // a window shows the start picture first, as a tablet shows an application's launch
    // image, then readies the faces and launches (render::ClientWindow), so the first frame
    // waits for neither.
    installStopSignals(headless);
    std::shared_ptr<shell::AppDelegate> delegate;
    int status = 0;
    if (headless) {
        render::TextFaces::makeReady();
        delegate = launch();
        status = runHeadless(std::move(commands), shotFolder);
    } else {
        render::ClientWindow window("随身服务站");
        std::unique_ptr<render::ScriptDriver> driver;
        bool launched = false;
        window.launchAfterFirstFrame(shell::RootViewController::kDefaultLandscapePicture, [&] {
            launched = true;
            delegate = launch();
            if (options->script) {
                watchRequests(window.stage());
                driver = std::make_unique<render::ScriptDriver>(std::move(commands), shotFolder,
                                                                window.stage());
                driver->start();
            }
        });
        // Measuring the running client: the main loop's turns, by the script command playing.
        std::unique_ptr<render::TurnReport> turns;
        if (const char* path = std::getenv("SELFSERVICE_TURN_REPORT"); path && *path) {
            turns = std::make_unique<render::TurnReport>(
                path, [&] { return driver ? int(driver->commandsBegun()) : 0; },
                [&](int n) { return driver ? driver->whereOf(size_t(n)) : std::string(); });
        }
        // Measuring the start: when the launch picture, the application's first frame and the
        // first frame on which a user sees SELFSERVICE_FRAME_TEXT were painted.
        std::unique_ptr<render::FrameReport> frames;
        if (const char* path = std::getenv("SELFSERVICE_FRAME_REPORT"); path && *path) {
            const char* text = std::getenv("SELFSERVICE_FRAME_TEXT");
            frames = std::make_unique<render::FrameReport>(
                path, window.host().window(), [&] { return launched; },
                [&window, text = std::string(text ? text : "")] {
                    return !text.empty() && window.stage().showsText(text);
                });
        }
        window.run();
        if (turns && !turns->write()) std::cerr << "the turn report was not written\n";
        status = driver && driver->isFinished() && !driver->succeeded() ? 1 : 0;
    }
    terminate(delegate, status);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return runClient(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "selfservice: " << e.what() << std::endl;
    } catch (...) {
        std::cerr << "selfservice: unexpected failure" << std::endl;
    }
    // What failed may have left work running: the workers are stopped and the process ends
    // without the static destructors, with a failure status rather than an abort. What the
    // stores handed to the file writer is put in place first, and flushed to disk for at most
    // 3 s more.
    net::HttpClient::shutdownAll();
    core::FileWriter::shared().flushForExit(std::chrono::seconds(3));
    std::_Exit(1);
}
