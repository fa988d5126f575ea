// The file writer: state files replaced off the caller's thread, in order, bursts written once,
// what waits readable at once, nothing lost for want of a thread, and a kill that leaves every
// file whole.
#include "platform/core/FileWriter.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/AtomicFile.h"
#include "platform/core/Plist.h"
#include "platform/core/RunLoop.h"
#include "platform/core/SealedValue.h"
#include "platform/core/UserDefaults.h"
#include "tests/platform/core/SyncLog.h"
#include "tests/platform/core/TempHome.h"
#include "tests/support/CaseCopy.h"
#include "tests/support/RefusingFolder.h"
#include "tests/support/TestFiles.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using core::FileWriter;
using core::testing::SyncLog;

// The names of the temporary files in `folder` (hidden, ".<name>.XXXXXX").
std::vector<std::string> hiddenFiles(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (!name.empty() && name[0] == '.') out.push_back(name);
    }
    return out;
}

TEST(FileWriter, FilesGoInTheOrderOfTheirFirstChangeAndTheLastChangeWins) {
    testsupport::TempDir dir("filewriter");
    const auto a = dir.path() / "a.plist";
    const auto b = dir.path() / "b.plist";
    SyncLog log;
    FileWriter writer(1h);  // nothing is due before the flush
    writer.write(a, "a1", 0600);
    writer.write(b, "b1", 0600);
    writer.write(a, "a2", 0600);
    writer.write(a, "a3", 0600);
    EXPECT_FALSE(std::filesystem::exists(a));
    ASSERT_TRUE(writer.flush());
    EXPECT_EQ(testsupport::readFile(a), "a3");
    EXPECT_EQ(testsupport::readFile(b), "b1");
    // One write of each file (the burst of "a" coalesced), "a" first: its first change came
    // before that of "b".
    const std::vector<std::string> files = log.files();
    std::vector<std::string> written;
    for (const auto& f : files)
        if (f == "a.plist" || f == "b.plist") written.push_back(f);
    EXPECT_EQ(written, (std::vector<std::string>{"a.plist", "b.plist"}));
    EXPECT_TRUE(hiddenFiles(dir.path()).empty());
    EXPECT_EQ(std::filesystem::status(a).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(FileWriter, ABurstWithinTheIntervalIsWrittenOnceOffTheCallersThread) {
    testsupport::TempDir dir("filewriter");
    const auto file = dir.path() / "state.plist";
    SyncLog log;
    FileWriter writer(200ms);
    for (int i = 0; i < 50; ++i) writer.write(file, "v" + std::to_string(i), 0600);
    // Read-your-write at once, before anything is on disk.
    EXPECT_EQ(writer.read(file), "v49");
    EXPECT_EQ(writer.pending(file), "v49");
    ASSERT_TRUE(writer.flush());
    EXPECT_EQ(testsupport::readFile(file), "v49");
    EXPECT_EQ(writer.pending(file), std::nullopt);
    EXPECT_EQ(writer.read(file), "v49");
    EXPECT_EQ(log.files("state.plist").size(), 1u);
    EXPECT_FALSE(log.anyOn(std::this_thread::get_id()));
}

TEST(FileWriter, DiscardedContentsNeverReachTheDisk) {
    testsupport::TempDir dir("filewriter");
    std::filesystem::create_directories(dir.path() / "cache" / "sub");
    const auto inside = dir.path() / "cache" / "sub" / "pushdata.plist";
    const auto outside = dir.path() / "kept.plist";
    FileWriter writer(1h);
    writer.write(inside, "old session", 0600);
    writer.write(outside, "kept", 0600);
    writer.discard(dir.path() / "cache");
    EXPECT_EQ(writer.read(inside), std::nullopt);
    ASSERT_TRUE(writer.flush());
    EXPECT_FALSE(std::filesystem::exists(inside));
    EXPECT_EQ(testsupport::readFile(outside), "kept");
}

// A flush asked for while a batch is being written ends once that batch is written, even when
// the change made meanwhile was discarded before the writer reached it.
TEST(FileWriter, AFlushEndsWhenTheChangeMadeDuringABatchWasDiscarded) {
    testsupport::TempDir dir("filewriter");
    const auto first = dir.path() / "SysSet.plist";
    const auto dropped = dir.path() / "cookie.txt";
    std::mutex mutex;
    std::condition_variable changed;
    bool writing = false, letGo = false;
    core::setSyncObserverForTesting([&](const std::filesystem::path&) {
        std::unique_lock lock(mutex);
        writing = true;
        changed.notify_all();
        changed.wait(lock, [&] { return letGo; });
    });
    FileWriter writer(0ms);
    writer.write(first, "first", 0600);
    {
        // The writer is inside the first file's batch.
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 60s, [&] { return writing; }));
    }
    writer.write(dropped, "session", 0600);
    writer.discard(dropped);
    std::promise<bool> flushed;
    std::thread flusher([&] { flushed.set_value(writer.flush()); });
    {
        std::lock_guard lock(mutex);
        letGo = true;
        changed.notify_all();
    }
    auto result = flushed.get_future();
    const bool ended = result.wait_for(60s) == std::future_status::ready;
    if (!ended) writer.write(dropped, "unblocks the waiting flush", 0600);
    flusher.join();
    core::setSyncObserverForTesting({});
    ASSERT_TRUE(ended) << "the flush waited for a discarded change";
    EXPECT_EQ(testsupport::readFile(first), "first");
}

