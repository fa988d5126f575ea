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
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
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

// Whether process `pid` has ended: gone from /proc, or a zombie that runs nothing and holds
// nothing while it waits for its parent.
inline bool hasEnded(pid_t pid) {
    const std::string state = statusLine("/proc/" + std::to_string(pid) + "/status", "State");
    return state.empty() || state[0] == 'Z' || state[0] == 'X';
}

// Ends the programs given to it when it goes, so that a case ends what it started on every road
// out of it, a failed assertion's too: each is killed (SIGKILL) and then reaped when it is a
// child of this process not yet reaped; one that is not (an orphan, or a child another thread
// of this process reaps) is waited for until it has ended. Made right after the start, as soon
// as the program's pid is known. A program that outlives its kill by seconds fails the case.
class ProgramGuard {
  public:
    ProgramGuard() = default;
    explicit ProgramGuard(pid_t pid) { add(pid); }
    ~ProgramGuard() {
        for (const pid_t pid : pids_) end(pid);
    }
    ProgramGuard(const ProgramGuard&) = delete;
    ProgramGuard& operator=(const ProgramGuard&) = delete;

    void add(pid_t pid) {
        if (pid > 0) pids_.push_back(pid);
    }

  private:
    static void end(pid_t pid) {
        using namespace std::chrono_literals;
        // Signalled through a process descriptor, which names this process and no later one:
        // should another thread reap it meanwhile and its pid be taken again, the new process
        // is not signalled.
        const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (pidfd < 0 && errno == ESRCH) return;  // reaped already
        if (pidfd >= 0)
            ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
        else
            ::kill(pid, SIGKILL);  // no process descriptors on this system
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        for (;;) {
            int status = 0;
            const pid_t reaped = ::waitpid(pid, &status, WNOHANG);
            if (reaped == pid) break;
            if (reaped < 0 && errno == EINTR) continue;
            // Not this process's to reap (ECHILD): its parent reaps it, or another thread has.
            if (reaped < 0 && hasEnded(pid)) break;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left <= 0ms) {
                ADD_FAILURE() << "a program the case started outlived its kill: "
                              << whatItDoes(pid);
                break;
            }
            if (reaped == 0 && pidfd >= 0) {
                pollfd ended{pidfd, POLLIN, 0};  // readable once the program has ended
                ::poll(&ended, 1, static_cast<int>(left.count()));
            } else {
                std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(left, 10ms));
            }
        }
        if (pidfd >= 0) ::close(pidfd);
    }

    std::vector<pid_t> pids_;
};

// Plays case `caseName` ("Suite.Case") in a fresh copy of this program with `roleEnv`, a
// stand-in `sleep` first on the copy's PATH, and a wait bound of its own for the copy
// (STARTED_PROGRAM_WAIT_SECONDS). The stand-in never sleeps: it waits in `read` on a FIFO no one
// writes, without using the processor. The case, which waits for its `sleep` to sleep, is to
// fail within its bound with a message that names the program and the system call it waits in,
// and to leave the stand-in ended when the copy ends. A stand-in the copy left running is ended
// here.
inline void expectAFailedWaitToNameTheProgramAndEndIt(const std::string& caseName,
                                                      std::vector<std::string> roleEnv) {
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
    const std::string proc = "/proc/" + std::to_string(ran);
    // A zombie counts as ended: the copy's reaper may not have taken it before the copy went,
    // and whoever inherits it reaps it in its own time.
    const bool left = ran > 0 && !hasEnded(ran);
    // What the copy left running is an orphan by now; ended here once it is known to be the
    // stand-in, not a process that took its pid since.
    ProgramGuard leftover;
    if (left && readFile(proc + "/cmdline").find(standIn.string()) != std::string::npos)
        leftover.add(ran);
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
}

}  // namespace testsupport
