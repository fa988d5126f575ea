// Start of the client under a real X server beside a bare GTK window (bench_bare_window), on
// the same display, interleaved. For the bare window: the time from its spawn to its first
// frame (the first time its mapped window shows more than one colour, read back from the X
// server at each damage report). For the client, three frames, each timed from its spawn:
//   launch picture   the window's launch picture, painted before the application runs (read
//                    back from the X server as above; also as the client painted it);
//   application      the application's own first frame (the start view it builds);
//   home content     the first frame on which a user sees the home page's "我的账单" (not
//                    under the start picture),
// the last two as the client reports them (SELFSERVICE_FRAME_REPORT: the monotonic time each
// frame was painted). Memory: the client's at the home page (reached by a script against the
// in-process stand-in, read once the home's content has been painted and its shot taken), the
// bare window's one second after its first frame. The bare window runs twice: as GTK starts
// it by default (GDK opening GL on the display to choose its visuals) and with
// GDK_GL=disable, as the client starts it. Every program starts as the first GTK client on
// the display (GDK's saved choice of visuals is removed before each). Medians and 75th
// percentiles; the memory of the last run split by mapping (library, heap, ...), the largest
// 24 of a client, 12 of a bare window.
// Each client run starts with a new home folder (a first start) unless --later is given: then
// every run starts on the home the run before left (a later start, what users do most; one
// unmeasured run makes the home first).
// With --before, the client also runs as it started before: WebKitGTK loaded at start and GDK
// left to open GL. With --client PATH, the client program at PATH (another build of it) runs as
// well, interleaved with the others (it must write the frame report too).
// Besides the medians, each client frame is set against the bare window's first frame of the
// same round (the runs of a round follow each other, so a busy machine slows both): the median
// and the range of those ratios.
//   bench_start_window [RUNS [--before] [--later] [--client PATH]]   (needs DISPLAY: run it
//   under scripts/with-display.sh)
#include <string>

#include "bench/shell/Spawn.h"
#include "tests/shell/StandInAnswers.h"
#include "tests/support/StandInConfig.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct XConnection {
    ::Display* x = nullptr;
    int damageEvent = 0;
    Window root = 0;

    XConnection() {
        x = XOpenDisplay(nullptr);
        if (x == nullptr) return;
        int error = 0;
        if (!XDamageQueryExtension(x, &damageEvent, &error)) {
            XCloseDisplay(x);
            x = nullptr;
            return;
        }
        root = DefaultRootWindow(x);
        // Drawing into any window reaches the root window's damage (nothing redirects).
        XDamageCreate(x, root, XDamageReportRawRectangles);
        XSelectInput(x, root, SubstructureNotifyMask);
        XSync(x, False);
    }
    ~XConnection() {
        if (x != nullptr) XCloseDisplay(x);
    }
};

// Whether `window` shows more than one colour. A window that is gone shows nothing.
bool showsAFrame(XConnection& d, Window window) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d.x, window, &a) || a.map_state != IsViewable) return false;
    XImage* image = XGetImage(d.x, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes,
                              ZPixmap);
    if (image == nullptr) return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    bool varied = false;
    for (int y = 0; y < a.height && !varied; y += 3)
        for (int x = 0; x < a.width && !varied; x += 3) varied = XGetPixel(image, x, y) != first;
    XDestroyImage(image);
    return varied;
}

struct Started {
    pid_t pid = -1;
    Clock::time_point spawned{};
    double firstFrameMs = -1;
};

