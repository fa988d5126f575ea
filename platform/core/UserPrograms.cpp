#include "platform/core/UserPrograms.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

extern char** environ;

// The C library's clone under its own name: ThreadSanitizer's `clone` takes every clone for a
// fork, which a child that shares the caller's memory is not.
extern "C" int __clone(int (*fn)(void*), void* stack, int flags, void* arg, ...);

#if !defined(__x86_64__) && !defined(__aarch64__)
#error "the child's signal actions are laid out for x86-64 and AArch64"
#endif

namespace core::userprograms {

namespace {

// The kernel's signals run from 1 to 64; its signal sets are one 64-bit word (signal s is bit
// s - 1) and its sigaction is laid out as below on x86-64 and AArch64. The child sets them with
// the system calls themselves: the C library's wrappers refuse two of the numbers, and the
// sanitizers' versions of them are not to run in a child that shares the caller's memory.
constexpr int kSignals = 64;
using KernelSet = unsigned long;
struct KernelAction {
    void (*handler)(int);
    unsigned long flags;
    void (*restorer)();
    KernelSet mask;
};

struct Records {
    std::mutex mutex;
    std::vector<std::pair<std::string, std::optional<std::string>>> variables;
    std::vector<std::pair<int, rlimit>> limits;
    bool started = false;
    std::array<bool, kSignals + 1> ignored{};  // by signal number
    KernelSet mask = 0;
};

Records& records() {
    static Records* r = new Records;  // used until the process's end, by any thread
    return *r;
}

struct Limit {
    int resource;
    rlimit value;
};

// All that the child reads, in plain arrays made before the start: between the start and the
// exec it makes only system calls (through the C library's `syscall`, reading their error from
// `errno`), and touches no memory but this plan and its own stack.
struct ChildPlan {
    char* const* files;  // the program's candidate files, in PATH's order
    std::size_t fileCount;
    char* const* argv;
    char** shellArgv;  // "/bin/sh", a file, argv[1…]: for a file without a start line
    char* const* envp;
    const Limit* limits;
    std::size_t limitCount;
    const bool* ignored;  // by signal number
    KernelSet mask;
    unsigned long descriptorEnd;  // where closing descriptors one by one may stop
    int error;                    // written by the child when no candidate ran
};

bool searchGoesOn(int error) {
    return error == ENOENT || error == ENOTDIR || error == ESTALE || error == ENODEV ||
           error == ETIMEDOUT;
}

// The child, on a stack of its own in the caller's memory, with every signal blocked: the
// start state back, then the program. It ends in the exec, or with the error that stopped it
// in `error`.
__attribute__((no_sanitize("address", "thread", "undefined"))) int startProgram(void* data) {
    auto* plan = static_cast<ChildPlan*>(data);
    for (int s = 1; s <= kSignals; ++s) {
        if (s == SIGKILL || s == SIGSTOP) continue;
        KernelAction action;
        action.handler = plan->ignored[s] ? SIG_IGN : SIG_DFL;
        action.flags = 0;
        action.restorer = nullptr;
        action.mask = 0;
        syscall(SYS_rt_sigaction, s, &action, nullptr, sizeof(KernelSet));
    }
    for (std::size_t i = 0; i < plan->limitCount; ++i)
        syscall(SYS_prlimit64, 0, plan->limits[i].resource, &plan->limits[i].value, nullptr);
    if (syscall(SYS_close_range, 3u, ~0u, 0u) != 0)
        for (unsigned long fd = 3; fd < plan->descriptorEnd; ++fd) syscall(SYS_close, fd);
    syscall(SYS_rt_sigprocmask, SIG_SETMASK, &plan->mask, nullptr, sizeof(KernelSet));
    // The search of execvp: a folder where the name is not to be run is passed over; a file
    // without a start line runs under the shell.
    bool denied = false;
    int error = ENOENT;
    for (std::size_t i = 0; i < plan->fileCount; ++i) {
        syscall(SYS_execve, plan->files[i], plan->argv, plan->envp);
        error = errno;
        if (error == ENOEXEC) {
            plan->shellArgv[1] = plan->files[i];
            syscall(SYS_execve, plan->shellArgv[0], plan->shellArgv, plan->envp);
            error = errno;
            break;
        }
        if (error == EACCES) {
            denied = true;
            continue;
        }
        if (!searchGoesOn(error)) break;
    }
    if (denied && searchGoesOn(error)) error = EACCES;
    plan->error = error != 0 ? error : ENOENT;
    syscall(SYS_exit, 127);
    return 127;
}

// The files `name` may be, in the order execvp tries them.
std::vector<std::string> candidates(const std::string& name) {
    if (name.find('/') != std::string::npos) return {name};
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/bin:/usr/bin";
    std::vector<std::string> out;
    while (true) {
        const auto colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        std::string file(folder.empty() ? std::string_view(".") : folder);
        file.append(1, '/').append(name);
        out.push_back(std::move(file));
        if (colon == std::string_view::npos) return out;
        folders.remove_prefix(colon + 1);
    }
}

std::vector<char*> pointers(const std::vector<std::string>& texts) {
    std::vector<char*> out;
    out.reserve(texts.size() + 1);
    for (const auto& t : texts) out.push_back(const_cast<char*>(t.c_str()));
    out.push_back(nullptr);
    return out;
}

// Records the variable `name` as it is now (its value, or that it is not set); the first
// record of a name holds.
void keepVariable(const std::string& name) {
    auto& r = records();
    std::lock_guard lock(r.mutex);
    for (const auto& [kept, value] : r.variables)
        if (kept == name) return;
    const char* value = std::getenv(name.c_str());
    r.variables.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
}

}  // namespace

void recordStart() {
    auto& r = records();
    std::lock_guard lock(r.mutex);
    if (r.started) return;
    r.started = true;
    for (int s = 1; s <= kSignals; ++s) {
        KernelAction now{};
        r.ignored[size_t(s)] =
            syscall(SYS_rt_sigaction, s, nullptr, &now, sizeof(KernelSet)) == 0 &&
            now.handler == SIG_IGN;
    }
    KernelSet mask = 0;
    if (syscall(SYS_rt_sigprocmask, SIG_BLOCK, nullptr, &mask, sizeof mask) == 0) r.mask = mask;
}

bool setVariable(const std::string& name, const std::string& value, bool overwrite) {
    keepVariable(name);
    return ::setenv(name.c_str(), value.c_str(), overwrite ? 1 : 0) == 0;
}

void keepLimit(int resource) {
    auto& r = records();
    std::lock_guard lock(r.mutex);
    for (const auto& [kept, limit] : r.limits)
        if (kept == resource) return;
    rlimit limit{};
    if (getrlimit(resource, &limit) == 0) r.limits.emplace_back(resource, limit);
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
    if (argv.empty() || argv[0].empty()) return -1;
    const std::vector<std::string> env = environment();
    std::vector<Limit> limits;
    std::array<bool, kSignals + 1> ignored{};
    KernelSet mask = 0;
    {
        auto& r = records();
        std::lock_guard lock(r.mutex);
        for (const auto& [resource, value] : r.limits) limits.push_back({resource, value});
        ignored = r.ignored;
        mask = r.mask;
    }
    const std::vector<std::string> files = candidates(argv[0]);
    std::vector<char*> fileList = pointers(files), args = pointers(argv), envp = pointers(env);
    std::vector<std::string> shellArgs{"/bin/sh", ""};
    shellArgs.insert(shellArgs.end(), argv.begin() + 1, argv.end());
    std::vector<char*> shellArgv = pointers(shellArgs);
    rlimit descriptors{};
    const unsigned long descriptorEnd =
        getrlimit(RLIMIT_NOFILE, &descriptors) == 0
            ? static_cast<unsigned long>(std::min<rlim_t>(descriptors.rlim_cur, 1u << 20))
            : 1024ul;
    ChildPlan plan{fileList.data(), files.size(), args.data(), shellArgv.data(), envp.data(),
                   limits.data(),   limits.size(), ignored.data(), mask, descriptorEnd, 0};

    // The child runs on a stack of its own until its exec; the caller's thread waits for it
    // there (CLONE_VFORK) with every signal blocked, so that no handler of the client runs
    // in the child before the child has set the signals back.
    // Its lowest page is a guard: a child that ran past its stack would fault there rather
    // than write over the caller's memory.
    const std::size_t guard = std::size_t(sysconf(_SC_PAGESIZE));
    const std::size_t stackSize = 64 * 1024 + guard;
    void* stack = mmap(nullptr, stackSize, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) return -1;
    mprotect(stack, guard, PROT_NONE);
    sigset_t all, callers;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &callers);
    const pid_t pid = __clone(startProgram, static_cast<char*>(stack) + stackSize,
                            CLONE_VM | CLONE_VFORK | SIGCHLD, &plan);
    pthread_sigmask(SIG_SETMASK, &callers, nullptr);
    munmap(stack, stackSize);
    if (pid < 0) return -1;
    if (plan.error != 0) {
        // The child ended without starting the program; it is reaped here.
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        errno = plan.error;
        return -1;
    }
    return pid;
}

void resetForTesting() {
    auto& r = records();
    std::lock_guard lock(r.mutex);
    r.variables.clear();
    r.limits.clear();
    r.started = false;
    r.ignored = {};
    r.mask = 0;
}

}  // namespace core::userprograms
