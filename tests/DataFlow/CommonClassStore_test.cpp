// The saved dictionary's file, settings by number, first-run and new-version markers,
// per-number settings, device identifier and the file helpers.
#include "DataFlow/CommonClass.h"
#include "TestHome.h"
#include "platform/core/FileWriter.h"
#include "DataFlow/MessageStore.h"
#include "platform/core/Plist.h"
#include "tests/support/RefusingFolder.h"

#include <chrono>
#include <fstream>
#include <functional>

namespace dataflow {
namespace {

using testing::TestHome;

// Checks how CommonClass and its stores keep settings, markers and files, comparing what the calls
// answer with what reaches UserDefaults and the test's documents folder. Setters change memory and
// hand the file to core::FileWriter, so a test flushes before it reads, removes or replaces a
// file. The saved dictionary is one file for the whole app, whereas SysSet.plist lies in a folder
// named after the number under MobileNo and must have been created by a read before a write can
// change it.
class CommonClassStore : public TestHome {
  protected:
    // Flushes first so that the result reflects the latest change. A missing or unreadable file
    // gives a null Value, which differs from the empty dictionary of a file that exists.
    core::Value savedFile() const {
        core::FileWriter::shared().flush();
        return core::Plist::readFile(documents() / "40517_data.conf").value_or(core::Value());
    }
    // Makes the folders above the file as well. The temporary stream closes at the end of the
    // statement, so the file has its full size on return.
    static void writeFile(const std::filesystem::path& path, std::size_t bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
    }
};

TEST_F(CommonClassStore, NilValueStillRewritesTheSavedFile) {
    CommonClass::setKeyWords("13900000000", "F001-1");
    // Someone else's copy of the file is stale: a nil set must bring back the whole state.
    // The first write is on disk before the file goes, or the writer would bring it back.
    ASSERT_TRUE(core::FileWriter::shared().flush());
    std::filesystem::remove(documents() / "40517_data.conf");
    CommonClass::setKeyWords(core::Value(), "F001-1");
    // The null value neither removed nor replaced the entry: the key still has its number, and the
    // file is rebuilt from memory.
    EXPECT_EQ(savedFile(), core::Value::dictionary({{"F001-1", "13900000000"}}));
}

TEST_F(CommonClassStore, ClearKeyWordsLeavesAnEmptyFile) {
    CommonClass::setKeyWords("a", "k");
    CommonClass::clearKeyWords();
    EXPECT_TRUE(CommonClass::getCommonDict().snapshot().empty());
    // Clearing writes an empty dictionary instead of deleting the file. A deleted file would give
    // a null Value here and fail the comparison.
    EXPECT_EQ(savedFile(), core::Value::dictionary());
}

TEST_F(CommonClassStore, LoadReplacesEntriesAndSurvivesAnUnreadableFile) {
    CommonClass::setKeyWords("1", "old");
    // Another hand replaces the file once the client's own write is on disk.
    ASSERT_TRUE(core::FileWriter::shared().flush());
    // Writes past the FileWriter, so the store does not learn of the new content until load is
    // called.
    core::Plist::writeFileAtomic(documents() / "40517_data.conf",
                                 core::Value::dictionary({{"new", "2"}}));
    // Loading replaces the content in memory instead of merging into it, so "old" must be gone
    // afterwards.
    SavedDictionary::shared().load();
    EXPECT_EQ(core::Value(CommonClass::getCommonDict().snapshot()),
              core::Value::dictionary({{"new", "2"}}));

    std::ofstream(documents() / "40517_data.conf") << "not a property list";
    // A file that cannot be parsed leaves the store empty rather than with its previous entries,
    // and the next set writes a good file over it.
    SavedDictionary::shared().load();
    EXPECT_TRUE(CommonClass::getCommonDict().snapshot().empty());
    CommonClass::setKeyWords("3", "next");
    EXPECT_EQ(savedFile(), core::Value::dictionary({{"next", "3"}}));
}

TEST_F(CommonClassStore, SettingsForTypeGivesStoredValueOrDefault) {
    struct Case {
        int type;
        core::Value expected;
    };
    // Nothing has been stored yet, so these rows are the defaults. Numbers -2, 0 and 10 have none
    // and give null, which differs from the empty text of 8 and 9 and from the empty dictionary of
    // -3.
    const Case cases[] = {
        {1, "1"},
        {3, "1"},
        {5, "09:00-20:00"},
        {6, "1"},
        {7, "0"},
        {8, ""},
        {9, ""},
        {-1, "16"},
        {-2, core::Value()},
        {-3, core::Value::dictionary()},
        {10, core::Value()},
        {0, core::Value()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(CommonClass::settingsForType(c.type), c.expected);
    }
    // The empty account list is a default, not a stored value.
    EXPECT_FALSE(core::UserDefaults::standard().contains("clientList"));

    CommonClass::settingValued("10:00-18:00", 5);
    EXPECT_EQ(CommonClass::settingsForType(5), core::Value("10:00-18:00"));
    // Setting 5 lives in UserDefaults, not in the saved dictionary, and under exactly this key
    // spelling. Renaming the key would lose values already stored.
    EXPECT_EQ(core::UserDefaults::standard().stringForKey("pushNotifacationTime"), "10:00-18:00");
    CommonClass::settingValued("x", 10);  // unknown number: nothing stored
    EXPECT_EQ(CommonClass::settingsForType(10), core::Value());
}

TEST_F(CommonClassStore, ImageDownloadFollowsMallImageMode) {
    // With nothing stored, downloading is on; it takes an explicit "0" to switch it off.
    EXPECT_TRUE(CommonClass::isROZavuImageDownload());
    CommonClass::settingValued("0", SettingMallImageMode);
    EXPECT_FALSE(CommonClass::isROZavuImageDownload());
    CommonClass::settingValued("1", SettingMallImageMode);
    EXPECT_TRUE(CommonClass::isROZavuImageDownload());
}

TEST_F(CommonClassStore, FirstRunOnlyOnce) {
    // The question itself sets the marker, so it can be asked just once per installation with a
    // true answer. A second caller gets false.
    EXPECT_TRUE(CommonClass::isFirstRun());
    EXPECT_TRUE(core::UserDefaults::standard().boolForKey("isFirstTouch_"));
    EXPECT_FALSE(CommonClass::isFirstRun());
}

TEST_F(CommonClassStore, NewGuideOncePerVersionWithStatisticsType) {
    auto& defaults = core::UserDefaults::standard();
    // Puts values in place so that their removal by isNewGuide can be seen.
    defaults.setString("UniqueID", "u");
    defaults.setString("userAttributes", "a");

    // With no version stored, the call answers true, sets typeCode to "3", drops the two keys
    // above and stores the current version.
    EXPECT_TRUE(CommonClass::isNewGuide());
    EXPECT_EQ(defaults.dictionaryForKey("tollIndex").find("typeCode")->asString(), "3");
    EXPECT_FALSE(defaults.contains("UniqueID"));
    EXPECT_FALSE(defaults.contains("userAttributes"));
    EXPECT_EQ(defaults.stringForKey("newGuideIdentifier"), CommonClass::getAppVersion());

    // The stored version now equals the running one, so the answer is false and typeCode becomes
    // "4".
    EXPECT_FALSE(CommonClass::isNewGuide());
    EXPECT_EQ(defaults.dictionaryForKey("tollIndex").find("typeCode")->asString(), "4");
}

TEST_F(CommonClassStore, ImeiIsSixteenHexCharactersAndStable) {
    const std::string first = CommonClass::getIMEI();
    ASSERT_EQ(first.size(), 16u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdefABCDEF"), std::string::npos);
    EXPECT_EQ(CommonClass::getIMEI(), first);
    // The identifier is also kept in UserDefaults under F000, so clearing the saved dictionary is
    // not the way to reset it.
    EXPECT_EQ(core::UserDefaults::standard().stringForKey("F000"), first);
}

TEST_F(CommonClassStore, SysSetWritesDefaultsThenMerges) {
    // No number yet: nothing can be written.
    EXPECT_FALSE(CommonClass::sysSetWrite({{"FontSize", "18"}}));

    // The number under MobileNo names the folder of the settings file, which is why the first
    // write above had nowhere to go.
    CommonClass::setKeyWords("13912345678", "MobileNo");
    EXPECT_FALSE(CommonClass::sysSetWrite({{"FontSize", "18"}}));  // file not made yet
    // Reading has a side effect: with no file present it creates one from the 13 defaults. Without
    // this call the write further down would be refused like the one before it.
    const core::Dictionary defaults = CommonClass::sysSetRead();
    EXPECT_EQ(defaults.find("EndTime")->asString(), "21:00");
    EXPECT_EQ(defaults.size(), 13u);
    // The new file is created through the writer, so its existence can be checked only after a
    // flush.
    ASSERT_TRUE(core::FileWriter::shared().flush());
    EXPECT_TRUE(std::filesystem::exists(documents() / "13912345678" / "SysSet.plist"));

    // The change is merged key by key. A null value leaves its key alone, so IsUsePush keeps the
    // default "1" while FontSize becomes "18".
    EXPECT_TRUE(CommonClass::sysSetWrite({{"FontSize", "18"}, {"IsUsePush", core::Value()}}));
    const core::Dictionary now = CommonClass::sysSetRead();
    EXPECT_EQ(now.find("FontSize")->asString(), "18");
    EXPECT_EQ(now.find("IsUsePush")->asString(), "1");
}

// A change made while the disk refuses writes stays the store's content: the next change is
// merged into it, in memory and in the file, never into the older file.
TEST_F(CommonClassStore, ChangesTheDiskRefusedAreKeptByTheNextChange) {
    testsupport::WriterPace pace(std::chrono::hours(1), std::chrono::milliseconds(1));
    auto& writer = core::FileWriter::shared();
    CommonClass::setKeyWords("13912345678", "MobileNo");
    CommonClass::sysSetRead();  // makes the per-number file
    std::filesystem::create_directories(MessageStore::filePath().parent_path());
    ASSERT_TRUE(writer.flush());
    // Gives two different stores the same two operations, adding a key and asking whether it is
    // held, so that one loop can put both through the same steps.
    struct Store {
        const char* name;
        std::filesystem::path file;
        std::function<bool(const std::string&)> set;
        std::function<bool(const std::string&)> holds;
    } stores[] = {
        {"per-number settings", documents() / "13912345678" / "SysSet.plist",
         [](const std::string& key) { return CommonClass::sysSetWrite({{key, "1"}}); },
         [](const std::string& key) { return CommonClass::sysSetRead().contains(key); }},
        {"message store", MessageStore::filePath(),
         [](const std::string& key) {
             return MessageStore::update([&](core::Dictionary& d) {
                 d.set(key, core::Value::array());
                 return true;
             });
         },
         [](const std::string& key) { return MessageStore::read().contains(key); }},
    };
    for (const auto& store : stores) {
        SCOPED_TRACE(store.name);
        ASSERT_TRUE(store.set("first"));
        ASSERT_TRUE(writer.flush());
        ASSERT_TRUE(store.set("second"));
        {
            // The folder refuses writes just inside these braces. "second" was accepted in memory
            // before, but its write now has to fail.
            testsupport::RefusingFolder full(store.file.parent_path());
            // Taken before the flush, because the wait below counts failures from this starting
            // value.
            const auto before = writer.failedWrites();
            EXPECT_FALSE(writer.flush());
            // Waits until the writer has failed kAttempts times, so "third" is set after the
            // attempts for "second" are used up.
            ASSERT_TRUE(testsupport::waitForFailedWrites(writer, before,
                                                         core::FileWriter::kAttempts));
        }
        // The file still has "first" alone. If the store reread it here instead of working from
        // memory, "second" would be lost.
        ASSERT_TRUE(store.set("third"));
        ASSERT_TRUE(writer.flush());
        const auto onDisk = core::Plist::readFile(store.file);
        ASSERT_TRUE(onDisk && onDisk->isDictionary());
        // Checks the store's answer and the file separately, since a key could be present in one
        // and missing from the other.
        for (const char* key : {"first", "second", "third"}) {
            SCOPED_TRACE(key);
            EXPECT_TRUE(store.holds(key));
            EXPECT_TRUE(onDisk->asDictionary().contains(key));
        }
    }
}

TEST_F(CommonClassStore, ExportFilterFromPerNumberSettings) {
    CommonClass::setKeyWords("13912345678", "MobileNo");
    // Asked before the first write on purpose: sysSetWrite refuses to work without the settings
    // file, and here it is this call that reads the settings first. By default both conditions,
    // '1' and '2', are part of the filter.
    EXPECT_EQ(CommonClass::getExportStr(),
              " and (substr(Action_ID,0,1)='1' or substr(Action_ID,0,1)='2' ) ");
    CommonClass::sysSetWrite({{"IsHttpUseUserAction", "0"}, {"IsButtonUseUserAction", "0"}});
    EXPECT_EQ(CommonClass::getExportStr(), "");
    CommonClass::sysSetWrite({{"IsUseUserAction", "0"}});
    // Switching off IsUseUserAction takes precedence over the two switches already at "0": instead
    // of no filter it gives a condition that matches no row.
    EXPECT_EQ(CommonClass::getExportStr(), " and 1=0");
}

TEST_F(CommonClassStore, FileSizeForDirCountsSubFolders) {
    const auto dir = home_ / "sized";
    writeFile(dir / "ten.bin", 10);
    writeFile(dir / "sub" / "five.bin", 5);
    // Adds 10 bytes at the top and 5 one level down. A missing folder counts as 0 instead of
    // raising an error.
    EXPECT_EQ(CommonClass::fileSizeForDir(dir), 15);
    EXPECT_EQ(CommonClass::fileSizeForDir(home_ / "missing"), 0);
}

TEST_F(CommonClassStore, DeleteRefusesAnEmptyPath) {
    writeFile(documents() / "keep.txt", 3);
    EXPECT_FALSE(CommonClass::deleteFileAtFirstPath({}));
    EXPECT_TRUE(std::filesystem::exists(documents() / "keep.txt"));
    EXPECT_TRUE(CommonClass::deleteFileAtFirstPath(documents() / "keep.txt"));
    EXPECT_FALSE(std::filesystem::exists(documents() / "keep.txt"));
}

TEST_F(CommonClassStore, PathsRefuseNamesThatAreNotPlain) {
    // Covers the empty name, the two dot names, and both kinds of slash. Each call must refuse
    // before it touches the disk.
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(CommonClass::getCusionFilePath(std::string_view(bad)));
        EXPECT_FALSE(CommonClass::getCommonDestFilePath(bad));
        EXPECT_FALSE(CommonClass::setDirPath(bad));
        EXPECT_FALSE(CommonClass::isExistFile(0, bad));
        EXPECT_FALSE(CommonClass::saveCusionImages({1, 2}, bad));
        EXPECT_FALSE(CommonClass::writeContentToFile(bad, "x"));
    }
    // A number from outside that is no plain name never becomes a folder.
    CommonClass::setKeyWords("../evil", "MobileNo");
    // The number is checked when the path is built, so reading a path and writing settings are
    // refused by the same rule.
    EXPECT_FALSE(CommonClass::getDocFilePath("SysSet.plist"));
    EXPECT_FALSE(CommonClass::sysSetWrite({{"FontSize", "1"}}));
    EXPECT_FALSE(std::filesystem::exists(home_ / "evil"));
}

TEST_F(CommonClassStore, CachedPictureIsFoundByTheMd5OfItsUrl) {
    const std::string url = "http://example.com/p.png";
    EXPECT_FALSE(CommonClass::getCusionURL(url));
    // The caller of saveCusionImages passes the finished file name, whereas getCusionURL takes the
    // URL and hashes it. Both have to use the same md5 text or the picture is not found.
    ASSERT_TRUE(CommonClass::saveCusionImages({1, 2, 3}, CommonClass::md5(url)));
    const auto path = CommonClass::getCusionURL(url);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, documents() / "cusionFile" / CommonClass::md5(url));
    // Kind 2 looks inside the cusionFile folder and kind 0 directly in documents(), which is why
    // the same name is found by one and not by the other.
    EXPECT_TRUE(CommonClass::isExistFile(2, CommonClass::md5(url)));
    EXPECT_FALSE(CommonClass::isExistFile(0, CommonClass::md5(url)));
    // Kind 0 counts folders too; the other kinds count files only.
    EXPECT_TRUE(CommonClass::isExistFile(0, "cusionFile"));
    EXPECT_FALSE(CommonClass::isExistFile(1, "cusionFile"));
    // The cache root is private to the user.
    const auto perms = std::filesystem::status(documents() / "cusionFile").permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

TEST_F(CommonClassStore, GridDefaultIsSavedAndGridsFollowTheLogin) {
    CommonClass::setGridDefault();
    const core::Value file = savedFile();
    EXPECT_EQ(file["gridCode"], core::Value("default"));
    const core::Value& grid = file["gridSetting"];
    // Stops the test on a shorter list, because indexes 0 and 7 are read below.
    ASSERT_EQ(grid.size(), 8u);
    EXPECT_EQ(grid.at(0),
              core::Value::dictionary(
                  {{"B003-B2", "余额查询"}, {"B003-B4", "0"}, {"B003-B5", "0"}, {"B003-5", "1"}}));
    EXPECT_EQ(grid.at(7)["B003-B2"], core::Value("WIFI查询"));
    // The position under B003-5 counts from 1, so the cell at index 7 has "8".
    EXPECT_EQ(grid.at(7)["B003-5"], core::Value("8"));

    // Cell 0 is open to a guest, while cell 1 opens only after the login below.
    EXPECT_TRUE(CommonClass::gridEnable(0));
    EXPECT_FALSE(CommonClass::gridEnable(1));
    CommonClass::setLogOnNumber("13900000000");
    EXPECT_TRUE(CommonClass::gridEnable(1));
    // Together with the codes of the next loop these mark the edges of the ranges, such as 12 and
    // 13, 20 and 21, 26 and 27, or 33 and 34. The device is signed in here, so a true answer
    // describes the code and not the login state.
    for (int code : {1, 5, 10, 12, 20, 23, 25, 26, 30, 33}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(CommonClass::getIsNeedLogin(code));
    }
    for (int code : {0, 6, 9, 13, 21, 24, 27, 34}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(CommonClass::getIsNeedLogin(code));
    }
    // Needing a login and being special are separate properties: 26 has both, 30 just the first.
    EXPECT_TRUE(CommonClass::getCodeIsSpecial(26));
    EXPECT_FALSE(CommonClass::getCodeIsSpecial(30));
    EXPECT_TRUE(CommonClass::isInMore(14));
    EXPECT_FALSE(CommonClass::isInMore(13));
}

TEST_F(CommonClassStore, WriteContentAppends) {
    EXPECT_TRUE(CommonClass::writeContentToFile("log.txt", "ab"));
    EXPECT_TRUE(CommonClass::writeContentToFile("log.txt", "中"));
    // The second call adds to the first text instead of replacing it, and the three-byte character
    // arrives whole.
    EXPECT_EQ(testsupport::readFile(documents() / "log.txt"), "ab中");
}

}  // namespace
}  // namespace dataflow
