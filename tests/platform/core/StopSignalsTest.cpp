// Stop signals end the process the way a quit does, and what waits in the file writer reaches
// the disk: through the quit's road on the main loop, or, when that road does not end the
// process in time or a second signal comes, through the watcher's own bounded flush; and the
// process ends within its bound whatever its threads are doing.
#include "platform/core/StopSignals.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/AtomicFile.h"
#include "platform/core/FileWriter.h"
#include "platform/core/RunLoop.h"
#include "tests/support/CaseCopy.h"
#include "tests/support/TestFiles.h"

namespace {

using namespace std::chrono_literals;

// The threads of this process.
long threadsOfStoppedCopy() {
    std::error_code ec;
    auto tasks = std::filesystem::directory_iterator("/proc/self/task", ec);
    return ec ? -1 : long(std::distance(tasks, std::filesystem::directory_iterator()));
}
using core::FileWriter;

constexpr char kRole[] = "SELFSERVICE_STOP_SIGNAL_ROLE";
constexpr char kFile[] = "SELFSERVICE_STOP_SIGNAL_FILE";
constexpr char kErr[] = "SELFSERVICE_STOP_SIGNAL_STDERR";
constexpr int kQuitOnMainThread = 10;
constexpr int kQuitElsewhere = 12;

// Whether `path` is the temporary file of a write (".<name>.XXXXXX"): the writer's batch.
bool isTemporary(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    return name.size() > 8 && name[0] == '.' && name[name.size() - 7] == '.';
}

// The copy of this program that is stopped: a change waits in the writer (its interval is far
// away), then the signals come.
[[noreturn]] void beStopped(const std::string& role, const std::filesystem::path& file,
                            const char* err) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (const int fd = ::open(err, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600); fd >= 0)
        ::dup2(fd, STDERR_FILENO);
    core::RunLoop::main();  // this thread is the main thread
    auto& writer = FileWriter::shared();
    writer.setIntervalForTesting(1h);
    writer.setRetryDelayForTesting(1h);
    // "host-…": a host loop watches the signals' pipe; installing starts no thread then.
    const bool host = role.rfind("host-", 0) == 0;
    const std::string road = host ? role.substr(5) : role;
    // "road": the quit's road ends the process; "slow": it waits for the writer, as the
    // client's termination does; any other: it does not end the process.
    const bool ends = road == "road" || road == "slow";
    // "busy…": a main thread that never turns, so only the last bound's timer ends the process.
    const bool busy = road.rfind("busy", 0) == 0;
    core::stopsignals::Bounds bounds;
    bounds.road = road == "road" || road == "slow" ? 60s : busy ? 3s : 100ms;
    bounds.flush = busy ? 3s : 60s;
    std::function<bool()> noticed;
    core::stopsignals::FdWatch watch;
    if (host) watch = [&noticed](int, std::function<bool()> readable) { noticed = readable; };
    const auto threads = threadsOfStoppedCopy();
    core::stopsignals::install(
        [ends](int) {
            if (!ends) return;  // a road that does not end the process
            FileWriter::shared().flush();
            ::_exit(core::RunLoop::isMainThread() ? kQuitOnMainThread : kQuitElsewhere);
        },
        bounds, watch);
    if (host && threadsOfStoppedCopy() != threads) ::_exit(2);  // a thread waits for signals
    if (road == "slow") {
        // The writer is deep in a batch of slow flushes when the signals come: files of other
        // folders and an older content of the changed file, and its batch never gets through
        // its first flush (a disk whose flushes take longer than the bounds).
        static std::atomic<bool> stuck{false};
        core::setSyncObserverForTesting([](const std::filesystem::path& path) {
            if (!isTemporary(path)) return;
            stuck.store(true);
            stuck.notify_all();
            std::this_thread::sleep_for(1h);
        });
        for (const char* other : {"cache", "session", "messages"}) {
            std::filesystem::create_directories(file.parent_path().parent_path() / other);
            writer.write(file.parent_path().parent_path() / other / "state.plist", other, 0600);
        }
        writer.write(file, "an older change", 0600);
        std::thread([] { FileWriter::shared().flush(); }).detach();
        stuck.wait(false);
    }
    if (road == "busy-queue" || road == "busy-queue-second") {
        // A slow disk (each flush takes half a second) and a queue of files ahead of the change:
        // the writer's batch would reach the change long after the bound.
        static std::atomic<bool> flushing{false};
        core::setSyncObserverForTesting([](const std::filesystem::path&) {
            flushing.store(true);
            flushing.notify_all();
            std::this_thread::sleep_for(500ms);
        });
        const auto home = file.parent_path().parent_path();
        for (int i = 0; i < 20; ++i) {
            const auto folder = home / ("folder" + std::to_string(i));
            std::filesystem::create_directories(folder);
            writer.write(folder / "state.plist", "ahead", 0600);
        }
        std::thread([] { FileWriter::shared().flush(); }).detach();
        flushing.wait(false);
    }
    if (road == "threadless") {
        // No thread for the writer: its caller writes. The change waits for its next attempt
        // (its folder was missing at the first), and the next write of it would never get
        // through its first flush.
        writer.failThreadStartsForTesting(1000);
        std::filesystem::remove_all(file.parent_path());
        writer.write(file, "the last change", 0600);
        std::filesystem::create_directories(file.parent_path());
        core::setSyncObserverForTesting([](const std::filesystem::path& path) {
            if (isTemporary(path)) std::this_thread::sleep_for(1h);
        });
    } else {
        writer.write(file, "the last change", 0600);
    }
    if (road == "second") {
        ::raise(SIGINT);
        ::raise(SIGINT);
    } else if (road == "slow" || road == "busy-queue-second") {  // Ctrl-C pressed twice
        ::raise(SIGTERM);
        ::raise(SIGTERM);
    } else {
        ::raise(SIGTERM);
    }
    // A main thread that never turns: the loop never sees the signal.
    if (busy)
        for (;;) std::this_thread::sleep_for(1h);
    // The host loop sees the pipe readable and calls back until the signal is taken.
    while (noticed && noticed()) {
    }
    core::RunLoop::main().runUntil([] { return false; }, 60s);
    ::_exit(1);  // the signal did not end the process
}

