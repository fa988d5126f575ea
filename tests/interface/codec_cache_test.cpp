// Answer cache: encryption, files and their paths, the month rule and the purges.
#include "interface/iface_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "interface/iface_transport.h"
#include "interface/iface_version.h"
#include "platform/core/FileWriter.h"
#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

// Exercises the answer cache through its C interface against real files in a temporary home folder
// that is new for each test. Tests describe a cache file with entry(), pass it to write() and
// readBack(), and look at the disk with names() and the filesystem calls. Writes go through the
// shared core::FileWriter, so a test calls settle() before it checks a written file on disk, while
// readBack() also sees text that is still waiting. Purge tests place their files directly with
// touch(). Cipher and coordinate tests need no folders and so do without the fixture.
class CacheTest : public ::testing::Test {
  protected:
    // Both folders exist before their paths are handed to the interface. A fatal failure in here
    // makes GoogleTest skip the test body, so no test runs against folders that were not accepted.
    void SetUp() override {
        root_ = home_ + "/cusionFile";
        session_ = home_ + "/checkFilePath";
        fs::create_directories(root_);
        fs::create_directories(session_);
        ASSERT_EQ(iface_set_dirs(root_.c_str(), session_.c_str()), 0);
    }
    void TearDown() override {
        iface_store_destroy();
        core::FileWriter::shared().flush();  // before the folder goes
    }
    // The files as the file writer leaves them once it wrote what waits.
    static void settle() { ASSERT_TRUE(core::FileWriter::shared().flush()); }

    // Expects the fill to succeed, so a name that must be refused here, such as the overlong key
    // in the path test, has to call iface_cache_entry_fill itself. Directory, key and file become
    // the path levels below the chosen base folder; an empty directory drops its level, giving
    // root_/listfile/Advertisement.
    static CacheEntry entry(const char* directory, const char* key, const char* file,
                            std::int32_t location = kCacheInRoot) {
        CacheEntry e{};
        EXPECT_EQ(iface_cache_entry_fill(&e, directory, key, file, location), 0);
        return e;
    }
    // The read hands over a malloc'd buffer in e.data, which is freed here, or leaves it null on a
    // miss. The literal "<miss>" stands for that null, so no test text may be equal to it.
    static std::string readBack(CacheEntry e) {
        iface_cache_read(&e);
        std::string text = e.data ? e.data : "<miss>";
        std::free(e.data);
        return text;
    }
    // The local copy gives the entry a writable pointer and dies on return, possibly long before
    // the file writer runs, so iface_cache_write must not hold on to e.data. No length is passed:
    // the text ends at its first NUL.
    static void write(CacheEntry e, const std::string& text) {
        std::string copy = text;
        e.data = copy.data();
        iface_cache_write(&e);
    }
    // Goes around both the cipher and the file writer: the file is on disk at once, but its single
    // plain byte is no valid cache content. Use it where only the existence of a file matters.
    static void touch(const std::string& path) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "x";
    }
    // Lists direct children only. The set makes comparisons independent of the order in which the
    // directory is iterated.
    std::set<std::string> names(const std::string& folder) {
        std::set<std::string> out;
        for (const auto& item : fs::directory_iterator(folder))
            out.insert(item.path().filename().string());
        return out;
    }

    // Must stay declared before home_, because members are initialised in declaration order and
    // home_ takes its value from dir_.
    testsupport::TempDir dir_{"iface-cache"};
    std::string home_ = dir_.str();
    std::string root_, session_;
};

}  // namespace

