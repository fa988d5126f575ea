// The saved dictionary shared by request workers and the main thread: every file written
// while two threads change it and a third reads holds one consistent dictionary.
#include "DataFlow/CommonClass.h"
#include "DataFlow/UserActionLog.h"
#include "TestHome.h"
#include "platform/core/Plist.h"

#include <thread>

namespace dataflow {
namespace {

using testing::TestHome;

class SavedDictionaryThreads : public TestHome {};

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
            CommonClass::setKeyWords(std::to_string(i), name + "Last");
        }
    };
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        const auto path = SavedDictionary::filePath();
        while (!done) {
            const auto file = core::Plist::readFile(path);
            if (!file || !file->isDictionary()) {
                ++torn;
                continue;
            }
            for (const char* name : {"a", "b"}) {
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
    done = true;
    reader.join();

    EXPECT_EQ(torn, 0);
    EXPECT_GT(reads, 0);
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
    std::thread reader([] {
        for (int i = 0; i < kPerThread; ++i) (void)UserActionLog::takeBatch();
    });
    a.join();
    b.join();
    reader.join();
    EXPECT_EQ(UserActionLog::count(), 2u * kPerThread);
}

}  // namespace
}  // namespace dataflow
