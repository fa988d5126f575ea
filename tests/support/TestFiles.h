// Test support shared by every suite: a temporary folder that is removed when it goes,
// whole-file reads and writes, and what a process holds and does as /proc tells it.
#pragma once

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace testsupport {

// A new, empty folder under the system's temporary folder; removed with everything in it
// (owner rights restored first, for tests that take them away) when the object goes.
class TempDir {
public:
    explicit TempDir(std::string_view prefix = "selfservice-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / std::string(prefix)).string() + "-XXXXXX";
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr) << "cannot make a temporary folder";
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// The whole file as bytes; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The value of a line "KEY:\tvalue" of a /proc status file (`/proc/PID/status`: "Name",
// "SigIgn", …); "" when it has none.
inline std::string statusLine(const std::filesystem::path& file, const std::string& key) {
    const std::string status = "\n" + readFile(file);
    const auto at = status.find("\n" + key + ":\t");
    if (at == std::string::npos) return {};
    const auto start = at + key.size() + 3;
    return status.substr(start, status.find('\n', start) - start);
}

// The descriptors process `pid` holds, by number.
inline std::set<std::string> descriptorsOf(pid_t pid) {
    std::set<std::string> out;
    std::error_code error;
    for (const auto& e : std::filesystem::directory_iterator(
             "/proc/" + std::to_string(pid) + "/fd", error))
        out.insert(e.path().filename().string());
    return out;
}

// Whether process `pid` is blocked in a sleep call (nanosleep, clock_nanosleep), as
// /proc/PID/syscall shows it. A program such as sleep(1) that got there is past its own start:
// its loader and its locale set-up, which hold files for a moment after the exec, are done, so
// what it holds now is what it was started with.
inline bool sleepsInItsOwnCall(pid_t pid) {
    std::istringstream call(readFile("/proc/" + std::to_string(pid) + "/syscall"));
    long number = -1;
    if (!(call >> number)) return false;  // "running", or gone
#ifdef SYS_nanosleep
    if (number == SYS_nanosleep) return true;
#endif
    return number == SYS_clock_nanosleep;
}

// The name of system call `number` for the calls a waiting program is most often found in;
// nullptr for the others.
inline const char* systemCallName(long number) {
    static constexpr struct {
        long number;
        const char* name;
    } kCalls[] = {
        {SYS_read, "read"},
        {SYS_write, "write"},
        {SYS_openat, "openat"},
        {SYS_close, "close"},
        {SYS_execve, "execve"},
        {SYS_wait4, "wait4"},
        {SYS_waitid, "waitid"},
        {SYS_clock_nanosleep, "clock_nanosleep"},
        {SYS_ppoll, "ppoll"},
        {SYS_pselect6, "pselect6"},
        {SYS_epoll_pwait, "epoll_pwait"},
        {SYS_futex, "futex"},
        {SYS_rt_sigsuspend, "rt_sigsuspend"},
        {SYS_rt_sigtimedwait, "rt_sigtimedwait"},
        {SYS_accept4, "accept4"},
        {SYS_connect, "connect"},
        {SYS_recvfrom, "recvfrom"},
        {SYS_recvmsg, "recvmsg"},
        {SYS_flock, "flock"},
        {SYS_fcntl, "fcntl"},
#ifdef SYS_nanosleep
        {SYS_nanosleep, "nanosleep"},
#endif
#ifdef SYS_poll
        {SYS_poll, "poll"},
#endif
#ifdef SYS_select
        {SYS_select, "select"},
#endif
#ifdef SYS_epoll_wait
        {SYS_epoll_wait, "epoll_wait"},
#endif
#ifdef SYS_pause
        {SYS_pause, "pause"},
#endif
#ifdef SYS_open
        {SYS_open, "open"},
#endif
#ifdef SYS_accept
        {SYS_accept, "accept"},
#endif
    };
    for (const auto& call : kCalls)
        if (call.number == number) return call.name;
    return nullptr;
}

// What process `pid` is doing now, in words, as /proc shows it: its name and state, the system
// call it waits in (number, name where known, and the kernel's whole line for it) and the
// kernel function it waits in. For the message of a wait for a program, when it gives up.
inline std::string whatItDoes(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    const std::string name = statusLine(proc + "/status", "Name");
    if (name.empty()) return "process " + std::to_string(pid) + " is gone";
    std::ostringstream out;
    out << "process " << pid << " \"" << name << "\" (" << statusLine(proc + "/status", "State")
        << ")";
    std::string call = readFile(proc + "/syscall");
    while (!call.empty() && call.back() == '\n') call.pop_back();
    long number = -1;
    if (call.empty()) {
        out << ", its system call unreadable";
    } else if (call.rfind("running", 0) == 0) {
        out << ", running";
    } else if (!(std::istringstream(call) >> number) || number < 0) {
        out << ", blocked outside a system call [" << call << "]";
    } else {
        const char* callName = systemCallName(number);
        out << ", in system call " << number << " (" << (callName ? callName : "?") << ") [" << call
            << "]";
    }
    std::string wchan = readFile(proc + "/wchan");
    if (!wchan.empty() && wchan != "0") out << ", kernel wait in " << wchan;
    return out.str();
}

}  // namespace testsupport