// Lengths round up to the next multiple of 16, and a text that already fills its blocks gets no
// extra one: 32 stays 32, 33 becomes 48, 0 stays 0. Decrypting returns the padded length, not the
// original one, so the text's end is found by its NUL.
TEST(CacheCipher, PadsToWholeBlocksAndRoundTrips) {
    struct Case {
        std::size_t length;
        std::size_t stored;
    } cases[] = {{32, 32}, {33, 48}, {1, 16}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'a');
        for (std::size_t i = 0; i < c.length; ++i) text[i] = static_cast<char>('a' + i % 26);
        unsigned char* cipher = nullptr;
        std::size_t cipherLength = 0;
        ASSERT_EQ(iface_cache_cipher(reinterpret_cast<const unsigned char*>(text.data()),
                                     text.size(), &cipher, &cipherLength, 1),
                  0);
        EXPECT_EQ(cipherLength, c.stored);
        unsigned char* plain = nullptr;
        std::size_t plainLength = 0;
        ASSERT_EQ(iface_cache_cipher(cipher, cipherLength, &plain, &plainLength, 0), 0);
        EXPECT_EQ(plainLength, c.stored);
        // Reading the result as a C string needs a NUL behind the text even when it fills its last
        // block, as with 32 bytes, and a non-null buffer for the empty text.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(plain)), text);
        std::free(cipher);
        std::free(plain);
    }
}

// The expected bytes pin cipher, mode, key and IV together; a change to one of them would make
// files already on users' devices unreadable.
TEST(CacheCipher, UsesTheClientsKeyByDefaultAndTheConfiguredOne) {
    // AES-128-CBC, key "zumkavebrodnifts", zero IV: existing cache files stay readable.
    const unsigned char expected[16] = {0x1b, 0x0b, 0x2f, 0xcc, 0x8f, 0x17, 0xfa, 0x6a,
                                        0x25, 0x30, 0x13, 0xc8, 0x9a, 0x78, 0xc3, 0x51};
    const char* text = "0123456789abcdef";
    auto encrypt = [&] {
        unsigned char* cipher = nullptr;
        std::size_t length = 0;
        iface_cache_cipher(reinterpret_cast<const unsigned char*>(text), 16, &cipher, &length, 1);
        std::string out(reinterpret_cast<char*>(cipher), length);
        std::free(cipher);
        return out;
    };
    EXPECT_EQ(encrypt(), std::string(reinterpret_cast<const char*>(expected), 16));
    // Nine characters are refused with 1; the accepted keys have 16, the AES-128 key size.
    EXPECT_EQ(iface_set_cache_key("too short"), 1);
    ASSERT_EQ(iface_set_cache_key("abcdefghijklmnop"), 0);
    EXPECT_NE(encrypt(), std::string(reinterpret_cast<const char*>(expected), 16));
    // The key is state shared by the whole process, so it is put back for the tests that follow.
    ASSERT_EQ(iface_set_cache_key("zumkavebrodnifts"), 0);
    EXPECT_EQ(encrypt(), std::string(reinterpret_cast<const char*>(expected), 16));
}

