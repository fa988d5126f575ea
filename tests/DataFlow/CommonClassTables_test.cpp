// Code tables, grid and share codes, number checks, month arithmetic and text helpers.
#include "DataFlow/CommonClass.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

#include <gtest/gtest.h>

#include <cstring>

namespace dataflow {
namespace {

// Pins down lookups and small helpers that need no home folder, login or stored state, which is
// why these are plain tests without a fixture. Most run a table of inputs with expected results,
// and SCOPED_TRACE names the row that failed. The rows concentrate on edges: codes no table has,
// months that wrap around the year, numbers one digit off, and text cut inside a multi-byte
// character. Changing a table entry means changing its row here.
TEST(CommonClassTables, BossStringRows) {
    struct Case {
        int table;
        const char* code;
        const char* text;
    };
    const Case cases[] = {
        {0, "01", "恒星通"},
        {0, "1", "其它品牌"},
        {1, "19", "联系电话"},
        {1, "99", "入网时间"},
        {2, "06", "代收费"},
        {3, "08", "空中充值"},
        {3, "", "其他"},
        {4, "02", "后付费用户"},
        {5, "01", "账户余额:"},
        {6, "01", "交费类型:"},
        {7, "1", "代办点"},
        {8, "16", "澜川通信营业厅"},
        {8, "1", "学校"},
        {8, "30", "其它"},
        {8, "31", "其它"},
        {8, "abc", "其它"},
        {8, "0", "其它"},
        {9, "99", "MB"},
        {9, "03", "KB"},
        {10, "04", "数据流量"},
        {11, "09", "下账单生效"},
        {12, "303", "钻石卡大客户"},
        {12, "999", "普通用户"},
        {13, "06", "改号"},
        {13, "07", "此号码不存在"},
        {14, "01", "套餐"},
        {15, "01", "金卡"},
        {16, "01", "发送"},
        {16, "02", "接收"},
        {17, "01", ""},
        {-1, "01", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.table) + ":" + c.code);
        EXPECT_EQ(CommonClass::getBossString(c.table, c.code), c.text);
    }
}

TEST(CommonClassTables, GridAndShareCodes) {
    EXPECT_EQ(CommonClass::getGridString(1), "我的账单");
    EXPECT_EQ(CommonClass::getGridString(-1), "办理");
    // An index without a name gives an empty text, whereas -1 has a name of its own.
    EXPECT_EQ(CommonClass::getGridString(12), "");
    EXPECT_EQ(CommonClass::getShareInfoCode(50), "DF007");
    EXPECT_EQ(CommonClass::getShareInfoCode(105), "DF012");
    EXPECT_EQ(CommonClass::getShareInfoCode(-1), "DF000");
    // An unknown share code gives no value at all, unlike getGridString, so a caller must check
    // the result before using it.
    EXPECT_EQ(CommonClass::getShareInfoCode(108), std::nullopt);
}

TEST(CommonClassTables, MobileNumberPrefixes) {
    struct Case {
        const char* text;
        bool accepted;
    };
    // A number needs exactly eleven digits and a known three-digit prefix: 187 passes but 186 does
    // not, 152 passes but 153 does not. Nothing is trimmed first, so a leading space or +86 makes
    // it fail.
    const Case cases[] = {
        {"13912345678", true},     {"13412345678", true},
        {"15212345678", true},     {"15712345678", true},
        {"18212345678", true},     {"18712345678", true},
        {"18812345678", true},     {"14712345678", true},
        {"17812345678", true},     {"13012345678", false},
        {"15312345678", false},    {"18612345678", false},
        {"17712345678", false},    {"23912345678", false},
        {"139123456789", false},   {"139123456", false},
        {"1391234567a", false},    {" 13912345678", false},
        {"+8613912345678", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CommonClass::isMobileNumber(c.text), c.accepted);
    }
}

TEST(CommonClassTables, MonthArithmetic) {
    struct Case {
        int month, n, expected;
    };
    // The month lies n months back and wraps within 1 to 12: 1 - 1 = 0 becomes 12, and 3 - 5 = -2
    // becomes 10. A negative n goes forward, so 12 with -1 becomes 1.
    const Case cases[] = {{1, 1, 12}, {12, -1, 1}, {3, 5, 10},
                          {6, 0, 6},  {12, 11, 1}, {1, -11, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.month) + "-" + std::to_string(c.n));
        EXPECT_EQ(CommonClass::getLastMonth(c.month, c.n), c.expected);
    }
    struct Days {
        int year, month, expected;
    };
    // 1900 is divisible by 100 but not by 400, so its February has 28 days, while 2000 has 29.
    // Month 13 raises no error and gives 28 for 2023.
    const Days days[] = {{1900, 2, 28},  {2000, 2, 29}, {2024, 2, 29}, {2023, 2, 28},
                         {2024, 12, 31}, {2024, 4, 30}, {2023, 13, 28}};
    for (const auto& d : days) {
        SCOPED_TRACE(std::to_string(d.year) + "/" + std::to_string(d.month));
        EXPECT_EQ(CommonClass::theDaysInYear(d.year, d.month), d.expected);
    }
}

TEST(CommonClassTables, DigestsAndPunctuation) {
    EXPECT_EQ(CommonClass::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(CommonClass::stringFromMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // stringFromMD5 returns no value for empty or missing text instead of the digest of nothing.
    EXPECT_EQ(CommonClass::stringFromMD5(""), std::nullopt);
    EXPECT_EQ(CommonClass::stringFromMD5(std::nullopt), std::nullopt);

    EXPECT_EQ(CommonClass::theStringConversion("Cote d'Ivoire (Ivory Coast)"),
              "Coted'IvoireIvoryCoast");
    // A doubled ellipsis or dash is removed as a pair, while a single one stays, so "a……b…c"
    // becomes "ab…c".
    EXPECT_EQ(CommonClass::theStringConversion("a……b…c——d—e（f）。"), "ab…cd—ef");
}

TEST(CommonClassTables, CopyStringAlwaysTerminatesAtACharacterBoundary) {
    struct Case {
        std::optional<std::string_view> text;
        std::size_t size;
        const char* expected;
    };
    // The size is that of the whole buffer, including the closing NUL. "中文" takes six bytes: with
    // size 7 both characters fit, with size 6 just five bytes are free, so the second is dropped
    // whole rather than split.
    const Case cases[] = {
        {"abc", 10, "abc"},  {"abcdef", 4, "abc"}, {"中文", 4, "中"},
        {"中文", 7, "中文"}, {"中文", 6, "中"},    {std::nullopt, 4, "keep"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        char place[16];
        // Known content beforehand shows that a missing text leaves the buffer untouched. The 16
        // bytes exceed the largest size in the table, 10.
        std::strcpy(place, "keep");
        CommonClass::copyString(place, c.text, c.size);
        EXPECT_STREQ(place, c.expected);
    }
}

TEST(CommonClassTables, ColoursAndFonts) {
    EXPECT_EQ(CommonClass::changeTextColor(6), ui::Color::rgb255(0, 127, 224));
    // Colours and fonts are compared by value, so a newly built one with the same components is
    // enough.
    EXPECT_EQ(CommonClass::changeTextColor(9), ui::Color(1, 0, 0, 1));
    EXPECT_EQ(CommonClass::changeTextSize(3), ui::Font::systemFont(17));
    EXPECT_EQ(CommonClass::changeTextSize(8), ui::Font::boldSystemFont(20));
    EXPECT_EQ(CommonClass::changeTextSize(0), ui::Font::systemFont(15));
}

}  // namespace
}  // namespace dataflow
