// Stop signals end the process the way a quit does, and what waits in the file writer reaches
// the disk: through the quit's road on the main loop, or, when that road does not end the
// process in time or a second signal comes, through the watcher's own bounded flush.
#include "platform/core/StopSignals.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

#include "platform/core/FileWriter.h"
#include "platform/core/RunLoop.h"
#include "tests/support/CaseCopy.h"
#include "tests/support/TestFiles.h"

namespace {

using namespace std::chrono_literals;

// The threads of this process.
long threadsOfStoppedCopy() {
    std::error_code ec;
    auto tasks = std::filesystem::directory_iterator("/proc/self/task", ec);
    return ec ? -1 : long(std::distance(tasks, std::filesystem::directory_iterator()));
}
using core::FileWriter;

constexpr char kRole[] = "SELFSERVICE_STOP_SIGNAL_ROLE";
constexpr char kFile[] = "SELFSERVICE_STOP_SIGNAL_FILE";
constexpr int kQuitOnMainThread = 10;
constexpr int kQuitElsewhere = 12;

// The copy of this program that is stopped: a change waits in the writer (its interval is far
// away), then the signals come.
[[noreturn]] void beStopped(const std::string& role, const char* file) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    core::RunLoop::main();  // this thread is the main thread
    FileWriter::shared().setIntervalForTesting(1h);
    // "host-…": a host loop watches the signals' pipe; installing starts no thread then.
    const bool host = role.rfind("host-", 0) == 0;
    const std::string road = host ? role.substr(5) : role;
    core::stopsignals::Bounds bounds;
    bounds.road = road == "stuck" ? 100ms : 60s;
    std::function<bool()> noticed;
    core::stopsignals::FdWatch watch;
    if (host) watch = [&noticed](int, std::function<bool()> readable) { noticed = readable; };
    const auto threads = threadsOfStoppedCopy();
    core::stopsignals::install(
        [road](int) {
            if (road != "road") return;  // a road that does not end the process
            FileWriter::shared().flush();
            ::_exit(core::RunLoop::isMainThread() ? kQuitOnMainThread : kQuitElsewhere);
        },
        bounds, watch);
    if (host && threadsOfStoppedCopy() != threads) ::_exit(2);  // a thread waits for signals
    FileWriter::shared().write(file, "the last change", 0600);
    if (road == "second") {
        ::raise(SIGINT);
        ::raise(SIGINT);
    } else {
        ::raise(SIGTERM);
    }
    // The host loop sees the pipe readable and calls back until the signal is taken.
    while (noticed && noticed()) {
    }
    core::RunLoop::main().runUntil([] { return false; }, 60s);
    ::_exit(1);  // the signal did not end the process
}

TEST(StopSignals, AStopSignalEndsTheProcessAndWritesWhatWaits) {
    if (const char* role = std::getenv(kRole)) beStopped(role, std::getenv(kFile));
    struct Case {
        const char* role;
        int status;
    } cases[] = {
        // The quit's road runs on the main loop and ends the process.
        {"road", kQuitOnMainThread},
        // A road that does not end the process: the bound does, with the signal's status.
        {"stuck", 128 + SIGTERM},
        // A second signal ends it at once.
        {"second", 128 + SIGINT},
        // The same with a host loop watching for the signals instead of a waiting thread.
        {"host-road", kQuitOnMainThread},
        {"host-stuck", 128 + SIGTERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.role);
        testsupport::TempDir dir("stop-signals");
        const auto file = dir.path() / "UserDefaults.plist";
        const auto status = testsupport::runCaseInFreshCopy(
            {std::string(kRole) + "=" + c.role, std::string(kFile) + "=" + file.string()}, 60s);
        ASSERT_TRUE(status) << "the copy did not end";
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by a signal: " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), c.status);
        EXPECT_EQ(testsupport::readFile(file), "the last change");
    }
}

}  // namespace