TEST_F(CacheTest, WritesPrivateEncryptedFilesAndReadsThemBack) {
    const std::string text = "<ROOT><A>中文答案</A></ROOT>x";  // 33 bytes
    ASSERT_EQ(text.size(), 33u);
    write(entry("30", "991_2", "30"), text);
    settle();
    const std::string path = root_ + "/30/991_2/30";
    ASSERT_TRUE(fs::exists(path));
    // The four Chinese characters take 3 bytes each in UTF-8, which brings the text to 33 bytes,
    // one more than two blocks, so the file holds three blocks.
    EXPECT_EQ(fs::file_size(path), 48u);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((root_ + "/30/991_2").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(readBack(entry("30", "991_2", "30")), text);
    EXPECT_EQ(names(root_ + "/30/991_2"), std::set<std::string>{"30"});  // no temporary left

    // The same kind of entry lands below session_ instead of root_ through its location alone.
    write(entry("64", "13800138000", "64", kCacheInSessionFolder), "<A/>");
    settle();
    EXPECT_TRUE(fs::exists(session_ + "/64/13800138000/64"));
    EXPECT_EQ(readBack(entry("", "listfile", "Advertisement")), "<miss>");
}

TEST_F(CacheTest, ZeroLengthFileIsAMiss) {
    write(entry("", "listfile", "Advertisement"), "<ROOT/>");
    write(entry("", "listfile", "AdvertisementLogin"), "<ROOT/>");
    // Called while the two writes may still be waiting: after the flush Advertisement must be
    // empty, so its queued text must not overwrite the mark. AdvertisementLogin stays readable.
    iface_cache_mark_list(0);
    settle();
    EXPECT_EQ(fs::file_size(root_ + "/listfile/Advertisement"), 0u);
    EXPECT_EQ(readBack(entry("", "listfile", "Advertisement")), "<miss>");
    EXPECT_EQ(readBack(entry("", "listfile", "AdvertisementLogin")), "<ROOT/>");
}

TEST_F(CacheTest, PathLevelThatIsNotAPlainNameBypassesTheCache) {
    struct Case {
        const char* directory;
        const char* key;
        const char* file;
    } cases[] = {
        {"59", "../../escape", "59"},
        {"59", "a/b", "59"},
        {"59", "..", "59"},
        {"59", ".", "59"},
        {"..", "", "59"},
        {"59", "a\\b", "59"},
        {"59", "x", ""},
        {"59", "x", ".."},
    };
    // entry() expects success for these names too, so the refusal has to come from the write and
    // the read, not from the fill.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.directory) + "|" + c.key + "|" + c.file);
        write(entry(c.directory, c.key, c.file), "<ROOT/>");
        EXPECT_EQ(readBack(entry(c.directory, c.key, c.file)), "<miss>");
    }
    EXPECT_TRUE(fs::is_empty(root_));
    // Seen from root_/59, the key ../../escape resolves to home_/escape, outside root_, which is
    // why the parent folder is listed as well.
    EXPECT_EQ(names(home_), (std::set<std::string>{"checkFilePath", "cusionFile"}));

    CacheEntry tooLong{};
    // A key of 130 characters does not fit the entry: the fill reports 1, and reading the entry
    // afterwards still gives a plain miss.
    EXPECT_EQ(iface_cache_entry_fill(&tooLong, "59", std::string(130, 'k').c_str(), "59", 0), 1);
    EXPECT_EQ(readBack(tooLong), "<miss>");
}

TEST_F(CacheTest, CurrentMonthFollowsTheServerDate) {
    iface_set_server_date("20261212");  // no "-": every month counts as current
    EXPECT_EQ(iface_is_current_month("10"), 1);
    EXPECT_EQ(iface_server_month(), 0);
    iface_set_server_date("2026-11-05 10:00:00");
    EXPECT_EQ(iface_is_current_month("11"), 1);
    // A longer name counts by its leading month: 1101 belongs to month 11.
    EXPECT_EQ(iface_is_current_month("1101"), 1);
    EXPECT_EQ(iface_is_current_month("10"), 0);
    EXPECT_EQ(iface_server_month(), 11);
    iface_set_server_date("");  // an empty date changes nothing
    EXPECT_EQ(iface_server_month(), 11);
}

