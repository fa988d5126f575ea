// The guard that ends a case's started programs knows each by the process descriptor it opens
// when it is given the program: a program that another thread reaped meanwhile, and whose pid a
// later process took, is not confused with that process. Shown in a pid namespace of its own,
// where a process can be made to take a given pid (clone3's set_tid) and nothing else takes it
// first; made in a fresh copy of the program, since it forks.
#include "tests/support/StartedPrograms.h"

#include "tests/support/CaseCopy.h"

#include <gtest/gtest.h>

#include <linux/sched.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kPidNamespaceCopy = "STARTED_PROGRAMS_PID_NAMESPACE_COPY";
// The copy's exit status when the system refuses it a pid namespace.
constexpr int kNoPidNamespace = 77;

// A child of the calling process, made by clone3: it takes pid `pid` in its pid namespace when
// `pid` > 0 (set_tid), and ends at once when `endsAtOnce`, else waits until it is killed. The
// child makes raw system calls only. Its pid, or -1 with errno set.
pid_t startBareChild(pid_t pid, bool endsAtOnce) {
    clone_args args{};
    args.exit_signal = SIGCHLD;
    if (pid > 0) {
        args.set_tid = reinterpret_cast<std::uintptr_t>(&pid);
        args.set_tid_size = 1;
    }
    const long child = ::syscall(SYS_clone3, &args, sizeof args);
    if (child == 0) {
        while (!endsAtOnce) ::syscall(SYS_ppoll, nullptr, 0, nullptr, nullptr, 0);
        ::syscall(SYS_exit_group, 0);
    }
    return static_cast<pid_t>(child);
}

// Played by the first process of a pid namespace of its own: a program, given to a guard right
// after its start, is reaped by hand, as a thread of the code under test reaps the programs it
// starts; a newcomer takes its pid; the guard goes, and the newcomer is to run on.
void playAReapedProgramsPidTakenAgain() {
    ASSERT_EQ(::getpid(), 1);
    const pid_t program = startBareChild(0, true);
    ASSERT_GT(program, 0) << std::strerror(errno);
    int newcomer = -1;
    {
        const testsupport::ProgramGuard guard(program);
        siginfo_t info{};
        ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(program), &info, WEXITED), 0)
            << std::strerror(errno);
        ASSERT_EQ(startBareChild(program, false), program)
            << "no newcomer took the reaped program's pid: " << std::strerror(errno);
        newcomer = static_cast<int>(::syscall(SYS_pidfd_open, program, 0));
        ASSERT_GE(newcomer, 0) << std::strerror(errno);
    }
    pollfd ended{newcomer, POLLIN, 0};
    EXPECT_EQ(::poll(&ended, 1, 0), 0)
        << "the guard ended the newcomer that took its program's pid";
    ::syscall(SYS_pidfd_send_signal, newcomer, SIGKILL, nullptr, 0);
    siginfo_t info{};
    ::waitid(P_PIDFD, static_cast<id_t>(newcomer), &info, WEXITED);
    ::close(newcomer);
}

TEST(ProgramGuard, LeavesANewcomerWithTheReapedProgramsPidRunning) {
    using namespace std::chrono_literals;
    if (std::getenv(kPidNamespaceCopy) == nullptr) {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a pid namespace of its own, whose pids are chosen, needs root";
        const auto status =
            testsupport::runCaseInFreshCopy({std::string(kPidNamespaceCopy) + "=1"}, 60s);
        ASSERT_TRUE(status) << "the copy never ended";
        ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
        if (WEXITSTATUS(*status) == kNoPidNamespace)
            GTEST_SKIP() << "this system refuses a pid namespace of its own (the copy's output "
                            "above says why)";
        EXPECT_EQ(WEXITSTATUS(*status), 0) << "the copy's case failed (its output is above)";
        return;
    }
    // A child of the copy makes the pid namespace, and its own child, the namespace's first
    // process, plays the case. The copy stays out of it: a process it made after the unshare (the
    // leak check's at its exit) would have to enter the namespace, which has ended by then.
    const pid_t maker = ::fork();
    ASSERT_GE(maker, 0) << std::strerror(errno);
    if (maker == 0) {
        if (::unshare(CLONE_NEWPID) != 0) {
            std::fprintf(stderr, "unshare(CLONE_NEWPID): %s\n", std::strerror(errno));
            std::_Exit(kNoPidNamespace);
        }
        const pid_t first = ::fork();
        if (first == 0) {
            playAReapedProgramsPidTakenAgain();
            std::fflush(stdout);
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        int status = 0;
        while (first > 0 && ::waitpid(first, &status, 0) < 0 && errno == EINTR) {
        }
        std::_Exit(first > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : 2);
    }
    const auto status = testsupport::waitForChild(maker, 60s);
    ASSERT_TRUE(status) << "the namespace's first process never ended";
    ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
    if (WEXITSTATUS(*status) == kNoPidNamespace) std::_Exit(kNoPidNamespace);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

}  // namespace
