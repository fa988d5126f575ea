// A process's first web page: the release client's main-loop turns as it opens its first web
// view, beside a bare WebKitGTK program's first view on the same display (the floor). The
// client, a process of its own in a window (run the program under scripts/with-display.sh),
// plays a script against the stand-in: the opening and a login, the points mall entered (the
// screen from which the web engine is loaded ahead), a pause as a user takes to look at it
// (--pause SECONDS, 2 by default; 0 taps at once, so the page's view waits for the loading),
// a gift opened (its description is the process's first web page) until its page has loaded,
// back, and a second gift opened (a later web view). Its turns are those it reports
// (SELFSERVICE_TURN_REPORT: the main context's work between two polls, GTK's frames and the
// web views' work included), grouped by the script command they ran under: the mall's entry
// and pause, the first gift from its tap until the back tap, the second gift's. The floor is
// bench_bare_webview: its longest turn from making its view until its page has loaded.
// Usage: bench_first_web_page [--runs N] [--pause SECONDS]
#include "bench/shell/Spawn.h"
#include "tests/shell/StandInAnswers.h"
#include "tests/support/StandInConfig.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* kMallTap = "tap-text 积分\n";
constexpr const char* kGiftTap = "tap-tag 10001\n";
constexpr const char* kBackTap = "tap-tag 2002\n";
constexpr const char* kSecondGiftTap = "tap-tag 10000\n";

std::string scriptFor(double pause) {
    std::string s = "include login.inc\n";
    s += kMallTap;
    s += "expect-text 帮助中心\nexpect-text 充电宝 1号\nexpect-idle\n";
    if (pause > 0) s += "wait " + std::to_string(pause) + "\n";
    s += kGiftTap;
    s += "expect-text 库存:送至\nexpect-pages\nexpect-idle\n";
    s += kBackTap;
    s += "expect-text 帮助中心\nexpect-idle\n";
    s += kSecondGiftTap;
    s += "expect-text 库存:送至\nexpect-pages\nexpect-idle\nquit\n";
    return s;
}

struct Run {
    bool ok = false;
    benchclient::PartTurns mall, first, later;
};

Run runClient(const fs::path& folder, const fs::path& home, double pause) {
    const std::string steps = scriptFor(pause);
    const fs::path report = folder / "turns.tsv";
    Run run;
    const pid_t pid = benchclient::startScripted(SELFSERVICE_CLIENT, SELFSERVICE_E2E_DIR, folder,
                                                 home, "first-web-page.script", steps, report);
    if (pid < 0) return run;
    run.ok = benchclient::waitForClient(pid);
    using benchclient::lineOf;
    benchclient::sumTurns(report, {{lineOf(steps, kMallTap), &run.mall},
                                   {lineOf(steps, kGiftTap), &run.first},
                                   {lineOf(steps, kBackTap), nullptr},
                                   {lineOf(steps, kSecondGiftTap), &run.later}});
    if (run.later.count == 0) run.ok = false;
    return run;
}

std::string floorRun() {
    FILE* out = ::popen(SELFSERVICE_BARE_WEBVIEW, "r");
    if (out == nullptr) return "did not start";
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
    ::pclose(out);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text.empty() ? "no figure" : text;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    double pause = 2;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--pause") == 0) pause = std::max(0.0, std::atof(argv[i + 1]));
    }
    if (const char* display = std::getenv("DISPLAY"); !display || !*display) {
        std::fprintf(stderr, "no display: run it under scripts/with-display.sh\n");
        return 2;
    }
    for (int run = 1; run <= runs; ++run) {
        std::string pattern =
            (fs::temp_directory_path() / "bench-first-web-page").string() + "-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        const fs::path folder = pattern;
        {
            testsupport::StandIn server(folder / "standin");
            standin::Override noUpdate;
            noUpdate.body = shelltest::startAnswer("2");
            server.setOverride("1", noUpdate);
            if (!server.start() || !server.configureHome(folder / "home")) {
                std::printf("run %d: the stand-in did not start: %s\n", run,
                            server.lastError().c_str());
                return 1;
            }
            const Run r = runClient(folder, folder / "home", pause);
            std::printf("run %d, pause %.1f s: %sfirst web page: longest turn %.1f ms, over 50 ms "
                        "%d of %d turns; later web page: longest %.1f ms; mall entry and pause: "
                        "longest %.1f ms\n",
                        run, pause, r.ok ? "" : "FAILED (the script did not run through), ",
                        r.first.longestMs, r.first.over50, r.first.count, r.later.longestMs,
                        r.mall.longestMs);
            std::fflush(stdout);
        }
        std::printf("run %d, floor (bare WebKitGTK): %s\n", run, floorRun().c_str());
        std::fflush(stdout);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    return 0;
}
