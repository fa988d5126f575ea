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

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr char kBackgroundForkRole[] = "SELFSERVICE_BACKGROUND_FORK_ROLE";
constexpr auto kBackgroundForkBound = 60s;

// The wait status of `pid` once it has ended, at most `bound` from now; past that it is killed
// and nullopt returned.
std::optional<int> backgroundForkWait(pid_t pid, std::chrono::seconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            if (pidfd >= 0) ::close(pidfd);
            return status;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (ended < 0 || left <= 0ms) break;
        if (pidfd >= 0) {
            pollfd readable{pidfd, POLLIN, 0};
            ::poll(&readable, 1, static_cast<int>(left.count()));
        } else {
            std::this_thread::sleep_for(10ms);  // no process descriptors: look again soon
        }
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (pidfd >= 0) ::close(pidfd);
    return std::nullopt;
}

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
    const auto status = backgroundForkWait(child, kBackgroundForkBound);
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
    // This program again, filtered to this case, in the role of the parent; no GoogleTest
    // setting of this run (its report, its order, its repeats) goes with it. ThreadSanitizer
    // ends by default a child that starts a thread after a fork among threads: here the
    // threads are known to hold nothing at the fork.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::vector<std::string> args = {
        std::filesystem::read_symlink("/proc/self/exe").string(),
        std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name()};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("GTEST_", 0) == 0 || entry.rfind("TSAN_OPTIONS=", 0) == 0) continue;
        env.push_back(entry);
    }
    const char* tsan = std::getenv("TSAN_OPTIONS");
    env.push_back(std::string("TSAN_OPTIONS=") + (tsan ? tsan : "") + ":die_after_fork=0");
    env.push_back(std::string(kBackgroundForkRole) + "=parent");
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
    const auto status = backgroundForkWait(pid, 2 * kBackgroundForkBound + 30s);
    ASSERT_TRUE(status) << "the forking copy never ended";
    ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 0) << "the forking copy failed (its output is above)";
}

}  // namespace