TEST(FileWriter, WithoutAThreadTheCallerWritesAndTheNextChangeStartsOne) {
    testsupport::TempDir dir("filewriter");
    const auto file = dir.path() / "state.plist";
    FileWriter writer(1h);
    writer.failThreadStartsForTesting(1);
    writer.write(file, "first", 0600);
    // Written at once on this thread: the change is not lost, nothing ended.
    EXPECT_FALSE(writer.threadRunning());
    EXPECT_EQ(testsupport::readFile(file), "first");
    EXPECT_EQ(writer.pending(file), std::nullopt);
    writer.write(file, "second", 0600);
    EXPECT_TRUE(writer.threadRunning());
    EXPECT_EQ(testsupport::readFile(file), "first");
    ASSERT_TRUE(writer.flush());
    EXPECT_EQ(testsupport::readFile(file), "second");
}

TEST(FileWriter, AFailedWriteWaitsForItsNextAttemptAndStaysReadable) {
    testsupport::TempDir dir("filewriter");
    const auto file = dir.path() / "missing-folder" / "state.plist";
    FileWriter writer(1h);
    writer.write(file, "kept", 0600);
    EXPECT_FALSE(writer.flush());
    EXPECT_EQ(writer.read(file), "kept");
    std::filesystem::create_directories(file.parent_path());
    writer.write(file, "kept again", 0600);
    ASSERT_TRUE(writer.flush());
    EXPECT_EQ(testsupport::readFile(file), "kept again");
}

TEST(FileWriter, TheDestructorWritesWhatWaits) {
    testsupport::TempDir dir("filewriter");
    const auto file = dir.path() / "state.plist";
    {
        FileWriter writer(1h);
        writer.write(file, "last", 0600);
    }
    EXPECT_EQ(testsupport::readFile(file), "last");
}

TEST(FileWriter, UserDefaultsNeverWaitOnTheDisk) {
    core::testing::TempHome home;
    SyncLog log;
    core::UserDefaults d(home.path() / "UserDefaults.plist");
    ASSERT_TRUE(d.setString("pushNotifacationTime", "08:00-22:00"));
    ASSERT_TRUE(d.setString("loginNotification", "0"));
    EXPECT_TRUE(d.removeObjectForKey("loginNotification"));
    EXPECT_EQ(d.stringForKey("pushNotifacationTime"), "08:00-22:00");
    EXPECT_FALSE(d.contains("loginNotification"));
    // A second object on the file sees the change before it is on disk.
    core::UserDefaults other(home.path() / "UserDefaults.plist");
    EXPECT_EQ(other.stringForKey("pushNotifacationTime"), "08:00-22:00");
    ASSERT_TRUE(FileWriter::shared().flush());
    EXPECT_GE(log.files("UserDefaults.plist").size(), 1u);
    EXPECT_FALSE(log.anyOn(std::this_thread::get_id()))
        << "the settings were flushed to disk on the caller's thread";
    const auto stored = core::Plist::readFile(home.path() / "UserDefaults.plist");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->asDictionary().find("pushNotifacationTime")->asString(), "08:00-22:00");
    EXPECT_FALSE(stored->asDictionary().contains("loginNotification"));
}

TEST(FileWriter, ReplaceNowIsInPlaceAtOnceAndFlushedOffTheCallersThread) {
    testsupport::TempDir dir("filewriter");
    const auto file = dir.path() / "secret.key";
    SyncLog log;
    FileWriter writer(1h);
    writer.write(file, "older", 0600);
    ASSERT_TRUE(writer.replaceNow(file, "newer", 0600));
    EXPECT_EQ(testsupport::readFile(file), "newer");  // other processes read it at once
    EXPECT_EQ(writer.pending(file), std::nullopt);
    EXPECT_EQ(writer.read(file), "newer");
    ASSERT_TRUE(writer.flush());
    EXPECT_EQ(testsupport::readFile(file), "newer");  // the older content never lands
    EXPECT_EQ(log.files("secret.key").size(), 1u);
    EXPECT_FALSE(log.anyOn(std::this_thread::get_id()));
    EXPECT_TRUE(hiddenFiles(dir.path()).empty());
}

