// Programs a case starts and then reads through /proc: a guard that ends them on whichever road
// the case leaves by, the bound of the case's wait for such a program, the children of a
// process, and a stand-in `sleep` that never sleeps, with which such a case is played in a fresh
// copy to show that its failed wait says what the program was doing and leaves nothing running.
// Thread rule: the test thread.
#pragma once

#include "tests/support/CaseCopy.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testsupport {

// How long a case waits for a program it started to come to where the case reads it: 60 s, or
// the seconds STARTED_PROGRAM_WAIT_SECONDS gives (a copy played to see that wait fail).
inline std::chrono::seconds startedProgramWait() {
    const char* given = std::getenv("STARTED_PROGRAM_WAIT_SECONDS");
    const int seconds = given ? std::atoi(given) : 0;
    return std::chrono::seconds(seconds > 0 ? seconds : 60);
}

// The processes that the threads of process `pid` started and that are not reaped yet.
inline std::set<pid_t> childrenOf(pid_t pid) {
    std::set<pid_t> out;
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::istringstream children(readFile(task.path() / "children"));
        for (pid_t child = 0; children >> child;) out.insert(child);
    }
    return out;
}

// Whether process `pid` has ended, as /proc shows it by pid: gone, or a zombie that runs
// nothing and holds nothing while it waits for its parent. Where a process is held by its
// descriptor, the descriptor tells this of the process itself.
inline bool hasEnded(pid_t pid) {
    const std::string state = statusLine("/proc/" + std::to_string(pid) + "/status", "State");
    return state.empty() || state[0] == 'Z' || state[0] == 'X';
}

// Ends the programs given to it when it goes, so that a case ends what it started on every road
// out of it, a failed assertion's too. Each program is held by a process descriptor (pidfd)
// opened as it is given, right after its start, while its pid surely names it still; from then
// on the guard knows it by that descriptor alone. A program reaped meanwhile by another thread
// (a reaper of the code under test) frees its pid, which a later process may take: the
// descriptor names the program and no later process, so that process is left alone. When the
// guard goes each program is killed (SIGKILL), waited for until its descriptor says it has
// ended, and reaped when it is this process's child not reaped yet; one that is not (an orphan,
// or a child another thread reaps) is left to its reaper. A program that outlives its kill by
// seconds fails the case. Only where the system has no process descriptors is a program known
// by its pid.
class ProgramGuard {
  public:
    ProgramGuard() = default;
    explicit ProgramGuard(pid_t pid) { add(pid); }
    ~ProgramGuard() {
        for (const Held& program : programs_) end(program);
    }
    ProgramGuard(const ProgramGuard&) = delete;
    ProgramGuard& operator=(const ProgramGuard&) = delete;

    // Holds program `pid` from now on; given right after its start, before anyone may reap it.
    // With `commandLinePart`, for a pid read from elsewhere (a file the program wrote), the
    // process is held only when its command line, read once it is held, holds that text: had
    // the program ended and its pid been taken before, the command line is the newcomer's.
    // Whether the program still runs: false when it has ended already or is not held.
    bool add(pid_t pid, std::string_view commandLinePart = {}) {
        return hold(pid, [&](int) {
            return commandLinePart.empty() ||
                   readFile("/proc/" + std::to_string(pid) + "/cmdline").find(commandLinePart) !=
                       std::string::npos;
        });
    }

    // As `add`, for a child of this process that the code under test reaps on a thread of its
    // own, found among this process's children after its start: held only while its descriptor
    // names a child of this process not reaped yet. Had that thread reaped it before it was
    // held and its pid been taken, the newcomer is held only if it is a child of this process
    // too, which a case rules out by starting nothing else meanwhile.
    bool addChild(pid_t pid) {
        return hold(pid, [](int pidfd) {
            siginfo_t info{};
            return pidfd < 0 || ::waitid(P_PIDFD, static_cast<id_t>(pidfd), &info,
                                         WEXITED | WNOHANG | WNOWAIT) == 0;
        });
    }

  private:
    struct Held {
        pid_t pid;
        int pidfd;  // -1: no process descriptors on this system
    };

    // Opens the descriptor of process `pid` and keeps it when `isTheProgram(descriptor)` says
    // the process is the program; whether that program still runs.
    template <class IsTheProgram>
    bool hold(pid_t pid, IsTheProgram isTheProgram) {
        if (pid <= 0) return false;
        const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        const int error = errno;
        if (pidfd < 0 && error == ESRCH) return false;  // ended and reaped already
        if (!isTheProgram(pidfd)) {
            if (pidfd >= 0) ::close(pidfd);
            return false;
        }
        if (pidfd < 0 && error != ENOSYS) {
            // The pid names the program now (see above): ended at once, the case failed.
            ADD_FAILURE() << "no process descriptor for program " << pid << " ("
                          << std::strerror(error) << "); killed now: " << whatItDoes(pid);
            ::kill(pid, SIGKILL);
            return false;
        }
        programs_.push_back({pid, pidfd});
        return pidfd >= 0 ? !endedWithin(pidfd, std::chrono::milliseconds(0)) : !hasEnded(pid);
    }

