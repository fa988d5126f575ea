// The room for new tasks under the kernel's limits: what the kernel's files show (a laid-out
// proc and cgroup tree), and, as root in fresh copies of this program, the room the web engine's
// check finds under a real user's process limit with the user's tasks outside the process's PID
// namespace, and under real pids cgroups limited at the process's own level and at its parent's.
#include "platform/render/TaskRoom.h"
#include "platform/render/WebKitModule.h"
#include "tests/support/CaseCopy.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_THREAD__)
#define SELFSERVICE_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SELFSERVICE_UNDER_TSAN 1
#endif
#endif
#ifndef SELFSERVICE_UNDER_TSAN
#define SELFSERVICE_UNDER_TSAN 0
#endif

namespace render {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

std::string readLine(const fs::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// A system's files laid out in a folder: a user's process of 3 threads in the pids hierarchy
// "/a/b" (v1) and the unified "/u/v" (v2), none of them limited, two more processes of the user
// (8 tasks) and one of root's, 500 tasks on the system.
class FakeSystem {
  public:
    FakeSystem() {
        dir_ = fs::temp_directory_path() / ("taskroom-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(counter()++));
        fs::remove_all(dir_);
        put("proc/self/cgroup", "12:pids:/a/b\n4:memory:/m\n0::/u/v\n");
        put("proc/self/mountinfo",
            "31 22 0:28 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
            "35 31 0:32 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n"
            "39 31 0:36 / /sys/fs/cgroup/pids rw,relatime - cgroup cgroup rw,pids\n"
            "41 31 0:38 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n");
        for (const char* level : {"a/b", "a"}) {
            put(std::string("sys/fs/cgroup/pids/") + level + "/pids.max", "max\n");
            put(std::string("sys/fs/cgroup/pids/") + level + "/pids.current", "9\n");
        }
        put("sys/fs/cgroup/memory/m/pids.max", "1\n");  // not the pids hierarchy
        put("proc/self/status", status(1000, 3, "0000000000000000"));
        put("proc/self/limits",
            "Limit                     Soft Limit           Hard Limit           Units     \n"
            "Max processes             unlimited            unlimited            processes \n");
        put("proc/100/status", status(1000, 3, "0"));
        put("proc/200/status", status(1000, 5, "0"));
        put("proc/300/status", status(0, 40, "0"));
        put("proc/loadavg", "0.10 0.20 0.30 2/500 1234\n");
        put("proc/sys/kernel/threads-max", "100000\n");
        put("proc/sys/kernel/pid_max", "4194304\n");
    }
    ~FakeSystem() { fs::remove_all(dir_); }

    static std::string status(int uid, int threads, const std::string& caps) {
        return "Name:\tx\nUid:\t" + std::to_string(uid) + "\t" + std::to_string(uid) + "\t" +
               std::to_string(uid) + "\t" + std::to_string(uid) + "\nThreads:\t" +
               std::to_string(threads) + "\nCapEff:\t" + caps + "\n";
    }
    void put(const std::string& rel, const std::string& text) { writeFile(dir_ / rel, text); }
    TaskRoom::Paths paths() const { return {(dir_ / "proc").string(), dir_.string()}; }
    std::string at(const std::string& rel) const { return (dir_ / rel).string(); }

  private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    fs::path dir_;
};

TEST(TaskRoom, TheFilesGiveTheTightestLimitTheyShow) {
    struct Case {
        const char* name;
        std::function<void(FakeSystem&)> lay;
        long room;
        std::string limit;  // "" for a folder of the fake system: below
        std::string folder;
    };
    const Case cases[] = {
        {"nothing limited but the system's threads", [](FakeSystem&) {}, 100000 - 500,
         "threads-max", ""},
        {"the pids cgroup at the leaf",
         [](FakeSystem& s) { s.put("sys/fs/cgroup/pids/a/b/pids.max", "20\n"); }, 11, "",
         "sys/fs/cgroup/pids/a/b"},
        {"the pids cgroup at a parent level",
         [](FakeSystem& s) {
             s.put("sys/fs/cgroup/pids/a/b/pids.max", "30\n");
             s.put("sys/fs/cgroup/pids/a/pids.max", "12\n");
         },
         3, "", "sys/fs/cgroup/pids/a"},
        {"the unified hierarchy's pids at a parent level",
         [](FakeSystem& s) {
             s.put("sys/fs/cgroup/unified/u/pids.max", "9\n");
             s.put("sys/fs/cgroup/unified/u/pids.current", "4\n");
         },
         5, "", "sys/fs/cgroup/unified/u"},
        {"a cgroup namespace: the mount's root is the process's parent level",
         [](FakeSystem& s) {
             s.put("proc/self/mountinfo",
                   "39 31 0:36 /a /sys/fs/cgroup/pids rw,relatime - cgroup cgroup rw,pids\n");
             s.put("sys/fs/cgroup/pids/b/pids.max", "7\n");
             s.put("sys/fs/cgroup/pids/b/pids.current", "2\n");
         },
         5, "", "sys/fs/cgroup/pids/b"},
        {"the user's process limit against the user's tasks",
         [](FakeSystem& s) {
             s.put("proc/self/limits", "Max processes             20                   20        "
                                       "           processes \n");
         },
         20 - 8, "the user's process limit", ""},
        {"root is not held to the process limit",
         [](FakeSystem& s) {
             s.put("proc/self/limits", "Max processes             20                   20        "
                                       "           processes \n");
             s.put("proc/self/status", FakeSystem::status(0, 3, "0"));
         },
         100000 - 500, "threads-max", ""},
        {"nor a process with CAP_SYS_RESOURCE",
         [](FakeSystem& s) {
             s.put("proc/self/limits", "Max processes             20                   20        "
                                       "           processes \n");
             s.put("proc/self/status", FakeSystem::status(1000, 3, "0000000001000000"));
         },
         100000 - 500, "threads-max", ""},
        {"the system's thread maximum",
         [](FakeSystem& s) { s.put("proc/sys/kernel/threads-max", "510\n"); }, 10,
         "threads-max", ""},
        {"the PID numbers left",
         [](FakeSystem& s) { s.put("proc/sys/kernel/pid_max", "60\n"); }, 60 - 1 - 48,
         "pid_max", ""},
        {"a limit already passed",
         [](FakeSystem& s) { s.put("sys/fs/cgroup/pids/a/b/pids.max", "4\n"); }, -5, "",
         "sys/fs/cgroup/pids/a/b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem system;
        c.lay(system);
        const auto bound = TaskRoom::fromFiles(system.paths());
        ASSERT_TRUE(bound.has_value());
        EXPECT_EQ(bound->room, c.room);
        EXPECT_EQ(bound->limit, c.folder.empty() ? c.limit : "pids cgroup " + system.at(c.folder));
    }
    // Nothing readable: no bound known.
    EXPECT_FALSE(TaskRoom::fromFiles({"/nonexistent/proc", "/nonexistent"}).has_value());
}

TEST(TaskRoom, AProbeMakesTheThreadsItIsAskedForAndLetsThemGo) {
    EXPECT_EQ(TaskRoom::probe(0), 0);
    EXPECT_EQ(TaskRoom::probe(40), 40);
    EXPECT_EQ(TaskRoom::probe(40), 40);  // the first probe's threads were all let go
}

// The room the engine's check finds as root under each kernel limit, each in a fresh copy of
// this program set up as the case needs: a limit that leaves one task too few, then just
// enough. The copy ends with the number of tasks the check found (at most kNeed).
constexpr long kNeed = 6;
constexpr const char* kRoleVar = "SELFSERVICE_TASK_ROOM_ROLE";
constexpr const char* kLeavesVar = "SELFSERVICE_TASK_ROOM_LEAVES";
constexpr const char* kFolderVar = "SELFSERVICE_TASK_ROOM_FOLDER";
constexpr int kSetUpFailed = 200;

long threadsOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Threads:", 0) == 0) return std::atol(line.c_str() + 8);
    return -1;
}

[[noreturn]] void setUpFailed(const char* what) {
    std::perror(what);
    std::fflush(stderr);
    ::_exit(kSetUpFailed);
}

// In the copy: joins the pids cgroup `folder`, then limits `limited` (the folder or its parent)
// to the tasks counted there now and `leaves` more.
[[noreturn]] void roomInCgroup(const fs::path& folder, const fs::path& limited, long leaves) {
    std::ofstream procs(folder / "cgroup.procs");
    procs << ::getpid() << std::flush;
    if (!procs) setUpFailed("cgroup.procs");
    // A thread made and joined first: a helper the runtime starts with a process's first thread
    // (ThreadSanitizer's) is counted with the tasks there now.
    std::thread([] {}).join();
    const long current = std::atol(readLine(limited / "pids.current").c_str());
    std::ofstream max(limited / "pids.max");
    max << current + leaves << std::flush;
    if (!max) setUpFailed("pids.max");
    const long room = WebKitModule::tasksMakeable(kNeed, kNeed);
    ::_exit(int(room));
}

// In the copy: a user other than root (a number no one else uses) runs a process of its own
// outside a new PID namespace; inside it, with a proc of its own that lists only the
// namespace's tasks, the copy's child becomes that user under a process limit that leaves
// `leaves` tasks beside both processes.
[[noreturn]] void roomUnderProcessLimit(long leaves) {
    const uid_t user = uid_t(2000000000u + unsigned(::getpid()));
    int ready[2];
    if (::pipe(ready) != 0) setUpFailed("pipe");
    const pid_t outside = ::fork();
    if (outside < 0) setUpFailed("fork");
    if (outside == 0) {
        ::close(ready[0]);
        if (::setresgid(user, user, user) != 0 || ::setresuid(user, user, user) != 0) ::_exit(1);
        // Tasks of the user outside the namespace: this process and a thread of its own.
        std::thread([] { ::pause(); }).detach();
        while (threadsOf(::getpid()) < 2) std::this_thread::yield();
        (void)!::write(ready[1], "r", 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char r = 0;
    if (::read(ready[0], &r, 1) != 1) setUpFailed("the user's process outside");
    const long outsideTasks = threadsOf(outside);
    if (::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0) setUpFailed("unshare");
    const pid_t inside = ::fork();
    if (inside < 0) setUpFailed("fork into the namespace");
    if (inside == 0) {
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
            setUpFailed("mount proc");
        if (::setresgid(user, user, user) != 0 || ::setresuid(user, user, user) != 0)
            setUpFailed("setresuid");
        const long limit = outsideTasks + threadsOf(::getpid()) + leaves;
        const rlimit nproc{rlim_t(limit), rlim_t(limit)};
        if (::setrlimit(RLIMIT_NPROC, &nproc) != 0) setUpFailed("setrlimit");
        ::_exit(int(WebKitModule::tasksMakeable(kNeed, kNeed)));
    }
    int status = 0;
    ::waitpid(inside, &status, 0);
    ::kill(outside, SIGKILL);
    ::waitpid(outside, nullptr, 0);
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : kSetUpFailed + 1);
}

// A pids cgroup the case may make folders in: the v1 pids hierarchy at this process's own
// level, else the unified hierarchy's root with the pids controller handed to its children.
std::optional<fs::path> pidsCgroupBase(std::string& why) {
    std::ifstream mounts("/proc/self/mountinfo");
    std::string line;
    std::optional<fs::path> v1, v2;
    while (std::getline(mounts, line)) {
        const auto dash = line.find(" - ");
        if (dash == std::string::npos) continue;
        std::istringstream head(line.substr(0, dash)), tail(line.substr(dash + 3));
        std::string id, parent, device, root, point, type, source, options;
        head >> id >> parent >> device >> root >> point;
        tail >> type >> source >> options;
        if (type == "cgroup" && ("," + options + ",").find(",pids,") != std::string::npos &&
            root == "/")
            v1 = point;
        else if (type == "cgroup2" && root == "/")
            v2 = point;
    }
    if (v1) {
        std::ifstream own("/proc/self/cgroup");
        while (std::getline(own, line)) {
            const auto second = line.find(':', line.find(':') + 1);
            const std::string controllers = line.substr(line.find(':') + 1, second - line.find(':') - 1);
            if (("," + controllers + ",").find(",pids,") == std::string::npos) continue;
            const fs::path base = *v1 / fs::path(line.substr(second + 1)).relative_path();
            if (::access(base.c_str(), W_OK) == 0) return base;
        }
    }
    if (v2) {
        if (readLine(*v2 / "cgroup.controllers").find("pids") != std::string::npos) {
            std::ofstream(*v2 / "cgroup.subtree_control") << "+pids" << std::flush;
            if (readLine(*v2 / "cgroup.subtree_control").find("pids") != std::string::npos)
                return *v2;
        }
    }
    why = "no pids cgroup this process may make folders in";
    return std::nullopt;
}

TEST(WebKitModuleRoom, TheCheckFindsTheRoomEveryKernelLimitLeaves) {
    if (const char* role = std::getenv(kRoleVar)) {
        const long leaves = std::atol(std::getenv(kLeavesVar));
        const fs::path folder = std::getenv(kFolderVar) ? std::getenv(kFolderVar) : "";
        if (std::string(role) == "process limit") roomUnderProcessLimit(leaves);
        if (std::string(role) == "leaf") roomInCgroup(folder, folder, leaves);
        if (std::string(role) == "parent") roomInCgroup(folder, folder.parent_path(), leaves);
        ::_exit(kSetUpFailed + 2);
    }
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: makes pids cgroups and runs as another user";
    std::string why;
    const auto base = pidsCgroupBase(why);
    // The pids cgroup cases are this test's point: a system where they cannot be made fails it.
    ASSERT_TRUE(base.has_value()) << why;

    struct Case {
        const char* role;
        bool nested;  // the copy in a folder below the one limited
    };
    const Case cases[] = {
#if !SELFSERVICE_UNDER_TSAN
        // A ThreadSanitizer program can neither start a thread in a forked child nor leave its
        // mount namespace while its own thread runs: the other flavours run this one.
        {"process limit", false},
#endif
        {"leaf", false},
        {"parent", true},
    };
    for (const auto& c : cases) {
        for (const long leaves : {kNeed - 1, kNeed}) {
            SCOPED_TRACE(std::string(c.role) + ", room left " + std::to_string(leaves));
            const fs::path limited =
                *base / ("selfservice-room-" + std::to_string(::getpid()) + "-" + c.role);
            const fs::path folder = c.nested ? limited / "leaf" : limited;
            std::error_code error;
            if (std::string(c.role) != "process limit") {
                fs::create_directories(folder, error);
                ASSERT_FALSE(error) << folder << ": " << error.message();
            }
            const auto status = testsupport::runCaseInFreshCopy(
                {std::string(kRoleVar) + "=" + c.role,
                 std::string(kLeavesVar) + "=" + std::to_string(leaves),
                 std::string(kFolderVar) + "=" + folder.string()},
                60s);
            if (fs::exists(limited)) {
                if (c.nested) ::rmdir(folder.c_str());
                EXPECT_EQ(::rmdir(limited.c_str()), 0) << limited;
            }
            ASSERT_TRUE(status.has_value());
            ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
            EXPECT_EQ(WEXITSTATUS(*status), leaves);
        }
    }
}

}  // namespace
}  // namespace render