TEST(FileWriter, TheInstallationKeyIsMadeWithoutWaitingOnTheDisk) {
    core::testing::TempHome home;
    SyncLog log;
    const std::string sealed = core::SealedValue::seal("pass", "F001-3");
    ASSERT_FALSE(sealed.empty());
    EXPECT_EQ(core::SealedValue::open(sealed, "F001-3"), "pass");
    ASSERT_TRUE(FileWriter::shared().flush());
    EXPECT_EQ(log.files("secret.key").size(), 1u);
    EXPECT_FALSE(log.anyOn(std::this_thread::get_id()))
        << "the key was flushed to disk on the caller's thread";
}

// A batch flushes each file once and each folder it renamed into once, so that the renames
// are durable, and a change waits behind at most one write of each other file.
TEST(FileWriter, ABatchFlushesEachFolderOnce) {
    testsupport::TempDir dir("filewriter");
    std::filesystem::create_directories(dir.path() / "other");
    SyncLog log;
    FileWriter writer(1h);
    for (const char* name : {"a.plist", "b.plist", "c.plist", "other/d.plist"})
        writer.write(dir.path() / name, name, 0600);
    ASSERT_TRUE(writer.flush());
    const auto folder = dir.path().filename().string();
    EXPECT_EQ(log.files(folder).size(), 1u);
    EXPECT_EQ(log.files("other").size(), 1u);
    for (const char* name : {"a.plist", "b.plist", "c.plist", "d.plist"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(log.files(name).size(), 1u);
    }
    EXPECT_EQ(testsupport::readFile(dir.path() / "other/d.plist"), "other/d.plist");
}

// ---- The process's last writes -------------------------------------------------------------

// The writer's thread is deep in a batch of slow flushes (here: stuck in its first one) when the
// process ends: the exit flush does not wait behind it but puts every waiting content in place
// itself, the newest of each file, and the batch never renames its older content over it.
TEST(FileWriterExit, WhatWaitsIsPutInPlaceWhileTheWritersBatchIsStuck) {
    testsupport::TempDir dir("filewriter");
    std::filesystem::create_directories(dir.path() / "cache");
    const auto ahead = dir.path() / "cache" / "pushdata.plist";
    const auto settings = dir.path() / "UserDefaults.plist";
    const auto later = dir.path() / "40517_data.conf";
    std::mutex mutex;
    std::condition_variable changed;
    bool stuck = false, letGo = false;
    core::setSyncObserverForTesting([&](const std::filesystem::path& path) {
        const std::string name = path.filename().string();
        if (name.empty() || name[0] != '.') return;  // the exit's own flushes go through
        std::unique_lock lock(mutex);
        stuck = true;
        changed.notify_all();
        changed.wait(lock, [&] { return letGo; });
    });
    FileWriter writer(1h);
    writer.write(ahead, "messages", 0600);
    writer.write(settings, "older", 0600);
    std::thread flusher([&] { writer.flush(); });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, 60s, [&] { return stuck; }));
    }
    writer.write(settings, "newer", 0600);  // waits behind the batch holding "older"
    writer.write(later, "saved", 0600);
    const bool inPlace = writer.flushForExit(60s);
    // In place before the batch moved on.
    EXPECT_EQ(testsupport::readFile(ahead), "messages");
    EXPECT_EQ(testsupport::readFile(settings), "newer");
    EXPECT_EQ(testsupport::readFile(later), "saved");
    {
        std::lock_guard lock(mutex);
        letGo = true;
        changed.notify_all();
    }
    flusher.join();
    core::setSyncObserverForTesting({});
    EXPECT_TRUE(inPlace);
    EXPECT_EQ(writer.lostChanges(), 0u);
    EXPECT_EQ(testsupport::readFile(settings), "newer") << "the batch renamed an older content";
    EXPECT_TRUE(hiddenFiles(dir.path()).empty());
}

