// The saved dictionary shared by request workers and the main thread: every file written
// while two threads change it and a third reads holds one consistent dictionary.
#include "DataFlow/CommonClass.h"
#include "DataFlow/UserActionLog.h"
#include "TestHome.h"
#include "DataFlow/MessageStore.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Plist.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace dataflow {
namespace {

using testing::TestHome;

class SavedDictionaryThreads : public TestHome {};

// Each writer changes only keys that start with its own name (a, aCopy, aLast), so the threads
// compete for the dictionary and its file but never for a key. That is what makes the final values
// predictable.
TEST_F(SavedDictionaryThreads, EveryFileWrittenIsOneConsistentState) {
    constexpr int kRounds = 200;
    auto writer = [](const std::string& name) {
        for (int i = 1; i <= kRounds; ++i) {
            // Two keys changed in one step: a file holding one without the other would be
            // a torn state.
            SavedDictionary::shared().update([&](core::Dictionary& d) {
                d.set(name, std::to_string(i));
                d.set(name + "Copy", std::to_string(i));
            });
            // The value comes first and the key second. This second change per round goes through
            // CommonClass and must land in the same file, as the aLast and bLast checks at the end
            // show.
            CommonClass::setKeyWords(std::to_string(i), name + "Last");
        }
    };
    // The reader counts a missing file as torn, so one has to exist before the threads start.
    ASSERT_TRUE(core::FileWriter::shared().flush());  // the file the launch made is on disk
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        const auto path = SavedDictionary::filePath();
        while (!done) {
            const auto file = core::Plist::readFile(path);
            // A file that is missing, cut short or not a dictionary counts as torn too. It is left
            // out of reads, which counts just the files that could be compared.
            if (!file || !file->isDictionary()) {
                ++torn;
                continue;
            }
            for (const char* name : {"a", "b"}) {
                // A file holding a = 7 with aCopy = 6 is torn. Before a writer's first round
                // reaches the disk both keys are absent, which compares equal and counts as
                // nothing.
                if ((*file)[name].toString() != (*file)[std::string(name) + "Copy"].toString())
                    ++torn;
            }
            ++reads;
        }
    });
    std::thread a(writer, "a");
    std::thread b(writer, "b");
    a.join();
    b.join();
    // Set only after both writers have joined, so that the reader keeps checking for as long as
    // changes are being made.
    done = true;
    reader.join();

    EXPECT_EQ(torn, 0);
    // Without a single compared file, the check for zero torn states would prove nothing.
    EXPECT_GT(reads, 0);
    // The last rounds may still be waiting in the file writer; the file can be compared with
    // memory only after this flush.
    ASSERT_TRUE(core::FileWriter::shared().flush());
    const auto file = core::Plist::readFile(SavedDictionary::filePath());
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, core::Value(CommonClass::getCommonDict().snapshot()));
    EXPECT_EQ((*file)["aLast"].toString(), std::to_string(kRounds));
    EXPECT_EQ((*file)["bLast"].toString(), std::to_string(kRounds));
}

TEST_F(SavedDictionaryThreads, ConcurrentActionsAreAllKept) {
    constexpr int kPerThread = 50;
    CommonClass::setLogOnNumber("13900000000");
    auto record = [] {
        for (int i = 0; i < kPerThread; ++i) CommonClass::tollUserAction(1001, "s", "e", true);
    };
    std::thread a(record);
    std::thread b(record);
    // Batches are taken while the log grows and then dropped. The final count also requires that
    // taking a batch removes nothing from the log.
    std::thread reader([] {
        for (int i = 0; i < kPerThread; ++i) (void)UserActionLog::takeBatch();
    });
    a.join();
    b.join();
    reader.join();
    // Two threads with 50 actions each make 100; an append that overwrote the other thread's would
    // leave fewer.
    EXPECT_EQ(UserActionLog::count(), 2u * kPerThread);
}

// Every store of the toolbox hands its file to the file writer: the change reads back at once,
// no flush to disk happens on the caller's thread, and the file holds the change once the
// writer has written.
TEST_F(SavedDictionaryThreads, StoresReadBackAtOnceAndNeverFlushOnTheCallersThread) {
    std::mutex mutex;
    std::vector<std::string> flushedHere;
    const auto caller = std::this_thread::get_id();
    core::setSyncObserverForTesting([&](const std::filesystem::path& path) {
        // Syncs on other threads are expected and ignored. The flush calls in the loop below come
        // from this thread, so they too must leave the sync to another one.
        if (std::this_thread::get_id() != caller) return;
        std::lock_guard lock(mutex);
        flushedHere.push_back(path.filename().string());
    });
    // The last case expects its file in the folder named after this number, so the number is set
    // before that case runs.
    CommonClass::setKeyWords("13912345678", "MobileNo");
    ASSERT_FALSE(CommonClass::sysSetRead().empty());
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<bool()> readsBack;
        std::filesystem::path file;
        std::function<bool(const core::Value&)> onDisk;
    };
    const auto documents = core::AppPaths::documents();
    const Case cases[] = {
        {"saved dictionary", [] { CommonClass::setKeyWords("20", "lastProvinceId"); },
         [] { return CommonClass::getCommonDict().string("lastProvinceId") == "20"; },
         documents / "40517_data.conf",
         [](const core::Value& v) { return v["lastProvinceId"].toString() == "20"; }},
        {"settings by number",
         [] { CommonClass::settingValued(core::Value("10:00-18:00"), SettingPushNotifacationTime); },
         [] { return CommonClass::settingsForType(SettingPushNotifacationTime).toString() ==
                     "10:00-18:00"; },
         core::AppPaths::home() / "UserDefaults.plist",
         [](const core::Value& v) { return v["pushNotifacationTime"].toString() == "10:00-18:00"; }},
        {"message store",
         [] {
             MessageStore::addEntries("guest", {core::Value::dictionary({{"PushId", "P1"}})},
                                      true);
         },
         [] { return MessageStore::list("guest").size() == 1; }, MessageStore::filePath(),
         [](const core::Value& v) { return v["guest"].size() == 1; }},
        {"per-number settings", [] { CommonClass::sysSetWrite({{"FontSize", "18"}}); },
         [] { return CommonClass::sysSetRead().find("FontSize")->toString() == "18"; },
         documents / "13912345678" / "SysSet.plist",
         [](const core::Value& v) { return v["FontSize"].toString() == "18"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        // Checked before the flush, so the new value has to be readable without waiting for the
        // file.
        EXPECT_TRUE(c.readsBack());
        ASSERT_TRUE(core::FileWriter::shared().flush());
        const auto stored = core::Plist::readFile(c.file);
        ASSERT_TRUE(stored);
        EXPECT_TRUE(c.onDisk(*stored));
    }
    // The observer refers to local variables of this test, so it is taken out before they go.
    core::setSyncObserverForTesting({});
    std::lock_guard lock(mutex);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(flushedHere.empty()) << "flushed on the caller's thread: " << flushedHere.front();
}

}  // namespace
}  // namespace dataflow