// The range wraps over the year's end. For January it is 08 to 12, for March 10 to 12 plus 01 and
// 02, and in both cases the server month and month 0 stay too. December needs no wrap: 07 to 11
// stay, and month 0 falls below the range.
TEST_F(CacheTest, OldMonthPurgeKeepsTheFiveMonthsBeforeTheServerMonth) {
    struct Case {
        const char* date;
        std::set<std::string> kept;
    } cases[] = {
        {"2027-01-15", {"01", "08", "09", "10", "11", "12", "other"}},
        {"2027-03-15", {"01", "02", "03", "10", "11", "12", "other"}},
        {"2026-12-01", {"07", "08", "09", "10", "11"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        iface_set_server_date(c.date);
        const std::string folder = root_ + "/6301/13800138000";
        for (int m = 1; m <= 12; ++m) touch(folder + (m < 10 ? "/0" : "/") + std::to_string(m));
        touch(folder + "/other");  // a name that is not a number counts as month 0
        CacheEntry e = entry("6301", "13800138000", "01");
        EXPECT_EQ(iface_purge_old_months(&e), 1);
        EXPECT_EQ(names(folder), c.kept);
        // Clears the survivors, so the next date starts from exactly the files it creates.
        fs::remove_all(root_ + "/6301");
    }
}

TEST_F(CacheTest, OldMonthPurgeForANewNumberDropsOtherNumbersDetails) {
    iface_set_server_date("2026-12-01");
    touch(root_ + "/6302/13900000000/08");
    touch(root_ + "/6303/13900000000/08");
    CacheEntry e = entry("6302", "13800138000", "08");
    // The entry's number has no folder below 6302, so the whole of 6302 goes with the other
    // number's file. 6303 is a different directory and is left alone.
    EXPECT_EQ(iface_purge_old_months(&e), 1);
    EXPECT_FALSE(fs::exists(root_ + "/6302"));
    EXPECT_TRUE(fs::exists(root_ + "/6303/13900000000/08"));
    EXPECT_EQ(iface_purge_old_months(nullptr), 0);
}

TEST_F(CacheTest, ChangedVersionsPurgeTheirOwnFolders) {
    struct Case {
        const char* name;
        // The field's position in DataVersionList lets one loop set a different version field per
        // case.
        std::size_t offset;
        int loggedIn;
        std::set<std::string> removed;
    } cases[] = {
        {"HALL_ID", offsetof(DataVersionList, HALL_ID), 1, {"5"}},
        {"MARKET_ID guest", offsetof(DataVersionList, MARKET_ID), 0, {"31_999"}},
        {"MARKET_ID signed in", offsetof(DataVersionList, MARKET_ID), 1, {"31"}},
        {"IPADFBUS_ID guest", offsetof(DataVersionList, IPADFBUS_ID), 0, {"201_999"}},
        {"PROVDIV_ID guest", offsetof(DataVersionList, PROVDIV_ID), 0, {"98"}},
        {"PROVDIV_ID signed in", offsetof(DataVersionList, PROVDIV_ID), 1, {}},
    };
    const std::set<std::string> all = {"3",  "5",   "15",      "30",  "31",      "31_999",
                                       "32", "49",  "58",      "59",  "60",      "72",
                                       "98", "201", "201_999", "202", "202_999", "11"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Recreates what the previous case removed, so each case starts with the full set of
        // folders.
        for (const std::string& folder : all) touch(root_ + "/" + folder + "/k/f");
        DataVersionList fresh{}, old{};
        std::memset(&old, 0, sizeof old);
        // Only this field differs from the zeroed old list, so each removal can be traced to one
        // version.
        std::strcpy(reinterpret_cast<char*>(&fresh) + c.offset, "v2");
        // The result is 0 when a folder was purged and 1 when nothing had to go, as for PROVDIV_ID
        // when signed in.
        EXPECT_EQ(iface_purge_changed_versions(c.loggedIn, &fresh, &old),
                  c.removed.empty() ? 1 : 0);
        std::set<std::string> expected;
        // Expects everything except the listed folders, so a purge that takes too much fails as
        // well as one that takes too little.
        for (const std::string& folder : all)
            if (!c.removed.count(folder)) expected.insert(folder);
        EXPECT_EQ(names(root_), expected);
    }
    DataVersionList same{};
    EXPECT_EQ(iface_purge_changed_versions(0, &same, &same), 1);
}

TEST_F(CacheTest, PurgesOfTheBillFolders) {
    touch(root_ + "/11/13800138000201610/1101");
    touch(session_ + "/64/13800138000/64");
    touch(root_ + "/30/k/30");
    iface_purge_cache_dir();
    iface_purge_session_cache_dir();
    EXPECT_FALSE(fs::exists(root_ + "/11"));
    EXPECT_FALSE(fs::exists(session_ + "/64"));
    EXPECT_TRUE(fs::exists(root_ + "/30/k/30"));
    EXPECT_EQ(iface_remove_tree((root_ + "/missing").c_str()), -1);
    EXPECT_EQ(iface_remove_tree((root_ + "/30").c_str()), 0);
    EXPECT_FALSE(fs::exists(root_ + "/30"));
}

// The point is dropped and at most three decimals are kept, cut and not rounded: -0.12345 gives
// -0123. Missing decimals are not filled up, so 39.9 gives 399.
TEST(CacheKey, ShortenedCoordinates) {
    struct Case {
        const char* coordinate;
        const char* shortened;
    } cases[] = {
        {"116.397128", "116397"},
        {"39.9", "399"},
        {"-0.12345", "-0123"},
        {"116", "116"},
        {"", ""},
        {"12.", "12"},
        {"123456789012345678901234567890", "12345678901234567890123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coordinate);
        // Room for 23 characters and the NUL, which is where the 30-digit case is cut.
        char out[24];
        iface_shorten_coordinate(c.coordinate, out);
        EXPECT_STREQ(out, c.shortened);
    }
}

TEST_F(CacheTest, ConcurrentWritersNeverLeaveAHalfWrittenFile) {
    const std::string a = "<ROOT>" + std::string(5000, 'a') + "</ROOT>";
    const std::string b = "<ROOT>" + std::string(7000, 'b') + "</ROOT>";
    // Gives the reader something to find from its first pass; a miss would count as bad.
    write(entry("59", "1", "59"), a);
    std::atomic<bool> bad{false};
    auto writer = [&](const std::string& text) {
        for (int i = 0; i < 100; ++i) {
            write(entry("59", "1", "59"), text);
            iface_set_server_date(text == a ? "2026-01-01" : "2026-02-02");
        }
    };
    auto reader = [&] {
        for (int i = 0; i < 100; ++i) {
            std::string got = readBack(entry("59", "1", "59"));
            // The texts differ in letter and length, so a mix of both, a cut one or a leftover
            // tail equals neither.
            if (got != a && got != b) bad = true;
            int month = iface_server_month();
            if (month != 1 && month != 2 && month != 11) bad = true;
        }
    };
    // Set before the threads start, so 11 is the one month the reader may see besides the writers'
    // 1 and 2.
    iface_set_server_date("2026-11-01");
    std::thread t1(writer, a), t2(writer, b), t3(reader);
    t1.join();
    t2.join();
    t3.join();
    EXPECT_FALSE(bad);
    settle();
    EXPECT_EQ(names(root_ + "/59/1"), std::set<std::string>{"59"});
}

TEST_F(CacheTest, AnAnswerReadsBackBeforeItIsOnDiskAndAPurgeDropsIt) {
    auto& writer = core::FileWriter::shared();
    settle();
    writer.setIntervalForTesting(std::chrono::hours(1));  // nothing due before the flush
    write(entry("30", "k", "30"), "<ROOT>kept</ROOT>");
    write(entry("11", "13800138000201610", "1101"), "<ROOT>bill</ROOT>");
    // Shows that the text is still only queued, so the reads below cannot be served from disk.
    EXPECT_FALSE(fs::exists(root_ + "/30/k/30"));
    EXPECT_EQ(readBack(entry("30", "k", "30")), "<ROOT>kept</ROOT>");
    EXPECT_EQ(readBack(entry("11", "13800138000201610", "1101")), "<ROOT>bill</ROOT>");
    iface_purge_cache_dir();  // the monthly bills go, also those not yet on disk
    EXPECT_EQ(readBack(entry("11", "13800138000201610", "1101")), "<miss>");
    // The writer is shared by all tests, so the one-hour interval must not outlive this one. The
    // checks above are EXPECT and not ASSERT, so a failed check still reaches this line.
    writer.setIntervalForTesting(core::FileWriter::kDefaultInterval);
    settle();
    EXPECT_TRUE(fs::exists(root_ + "/30/k/30"));
    // Checked after the flush, since a purged write left in the queue would bring the file back
    // only now.
    EXPECT_FALSE(fs::exists(root_ + "/11/13800138000201610/1101"));
}
