// The figures of the package pages: bars and their colours, header warnings, tab strips,
// the dial, the daily averages and the service rows' heights.
#include "queries/package/PackageFigures.h"

#include <gtest/gtest.h>

namespace queries::package {
namespace {

// Checks the calculations behind the package pages without a page, window or server. Amounts go in
// as the strings an answer carries, through allowance() or as plain arguments, and out come texts,
// percentages, picture names and frames. Most tests run a table of cases, each traced by its
// inputs. Some functions feed one another and are tested in that order: headerPercent into
// headerWarning, and dialFigures' angle into pointerOffset.
core::Value allowance(const char* total, const char* used, const char* left, const char* unit) {
    return core::Value::dictionary(
        {{"MealFreeResources", total}, {"UsageAmount", used}, {"SuRplus", left}, {"Unit", unit}});
}

TEST(PackageFigures, AllowanceBarsFollowTheUsage) {
    struct Case {
        const char *total, *used, *left, *unit;
        // A sub-item takes the "-2" pictures and keeps its used amount when the left amount is
        // "N". A row in the same state shows ∞ as used and 0%: 120 of 300 is 40% for the sub-item
        // but 0% for the row.
        bool subItem;
        const char* amounts;
        const char* leftShown;
        // Whole percent, cut and not rounded: 89.95 of 100 gives 89 and stays yellow, 100.5 of
        // 2048 gives 4. An unlimited ("N"), zero or unreadable total gives 0, so nothing is
        // divided by it.
        int percent;
        const char* bar;
    } cases[] = {
        {"100", "60", "40", "99", false, "60.00MB/100.00MB", "40.00", 60, "meal_bluePoint9.png"},
        {"100.00", "80.00", "20.00", "99", false, "80.00MB/100.00MB", "20.00", 80,
         "meal_yellowPoint9.png"},
        {"100", "95", "5", "99", false, "95.00MB/100.00MB", "5.00", 95, "meal_orangePoint9.png"},
        {"100", "120", "0", "99", false, "120.00MB/100.00MB", "0.00", 120, "meal_redPoint9.png"},
        {"N", "30", "N", "01", false, "∞分钟/∞分钟", "N", 0, "meal_bluePoint9.png"},
        {"N", "30", "5", "01", false, "30分钟/∞分钟", "5", 0, "meal_bluePoint9.png"},
        {"300", "120", "N", "01", false, "∞分钟/300分钟", "N", 0, "meal_bluePoint9.png"},
        {"0", "0", "0", "02", false, "0条/0条", "0", 0, "meal_bluePoint9.png"},
        {"100", "5", "95", "33", false, "5KB/100KB", "95", 5, "meal_bluePoint9.png"},
        // A sub-item shows its used amount as sent even when its left amount is unlimited.
        {"300", "120", "N", "01", true, "120分钟/300分钟", "N", 40, "meal_bluePoint9-2.png"},
        {"100", "89.95", "10.05", "99", true, "89.95MB/100.00MB", "10.05", 89,
         "meal_yellowPoint9-2.png"},
        {"N", "3", "N", "02", true, "3条/∞条", "N", 0, "meal_bluePoint9-2.png"},
        // Megabytes read as their row's totals are written: two decimals; what is not a plain
        // number stays as sent.
        {"2048", "100.5", "1947.5", "99", true, "100.50MB/2048.00MB", "1947.50", 4,
         "meal_bluePoint9-2.png"},
        {"N", "7.5", "N", "99", true, "7.50MB/∞MB", "N", 0, "meal_bluePoint9-2.png"},
        {"1e3", "1.2.3", "", "99", true, "1.2.3MB/1e3MB", "", 0, "meal_bluePoint9-2.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.total) + " " + c.used + " " + c.left);
        const auto f = allowanceFigures(allowance(c.total, c.used, c.left, c.unit), c.subItem);
        EXPECT_EQ(f.amounts(), c.amounts);
        EXPECT_EQ(f.percent, c.percent);
        EXPECT_EQ(f.barPicture, c.bar);
        EXPECT_EQ(f.leftText, c.leftShown);
    }
}

TEST(PackageFigures, HeaderWarnsOnlyNearOrOverTheDataAllowance) {
    struct Case {
        const char *used, *total;
        int tab, percent;
        // The warning depends on the tab as well as the percentage. On tab 2, 95 and 120 give two
        // different texts; on tab 1, 95 gives the state without text and 120 gives none.
        HeaderWarning warning;
    } cases[] = {
        {"95", "100", 2, 95, HeaderWarning::LowBalance},
        {"120", "100", 2, 120, HeaderWarning::Overused},
        {"95", "100", 1, 95, HeaderWarning::HighUsageNoText},
        {"120", "100", 1, 120, HeaderWarning::None},
        {"89.9", "100", 2, 89, HeaderWarning::None},
        {"5", "N", 2, 0, HeaderWarning::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.used) + "/" + c.total + " tab " + std::to_string(c.tab));
        // Two rows go in to show that the highest percentage counts. The first is 1 of 10, so 10%
        // is the floor of each expected value: the unlimited case has 0% of its own and yields 10.
        const int percent =
            headerPercent({allowance("10", "1", "9", "99"), allowance(c.total, c.used, "0", "99")});
        EXPECT_EQ(percent, std::max(c.percent, 10));
        EXPECT_EQ(headerWarning(percent, c.tab), c.warning);
    }
}

TEST(PackageFigures, TabStripSpreadsTheShownTabs) {
    {
        SCOPED_TRACE("one tab");
        const auto s = layoutTabs({false, true, false, false, false});
        // A single tab takes the whole 482 and the middle picture, as it has neither a left nor a
        // right neighbour.
        EXPECT_EQ(s[1].frame, ui::Rect(1, 1, 482, 49));
        EXPECT_EQ(s[1].selectedPicture, "tab-middle-selected.png");
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(s[size_t(k)].separatorHidden) << k;
    }
    {
        SCOPED_TRACE("three tabs");
        const auto s = layoutTabs({true, false, true, false, true});
        // 482 / 3 is cut to 160, so the shown tabs start at 1, 161 and 321 and the strip's last 2
        // points stay free.
        EXPECT_EQ(s[0].frame, ui::Rect(1, 1, 160, 49));
        EXPECT_EQ(s[2].frame, ui::Rect(161, 1, 160, 49));
        EXPECT_EQ(s[4].frame, ui::Rect(321, 1, 160, 49));
        // The separator stands where its own tab ends, at 1 + 160.
        EXPECT_EQ(s[0].separatorFrame, ui::Rect(161, 1, 1, 51));
        EXPECT_EQ(s[0].selectedPicture, "tab-left-selected.png");
        EXPECT_EQ(s[2].selectedPicture, "tab-middle-selected.png");
        EXPECT_EQ(s[4].selectedPicture, "tab-right-selected.png");
        EXPECT_FALSE(s[0].separatorHidden);
        EXPECT_TRUE(s[1].separatorHidden);
    }
    {
        SCOPED_TRACE("the last two of four");
        // The list may be shorter than five. Two shown tabs get 241 each, and the left picture
        // goes to the first shown tab, index 2 here, not to index 0.
        const auto s = layoutTabs({false, false, true, true});
        EXPECT_EQ(s[2].frame, ui::Rect(1, 1, 241, 49));
        EXPECT_EQ(s[3].frame, ui::Rect(242, 1, 241, 49));
        EXPECT_EQ(s[2].selectedPicture, "tab-left-selected.png");
        EXPECT_EQ(s[3].selectedPicture, "tab-right-selected.png");
    }
}

TEST(PackageFigures, DialAngleAndPointerLength) {
    struct Case {
        const char *total, *used, *percent;
        // The angle is 1.2 degrees per percent, starting from -60: 25% gives -30, 50% gives 0 and
        // 150% gives 120, so overuse is not held at the 100% mark of 60. A zero total reads as 0%
        // whatever was used.
        double angle, offset;
        bool moves;
    } cases[] = {
        {"512.00", "128.00", "25%", -30, -9, true}, {"100.00", "100.00", "100%", 60, -2, true},
        {"100.00", "0.00", "0%", -60, 3, true},     {"0.00", "5.00", "0%", -60, 3, true},
        {"100.00", "50.00", "50%", 0, -15, true},   {"100.00", "150.00", "150%", 120, -2, true},
        {"100.00", "10.00", "10%", -48, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.used) + "/" + c.total);
        const auto d = dialFigures(c.total, c.used);
        EXPECT_EQ(d.percentText, c.percent);
        EXPECT_DOUBLE_EQ(d.angle, c.angle);
        double offset = 0;
        // False means there is no offset for this angle, as at -48 degrees; the table's 0 for that
        // case is then not compared.
        EXPECT_EQ(pointerOffset(d.angle, offset), c.moves);
        if (c.moves) {
            EXPECT_EQ(offset, c.offset);
        }
    }
}

TEST(PackageFigures, DailyAverageAgainstWhatLastsTheMonth) {
    struct Case {
        const char *ext, *used, *left;
        int day, days;
        // The average is ext plus used over the days gone: (50 + 100) / 10 is 15.00, and an ext of
        // "Z" counts as 0. The suggestion is what is left over the remaining days: 210 / (31 - 10)
        // is 10.00. On the last day no days remain, and the whole 12.34 is suggested.
        const char *average, *suggestion;
        // Set only when the average is above the suggestion: 10.10 against 10.00 warns, equal
        // figures do not.
        bool warn;
    } cases[] = {
        {"0", "100.00", "210.00", 10, 31, "10.00", "10.00", false},
        {"0", "101.00", "210.00", 10, 31, "10.10", "10.00", true},
        {"Z", "100.00", "210.00", 10, 31, "10.00", "10.00", false},
        {"50", "100.00", "210.00", 10, 31, "15.00", "10.00", true},
        {"0", "300.00", "12.34", 30, 30, "10.00", "12.34", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.used) + " day " + std::to_string(c.day));
        const auto f = dailyFigures(c.ext, c.used, c.left, c.day, c.days);
        EXPECT_EQ(f.average, c.average);
        EXPECT_EQ(f.suggestion, c.suggestion);
        EXPECT_EQ(f.warn, c.warn);
    }
}