// Without a thread of its own the writer writes on its caller, and the exit flush then stops
// flushing at its bound: the contents are all in place first, and no flush begins after the
// bound has passed (a disk whose every flush outlasts the bound allows one).
TEST(FileWriterExit, WithoutAThreadTheFlushesStopAtTheBound) {
    testsupport::TempDir dir("filewriter");
    const std::vector<std::filesystem::path> files = {dir.path() / "a" / "UserDefaults.plist",
                                                      dir.path() / "b" / "40517_data.conf"};
    FileWriter writer(1h);
    writer.setRetryDelayForTesting(1h);
    writer.failThreadStartsForTesting(1000);
    // Their folders are missing: the caller's writes fail and the contents wait.
    for (const auto& file : files) writer.write(file, file.filename().string(), 0600);
    ASSERT_FALSE(writer.threadRunning());
    for (const auto& file : files) {
        ASSERT_EQ(writer.pending(file), file.filename().string());
        std::filesystem::create_directories(file.parent_path());
    }
    std::atomic<int> flushes{0};
    core::setSyncObserverForTesting([&](const std::filesystem::path&) {
        ++flushes;
        std::this_thread::sleep_for(300ms);  // a slow disk: longer than the bound
    });
    const bool inPlace = writer.flushForExit(100ms);
    core::setSyncObserverForTesting({});
    EXPECT_TRUE(inPlace);
    EXPECT_LE(flushes.load(), 1) << "flushes began after the bound";
    for (const auto& file : files) {
        SCOPED_TRACE(file);
        EXPECT_EQ(testsupport::readFile(file), file.filename().string());
        EXPECT_EQ(writer.pending(file), std::nullopt);
    }
}

// A change the disk still refuses when the process ends is lost: it is named as such, last,
// and the quit's status says so; a signal's status stays.
TEST(FileWriterExit, AChangeTheDiskRefusesIsNamedAsLostAndTheQuitFails) {
    testsupport::TempDir dir("filewriter");
    const auto written = dir.path() / "UserDefaults.plist";
    testsupport::writeFile(dir.path() / "full", "a file where a folder should be");
    const auto refused = dir.path() / "full" / "40517_data.conf";
    FileWriter writer(1h);
    writer.write(written, "kept", 0600);
    EXPECT_EQ(writer.exitStatus(0), 0);
    writer.write(refused, "lost", 0600);
    ::testing::internal::CaptureStderr();
    const bool inPlace = writer.flushForExit(std::chrono::milliseconds::max());
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(inPlace);
    EXPECT_EQ(said, "could not write " + refused.string() + "; the change is lost\n");
    EXPECT_EQ(testsupport::readFile(written), "kept");
    EXPECT_EQ(writer.lostChanges(), 1u);
    EXPECT_EQ(writer.exitStatus(0), FileWriter::kLostStatus);
    EXPECT_NE(FileWriter::kLostStatus, 0);
    EXPECT_EQ(writer.exitStatus(128 + SIGTERM), 128 + SIGTERM);
    EXPECT_EQ(writer.pending(refused), std::nullopt);  // dropped: nothing retries it
}

// ---- One file ahead of the queue ----------------------------------------------------------

// Runs `work` on a thread of its own (not the main thread, which never waits on the disk).
template <typename Work>
auto onWorker(Work work) {
    auto result = std::async(std::launch::async, std::move(work));
    return result.get();
}

// A file's own flush writes it and flushes its folder, and nothing else the writer holds.
TEST(FileWriter, FlushFileWritesOneFileAndItsFolderAheadOfTheQueue) {
    testsupport::TempDir dir("filewriter");
    for (const char* folder : {"ids", "other"})
        std::filesystem::create_directories(dir.path() / folder);
    const auto id = dir.path() / "ids" / "UserDefaults.plist";
    const auto other = dir.path() / "other" / "SysSet.plist";
    const auto beside = dir.path() / "ids" / "40517_data.conf";
    FileWriter writer(1h);
    writer.write(other, "other", 0600);
    writer.write(id, "F000", 0600);
    writer.write(beside, "saved", 0600);
    SyncLog log;
    EXPECT_TRUE(onWorker([&] { return writer.flushFile(id); }));
    EXPECT_EQ(testsupport::readFile(id), "F000");
    EXPECT_EQ(log.files(), (std::vector<std::string>{"UserDefaults.plist", "ids"}));
    EXPECT_EQ(writer.pending(id), std::nullopt);
    EXPECT_EQ(writer.pending(other), "other");
    EXPECT_EQ(writer.pending(beside), "saved");

    // The writer's own batch writes the others and not the file again.
    ASSERT_TRUE(writer.flush());
    EXPECT_EQ(log.files("UserDefaults.plist").size(), 1u);
    EXPECT_EQ(testsupport::readFile(other), "other");

    // Nothing of the file waits any more: its own flush does nothing.
    const std::size_t settled = log.count();
    EXPECT_TRUE(onWorker([&] { return writer.flushFile(id); }));
    EXPECT_EQ(log.count(), settled);
}

// ---- The newest content wins whichever road put it in place --------------------------------