    // Whether the process of `pidfd` has ended (its descriptor readable) or ends within `bound`.
    static bool endedWithin(int pidfd, std::chrono::milliseconds bound) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        for (;;) {
            pollfd ended{pidfd, POLLIN, 0};
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            const int ready =
                ::poll(&ended, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
            if (ready > 0) return true;
            if (ready == 0 || errno != EINTR) return false;
        }
    }

    static void end(const Held& program) {
        using namespace std::chrono_literals;
        if (program.pidfd < 0) {
            endByPid(program.pid);
            return;
        }
        // ESRCH: it has ended and been reaped; its descriptor is readable then.
        ::syscall(SYS_pidfd_send_signal, program.pidfd, SIGKILL, nullptr, 0);
        if (endedWithin(program.pidfd, 10s)) {
            // Reaped here when it is this process's child not reaped yet; ECHILD when it is
            // not this process's to reap or another thread has reaped it.
            siginfo_t info{};
            while (::waitid(P_PIDFD, static_cast<id_t>(program.pidfd), &info, WEXITED | WNOHANG) <
                       0 &&
                   errno == EINTR) {
            }
        } else {
            // Not ended, so not reaped: its pid names it still.
            ADD_FAILURE() << "a program the case started outlived its kill: "
                          << whatItDoes(program.pid);
        }
        ::close(program.pidfd);
    }

    // Without process descriptors: killed and reaped by pid, or, when it is not this
    // process's to reap, looked at until it has ended.
    static void endByPid(pid_t pid) {
        using namespace std::chrono_literals;
        ::kill(pid, SIGKILL);
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        for (;;) {
            int status = 0;
            const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
            if (reaped == pid) return;
            if (reaped < 0 && errno == EINTR) continue;
            if (reaped < 0 && hasEnded(pid)) return;
            if (std::chrono::steady_clock::now() >= deadline) {
                ADD_FAILURE() << "a program the case started outlived its kill: "
                              << whatItDoes(pid);
                return;
            }
            std::this_thread::sleep_for(10ms);
        }
    }

    std::vector<Held> programs_;
};

// Plays case `caseName` ("Suite.Case") in a fresh copy of this program with `roleEnv`, a
// stand-in `sleep` first on the copy's PATH, and a wait bound of its own for the copy
// (STARTED_PROGRAM_WAIT_SECONDS). The stand-in never sleeps: it waits in `read` on a FIFO no one
// writes, without using the processor. The case, which waits for its `sleep` to sleep, is to
// fail within its bound with a message that names the program and the system call it waits in,
// and to leave the stand-in ended when the copy ends. A stand-in the copy left running is ended
// here. `alsoPrinted`, when given, is a line the copy is to print besides (what the case's own
// checks of its end say once they pass).
inline void expectAFailedWaitToNameTheProgramAndEndIt(const std::string& caseName,
                                                      std::vector<std::string> roleEnv,
                                                      const std::string& alsoPrinted = {}) {
    using namespace std::chrono_literals;
    constexpr auto kBound = 2s;
    TempDir dir("never-sleeps");
    const auto fifo = dir.path() / "never-written";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto pidFile = dir.path() / "pid";
    const auto standIn = dir.path() / "sleep";
    writeFile(standIn, "#!/bin/sh\necho $$ > '" + pidFile.string() + ".new' && mv '" +
                           pidFile.string() + ".new' '" + pidFile.string() + "'\nexec 3<> '" +
                           fifo.string() + "'\nread never <&3\n");
    std::filesystem::permissions(standIn, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    roleEnv.push_back("PATH=" + dir.str() + ":" + (path ? path : ""));
    roleEnv.push_back("STARTED_PROGRAM_WAIT_SECONDS=" + std::to_string(kBound.count()));
    const auto output = dir.path() / "output";
    const auto copy = startCaseInFreshCopy(roleEnv, {caseName, output});
    ASSERT_TRUE(copy) << "the copy did not start";
    // The margin is for the copy's own start and end, under a sanitizer on a busy machine; a copy
    // that waited the default bound (60 s) is ended past it.
    const auto status = waitForChild(*copy, kBound + 30s);
    const std::string printed = readFile(output);
    const pid_t ran = std::atoi(readFile(pidFile).c_str());
    // What the copy left running is an orphan by now, held (and ended) here only while it is
    // the stand-in, not a process that took its pid since. A zombie counts as ended: the copy's
    // reaper may not have taken it before the copy went, and whoever inherits it reaps it in its
    // own time.
    ProgramGuard leftover;
    const bool left = ran > 0 && leftover.add(ran, standIn.string());
    ASSERT_TRUE(status) << "the copy did not end within its bound:\n" << printed;
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) != 0)
        << "the copy's case did not fail (status " << *status << "):\n"
        << printed;
    ASSERT_GT(ran, 0) << "the stand-in never ran:\n" << printed;
    EXPECT_NE(printed.find("process " + std::to_string(ran) + " \"sleep\""), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("in system call " + std::to_string(SYS_read) + " (read)"),
              std::string::npos)
        << printed;
    EXPECT_FALSE(left) << "the stand-in outlived the copy: " << whatItDoes(ran);
    if (!alsoPrinted.empty()) {
        EXPECT_NE(printed.find(alsoPrinted + "\n"), std::string::npos) << printed;
    }
}

}  // namespace testsupport
