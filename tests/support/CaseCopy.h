// The running case (or another case of the program) played again in a fresh copy of its
// program: the program re-executed (`/proc/self/exe`), filtered to the case, with environment
// entries that tell the copy its role. For what a case cannot do in its own process once other
// cases have left threads running there: fork (ThreadSanitizer refuses a thread started after a
// fork among threads, and a lock another thread held at the fork stays held in the child) or
// exit; and for a case's own failure, played where it cannot fail the case that watches it.
// The copy gets none of this run's GoogleTest settings (its order, its repeats, its report);
// the rest of the environment goes with it. A copy that is to die with the case's process
// asks for it first thing (prctl PR_SET_PDEATHSIG).
// Thread rule: the test thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

// The wait status of `pid` once it has ended, at most `bound` from now; past that it is killed
// and nullopt returned.
inline std::optional<int> waitForChild(pid_t pid, std::chrono::seconds bound) {
    using namespace std::chrono_literals;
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

// What a copy may be given besides its environment: another case of this program to play
// ("Suite.Case"; empty: the current case) and a file that takes its output, descriptors 1 and 2
// (empty: it writes to this process's).
struct CopyOptions {
    std::string caseName;
    std::filesystem::path output;
};

// Starts the current case again in a fresh copy of this program, with `roleEnv` ("NAME=value"
// entries, each replacing an entry of that name) added to the environment; the copy's process,
// or nullopt when it could not be started. The copy inherits this process's descriptors that
// are not closed on exec.
inline std::optional<pid_t> startCaseInFreshCopy(const std::vector<std::string>& roleEnv,
                                                 const CopyOptions& options = {}) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::vector<std::string> args = {
        std::filesystem::read_symlink("/proc/self/exe").string(),
        "--gtest_filter=" + (options.caseName.empty()
                                 ? std::string(info->test_suite_name()) + "." + info->name()
                                 : options.caseName)};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("GTEST_", 0) == 0) continue;
        bool replaced = false;
        for (const auto& role : roleEnv)
            replaced = replaced || entry.rfind(role.substr(0, role.find('=') + 1), 0) == 0;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), roleEnv.begin(), roleEnv.end());
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (!options.output.empty()) {
        ::posix_spawn_file_actions_addopen(&actions, 1, options.output.c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return std::nullopt;
    return pid;
}

// As `startCaseInFreshCopy`, then waits: the copy's wait status once it has ended, or nullopt
// when it could not be started or was killed after `bound`.
inline std::optional<int> runCaseInFreshCopy(const std::vector<std::string>& roleEnv,
                                             std::chrono::seconds bound) {
    const auto pid = startCaseInFreshCopy(roleEnv);
    if (!pid) return std::nullopt;
    return waitForChild(*pid, bound);
}

}  // namespace testsupport