// Spawns `args` with `env` added and waits for the first frame of its first large window.
Started startAndWaitForFrame(XConnection& d, std::vector<std::string> args,
                             const std::vector<std::string>& env) {
    // Each program starts as the first GTK client on the display: GDK keeps the visuals it
    // chose with GL on the root window, and a later GTK client reads them from there instead.
    if (Atom saved = XInternAtom(d.x, "GDK_VISUALS", True); saved != None)
        XDeleteProperty(d.x, d.root, saved);
    // Events of an earlier program are not this one's.
    XSync(d.x, True);
    Started s;
    const auto start = Clock::now();
    s.spawned = start;
    s.pid = benchclient::spawnWith(std::move(args), env);
    if (s.pid < 0) return s;
    Window window = 0;
    const auto deadline = start + std::chrono::seconds(20);
    while (Clock::now() < deadline) {
        bool look = false;
        while (XPending(d.x)) {
            XEvent e;
            XNextEvent(d.x, &e);
            if (e.type == MapNotify && window == 0) {
                XWindowAttributes a{};
                if (XGetWindowAttributes(d.x, e.xmap.window, &a) && a.width >= 600) {
                    window = e.xmap.window;
                    look = true;
                }
            } else if (e.type == d.damageEvent + XDamageNotify && window != 0) {
                look = true;
            }
        }
        if (look && showsAFrame(d, window)) {
            s.firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            return s;
        }
        pollfd p{ConnectionNumber(d.x), POLLIN, 0};
        ::poll(&p, 1, 5);
    }
    return s;
}

// The client's frame report: each frame's name and the milliseconds from `spawned` to its
// paint.
std::map<std::string, double> readFrames(const fs::path& report, Clock::time_point spawned) {
    std::map<std::string, double> frames;
    std::ifstream in(report);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string name;
        long long ns = 0;
        if (!(fields >> name >> ns)) continue;
        const Clock::time_point at{std::chrono::duration_cast<Clock::duration>(
            std::chrono::nanoseconds(ns))};
        frames[name] = std::chrono::duration<double, std::milli>(at - spawned).count();
    }
    return frames;
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

struct Memory {
    double rssMiB = 0, pssMiB = 0;
    int libraries = 0;
    std::map<std::string, double> rssByMapping;  // KiB
};

Memory memoryOf(pid_t pid) {
    Memory m;
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string line; std::getline(rollup, line);) {
        std::istringstream in(line);
        std::string key;
        double kib = 0;
        in >> key >> kib;
        if (key == "Rss:") m.rssMiB = kib / 1024;
        if (key == "Pss:") m.pssMiB = kib / 1024;
    }
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::string current;
    for (std::string line; std::getline(smaps, line);) {
        if (line.empty()) continue;
        if (std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 16 &&
            line.find(' ') > line.find('-')) {
            // "start-end perms offset dev inode   path"
            std::istringstream in(line);
            std::string range, perms, offset, dev, inode, path;
            in >> range >> perms >> offset >> dev >> inode;
            std::getline(in >> std::ws, path);
            current = path.empty() ? "[anonymous]" : path;
            if (current.find(".so") != std::string::npos)
                current = current.substr(current.rfind('/') + 1);
            continue;
        }
        if (line.rfind("Rss:", 0) == 0) m.rssByMapping[current] += std::atof(line.c_str() + 4);
    }
    for (const auto& [name, kib] : m.rssByMapping)
        if (name.find(".so") != std::string::npos) ++m.libraries;
    return m;
}

double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(q * double(v.size() - 1) + 0.5))];
}

struct Series {
    // The first frame seen on the X server (a client's: its launch picture); a client's frames
    // as it painted them: the launch picture, its own first frame, the home with its content.
    std::vector<double> frameMs, launchPaintedMs, applicationMs, contentMs, rssMiB, pssMiB;
    std::vector<int> libraries;
    Memory last;
    void add(const Started& s, const Memory& m, const std::map<std::string, double>& frames) {
        frameMs.push_back(s.firstFrameMs);
        if (!frames.empty()) {
            launchPaintedMs.push_back(frames.at("launch-picture"));
            applicationMs.push_back(frames.at("application"));
            contentMs.push_back(frames.at("content"));
        }
        rssMiB.push_back(m.rssMiB);
        pssMiB.push_back(m.pssMiB);
        libraries.push_back(m.libraries);
        last = m;
    }
};

