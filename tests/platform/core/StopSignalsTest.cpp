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
#include <string>

#include "platform/core/FileWriter.h"
#include "platform/core/RunLoop.h"
#include "tests/support/CaseCopy.h"
#include "tests/support/TestFiles.h"

namespace {

using namespace std::chrono_literals;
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
    core::stopsignals::Bounds bounds;
    bounds.road = role == "stuck" ? 100ms : 60s;
    core::stopsignals::install(
        [role](int) {
            if (role != "road") return;  // a road that does not end the process
            FileWriter::shared().flush();
            ::_exit(core::RunLoop::isMainThread() ? kQuitOnMainThread : kQuitElsewhere);
        },
        bounds);
    FileWriter::shared().write(file, "the last change", 0600);
    if (role == "second") {
        ::raise(SIGINT);
        ::raise(SIGINT);
    } else {
        ::raise(SIGTERM);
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
