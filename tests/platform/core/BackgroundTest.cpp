// Background work: counted while it runs, drained by the main loop (work that hands its
// result over with postAndWait ends too), and waited for when the process exits.
#include "platform/core/Background.h"
#include "tests/support/CaseCopy.h"
#include "tests/support/StartFailures.h"
#include "platform/core/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

TEST(Background, DrainRunsTheMainLoopUntilWorkHandingItsResultOverHasEnded) {
    core::RunLoop::main();
    std::atomic<bool> release{false};
    bool handedOver = false;
    core::background::run([&] {
        while (!release) std::this_thread::sleep_for(1ms);
        core::RunLoop::main().postAndWait([&] { handedOver = true; });
    });
    EXPECT_EQ(core::background::running(), 1u);
    // Still held: the bound passes with the work running.
    EXPECT_FALSE(core::background::drain(20ms));
    release = true;
    EXPECT_TRUE(core::background::drain(60000ms));
    EXPECT_TRUE(handedOver);
    EXPECT_EQ(core::background::running(), 0u);
}

// However the making of a thread fails, the caller hears of it as the one error it handles, and
// the work is neither run nor counted (drain and the exit would wait for it in vain).
TEST(Background, AnyFailureToStartIsTheOneErrorAndLeavesNothingCounted) {
    for (const auto& c : testsupport::kStartFailures) {
        SCOPED_TRACE(c.name);
        core::background::failNextRunsForTesting(1, c.how);
        bool ran = false;
        EXPECT_THROW(core::background::run([&] { ran = true; }), std::system_error);
        EXPECT_FALSE(ran);
        EXPECT_EQ(core::background::running(), 0u);
    }
    // Only the runs asked for fail.
    std::atomic<bool> ran{false};
    core::background::run([&] { ran = true; });
    EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return ran.load(); }, 60000ms));
    EXPECT_TRUE(core::background::drain(60000ms));  // nothing left running for the next case
}

// The exit is made in a fresh copy of this program (the case runs itself again, filtered to
// itself, with the file to write in its environment), not in a fork of this one, whose other
// cases may have left threads running. The copy's work waits until the exit has begun (its
// exit handlers run in the reverse order of their registration, so the copy's own handler runs
// before the wait for the work), goes on for a second, far longer than the rest of an exit
// takes, and only then writes the file.
constexpr char kBackgroundExitFile[] = "SELFSERVICE_BACKGROUND_EXIT_FILE";
std::atomic<bool> backgroundExitBegun{false};

TEST(Background, ExitWaitsForWorkStillRunning) {
    if (const char* path = std::getenv(kBackgroundExitFile)) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        core::background::run([file = std::string(path)] {
            const auto bound = std::chrono::steady_clock::now() + 60s;
            while (!backgroundExitBegun && std::chrono::steady_clock::now() < bound)
                std::this_thread::sleep_for(1ms);
            if (backgroundExitBegun) std::this_thread::sleep_for(1s);
            std::ofstream(file) << (backgroundExitBegun ? "written" : "exit never began");
        });
        std::atexit([] { backgroundExitBegun = true; });
        std::exit(0);
    }
    const auto file = std::filesystem::temp_directory_path() /
                      ("background-exit-" + std::to_string(::getpid()));
    std::filesystem::remove(file);
    const auto status = testsupport::runCaseInFreshCopy(
        {std::string(kBackgroundExitFile) + "=" + file.string()}, 120s);
    ASSERT_TRUE(status) << "the exiting copy never ended";
    ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "written");
    std::filesystem::remove(file);
}

// The threads of this process, as the kernel lists them.
std::size_t backgroundTestThreads() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

// Workers made ahead from a main-loop callback: whatever stops a thread's making (no thread
// left, no memory for its state) ends the making, never the callback.
TEST(Background, WorkersAheadThatCannotBeMadeEndTheMakingQuietly) {
    for (const auto how : {core::background::Failure::NoThread,
                           core::background::Failure::NoMemory}) {
        SCOPED_TRACE(int(how));
        core::background::failNextRunsForTesting(1, how);
        // More than could be waiting already, so that a making is tried.
        EXPECT_NO_THROW(core::background::keepWorkersReady(64));
        core::background::letWorkersGo();
        core::background::failNextRunsForTesting(0);
    }
}

// Workers made ahead take work without a thread being started for it (a start waits on the
// dynamic loader's lock while a library loads on another thread); work still counts until it
// has ended, and a failed start is still reported as one.
TEST(Background, WorkersMadeAheadTakeWorkWithoutStartingAThread) {
    core::RunLoop::main();
    constexpr int kWork = 3;
    core::background::keepWorkersReady(kWork);
    const std::size_t threads = backgroundTestThreads();
    std::atomic<int> started{0};
    std::atomic<bool> release{false};
    for (int i = 0; i < kWork; ++i)
        core::background::run([&] {
            ++started;
            while (!release) std::this_thread::sleep_for(1ms);
        });
    // All three at once, so on three threads; a worker of an earlier case may end meanwhile.
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return started == kWork; }, 60000ms));
    EXPECT_LE(backgroundTestThreads(), threads);
    EXPECT_EQ(core::background::running(), std::size_t(kWork));
    release = true;
    EXPECT_TRUE(core::background::drain(60000ms));
    core::background::letWorkersGo();

    core::background::keepWorkersReady(1);
    core::background::failNextRunsForTesting(1);
    bool ran = false;
    EXPECT_THROW(core::background::run([&] { ran = true; }), std::system_error);
    core::background::letWorkersGo();
    EXPECT_EQ(core::background::running(), 0u);
    EXPECT_FALSE(ran);
}

}  // namespace