// Holds the first rename of a content of `file` (on whichever road and thread) between its
// temporary file and its rename, until `release`: a writer slowed at the worst moment.
class CommitGate {
  public:
    explicit CommitGate(std::filesystem::path file) : state_(std::make_shared<State>()) {
        state_->file = std::move(file);
        FileWriter::shared().setBeforeCommitHookForTesting(
            [state = state_](const std::filesystem::path& p) {
                std::unique_lock lock(state->mutex);
                if (p != state->file || state->calls++ > 0) return;
                state->held = true;
                state->changed.notify_all();
                state->changed.wait(lock, [&] { return state->released; });
            });
    }
    ~CommitGate() {
        release();
        FileWriter::shared().setBeforeCommitHookForTesting({});
    }
    CommitGate(const CommitGate&) = delete;
    CommitGate& operator=(const CommitGate&) = delete;
    bool waitHeld() {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, 60s, [&] { return state_->held; });
    }
    void release() {
        std::lock_guard lock(state_->mutex);
        state_->released = true;
        state_->changed.notify_all();
    }

  private:
    struct State {
        std::filesystem::path file;
        std::mutex mutex;
        std::condition_variable changed;
        int calls = 0;
        bool held = false, released = false;
    };
    std::shared_ptr<State> state_;
};

enum class Road { Write, ReplaceNow, WriteFileAtomic, FlushFile };

// Puts `bytes` into `file` through `road`, on the calling thread (call it off the main thread,
// where `writeFileAtomic` takes the road of a worker). `Write` only hands the content over;
// `FlushFile` hands it over and writes it ahead of the queue.
bool putThrough(Road road, const std::filesystem::path& file, const std::string& bytes) {
    FileWriter& writer = FileWriter::shared();
    switch (road) {
        case Road::Write:
            writer.write(file, bytes, 0600);
            return true;
        case Road::ReplaceNow:
            return writer.replaceNow(file, bytes, 0600);
        case Road::WriteFileAtomic:
            return core::writeFileAtomic(file, std::string_view(bytes), 0600);
        case Road::FlushFile:
            writer.write(file, bytes, 0600);
            return writer.flushFile(file);
    }
    return false;
}

// A state file in `dir` holding "before", with the mode the roads write (0600), so that a road
// writing those bytes finds the file unchanged.
std::filesystem::path stateFileHoldingBefore(const testsupport::TempDir& dir) {
    const auto file = dir.path() / "state.plist";
    testsupport::writeFile(file, "before");
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    return file;
}