TEST(PackageFigures, ServiceRowsBlankTimesByTabAndGrowWithTheirSlots) {
    const auto row = core::Value::dictionary({{"BusOrderTime", "2026-01-10"},
                                              {"BusStartTime", "2026-01-10"},
                                              {"BusEndTime", "2099-12-31"},
                                              {"BusTraffic", "3元/月"}});
    // The same four values are sent each time; the tab decides how many are kept, and that count
    // is what the row height is worked out from.
    EXPECT_EQ(serviceValues(row, 1).filled(), 4);
    EXPECT_EQ(serviceValues(row, 2).filled(), 2);
    EXPECT_EQ(serviceValues(row, 3).filled(), 3);
    EXPECT_EQ(nameLines(399), 1);
    EXPECT_EQ(nameLines(850), 3);
    struct Case {
        int lines, filled, tab;
        // A one-line row without values is 36 high, and each further name line adds the line
        // height of 20. Values add 25 per slot line: two share a line on tabs 1 and 3, so 3 values
        // need 50, while on tab 2 each has its own, so 2 values already need 50.
        double height;
    } cases[] = {{1, 0, 1, 36}, {1, 2, 1, 61}, {1, 4, 1, 86}, {3, 3, 3, 2 * 20 + 21 + 50 + 15},
                 {1, 2, 2, 86}, {1, 1, 2, 61}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + " lines, " + std::to_string(c.filled));
        EXPECT_EQ(serviceRowHeight(c.lines, 20, c.filled, c.tab), c.height);
    }
}

}  // namespace
}  // namespace queries::package
