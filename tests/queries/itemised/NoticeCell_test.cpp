// The rows of the itemised bill: what each record type shows on its eight lines, the
// direction of a message, and a reused row that forgets the previous type's layout.
#include "ItemisedFixture.h"

#include "queries/itemised/NoticeCell.h"

namespace itemisedtest {
namespace {

using queries::NoticeCell;

// Builds itemised-bill rows directly, without a table or a request, and compares what they show
// with literal expectations. A row is made with a reuse identifier and a height, then filled by
// showRecord from a two-digit type code and a record dictionary. The left side is read back as
// markup with bracketed icon names, the right side as the text, colour and frame of the labels in
// night. Rows are reused between types, so the tests also check that a new type clears what the
// previous one set. The green below is the colour by which the tests recognise the amount line.
const ui::Color kGreen{0.45, 0.65, 0.11, 1};

std::shared_ptr<NoticeCell> recordCell(int height = 80) {
    return std::make_shared<NoticeCell>(ui::TableViewCellStyle::Default,
                                        NoticeCell::kRecordIdentifier, height);
}

// The vectors are indexed 0 to 3 in step with leftMarkup(k) and night[k], and a line the type does
// not use is expected as "", not skipped. amountLine is also zero-based: 2 means the third line on
// the right.
struct RowCase {
    std::string type;
    core::Value record;
    std::vector<std::string> left;   // all four
    std::vector<std::string> right;  // all four
    int amountLine;                  // index of the green line, -1 for none
};

class NoticeCellRows : public ItemisedFixture {};

// A message's direction is the toolbox's SMS-direction table: "01" receiving, others sending.
TEST_F(NoticeCellRows, EachTypeFillsItsLinesWithTheAmountInGreen) {
    // Only COMMode varies, so the two 03 cases below differ in nothing but the direction word on
    // the first left line: mode 01 expects 发送 and mode 02 expects 接收.
    auto message = [](const char* mode) {
        return core::Value::dictionary({{"StartTime", "t"},
                                        {"Place", "p"},
                                        {"Phone", "139"},
                                        {"TypeName", "短信"},
                                        {"Name", "n"},
                                        {"Meal", "m"},
                                        {"Consume", "0.10"},
                                        {"COMMode", mode}});
    };
    // The amount comes from a different key by type: Fee for 01, Consume for 02 to 04, FEE for 05
    // to 07. Its line moves with the fields above it: 05 has it third, while 06 adds ServerSP and
    // SID on the third line and pushes it to the fourth. Type 08 has no layout, so even its
    // StartTime must not appear.
    const std::vector<RowCase> cases = {
        {"01",
         core::Value::dictionary(
             {{"Time", "2026-03-01"}, {"Period", "3月"}, {"Name", "套餐"}, {"Fee", "58.00"}}),
         {"3月", "套餐", "", ""},
         {"扣费时间2026-03-01", "￥58.00", "", ""},
         1},
        {"02",
         core::Value::dictionary({{"StartTime", "03-03 09:15"},
                                  {"Place", "北京"},
                                  {"COMMode", "主叫"},
                                  {"Phone", "139"},
                                  {"COMTime", "00:03"},
                                  {"TypeName", "本地"},
                                  {"Favour", "套餐内"},
                                  {"Consume", "0.00"}}),
         {"[电话图标] 主叫  139", "[地图指针] 北京  本地", "[钟表图标] 00:03", ""},
         {"03-03 09:15", "套餐内", "￥0.00", ""},
         2},
        {"03",
         message("01"),
         {"[信息图标] 发送  139", "[地图指针] p  n", "     m", ""},
         {"t", "短信", "￥0.10", ""},
         2},
        {"03",
         message("02"),
         {"[信息图标] 接收  139", "[地图指针] p  n", "     m", ""},
         {"t", "短信", "￥0.10", ""},
         2},
        {"04",
         core::Value::dictionary({{"StartTime", "t"},
                                  {"Place", "北京"},
                                  {"NetMode", "4G"},
                                  {"TotalTime", "01:00"},
                                  {"TotalFlow", "2MB"},
                                  {"Meal", "m"},
                                  {"Consume", "1.00"}}),
         {"[wifi图标] 4G  [地图指针]北京", "[钟表图标] 01:00", "          2MB", ""},
         {"t", "m", "￥1.00", ""},
         2},
        {"05",
         core::Value::dictionary({{"StartTime", "t"},
                                  {"UseMode", "u"},
                                  {"BusinessName", "b"},
                                  {"ServerPort", "1066"},
                                  {"FEE", "2.00"}}),
         {"u", "b", "", ""},
         {"t", "1066", "￥2.00", ""},
         2},
        {"06",
         core::Value::dictionary({{"StartTime", "t"},
                                  {"UseMode", "u"},
                                  {"BusinessName", "b"},
                                  {"ServerPort", "1066"},
                                  {"ServerSP", "sp"},
                                  {"SID", "s1"},
                                  {"FeeType", "包月"},
                                  {"FEE", "3.00"}}),
         {"u", "b", "sp", "包月"},
         {"t", "1066", "s1", "￥3.00"},
         3},
        {"07",
         core::Value::dictionary(
             {{"StartTime", "t"}, {"FeeType", "f"}, {"BusinessName", "b"}, {"FEE", "4.00"}}),
         {"t", "f", "", ""},
         {"b", "￥4.00", "", ""},
         1},
        {"08",
         core::Value::dictionary({{"StartTime", "t"}}),
         {"", "", "", ""},
         {"", "", "", ""},
         -1},
    };
    for (const auto& c : cases) {
        // The first left line is part of the trace because the type alone would not tell the two
        // 03 cases apart.
        SCOPED_TRACE(c.type + " " + c.left[0]);
        // A new row per case keeps leftovers of the previous type out of the result; reuse has its
        // own test below.
        auto cell = recordCell();
        cell->showRecord(c.type, c.record);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(cell->leftMarkup(k), c.left[k]) << "left" << k + 1;
            EXPECT_EQ(cell->night[k]->text(), c.right[k]) << "night" << k + 1;
            // Comparing two booleans checks both directions: the amount line must be green and the
            // other lines must not be. With amountLine -1 no k matches, so green on any line
            // fails.
            EXPECT_EQ(cell->night[k]->textColor() == kGreen, k == c.amountLine) << "night" << k + 1;
        }
    }
}

// The discount line of a call starts 100 points further left and is 100 wider, so its right edge
// stays at 450 (150 + 300 and 250 + 200). Filling the same row with type 07 must restore the
// narrower frame.
TEST_F(NoticeCellRows, CallsMoveTheDiscountLineAndAReusedRowPutsItBack) {
    auto cell = recordCell();
    cell->showRecord("02", core::Value::dictionary({{"Favour", "套餐内"}, {"Consume", "1"}}));
    EXPECT_EQ(cell->night[1]->frame(), (ui::Rect{150, 30, 300, 20}));
    cell->showRecord("07", core::Value::dictionary({{"BusinessName", "b"}, {"FEE", "4.00"}}));
    EXPECT_EQ(cell->night[1]->frame(), (ui::Rect{250, 30, 200, 20}));
    // Type 07 uses two lines on each side, so the third line, which held the call's green amount,
    // must lose both its text and its colour.
    EXPECT_EQ(cell->night[2]->text(), "");
    EXPECT_EQ(cell->leftMarkup(2), "");
    EXPECT_FALSE(cell->night[2]->textColor() == kGreen);
}

TEST_F(NoticeCellRows, StylesFollowTheReuseIdentifier) {
    auto list = std::make_shared<NoticeCell>(ui::TableViewCellStyle::Default,
                                             NoticeCell::kTypeListIdentifier, 55);
    ASSERT_TRUE(list->label);
    // The separator is one point high and sits at the row height minus one: 54 for a row of 55,
    // and 99 for the row of 100 below.
    EXPECT_EQ(list->downimage->frame(), (ui::Rect{0, 54, 480, 1}));
    EXPECT_FALSE(list->left[0]);
    auto record = recordCell(100);
    EXPECT_EQ(record->imagedown->frame(), (ui::Rect{0, 99, 480, 1}));
    // The fourth line runs from y 70 to 90, so it needs a row taller than the default 80.
    EXPECT_EQ(record->left[3]->frame(), (ui::Rect{10, 70, 220, 20}));
    auto plain = std::make_shared<NoticeCell>(ui::TableViewCellStyle::Default, "other", 60);
    EXPECT_FALSE(plain->label);
    EXPECT_FALSE(plain->left[0]);
    // A row with an unknown identifier has no labels at all, so showRecord has to return without
    // touching them; the check is that this call does not crash.
    plain->showRecord("01", core::Value::dictionary({{"Name", "n"}}));  // nothing to fill
}

}  // namespace
}  // namespace itemisedtest