void printTop(const char* name, const Memory& m, int count) {
    std::vector<std::pair<double, std::string>> items;
    for (const auto& [mapping, kib] : m.rssByMapping) items.emplace_back(kib, mapping);
    std::sort(items.rbegin(), items.rend());
    std::printf("  %s, resident by mapping (MiB):", name);
    for (int i = 0; i < count && i < int(items.size()); ++i)
        std::printf(" %s %.1f;", items[size_t(i)].second.c_str(), items[size_t(i)].first / 1024);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    bool before = false, later = false;
    std::string otherClient;
    for (int i = 2; i < argc; ++i) {
        before = before || std::string(argv[i]) == "--before";
        later = later || std::string(argv[i]) == "--later";
        if (std::string(argv[i]) == "--client" && i + 1 < argc) otherClient = argv[++i];
    }
    XConnection d;
    if (d.x == nullptr) {
        std::fprintf(stderr, "no X display with the damage extension (set DISPLAY)\n");
        return 2;
    }
    std::string pattern = (fs::temp_directory_path() / "bench-start-window-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 2;
    const fs::path folder = pattern;
    testsupport::StandIn server(folder / "standin");
    if (!server.start()) {
        std::fprintf(stderr, "stand-in: %s\n", server.lastError().c_str());
        return 2;
    }
    shelltest::answerStartsWithoutUpdate(server);
    // The shared opening of the end-to-end scripts (a first start shows the data-traffic
    // notice and the new-version guide; a later start goes to the home page), then the home
    // page held.
    fs::copy_file(fs::path(SELFSERVICE_E2E_DIR) / "opening.inc", folder / "opening.inc");
    const std::string atHome = "expect-text 我的账单\n"
                               "expect-text 详单查询\n"
                               "wait 1\n"
                               "shot at-home.png\n"
                               "wait 60\n"
                               "quit\n";
    std::ofstream(folder / "first.script") << "include opening.inc\n" << atHome;
    std::ofstream(folder / "later.script") << atHome;

    struct Program {
        std::string name;
        bool client;
        std::vector<std::string> env;
        Series series;
        std::string path = SELFSERVICE_CLIENT;
    };
    std::vector<Program> programs = {
        {"client", true, {}, {}},
        {"bare window", false, {}, {}},
        {"bare window, GDK_GL=disable", false, {"GDK_GL=disable"}, {}},
    };
    if (before) {
        // As the client started before: WebKitGTK linked at start, GDK choosing visuals with GL
        // (an empty GDK_GL is kept by the client and sets nothing).
        programs.push_back({"client as before", true,
                            {"LD_PRELOAD=libwebkit2gtk-4.1.so.0", "GDK_GL="}, {}});
    }
    if (!otherClient.empty())
        programs.push_back({"client " + otherClient, true, {}, {}, otherClient});
    const fs::path frameReport = folder / "frames.txt";
    auto run = [&](Program& p) {
        const fs::path home = folder / "home";
        std::vector<std::string> env = p.env;
        std::vector<std::string> args = {SELFSERVICE_BARE_WINDOW, "30"};
        if (p.client) {
            fs::remove(folder / "at-home.png");
            const bool laterStart = later && fs::exists(home);
            if (!laterStart) {
                fs::remove_all(home);
                if (!server.configureHome(home)) std::exit(1);
            }
            args = {p.path, "--home", home.string(), "--script",
                    (folder / (laterStart ? "later.script" : "first.script"))
                        .string()};
            fs::remove(frameReport);
            env.push_back("SELFSERVICE_FRAME_REPORT=" + frameReport.string());
            env.push_back("SELFSERVICE_FRAME_TEXT=我的账单");
        }
        const Started s = startAndWaitForFrame(d, args, env);
        if (s.firstFrameMs < 0) {
            std::fprintf(stderr, "%s: no frame\n", p.name.c_str());
            std::exit(1);
        }
        std::map<std::string, double> frames;
        if (p.client) {
            // The home page shows: its content painted (the report's last line) and the
            // script's shot of it taken, a second later.
            const auto deadline = Clock::now() + std::chrono::seconds(30);
            while (Clock::now() < deadline) {
                frames = readFrames(frameReport, s.spawned);
                if (frames.count("content") && fs::exists(folder / "at-home.png")) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (!frames.count("content") || !frames.count("application") ||
                !fs::exists(folder / "at-home.png")) {
                std::fprintf(stderr, "%s: the home page was not reached\n", p.name.c_str());
                std::exit(1);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        } else {
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        p.series.add(s, memoryOf(s.pid), frames);
        stop(s.pid);
    };
    if (later) {
        run(programs.front());
        programs.front().series = {};
    }
    for (int i = 0; i < runs; ++i) {
        // The order turns with each run, so that no program always follows another.
        for (std::size_t k = 0; k < programs.size(); ++k)
            run(programs[(std::size_t(i) + k) % programs.size()]);
    }
    std::printf("%d runs, interleaved, %s\n", runs,
                later ? "later starts (the home kept)" : "first starts (a new home each run)");
    auto figure = [](const char* what, const std::vector<double>& v) {
        std::printf("  %-34s %7.1f ms (p75 %7.1f, %.1f-%.1f)\n", what, quantile(v, 0.5),
                    quantile(v, 0.75), quantile(v, 0), quantile(v, 1));
    };
    for (const auto& p : programs) {
        const Series& s = p.series;
        std::printf("%s: rss %6.1f MiB (p75 %6.1f)  pss %6.1f MiB  libraries %d%s\n",
                    p.name.c_str(), quantile(s.rssMiB, 0.5), quantile(s.rssMiB, 0.75),
                    quantile(s.pssMiB, 0.5), s.libraries.empty() ? 0 : s.libraries.back(),
                    p.client ? " (at the home page)" : "");
        if (!p.client) {
            figure("first frame (seen)", s.frameMs);
            continue;
        }
        figure("launch picture (seen)", s.frameMs);
        figure("launch picture (painted)", s.launchPaintedMs);
        figure("application's first frame (painted)", s.applicationMs);
        figure("home with its content (painted)", s.contentMs);
    }
    for (const auto& c : programs) {
        if (!c.client) continue;
        for (const auto& b : programs) {
            if (b.client) continue;
            std::printf("%s / %s (first frame %.1f ms), rss %.2fx:\n", c.name.c_str(),
                        b.name.c_str(), quantile(b.series.frameMs, 0.5),
                        quantile(c.series.rssMiB, 0.5) / quantile(b.series.rssMiB, 0.5));
            const std::pair<const char*, const std::vector<double>*> figures[] = {
                {"launch picture (seen)", &c.series.frameMs},
                {"application's first frame", &c.series.applicationMs},
                {"home with its content", &c.series.contentMs}};
            for (const auto& [what, series] : figures) {
                // The same round's runs, set against each other.
                std::vector<double> paired;
                for (std::size_t i = 0; i < series->size() && i < b.series.frameMs.size(); ++i)
                    paired.push_back((*series)[i] / b.series.frameMs[i]);
                std::printf("  %-28s %.2fx (p75 %.2fx; by round %.2fx, %.2f-%.2fx)\n", what,
                            quantile(*series, 0.5) / quantile(b.series.frameMs, 0.5),
                            quantile(*series, 0.75) / quantile(b.series.frameMs, 0.75),
                            quantile(paired, 0.5), quantile(paired, 0), quantile(paired, 1));
            }
        }
    }
    for (const auto& p : programs) printTop(p.name.c_str(), p.series.last, p.client ? 24 : 12);
    server.stop();
    std::error_code ec;
    fs::remove_all(folder, ec);
    return 0;
}
