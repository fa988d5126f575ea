#include "platform/core/UserPrograms.h"

#include <fcntl.h>
#include <signal.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

extern char** environ;

namespace core::userprograms {

namespace {

struct Records {
    std::mutex mutex;
    std::vector<std::pair<std::string, std::optional<std::string>>> variables;
    std::vector<std::pair<int, rlimit>> limits;
};

Records& records() {
    static Records* r = new Records;  // used until the process's end, by any thread
    return *r;
}

// The program's file: `name` itself when it holds a '/', else the first executable file of
// that name in a folder of PATH (the shell's default folders when PATH is not set).
std::optional<std::string> findProgram(const std::string& name) {
    if (name.empty()) return std::nullopt;
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0 ? std::optional(name) : std::nullopt;
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const auto colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        std::string file(folder.empty() ? std::string_view(".") : folder);
        file.append(1, '/').append(name);
        if (access(file.c_str(), X_OK) == 0) return file;
        if (colon == std::string_view::npos) return std::nullopt;
        folders.remove_prefix(colon + 1);
    }
}

}  // namespace

void keepVariable(const std::string& name) {
    auto& r = records();
    std::lock_guard lock(r.mutex);
    for (const auto& [kept, value] : r.variables)
        if (kept == name) return;
    const char* value = std::getenv(name.c_str());
    r.variables.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
}

void keepLimit(int resource) {
    auto& r = records();
    std::lock_guard lock(r.mutex);
    for (const auto& [kept, limit] : r.limits)
        if (kept == resource) return;
    rlimit limit{};
    if (getrlimit(resource, &limit) == 0)
        r.limits.emplace_back(resource, limit);
}

std::vector<std::string> environment() {
    auto& r = records();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> out;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        const std::string_view entry(*e);
        const auto name = entry.substr(0, entry.find('='));
        bool recorded = false;
        for (const auto& [kept, value] : r.variables) recorded = recorded || kept == name;
        if (!recorded) out.emplace_back(entry);
    }
    for (const auto& [kept, value] : r.variables)
        if (value) out.push_back(kept + "=" + *value);
    return out;
}

pid_t spawn(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    const auto program = findProgram(argv[0]);
    if (!program) return -1;
    // Everything the child uses is made before the fork: between the fork and the program's
    // start the child of a threaded process may only make system calls.
    std::vector<std::string> env = environment();
    std::vector<std::pair<int, rlimit>> limits;
    {
        auto& r = records();
        std::lock_guard lock(r.mutex);
        limits = r.limits;
    }
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // The child tells a failed start through a pipe that the program's start closes.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return -1;
    // No handler of the client runs in the child: every signal waits until the child has set
    // the caught ones to their default.
    sigset_t all, callers;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &callers);
    const pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        for (const auto& [resource, limit] : limits)
            setrlimit(resource, &limit);
        for (int s = 1; s < NSIG; ++s) {
            struct sigaction now {};
            if (s == SIGKILL || s == SIGSTOP || sigaction(s, nullptr, &now) != 0) continue;
            if (now.sa_handler == SIG_DFL || now.sa_handler == SIG_IGN) continue;
            struct sigaction fallback {};
            fallback.sa_handler = SIG_DFL;
            sigaction(s, &fallback, nullptr);
        }
        pthread_sigmask(SIG_SETMASK, &callers, nullptr);
        execve(program->c_str(), args.data(), envp.data());
        const int error = errno;
        [[maybe_unused]] const auto told = write(report[1], &error, sizeof error);
        _exit(127);
    }
    pthread_sigmask(SIG_SETMASK, &callers, nullptr);
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        return -1;
    }
    int error = 0;
    ssize_t got = 0;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got > 0) {
        // The child ended without starting the program; it is reaped here.
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return -1;
    }
    return pid;
}

void resetForTesting() {
    auto& r = records();
    std::lock_guard lock(r.mutex);
    r.variables.clear();
    r.limits.clear();
}

}  // namespace core::userprograms