// The last line of `text`, without its line feed.
std::string lastLine(std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text.substr(text.find_last_of('\n') + 1);
}

TEST(StopSignals, AStopSignalEndsTheProcessAndWritesWhatWaits) {
    if (const char* role = std::getenv(kRole))
        beStopped(role, std::getenv(kFile), std::getenv(kErr));
    struct Case {
        const char* role;
        int status;
        bool written;           // the change is in the file
        const char* lastWords;  // the end of the copy's last line on stderr (null: any)
    } cases[] = {
        // The quit's road runs on the main loop and ends the process.
        {"road", kQuitOnMainThread, true, nullptr},
        // A road that does not end the process: the bound does, with the signal's status.
        {"stuck", 128 + SIGTERM, true, nullptr},
        // A second signal ends it at once.
        {"second", 128 + SIGINT, true, nullptr},
        // The same with a host loop watching for the signals instead of a waiting thread.
        {"host-road", kQuitOnMainThread, true, nullptr},
        {"host-stuck", 128 + SIGTERM, true, nullptr},
        // A second signal while the writer is stuck in a batch of slow flushes and the road
        // waits for it: the change is put in place all the same.
        {"slow", 128 + SIGTERM, true, nullptr},
        {"host-slow", 128 + SIGTERM, true, nullptr},
        // A writer without a thread of its own: the bound's flush writes on its caller, and
        // does not wait for a flush to disk before the change is in place.
        {"threadless", 128 + SIGTERM, true, nullptr},
        // A disk that refuses the change at the end: it is named as lost, the last word.
        {"refused", 128 + SIGTERM, false, "UserDefaults.plist; the change is lost"},
        // A main thread that never turns, so no watcher was started: the process still ends
        // within its bound, and the writer's thread, woken by the signal, put the change in
        // place meanwhile; nothing is said of loss.
        {"host-busy", 128 + SIGTERM, true, "stopping on signal 15: its bound passed"},
        // The same with a slow disk and a queue of files ahead of the change in the writer's
        // batch, after one signal and after two.
        {"host-busy-queue", 128 + SIGTERM, true, "stopping on signal 15: its bound passed"},
        {"host-busy-queue-second", 128 + SIGTERM, true, "stopping on signal 15: its bound passed"},
        // A change the disk refuses until the bound: the file is named as lost.
        {"host-busy-refused", 128 + SIGTERM, false, "UserDefaults.plist; the change is lost"},
    };
    // Each case is a copy of its own, in a folder of its own: they all run at once, so the
    // run takes the longest case's time (the bounds a main thread that never turns waits out)
    // rather than the sum of them.
    struct Copy {
        std::unique_ptr<testsupport::TempDir> dir;
        std::filesystem::path file, err;
        std::optional<pid_t> pid;
    };
    std::vector<Copy> copies;
    for (const auto& c : cases) {
        Copy copy;
        copy.dir = std::make_unique<testsupport::TempDir>("stop-signals");
        const std::string role = c.role;
        copy.file = copy.dir->path() / "settings" / "UserDefaults.plist";
        std::filesystem::create_directories(copy.file.parent_path());
        if (role.ends_with("refused")) {
            // A file in the folder's place: every write into it fails, as on a full disk.
            std::filesystem::remove(copy.file.parent_path());
            testsupport::writeFile(copy.file.parent_path(), "in the way");
        }
        copy.err = copy.dir->path() / "stderr.txt";
        copy.pid = testsupport::startCaseInFreshCopy(
            {std::string(kRole) + "=" + c.role, std::string(kFile) + "=" + copy.file.string(),
             std::string(kErr) + "=" + copy.err.string()});
        copies.push_back(std::move(copy));
    }
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const auto& c = cases[i];
        const auto& copy = copies[i];
        SCOPED_TRACE(c.role);
        if (!copy.pid) {
            ADD_FAILURE() << "the copy did not start";
            continue;
        }
        const auto status = testsupport::waitForChild(*copy.pid, 60s);
        if (!status) {
            ADD_FAILURE() << "the copy did not end";
            continue;
        }
        if (!WIFEXITED(*status)) {
            ADD_FAILURE() << "ended by a signal: " << WTERMSIG(*status);
            continue;
        }
        EXPECT_EQ(WEXITSTATUS(*status), c.status);
        if (c.written) {
            EXPECT_EQ(testsupport::readFile(copy.file), "the last change");
        }
        const std::string said = testsupport::readFile(copy.err);
        if (c.lastWords) {
            const std::string last = lastLine(said);
            EXPECT_TRUE(last.ends_with(c.lastWords)) << "stderr:\n" << said;
        }
    }
}

}  // namespace
