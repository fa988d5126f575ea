// PackageFigures: the figures the allowance, data-usage and subscribed-service pages show,
// computed from the server's texts: an allowance's used/total texts, percentage, ratio and
// bar picture; the allowance header's warning level; the layout of a tab strip whose empty
// tabs are hidden; the dial's angle and the daily averages of the data-usage page; the
// service row's slots and heights.
// Thread rule: plain functions, any thread.
#pragma once

#include "platform/core/Value.h"
#include "platform/ui/Geometry.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace queries::package {

// The text under `key` of an answer's dictionary; "" when absent or not a text.
std::string textOf(const core::Value& dict, const char* key);
// `pattern` with each "%@" in turn replaced by the next of `values`.
std::string formatted(std::string pattern, std::initializer_list<std::string> values);

// The query time a page shows: the first 16 characters of the answer's time when it has
// more than 15, else `now` ("yyyy-MM-dd HH:mm:ss") to the minute.
std::string queryTime(const std::string& answerTime, const std::string& now);

// One allowance (a row, or a sub-item when `subItem`) as the bars show it. Megabyte amounts
// (unit code "99") that are plain numbers are written with two decimals, as the interface
// library writes a row's totals, so a figure shown in a row and in its sub-item reads alike.
struct AllowanceFigures {
    std::string totalText;  // "∞" for an unlimited total
    std::string usedText;   // "∞" for an unlimited amount
    std::string leftText;   // "SuRplus" as sent (megabytes: with two decimals)
    std::string unit;       // display text of the unit code
    int percent = 0;        // whole used percentage, may exceed 100
    double ratio = 0;       // used / total
    std::string barPicture;
    // "%@%@/%@%@": used, unit, "/", total, unit.
    std::string amounts() const { return usedText + unit + "/" + totalText + unit; }
};
AllowanceFigures allowanceFigures(const core::Value& allowance, bool subItem);

// The largest whole-number quotient used × 100 / total over the rows (integer readings;
// a row without a total counts 0).
int headerPercent(const std::vector<core::Value>& rows);
// The warning of the query-time header for that percentage on `tab` (1-5).
enum class HeaderWarning { None, HighUsageNoText, LowBalance, Overused };
HeaderWarning headerWarning(int maxPercent, int tab);

// The strip of tabs 1..count laid out over 482 points with only the shown tabs.
struct TabSlot {
    bool shown = false;
    ui::Rect frame;           // of a shown tab
    ui::Rect separatorFrame;  // of a shown tab's separator
    bool separatorHidden = false;
    std::string selectedPicture;  // highlighted-state picture of a shown tab
};
std::vector<TabSlot> layoutTabs(const std::vector<bool>& shown);

// The dial of the data-usage page for one entry's shown texts (two decimals).
struct DialFigures {
    std::string percentText;  // "%.0f%%"
    double angle = -60;       // degrees, −60 nothing used, +60 all used, beyond unbounded
};
DialFigures dialFigures(const std::string& totalText, const std::string& usedText);
// The offset of the pointer's tag-1 subview from its resting y for an angle; false when it
// keeps its place.
bool pointerOffset(double angle, double& offset);
// "%.2f" of a number read from a decimal text ("Z" and unreadable texts read 0).
std::string twoDecimals(double value);
double readNumber(const std::string& text);

// Average daily use so far and the daily amount that lasts to the month's end, both as
// shown ("%.2f"), for day `day` of a month of `days` days.
struct DailyFigures {
    std::string average;
    std::string suggestion;
    bool warn = false;  // the average (as shown) is above the suggestion (as shown)
};
DailyFigures dailyFigures(const std::string& extData, const std::string& usedText,
                          const std::string& leftText, int day, int days);

// The detail values of a service row on `tab` (1-4): order, start, end time and fee, with
// the ones the tab does not show blanked.
struct ServiceValues {
    std::string orderTime, startTime, endTime, fee;
    int filled() const;
};
ServiceValues serviceValues(const core::Value& row, int tab);
// Lines of a service name: whole part of its one-line width / 400, plus 1.
int nameLines(double oneLineWidth);
// The list's row height for a name of `lines` lines, one line being `lineHeight` high.
double serviceRowHeight(int lines, double lineHeight, int filled, int tab);

}  // namespace queries::package
