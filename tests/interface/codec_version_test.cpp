// Version store: configuration and code lists of start-up and login answers, the server date.
#include "interface/iface_version.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "interface/iface_cache.h"
#include "interface/iface_transport.h"
#include "platform/core/FileWriter.h"
#include "tests/support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

// The codes and the address go into the XML unescaped, so they must hold no markup characters.
// Leaving out DOWN_TYPE gives an answer that still parses but lacks a configuration element.
std::string startAnswer(const std::vector<std::string>& guestCodes, bool withDownType = true,
                        const std::string& loginUrl = "https://login.example/") {
    std::string text = "<ROOT><CONF_VER>3</CONF_VER><NEW_LOGIN_URL>" + loginUrl +
                       "</NEW_LOGIN_URL><CLIENT_VER>2.1</CLIENT_VER>";
    if (withDownType) text += "<DOWN_TYPE>0</DOWN_TYPE>";
    text += "<LIST>";
    for (const std::string& code : guestCodes)
        text += "<ADD_ITEM><CODE>" + code + "</CODE></ADD_ITEM>";
    return text + "</LIST></ROOT>";
}

// Login items have their own element names, so the two kinds of answer built here share no item
// element.
std::string loginAnswer(const std::vector<std::string>& codes) {
    std::string text = "<ROOT><LIST>";
    for (const std::string& code : codes)
        text += "<ADD_ITEM_LOGIN><CODE_LOGIN>" + code + "</CODE_LOGIN></ADD_ITEM_LOGIN>";
    return text + "</LIST></ROOT>";
}

// The configuration and list files lie in home_/Configfile, the advertisement files in
// home_/cusionFile/listfile. A shared writer may still hold data back, so the helpers that build
// paths flush it first.
class VersionStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = home_ + "/cusionFile";
        fs::create_directories(root_);
        ASSERT_EQ(iface_set_dirs(root_.c_str(), home_.c_str()), 0);
        store_ = home_ + "/Configfile/";
    }
    void TearDown() override {
        iface_store_destroy();
        core::FileWriter::shared().flush();  // before the folder goes
    }
    // A file of the store as it is on disk, once the file writer wrote what waits.
    std::string onDisk(const std::string& name) const {
        core::FileWriter::shared().flush();
        return store_ + name;
    }

    // The head starts null, so a call that leaves it untouched reads as an empty list. The codes
    // are copied into strings before the list is freed, because the entries are gone after that.
    std::vector<std::string> list(int loginFlag) {
        CodeListEntry* head = nullptr;
        iface_store_get_list(&head, loginFlag);
        std::vector<std::string> codes;
        for (CodeListEntry* e = head; e; e = e->next) codes.push_back(e->code);
        iface_code_list_free(head);
        return codes;
    }
    std::string adFile(const char* name) {
        core::FileWriter::shared().flush();
        return root_ + "/listfile/" + name;
    }
    // The text is six bytes long, which is the 6 in the size checks: a size of 6 means the file
    // was left alone, 0 that a list change emptied it.
    void cacheAdvertisements() {
        fs::create_directories(root_ + "/listfile");
        std::ofstream(adFile("Advertisement")) << "cached";
        std::ofstream(adFile("AdvertisementLogin")) << "cached";
    }

    // Members are initialised in declaration order, so dir_ must stay above home_, which takes its
    // path.
    testsupport::TempDir dir_{"iface-store"};
    std::string home_ = dir_.str();
    std::string root_, store_;
};

}  // namespace

