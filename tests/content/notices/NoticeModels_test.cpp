// The read marks of the notices in the message store, the promotions' tile grid and the
// rows of the common SMS instructions.
#include "DataFlow/MessageStore.h"
#include "content/notices/NoticeReadMarks.h"
#include "content/notices/PromotionGrid.h"
#include "content/notices/SmsInstructions.h"
#include "platform/core/FileWriter.h"
#include "platform/core/AppPaths.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using content::applyReadMarks;
using dataflow::MessageStore;

// The key is spelled "ReadStaus" in notices and in store entries alike, and marks() reads it back
// by that spelling, so a change here must be made in all of them.
core::Value entry(const std::string& kind, const std::string& id, const std::string& status) {
    return core::Value::dictionary({{"PushKind", kind}, {"PushId", id}, {"ReadStaus", status}});
}

// These notices carry an id and no mark, so a mark found on one later was put there by
// applyReadMarks().
core::Array notices(std::initializer_list<const char*> ids) {
    core::Array out;
    for (const char* id : ids) out.push_back(core::Value::dictionary({{"ProductId", id}}));
    return out;
}

// Works for notices and for store entries, since both keep the mark under the same key. A missing
// key gives "-", which keeps "never marked" apart from an explicit "0".
std::vector<std::string> marks(const core::Array& list) {
    std::vector<std::string> out;
    for (const auto& n : list)
        out.push_back(n.contains("ReadStaus") ? n["ReadStaus"].toString() : "-");
    return out;
}

