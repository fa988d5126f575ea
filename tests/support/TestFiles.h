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

}  // namespace testsupport