TEST(FileWriterRoads, TheNewestContentWinsWhileAnOlderOneIsBeingRenamed) {
    testsupport::WriterPace pace(1h, 1h);  // only the case's own flushes write
    struct Case {
        const char* what;
        Road older;
        Road newer;
        const char* newerBytes;  // "before": the bytes the file held before the older content
        bool newerHeld;  // the newer content is held after it looked at the file (else the older)
    } cases[] = {
        {"replaceNow of the bytes the file held, while the writer renames a waiting write",
         Road::Write, Road::ReplaceNow, "before", true},
        {"writeFileAtomic of the bytes the file held, while the writer renames a waiting write",
         Road::Write, Road::WriteFileAtomic, "before", true},
        {"replaceNow while the writer is about to rename an older write", Road::Write,
         Road::ReplaceNow, "newest", false},
        {"writeFileAtomic while the writer is about to rename an older write", Road::Write,
         Road::WriteFileAtomic, "newest", false},
        {"a write while writeFileAtomic is about to rename an older content", Road::WriteFileAtomic,
         Road::Write, "newest", false},
        {"a write while replaceNow is about to rename an older content", Road::ReplaceNow,
         Road::Write, "newest", false},
        {"replaceNow while a file's own flush is about to rename an older write", Road::FlushFile,
         Road::ReplaceNow, "newest", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir("filewriter-roads");
        const auto file = stateFileHoldingBefore(dir);
        FileWriter& writer = FileWriter::shared();
        const std::string newer = c.newerBytes;
        {
            CommitGate gate(file);
            if (c.newerHeld) {
                // The older content waits in the writer; the newer one looks at the file and is
                // held before its rename while the writer renames the older one.
                ASSERT_TRUE(putThrough(c.older, file, "older"));
                auto newerDone = std::async(std::launch::async,
                                            [&] { return putThrough(c.newer, file, newer); });
                const bool held = gate.waitHeld();
                if (held) {
                    EXPECT_TRUE(writer.flush());
                }
                gate.release();
                EXPECT_TRUE(newerDone.get());
                ASSERT_TRUE(held);
            } else {
                // The older content is held between its temporary file and its rename while the
                // newer one is put in place.
                std::future<bool> olderDone;
                if (c.older == Road::Write) {
                    writer.write(file, "older", 0600);
                    olderDone = std::async(std::launch::async, [&] { return writer.flush(); });
                } else {
                    olderDone = std::async(std::launch::async,
                                           [&] { return putThrough(c.older, file, "older"); });
                }
                const bool held = gate.waitHeld();
                if (held) {
                    EXPECT_TRUE(onWorker([&] { return putThrough(c.newer, file, newer); }));
                    if (c.newer == Road::Write) {
                        EXPECT_TRUE(writer.flush());
                    }
                }
                gate.release();
                EXPECT_TRUE(olderDone.get());
                ASSERT_TRUE(held);
            }
        }
        ASSERT_TRUE(writer.flush());
        EXPECT_EQ(testsupport::readFile(file), newer);
        EXPECT_EQ(writer.pending(file), std::nullopt);
        EXPECT_TRUE(hiddenFiles(dir.path()).empty());
    }
}

// The process's exit runs while another thread is placing a content itself, held between its
// temporary file and its rename: the file ends with the newest content (the exit's, or the held
// one put in place by the exit), the held content is never renamed after the exit, and what the
// exit could not put in place is counted, named and fails the quit's status.
TEST(FileWriterRoads, TheExitKeepsTheNewestContentAgainstARoadHeldBeforeItsRename) {
    testsupport::WriterPace pace(1h, 1h);  // only the case's own steps write
    struct Case {
        const char* what;
        Road held;  // the road held before its rename
        const char* heldBytes;
        const char* queued;  // a content waiting in the writer (before the held one, else
                             // after; null: none)
        bool queuedFirst;
        const char* newest;  // what the file holds at the end (null: the exit lost it)
    } cases[] = {
        {"a file's own flush holds an older copy, a newer write waits", Road::FlushFile, "v1", "v2",
         false, "v2"},
        {"writeFileAtomic holds an older content, a newer write waits", Road::WriteFileAtomic, "v1",
         "v2", false, "v2"},
        {"replaceNow holds an older content, a newer write waits", Road::ReplaceNow, "v1", "v2",
         false, "v2"},
        {"writeFileAtomic of the bytes the file held, an older write waits", Road::WriteFileAtomic,
         "before", "B", true, "before"},
        {"writeFileAtomic holds the newest content, an older write waits", Road::WriteFileAtomic,
         "newest", "older", true, "newest"},
        {"the held content, alone, cannot be put in place", Road::WriteFileAtomic, "newest",
         nullptr, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir("filewriter-exit-roads");
        const auto file = stateFileHoldingBefore(dir);
        FileWriter& writer = FileWriter::shared();
        const std::uint64_t lostBefore = writer.lostChanges();
        bool exitInPlace = false;
        std::string said;
        {
            CommitGate gate(file);
            if (c.queued && c.queuedFirst) writer.write(file, c.queued, 0600);
            auto heldDone = std::async(std::launch::async,
                                       [&] { return putThrough(c.held, file, c.heldBytes); });
            const bool held = gate.waitHeld();
            if (held) {
                if (c.queued && !c.queuedFirst) writer.write(file, c.queued, 0600);
                if (!c.newest) {
                    // A folder in the file's place: no rename over it succeeds.
                    std::filesystem::remove(file);
                    std::filesystem::create_directories(file / "in the way");
                }
                ::testing::internal::CaptureStderr();
                exitInPlace = writer.flushForExit(std::chrono::milliseconds::max());
                said = ::testing::internal::GetCapturedStderr();
                if (c.newest) {
                    EXPECT_EQ(testsupport::readFile(file), c.newest) << "right after the exit";
                }
            }
            gate.release();
            const bool heldOk = heldDone.get();
            ASSERT_TRUE(held);
            // The held road reports its own failure only where nothing could be put in place.
            EXPECT_EQ(heldOk, c.newest != nullptr);
        }
        if (c.newest) {
            EXPECT_TRUE(exitInPlace);
            EXPECT_EQ(said, "");
            EXPECT_EQ(writer.lostChanges(), lostBefore);
            EXPECT_EQ(testsupport::readFile(file), c.newest) << "an older content landed after";
            ASSERT_TRUE(writer.flush());
            EXPECT_EQ(testsupport::readFile(file), c.newest);
        } else {
            EXPECT_FALSE(exitInPlace);
            EXPECT_EQ(said, "could not write " + file.string() + "; the change is lost\n");
            EXPECT_EQ(writer.lostChanges(), lostBefore + 1);
            EXPECT_EQ(writer.exitStatus(0), FileWriter::kLostStatus);
            writer.discard(file);
        }
        EXPECT_EQ(writer.pending(file), std::nullopt);
        EXPECT_TRUE(hiddenFiles(dir.path()).empty());
    }
}

// A rename that fails leaves the content that waited for the file waiting.
TEST(FileWriterRoads, AFailedRenameLeavesTheWaitingContentWaiting) {
    testsupport::WriterPace pace(1h, 1h);
    for (const Road road : {Road::ReplaceNow, Road::WriteFileAtomic, Road::FlushFile}) {
        SCOPED_TRACE(static_cast<int>(road));
        testsupport::TempDir dir("filewriter-roads");
        const auto file = dir.path() / "state.plist";
        // A folder in the file's place: every rename over it fails.
        std::filesystem::create_directories(file / "in the way");
        FileWriter& writer = FileWriter::shared();
        writer.write(file, "waiting", 0600);
        if (road == Road::FlushFile) {
            EXPECT_FALSE(onWorker([&] { return writer.flushFile(file); }));
        } else {
            EXPECT_FALSE(onWorker([&] { return putThrough(road, file, "newer"); }));
        }
        EXPECT_EQ(writer.pending(file), "waiting");
        writer.discard(file);
        EXPECT_TRUE(hiddenFiles(dir.path()).empty());
    }
}

// ---- The main thread never waits on the disk -------------------------------------------------

// Records the flushes to disk the checking builds report on the main thread.
class MainThreadDiskWaits {
  public:
    MainThreadDiskWaits() {
        core::setMainThreadDiskWaitHandler([this](const std::filesystem::path& path) {
            std::lock_guard lock(mutex_);
            paths_.push_back(path);
        });
    }
    ~MainThreadDiskWaits() {
        // Back to the test programs' own handler: such a flush fails the case.
        core::setMainThreadDiskWaitHandler([](const std::filesystem::path& path) {
            ADD_FAILURE() << "the main thread waited on the disk: flush of " << path;
        });
    }
    MainThreadDiskWaits(const MainThreadDiskWaits&) = delete;
    MainThreadDiskWaits& operator=(const MainThreadDiskWaits&) = delete;
    std::vector<std::filesystem::path> paths() const {
        std::lock_guard lock(mutex_);
        return paths_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::filesystem::path> paths_;
};

TEST(MainThreadDiskWait, AFlushOnTheMainThreadIsCaughtInTheCheckingBuilds) {
    testsupport::TempDir dir("filewriter");
    const auto file = dir.path() / "state.plist";
    core::RunLoop::main();  // the test thread is the main thread
    ASSERT_TRUE(core::RunLoop::isMainThread());
    MainThreadDiskWaits waits;
    {
        std::thread worker([&] {
            auto prepared = core::PreparedFile::prepare(file, "on a worker", 0600);
            ASSERT_TRUE(prepared && prepared->commit());
            core::syncFile(file);
        });
        worker.join();
    }
    EXPECT_TRUE(waits.paths().empty()) << "a worker's flush was taken for the main thread's";
    {
        core::MainThreadDiskWaitAllowed allowed;
        core::syncFile(file);
    }
    EXPECT_TRUE(waits.paths().empty()) << "an allowed flush was reported";
    core::syncFile(file);
    core::syncFolderAt(dir.path());
    const std::vector<std::filesystem::path> expected =
        core::mainThreadDiskWaitsChecked() ? std::vector{file, dir.path()}
                                           : std::vector<std::filesystem::path>{};
    EXPECT_EQ(waits.paths(), expected);
}

constexpr char kFirstCallerRole[] = "SELFSERVICE_MAIN_THREAD_FIRST_CALLER";

// The test programs name the process's own main thread before any case runs: a worker that
// reaches the run loop first (here, in a fresh copy of the program where nothing did before) is
// not taken for the main thread, and the check stays on for the real one.
TEST(MainThreadDiskWait, TheProcessesMainThreadIsMainThoughAWorkerReachesTheLoopFirst) {
    if (std::getenv(kFirstCallerRole) != nullptr) {
        bool workerIsMain = true;
        std::thread([&] {
            core::RunLoop::main();
            workerIsMain = core::RunLoop::isMainThread();
        }).join();
        EXPECT_FALSE(workerIsMain);
        EXPECT_TRUE(core::RunLoop::isMainThread());
        testsupport::TempDir dir("filewriter");
        MainThreadDiskWaits waits;
        core::syncFolderAt(dir.path());
        EXPECT_EQ(waits.paths().size(), core::mainThreadDiskWaitsChecked() ? 1u : 0u);
        return;
    }
    const auto status = testsupport::runCaseInFreshCopy({std::string(kFirstCallerRole) + "=1"},
                                                        std::chrono::seconds(60));
    ASSERT_TRUE(status) << "the copy did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
}

// The atomic write called on the main thread puts the file in place at once and leaves its
// flush to the writer's thread; elsewhere it flushes on its caller as before.
TEST(MainThreadDiskWait, AnAtomicWriteOnTheMainThreadLeavesItsFlushToTheWriter) {
    testsupport::TempDir dir("filewriter");
    const auto file = dir.path() / "outbox.plist";
    core::RunLoop::main();  // the test thread is the main thread
    ASSERT_TRUE(core::RunLoop::isMainThread());
    MainThreadDiskWaits waits;
    SyncLog log;
    ASSERT_TRUE(core::writeFileAtomic(file, std::string_view("sent"), 0600));
    EXPECT_EQ(testsupport::readFile(file), "sent");  // in place before the call returned
    EXPECT_TRUE(hiddenFiles(dir.path()).empty());
    ASSERT_TRUE(FileWriter::shared().flush());
    EXPECT_EQ(log.files("outbox.plist").size(), 1u);
    EXPECT_FALSE(log.anyOn(std::this_thread::get_id()));
    EXPECT_TRUE(waits.paths().empty());

    std::thread::id workerId;
    std::thread worker([&] {
        workerId = std::this_thread::get_id();
        EXPECT_TRUE(core::writeFileAtomic(file, std::string_view("again"), 0600));
    });
    worker.join();
    EXPECT_TRUE(log.anyOn(workerId)) << "a worker's atomic write left its flush to others";
    EXPECT_EQ(testsupport::readFile(file), "again");
}

// ---- A kill while the writer writes ---------------------------------------------------------

constexpr char kKillRole[] = "SELFSERVICE_FILEWRITER_KILL_FILE";
constexpr std::size_t kFill = 512 * 1024;

core::Value version(std::int64_t n) {
    return core::Value::dictionary(
        {{"version", n}, {"fill", std::string(kFill, static_cast<char>('a' + n % 26))}});
}

// Whether `bytes` are one whole version; its number then.
std::optional<std::int64_t> wholeVersion(const std::string& bytes) {
    const auto v = core::Plist::parse(std::string_view(bytes));
    if (!v || !v->isDictionary()) return std::nullopt;
    const auto& d = v->asDictionary();
    const core::Value* n = d.find("version");
    const core::Value* fill = d.find("fill");
    if (!n || !fill || !fill->isString()) return std::nullopt;
    if (fill->asString() != std::string(kFill, static_cast<char>('a' + n->asInteger() % 26)))
        return std::nullopt;
    return n->asInteger();
}

// The writing copy of this program: versions without end, each flushed, until it is killed.
[[noreturn]] void writeUntilKilled(const char* file) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    FileWriter writer(0ms);
    for (std::int64_t n = 1;; ++n) {
        writer.write(file, core::Plist::toXml(version(n)), 0600);
        if (n % 2 == 0) writer.flush();
    }
}

TEST(FileWriterKill, AKillMidWriteLeavesTheOldOrTheNewFileWhole) {
    if (const char* file = std::getenv(kKillRole)) writeUntilKilled(file);
    testsupport::TempDir dir("filewriter-kill");
    const auto file = dir.path() / "40517_data.conf";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string filter =
        std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("GTEST_", 0) != 0) env.emplace_back(*e);
    env.push_back(std::string(kKillRole) + "=" + file.string());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // Kills at different points of the writing: after the 2nd, 5th, 9th … version is on disk.
    for (std::int64_t after : {2, 5, 9, 14}) {
        std::error_code ec;
        std::filesystem::remove(file, ec);
        std::vector<char*> argv = {const_cast<char*>(self.c_str()),
                                   const_cast<char*>(filter.c_str()), nullptr};
        pid_t child = 0;
        ASSERT_EQ(::posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), envp.data()),
                  0);
        // Waits for the event: a version at least `after` on disk (bounded).
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        std::optional<std::int64_t> seen;
        while (std::chrono::steady_clock::now() < deadline) {
            if (auto bytes = core::readFileBytes(file)) {
                seen = wholeVersion(*bytes);
                ASSERT_TRUE(seen) << "a torn file while the writer ran";
                if (*seen >= after) break;
            }
            std::this_thread::yield();
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writing copy ended by itself: " << status;
        ASSERT_TRUE(seen && *seen >= after) << "the writing copy never wrote version " << after;
        const auto left = core::readFileBytes(file);
        ASSERT_TRUE(left);
        const auto kept = wholeVersion(*left);
        ASSERT_TRUE(kept) << "the kill left a torn file";
        EXPECT_GE(*kept, *seen);
        core::removeTemporaryFiles(dir.path(), false);
    }
}

}  // namespace