TEST(NoticeReadMarks, MarksFromTheGuestAndNumberLists) {
    const std::string number = "13800138000";
    struct Case {
        const char* name;
        core::Dictionary store;
        bool guest;
        std::vector<std::string> expected;  // for notices A, B, C ("-": no mark)
    };
    // Two cases settle the less obvious rules. In "a match after non-matching entries" C is stored
    // first with "0" and then with "1" and ends as "0": the first match counts. In "number entries
    // override the guest's" A has "0" in the guest list only, yet ends as "1": a number's
    // non-empty list replaces the guest's list and is not merged with it.
    const std::vector<Case> cases = {
        {"no store", {}, false, {"-", "-", "-"}},
        {"empty arrays keep the notices as they are",
         {{"guest", core::Value::array()}, {number, core::Value::array()}},
         false,
         {"-", "-", "-"}},
        {"guest entries only: matched mark, the others read",
         {{"guest", core::Value::array({entry("checkPush", "B", "0")})}},
         false,
         {"1", "0", "1"}},
        {"a match after non-matching entries",
         {{"guest",
           core::Value::array({entry("checkPush", "X", "0"), entry("checkPush", "Y", "0"),
                               entry("checkPush", "C", "0"), entry("checkPush", "C", "1")})}},
         true,
         {"1", "1", "0"}},
        {"number entries override the guest's",
         {{"guest",
           core::Value::array({entry("checkPush", "A", "0"), entry("checkPush", "B", "0")})},
          {number,
           core::Value::array({entry("loginPush", "B", "1"), entry("loginPush", "C", "0")})}},
         false,
         {"1", "1", "0"}},
        {"a guest ignores the number's entries",
         {{"guest", core::Value::array({entry("checkPush", "A", "0")})},
          {number, core::Value::array({entry("loginPush", "B", "0")})}},
         true,
         {"0", "1", "1"}},
        {"a number without entries keeps the guest's marks",
         {{"guest", core::Value::array({entry("checkPush", "A", "0")})}},
         false,
         {"0", "1", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // applyReadMarks() writes into the array it is given, so each case needs fresh notices
        // without marks from the case before.
        core::Array list = notices({"A", "B", "C"});
        applyReadMarks(list, c.store, c.guest, number);
        EXPECT_EQ(marks(list), c.expected);
    }
}

// Keeps the message store's file in a temporary directory of the test's own, so the tests neither
// read nor change the store of a real home.
class NoticeStore : public ::testing::Test {
  protected:
    void SetUp() override { core::AppPaths::setHomeForTesting(dir_.path()); }
    // The home override is set through a static call and would outlast the test. It is cleared
    // while dir_ still exists, as members are destroyed only after TearDown().
    void TearDown() override { core::AppPaths::setHomeForTesting({}); }
    // Replaces the whole store and does not add to it, so a test starts with exactly the lists it
    // names.
    static void seed(core::Dictionary store) {
        MessageStore::update([&](core::Dictionary& s) {
            s = store;
            return true;
        });
    }
    testsupport::TempDir dir_{"notices-test"};
};

// Both lists hold the same id twice, so only the kind can tell the entries apart: a guest's mark
// goes to the "checkPush" entry, a number's to the "loginPush" entry. The two kinds stand in
// opposite order in the two lists, yet the second entry changes in both, so position plays no
// part.
TEST_F(NoticeStore, MarkingReadTouchesOnlyTheEntryOfTheUsersKind) {
    const std::string number = "13800138000";
    seed({{"guest",
           core::Value::array({entry("loginPush", "A", "0"), entry("checkPush", "A", "0")})},
          {number,
           core::Value::array({entry("checkPush", "B", "0"), entry("loginPush", "B", "0")})}});
    EXPECT_TRUE(content::markNoticeRead("A", true, ""));
    EXPECT_TRUE(content::markNoticeRead("B", false, number));
    EXPECT_EQ(marks(MessageStore::list("guest")), (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(marks(MessageStore::list(number)), (std::vector<std::string>{"0", "1"}));

    // Nothing found: the file is not rewritten.
    ASSERT_TRUE(core::FileWriter::shared().flush());
    const auto before = std::filesystem::last_write_time(MessageStore::filePath());
    EXPECT_FALSE(content::markNoticeRead("Z", true, ""));
    // "A" is in the guest list, but this number has no list of its own; the search does not fall
    // back to the guest's entries.
    EXPECT_FALSE(content::markNoticeRead("A", false, "13900000000"));
    // Without this second flush a write queued by the two calls could still be pending, and the
    // times would match by accident.
    ASSERT_TRUE(core::FileWriter::shared().flush());
    EXPECT_EQ(std::filesystem::last_write_time(MessageStore::filePath()), before);
}

// The five threads change different entries of one store. If two updates overlapped and the later
// one wrote back an old copy, a mark would return to "0" or one of the 20 added entries would be
// missing.
TEST_F(NoticeStore, ConcurrentMarksAndAnotherWriterLoseNothing) {
    constexpr int kNotices = 40;
    core::Array guest;
    for (int i = 0; i < kNotices; ++i)
        guest.push_back(entry("checkPush", "N" + std::to_string(i), "0"));
    seed({{"guest", core::Value(guest)}});

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back([t] {
            // Steps of four split the notices without overlap: thread 1 takes N1, N5 and so on up
            // to N37, ten in all.
            for (int i = t; i < kNotices; i += 4)
                content::markNoticeRead("N" + std::to_string(i), true, "");
        });
    }
    // The message centre's writer adds entries of a number at the same time.
    threads.emplace_back([] {
        for (int i = 0; i < 20; ++i)
            MessageStore::addEntries("13800138000",
                                     {entry("loginPush", "L" + std::to_string(i), "0")}, true);
    });
    for (auto& t : threads) t.join();

    const core::Array list = MessageStore::list("guest");
    ASSERT_EQ(list.size(), std::size_t(kNotices));
    for (const auto& e : list) EXPECT_EQ(e["ReadStaus"].toString(), "1") << e["PushId"].toString();
    EXPECT_EQ(MessageStore::list("13800138000").size(), 20u);
}

TEST(PromotionGrid, TwoPagesOfTenFillThreeColumnsAndStartANewRow) {
    content::PromotionGrid grid;
    const ui::Size tile{225, 200};
    const auto first = grid.placePage(10, tile);
    ASSERT_EQ(first.size(), 10u);
    const double xs[] = {15, 255, 495};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // i / 3 is an integer division and gives the row. Tile 7 is in column 1 of row 2, at x 255
        // and y 25 + 2 * 225 = 475. The steps are the tile's size plus a gap: 225 + 15 across, 200
        // + 25 down.
        EXPECT_EQ(first[size_t(i)], ui::Rect(xs[i % 3], 25 + (i / 3) * 225.0, 225, 200));
    }
    // The tenth tile closes its row: four rows.
    EXPECT_EQ(grid.startY(), 25 + 4 * 225.0);
    // The content ends 80 points below the place of the next row: 925 + 80 = 1005.
    EXPECT_EQ(grid.contentHeight(), 25 + 4 * 225.0 + 80);

    // The next page starts on the fifth row in the second column.
    const auto second = grid.placePage(10, tile);
    // The row starts anew but the column follows the running count: tile 10 gives 10 % 3 = 1, the
    // second column. Tile 12 is back in the first column and so opens the sixth row.
    EXPECT_EQ(second[0], ui::Rect(255, 25 + 4 * 225.0, 225, 200));
    EXPECT_EQ(second[1], ui::Rect(495, 25 + 4 * 225.0, 225, 200));
    EXPECT_EQ(second[2], ui::Rect(15, 25 + 5 * 225.0, 225, 200));
    EXPECT_EQ(grid.alreadyCount(), 20);

    // An empty page places nothing and moves nothing.
    const double y = grid.startY();
    EXPECT_TRUE(grid.placePage(0, tile).empty());
    EXPECT_EQ(grid.startY(), y);
}

TEST(SmsInstructions, RowHeightsByTheNamesLines) {
    // Headless metrics: 18 points per CJK character in the 18-point name font.
    const struct {
        std::string name;
        int lines;
        double height;
    } cases[] = {
        {"查询话费", 1, 65},
        {"一二三四五六七八九十一二三四五六七八九", 1, 65},
        {"一二三四五六七八九十一二三四五六七八九十", 2, 85},
        {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九", 3, 105},
    };
    // 19 characters take 342 points and fit on one line, while 20 take 360 and wrap. Two lines
    // hold 38, so the 39 characters of the last name need a third. Each line after the first adds
    // 20 points to the 65.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(content::smsNameLines(c.name), c.lines);
        EXPECT_EQ(content::smsRowHeight(c.name), c.height);
    }
}

TEST(SmsInstructions, AnEntryMissingAValueIsDroppedWhole) {
    content::SmsInstructions list;
    const core::Value page = core::Value::array({
        core::Value::dictionary({{"ProductId", "查询话费"}, {"SMSCMD", "CXHF"}}),
        core::Value::dictionary({{"ProductId", "无指令"}}),
        core::Value::dictionary({{"SMSCMD", "NONAME"}}),
        core::Value::dictionary({{"ProductId", ""}, {"SMSCMD", "EMPTY"}}),
        core::Value::dictionary({{"ProductId", "查询流量"}, {"SMSCMD", "CXLL"}}),
    });
    // The result counts the dropped entries, not the kept ones: of five, one lacks its text, one
    // lacks its name and one has an empty name.
    EXPECT_EQ(list.append(page), 3u);
    EXPECT_EQ(list.names, (std::vector<std::string>{"查询话费", "查询流量"}));
    EXPECT_EQ(list.texts, (std::vector<std::string>{"CXHF", "CXLL"}));
    // names, texts and edits are parallel, one element per kept row, so a dropped entry must leave
    // nothing in any of them.
    EXPECT_EQ(list.edits, (std::vector<std::string>{"0", "0"}));
    EXPECT_EQ(list.append(core::Value()), 0u);
    EXPECT_EQ(list.size(), 2u);
}

}  // namespace
