// The installation identifiers' road to the disk: a request stores the files that keep a new
// identifier before it sends, those files alone and ahead of the writer's queue, and a request
// that comes while another stores them waits until they are on disk.
#include "platform/core/DeviceInfo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Background.h"
#include "platform/core/FileWriter.h"
#include "tests/platform/core/SyncLog.h"
#include "tests/platform/core/TempHome.h"
#include "tests/support/RefusingFolder.h"
#include "tests/support/TestFiles.h"

namespace {

using namespace std::chrono_literals;
using core::DeviceInfo;
using core::FileWriter;

// A request's store, on a worker as the request's own (the main thread never waits on the
// disk).
bool storeOnWorker() {
    return std::async(std::launch::async, [] { return DeviceInfo::storeNewIdentifiers(); }).get();
}

class DeviceIdentifiers : public ::testing::Test {
  protected:
    void SetUp() override {
        // Identifiers another case noted are stored (or found gone) first: each case starts
        // with none waiting.
        storeOnWorker();
    }
    void TearDown() override { DeviceInfo::setStoreWaitObserverForTesting({}); }

    core::testing::TempHome home_;
    testsupport::WriterPace pace_{1h, 1h};  // the writer itself writes nothing meanwhile
};

// The identifier's file is written and flushed with its folder, and nothing else the writer
// holds: neither the other waiting files nor one the disk refuses hold the request back, and
// once it is on disk the next request stores nothing.
TEST_F(DeviceIdentifiers, TheStoreWritesTheIdentifiersOwnFileAheadOfTheQueue) {
    FileWriter& writer = FileWriter::shared();
    const auto refusedFolder = home_.path() / "cusionFile";
    std::filesystem::create_directories(refusedFolder);
    std::filesystem::create_directories(home_.path() / "Documents");
    const auto refused = refusedFolder / "pushdata.plist";
    const auto other = home_.path() / "Documents" / "40517_data.conf";
    const auto identifier = home_.path() / "UserDefaults.plist";
    testsupport::RefusingFolder full(refusedFolder);
    writer.write(refused, "messages", 0600);
    EXPECT_FALSE(writer.flush());  // the disk refuses it: it waits for its next attempt
    writer.write(other, "saved", 0600);
    writer.write(identifier, "F000", 0600);
    DeviceInfo::noteNewIdentifier(identifier);

    core::testing::SyncLog log;
    EXPECT_TRUE(storeOnWorker());
    EXPECT_EQ(testsupport::readFile(identifier), "F000");
    EXPECT_EQ(log.files(),
              (std::vector<std::string>{"UserDefaults.plist", home_.path().filename().string()}));
    EXPECT_EQ(writer.pending(other), "saved");
    EXPECT_EQ(writer.pending(refused), "messages");

    EXPECT_TRUE(storeOnWorker());
    EXPECT_EQ(log.count(), 2u) << "an identifier on disk was stored again";

    full.restore();
    EXPECT_TRUE(writer.flush());
}

// Every request waits for the identifier to be on disk, not only the one that stores it: a
// request that comes while the store's flush is under way returns once it is done.
TEST_F(DeviceIdentifiers, ARequestThatComesDuringTheStoreWaitsUntilItIsOnDisk) {
    const auto identifier = home_.path() / "UserDefaults.plist";
    FileWriter::shared().write(identifier, "F000", 0600);
    DeviceInfo::noteNewIdentifier(identifier);

    std::mutex mutex;
    std::condition_variable changed;
    bool held = false, released = false, secondWaits = false, secondReturned = false;
    bool folderFlushed = false, onDiskAtSecondsReturn = false;
    const std::string folderName = home_.path().filename().string();
    core::setSyncObserverForTesting([&](const std::filesystem::path& path) {
        std::unique_lock lock(mutex);
        if (path.filename() == folderName) folderFlushed = true;
        if (held || path.parent_path() != home_.path() ||
            path.filename().string().rfind(".UserDefaults.plist.", 0) != 0)
            return;
        // The first store is inside the flush of the identifier's temporary file.
        held = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
    });
    DeviceInfo::setStoreWaitObserverForTesting([&] {
        std::lock_guard lock(mutex);
        secondWaits = true;
        changed.notify_all();
    });

    auto first = std::async(std::launch::async, [] { return DeviceInfo::storeNewIdentifiers(); });
    std::future<bool> second;
    {
        std::unique_lock lock(mutex);
        if (changed.wait_for(lock, 60s, [&] { return held; })) {
            second = std::async(std::launch::async, [&] {
                const bool stored = DeviceInfo::storeNewIdentifiers();
                std::lock_guard done(mutex);
                secondReturned = true;
                onDiskAtSecondsReturn = folderFlushed;
                changed.notify_all();
                return stored;
            });
            // The second request waits, or (the fault) returns at once.
            EXPECT_TRUE(changed.wait_for(lock, 60s, [&] { return secondWaits || secondReturned; }));
        }
        released = true;
        changed.notify_all();
    }
    EXPECT_TRUE(first.get());
    ASSERT_TRUE(second.valid()) << "the store never flushed the identifier's file";
    EXPECT_TRUE(second.get());
    core::setSyncObserverForTesting({});
    EXPECT_TRUE(onDiskAtSecondsReturn)
        << "a request went on while the identifier's file was not on disk yet";
    EXPECT_EQ(testsupport::readFile(identifier), "F000");
}

// A store started ahead (at the client's start) puts the identifier on disk on a worker of its
// own, so that the requests find it there; without a worker the requests store it themselves.
TEST_F(DeviceIdentifiers, AStoreAheadPutsTheIdentifierOnDiskOnAWorker) {
    const auto identifier = home_.path() / "UserDefaults.plist";
    for (const bool worker : {true, false}) {
        SCOPED_TRACE(worker ? "with a worker" : "without a worker");
        FileWriter::shared().write(identifier, worker ? "F000 ahead" : "F000 by the request", 0600);
        DeviceInfo::noteNewIdentifier(identifier);
        core::testing::SyncLog log;
        if (!worker) core::background::failNextRunsForTesting(1);
        DeviceInfo::storeNewIdentifiersAhead();
        core::background::failNextRunsForTesting(0);
        if (worker) {
            // The worker's flush of the identifier's file has begun.
            ASSERT_TRUE(log.waitForFile("UserDefaults.plist", 60s));
            ASSERT_EQ(log.files("UserDefaults.plist").size(), 1u);
        }
        // The request's thread is marked, not named by its id: the worker may have ended by
        // now, and a new thread may take its id.
        EXPECT_TRUE(std::async(std::launch::async, [] {
                        core::testing::SyncLog::markThisThread();
                        return DeviceInfo::storeNewIdentifiers();
                    }).get());
        EXPECT_EQ(testsupport::readFile(identifier), worker ? "F000 ahead" : "F000 by the request");
        EXPECT_EQ(log.files(), (std::vector<std::string>{"UserDefaults.plist",
                                                         home_.path().filename().string()}));
        EXPECT_EQ(log.anyOnMarked(), !worker);
        EXPECT_FALSE(log.anyOn(std::this_thread::get_id()));
    }
}

}  // namespace