TEST_F(VersionStoreTest, GuestListReplacedOnlyWhenChanged) {
    using Codes = std::vector<std::string>;
    // A fresh list that is just the beginning of the stored one counts as unchanged: A, B, C
    // followed by A, B leaves all three codes in place.
    struct Case {
        const char* name;
        Codes stored, fresh;
        bool changed;
    } cases[] = {
        {"longer", {"A", "B", "C"}, {"A", "B", "C", "D"}, true},
        {"shorter prefix", {"A", "B", "C"}, {"A", "B"}, false},
        {"different", {"A", "B"}, {"A", "X"}, true},
        {"same", {"A", "B"}, {"A", "B"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the previous row would leak in: the first row ends with A, B, C, D stored,
        // the second row's A, B, C would count as a prefix of that and be ignored, and the check
        // of the stored list would fail.
        fs::remove(onDisk("Verchecklist"));
        iface_store_update(startAnswer(c.stored).c_str(), 0);
        ASSERT_EQ(list(0), c.stored);
        // Done after the first update, because storing a new guest list empties Advertisement and
        // would hide what the second update does.
        cacheAdvertisements();

        iface_store_update(startAnswer(c.fresh).c_str(), 0);
        const Codes& expected = c.changed ? c.fresh : c.stored;
        EXPECT_EQ(list(0), expected);
        // An entry takes 28 bytes on disk, so the four codes of the first row give 112 and the
        // three kept in the second give 84.
        EXPECT_EQ(fs::file_size(onDisk("Verchecklist")), expected.size() * 28);
        EXPECT_EQ(fs::file_size(adFile("Advertisement")), c.changed ? 0u : 6u);
        EXPECT_EQ(fs::file_size(adFile("AdvertisementLogin")), 6u);
        EXPECT_TRUE(list(1).empty());
    }
}

TEST_F(VersionStoreTest, StartAnswerKeepsConfigurationAndServerAddress) {
    const std::string answer = startAnswer({"A"});
    iface_store_update(answer.c_str(), 1);
    EXPECT_EQ(testsupport::readFile(onDisk("checkVerConf.xml")), answer);
    EXPECT_EQ(testsupport::readFile(onDisk("Serverurl")), "https://login.example/");
    // Flag 1 selects the login list, and this answer has no login items, so both lists stay empty
    // although the configuration is saved.
    EXPECT_TRUE(list(0).empty());
    EXPECT_TRUE(list(1).empty());  // a start-up answer's login list comes as ADD_ITEM_LOGIN
}

TEST_F(VersionStoreTest, StartAnswerWithoutAConfigurationElementChangesNothing) {
    iface_store_update(startAnswer({"A", "B"}, false).c_str(), 0);
    EXPECT_TRUE(fs::exists(onDisk("checkVerConf.xml")));
    // The file exists but is empty, so its existence alone does not show that an answer was
    // accepted.
    EXPECT_EQ(fs::file_size(onDisk("checkVerConf.xml")), 0u);
    EXPECT_FALSE(fs::exists(onDisk("Serverurl")));
    EXPECT_FALSE(fs::exists(onDisk("Verchecklist")));
    iface_store_update("not xml", 0);
    EXPECT_EQ(fs::file_size(onDisk("checkVerConf.xml")), 0u);
}

TEST_F(VersionStoreTest, LoginAnswerUpdatesOnlyTheLoginList) {
    cacheAdvertisements();
    iface_store_update_login_list(loginAnswer({"L1", "L2"}).c_str());
    EXPECT_EQ(list(1), (std::vector<std::string>{"L1", "L2"}));
    EXPECT_FALSE(fs::exists(onDisk("checkVerConf.xml")));
    EXPECT_FALSE(fs::exists(onDisk("Verchecklist")));
    EXPECT_EQ(fs::file_size(adFile("AdvertisementLogin")), 0u);
    EXPECT_EQ(fs::file_size(adFile("Advertisement")), 6u);
}

TEST_F(VersionStoreTest, ItemWithoutCodeIsNotGivenTheNextItemsCode) {
    iface_store_update_login_list(
        "<ROOT><ADD_ITEM_LOGIN><CODE_LOGIN>A</CODE_LOGIN></ADD_ITEM_LOGIN>"
        "<ADD_ITEM_LOGIN><OTHER>x</OTHER></ADD_ITEM_LOGIN>"
        "<ADD_ITEM_LOGIN><CODE_LOGIN>C</CODE_LOGIN></ADD_ITEM_LOGIN></ROOT>");
    // The item without a code becomes an empty entry and ends the list, so C is not reached.
    EXPECT_EQ(list(1), (std::vector<std::string>{"A", ""}));
}

TEST_F(VersionStoreTest, ListFileOfSixtyBytesGivesTwoEntries) {
    // 60 bytes are two records of 28 and a rest of 4, which must not become a third entry.
    std::string bytes(60, '\0');
    std::memcpy(bytes.data(), "first", 5);
    // The second record starts at byte 28. Its code fills the field completely, and 21 characters
    // are kept so that a terminator still fits.
    std::memcpy(bytes.data() + 28, std::string(22, 'z').data(), 22);  // no NUL in its 22 bytes
    std::ofstream(onDisk("Verchecklist"), std::ios::binary) << bytes;
    EXPECT_EQ(list(0), (std::vector<std::string>{"first", std::string(21, 'z')}));
}

TEST_F(VersionStoreTest, WrappersWithoutAStoreDoNothing) {
    // TearDown destroys the store once more, so the destroy call has to cope with there being
    // none.
    iface_store_destroy();
    iface_store_update(startAnswer({"A"}).c_str(), 0);
    EXPECT_FALSE(fs::exists(onDisk("Verchecklist")));
    CodeListEntry* head = nullptr;
    iface_store_get_list(&head, 0);
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(iface_store_check("<A/>"), 0);  // the XML check needs no store
    EXPECT_EQ(iface_store_check("<A>"), 1);
    EXPECT_EQ(iface_store_check(nullptr), 1);
}

TEST(VersionStoreTable, OperationsSitInTheirSlots) {
    VersionStore* store = nullptr;
    EXPECT_EQ(iface_verstore_new(nullptr), 2);
    ASSERT_EQ(iface_verstore_new(&store), 0);
    EXPECT_EQ(store->check(store, "<ROOT/>"), 0);
    char* url = nullptr;
    store->getServerUrl(store, &url);
    ASSERT_NE(url, nullptr);
    EXPECT_NE(std::strstr(url, ":11786"), nullptr);
    // The address belongs to the caller once it is returned and is released with free.
    std::free(url);
    store->destroy(store);
}

TEST(ServerDate, KeepsTheFirstTwentyThreeCharacters) {
    iface_set_server_date("2026-07-01 08:00:00.123456789");
    char date[kServerDateBytes];
    iface_get_server_date(date, sizeof date);
    // Date, space, time and point take 20 characters, which leaves room for three digits of the
    // fraction.
    EXPECT_STREQ(date, "2026-07-01 08:00:00.123");
    EXPECT_EQ(iface_server_month(), 7);
}

TEST_F(VersionStoreTest, ConcurrentUpdatesWriteEachListWhole) {
    // The two lists differ in their first code, so neither is a prefix of the other and each
    // update can replace the other thread's list.
    const std::string a = startAnswer({"A1", "A2", "A3"});
    const std::string b = startAnswer({"B1", "B2"});
    auto updater = [](const std::string& text) {
        for (int i = 0; i < 50; ++i) iface_store_update(text.c_str(), 0);
    };
    std::thread t1(updater, a), t2(updater, b);
    // A flag is used instead of an ASSERT in the loop, because returning while the threads are
    // still joinable would end the process through std::terminate.
    bool whole = true;
    for (int i = 0; i < 50; ++i) {
        // An empty list is accepted, since the first reads may come before either thread has
        // stored anything.
        std::vector<std::string> got = list(0);
        if (!got.empty() && got != std::vector<std::string>{"A1", "A2", "A3"} &&
            got != std::vector<std::string>{"B1", "B2"})
            whole = false;
    }
    t1.join();
    t2.join();
    EXPECT_TRUE(whole);
}
