/*
 * Checks the property-list store behind user settings: typed reads, persistence, merging between
 * objects, file mode and behaviour when the disk refuses writes. Each UserDefaults object keeps
 * its own view of its file and picks up another object's changes on synchronize. Setters report
 * whether a value was accepted, while the shared FileWriter puts it on disk, possibly later, so
 * cases that look at the file itself flush first. Each case declares its TempHome before its
 * stores, so the stores are destroyed first and the home's destructor can flush before the folder
 * is removed.
 */
#include "platform/core/UserDefaults.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>
#include <vector>

#include "platform/core/FileWriter.h"
#include "platform/core/Plist.h"
#include "tests/platform/core/TempHome.h"
#include "tests/support/RefusingFolder.h"

#include <chrono>
#include <filesystem>

using core::UserDefaults;
using core::Value;

TEST(UserDefaults, TypedValuesPersistAcrossTwoObjectsOnOneHome) {
    core::testing::TempHome home;
    UserDefaults a(home.path() / "UserDefaults.plist");
    // Made before `a` stores anything, so b starts out empty and has to learn the values through
    // synchronize.
    UserDefaults b(home.path() / "UserDefaults.plist");
    EXPECT_TRUE(a.setString("lastProvinceId", "9999"));
    EXPECT_TRUE(a.setBool("isSmsLoginFirstTouch_", true));
    EXPECT_TRUE(a.setInteger("count", -42));
    EXPECT_TRUE(a.setDouble("ratio", 0.25));
    EXPECT_TRUE(a.setObject("tollIndex", Value::dictionary({{"startTime", "2013-05-01"}})));
    EXPECT_TRUE(a.setObject("clientList", Value::array({"13800000000", "13900000000"})));

    EXPECT_TRUE(b.objectForKey("lastProvinceId").isNull());  // not re-read yet
    EXPECT_TRUE(b.synchronize());
    EXPECT_EQ(b.stringForKey("lastProvinceId"), "9999");
    EXPECT_TRUE(b.boolForKey("isSmsLoginFirstTouch_"));
    EXPECT_EQ(b.integerForKey("count"), -42);
    EXPECT_DOUBLE_EQ(b.doubleForKey("ratio"), 0.25);
    EXPECT_EQ(b.dictionaryForKey("tollIndex").find("startTime")->asString(), "2013-05-01");
    EXPECT_EQ(b.arrayForKey("clientList").size(), 2u);

    // A change through b does not lose a's values, and a sees it after synchronize.
    EXPECT_TRUE(b.removeObjectForKey("count"));
    // b writes on top of everything it read from a. Saving only its own changes would drop
    // lastProvinceId, which is checked at the end.
    EXPECT_TRUE(b.setString("other", "x"));
    EXPECT_TRUE(a.synchronize());
    EXPECT_FALSE(a.contains("count"));
    EXPECT_EQ(a.stringForKey("other"), "x");
    EXPECT_EQ(a.stringForKey("lastProvinceId"), "9999");
}

// A typed read gives the same empty value for an absent key and for one of another type: the array
// under "list" reads as an empty dictionary and as "". Only contains() tells the two apart.
TEST(UserDefaults, MissingAndMistypedReadsGiveEmptyValues) {
    core::testing::TempHome home;
    UserDefaults d(home.path() / "UserDefaults.plist");
    d.setObject("list", Value::array({1, 2}));
    EXPECT_EQ(d.stringForKey("absent"), "");
    EXPECT_FALSE(d.boolForKey("absent"));
    EXPECT_EQ(d.integerForKey("absent"), 0);
    EXPECT_TRUE(d.dictionaryForKey("list").empty());
    EXPECT_EQ(d.stringForKey("list"), "");
}

TEST(UserDefaults, UnstorableValueIsRefusedAndNothingChanges) {
    core::testing::TempHome home;
    UserDefaults d(home.path() / "UserDefaults.plist");
    ASSERT_TRUE(d.setString("kept", "1"));
    // A property list has no null, so one null element makes the whole array unstorable. The
    // refusal must touch neither the object in memory nor the stored content.
    EXPECT_FALSE(d.setObject("bad", Value::array({Value(), 1})));
    EXPECT_FALSE(d.contains("bad"));
    // No flush comes first: a new object must see an accepted change even if its write is still
    // pending.
    UserDefaults fresh(home.path() / "UserDefaults.plist");
    EXPECT_EQ(fresh.stringForKey("kept"), "1");
}

