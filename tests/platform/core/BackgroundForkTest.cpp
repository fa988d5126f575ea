// Background work in a forked child while its parent keeps workers waiting: the child has
// none of them, so its work runs on a thread of its own.
//
// The fork is made in a fresh copy of this program (the case runs itself again, filtered to
// itself, with the role variable set), whose only threads of its own are the kept workers, and
// only once both wait for work: a thread of the parent still starting or allocating at the
// fork leaves a lock of the C library or of the sanitizer's runtime held for good in the child,
// which then hangs at its first thread or allocation, whatever the code under test does. The
// forked child calls nothing but the code under test and async-signal-safe functions, and ends
// with _exit (no exit handlers, no leak check). The forking copy waits for its workers and for
// its child at most 60 s each, and kills the child then; the case waits for the copy as long
// as both and a margin, and kills it then. Each dies with its parent.
#include "platform/core/Background.h"
#include "tests/support/CaseCopy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr char kBackgroundForkRole[] = "SELFSERVICE_BACKGROUND_FORK_ROLE";
constexpr auto kBackgroundForkBound = 60s;

// How many threads of this process wait in a timed wait on a condition variable (a futex
// wait with a bit set, the call a worker waiting for work is in): the kept workers, once made.
int backgroundForkParkedThreads() {
    int parked = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream in(task.path() / "syscall");
        long number = -1;
        unsigned long address = 0, op = 0;
        if (!(in >> number >> std::hex >> address >> op)) continue;
        constexpr unsigned long kFutexCommand = 0x7f;  // without the private and clock flags
        if (number == SYS_futex && (op & kFutexCommand) == 9 /* FUTEX_WAIT_BITSET */) ++parked;
    }
    return parked;
}

// The forked child: its work handed to `run` writes one byte to `out`; its main thread waits
// for that byte. Exit 0 when the work ran, 3 when `run` refused it, 4 when the byte never came.
[[noreturn]] void backgroundForkChild(int in, int out) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    try {
        core::background::run([out] {
            const char written = 'w';
            (void)!::write(out, &written, 1);
        });
    } catch (...) {
        ::_exit(3);
    }
    char got = 0;
    ::_exit(::read(in, &got, 1) == 1 && got == 'w' ? 0 : 4);
}

// The copy of the program that forks: two kept workers, both waiting for work, then the fork.
void backgroundForkParent() {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    core::background::keepWorkersReady(2);
    const auto deadline = std::chrono::steady_clock::now() + kBackgroundForkBound;
    while (backgroundForkParkedThreads() < 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_GE(backgroundForkParkedThreads(), 2) << "the kept workers never waited for work";

    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    if (child == 0) backgroundForkChild(pipe[0], pipe[1]);
    ::close(pipe[0]);
    ::close(pipe[1]);
    ASSERT_GT(child, 0) << std::strerror(errno);
    const auto status = testsupport::waitForChild(child, kBackgroundForkBound);
    core::background::letWorkersGo();
    ASSERT_TRUE(status) << "the forked child's work never ran";
    ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 0) << "3: refused, 4: not run";
}

TEST(BackgroundFork, AForkedChildRunsItsWorkOnWorkersOfItsOwn) {
    if (std::getenv(kBackgroundForkRole)) {
        backgroundForkParent();
        return;
    }
    // This program again, filtered to this case, in the role of the parent. ThreadSanitizer
    // ends by default a child that starts a thread after a fork among threads: here the
    // threads are known to hold nothing at the fork.
    const char* tsan = std::getenv("TSAN_OPTIONS");
    const auto status = testsupport::runCaseInFreshCopy(
        {std::string("TSAN_OPTIONS=") + (tsan ? tsan : "") + ":die_after_fork=0",
         std::string(kBackgroundForkRole) + "=parent"},
        2 * kBackgroundForkBound + 30s);
    ASSERT_TRUE(status) << "the forking copy never ended";
    ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 0) << "the forking copy failed (its output is above)";
}

}  // namespace