TEST(UserDefaults, FileIsPrivateToTheUser) {
    core::testing::TempHome home;
    UserDefaults d(home.path() / "UserDefaults.plist");
    ASSERT_TRUE(d.setString("k", "v"));
    // stat looks at the real file, which may not exist until the writer has finished.
    ASSERT_TRUE(core::FileWriter::shared().flush());
    struct stat st {};
    ASSERT_EQ(::stat((home.path() / "UserDefaults.plist").c_str(), &st), 0);
    // The mask drops the file type bits; what remains must be read and write for the owner and
    // nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(UserDefaults, StandardFollowsTheHome) {
    core::testing::TempHome first;
    UserDefaults::standard().setString("where", "first");
    {
        core::testing::TempHome second;
        // standard() follows the home in force at the call, so the value stored under the first
        // home must not show here.
        EXPECT_EQ(UserDefaults::standard().stringForKey("where"), "");
        EXPECT_EQ(UserDefaults::standard().file(), second.path() / "UserDefaults.plist");
    }
    // The inner TempHome clears the home when it goes instead of restoring the outer one, so the
    // first is set again by hand before standard() is asked.
    core::AppPaths::setHomeForTesting(first.path());
    EXPECT_EQ(UserDefaults::standard().stringForKey("where"), "first");
}

TEST(UserDefaults, ConcurrentWritersLoseNothing) {
    core::testing::TempHome home;
    UserDefaults d(home.path() / "UserDefaults.plist");
    std::vector<std::thread> threads;
    // Four threads share one object and write ten distinct keys each, k0_0 to k3_9, so a lost
    // update shows up as fewer than 40 entries. Each thread also reads the whole dictionary while
    // the others may still be writing.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&d, t] {
            for (int i = 0; i < 10; ++i) {
                std::string key = "k";
                key += std::to_string(t);
                key += '_';
                key += std::to_string(i);
                d.setInteger(key, i);
            }
            (void)d.dictionaryRepresentation();
        });
    }
    for (auto& t : threads) t.join();
    UserDefaults fresh(home.path() / "UserDefaults.plist");
    EXPECT_EQ(fresh.dictionaryRepresentation().size(), 40u);
    EXPECT_EQ(fresh.integerForKey("k3_9"), 9);
}

// A change the disk refused stays the store's content until a write succeeds: the next change
// is merged into it, not into the older file (a full disk, then room again).
TEST(UserDefaults, AChangeTheDiskRefusedIsKeptUntilAWriteSucceeds) {
    core::testing::TempHome home;
    testsupport::WriterPace pace(std::chrono::hours(1), std::chrono::milliseconds(1));
    auto& writer = core::FileWriter::shared();
    // The store gets a folder of its own, so that refusing writes there leaves the rest of the
    // home alone.
    const auto folder = home.path() / "store";
    std::filesystem::create_directories(folder);
    const auto file = folder / "UserDefaults.plist";
    UserDefaults d(file);
    ASSERT_TRUE(d.setString("first", "1"));
    ASSERT_TRUE(writer.flush());

    // Accepted although it has not reached the disk: from here the file holds only "first", while
    // the store holds "first" and "second".
    ASSERT_TRUE(d.setString("second", "2"));
    {
        testsupport::RefusingFolder full(folder);
        // Taken before the flush, so that failed attempts made during it count towards the number
        // waited for.
        const auto before = writer.failedWrites();
        EXPECT_FALSE(writer.flush());
        // As many attempts as once ended in the change being given up.
        ASSERT_TRUE(testsupport::waitForFailedWrites(writer, before,
                                                     core::FileWriter::kAttempts));
        EXPECT_EQ(d.stringForKey("second"), "2");
    }
    // Merging into the file's old content would save "first" and "third" and lose "second"; the
    // base must be what the store holds in memory.
    ASSERT_TRUE(d.setString("third", "3"));
    ASSERT_TRUE(writer.flush());
    for (const char* key : {"first", "second", "third"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(d.contains(key));
        // Reads the file directly, past any UserDefaults object, so a value held only in memory
        // cannot pass for a stored one.
        const auto stored = core::Plist::readFile(file);
        ASSERT_TRUE(stored && stored->isDictionary());
        EXPECT_TRUE(stored->asDictionary().contains(key));
    }
    UserDefaults reread(file);
    EXPECT_EQ(reread.stringForKey("second"), "2");
}
