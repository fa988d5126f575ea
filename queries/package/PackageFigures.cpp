/*
 * Computes what the package pages draw from the server's texts, keeping no state between calls.
 * Fields come in through textOf, are read as numbers where a ratio, percentage or average needs
 * them, and otherwise travel on as texts. allowanceFigures and headerPercent read the same two
 * fields with different precision, the first as floats and the second as whole numbers, so their
 * percentages can differ slightly.
 */
#include "queries/package/PackageFigures.h"

#include "DataFlow/CommonClass.h"
#include "platform/core/Numbers.h"

#include <cmath>
#include <cstdlib>

namespace queries::package {

namespace {

constexpr const char* kUnlimited = "N";
constexpr const char* kInfinity = "∞";

// Single-precision decimal reading of a text, as the bars use it ("∞" reads 0).
float readFloat(const std::string& t) {
    return core::numbers::toFloat(t);
}

// Integer reading of a text: its leading decimal digits ("60.25" reads 60).
long readInteger(const std::string& t) {
    // A text without leading digits, such as "N", reads 0, which headerPercent then treats as no
    // total.
    return std::strtol(t.c_str(), nullptr, 10);
}

// Unit code of the megabyte amounts, whose totals the interface library writes with two
// decimals.
constexpr const char* kMegabytes = "99";

// A text that is a plain decimal number ("100", "100.5", "-2.25"), as the server writes its
// amounts; anything else is shown as sent.
bool plainDecimal(const std::string& t) {
    std::size_t i = !t.empty() && t[0] == '-' ? 1 : 0;
    bool digit = false, point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9')
            digit = true;
        else if (t[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

// A megabyte amount with two decimals, as the totals of its row are written, so that one
// figure reads the same in a row and in its sub-item ("100.5" and "100.50" are one figure).
std::string megabyteText(const std::string& t) {
    if (!plainDecimal(t)) return t;
    return core::numbers::fixed(core::numbers::toDouble(t), 2);
}

std::string barPicture(double ratio, bool subItem) {
    // The cut-offs sit just under 1, 0.7 and 0.9 because the ratio comes from a single-precision
    // division: 90 of 100 gives about 0.89999998, which must still count as 0.9 and show orange.
    const char* colour = ratio > 0.99999                          ? "red"
                         : ratio < 0.69999                        ? "blue"
                         : ratio < (subItem ? 0.899999 : 0.89999) ? "yellow"
                                                                  : "orange";
    return std::string("meal_") + colour + (subItem ? "Point9-2.png" : "Point9.png");
}

}  // namespace

std::string textOf(const core::Value& dict, const char* key) {
    const core::Value& v = dict[key];
    // A null gives an empty text, while numbers and other non-text values come back through
    // toString.
    return v.isString() ? v.asString() : v.isNull() ? std::string() : v.toString();
}

std::string formatted(std::string pattern, std::initializer_list<std::string> values) {
    size_t from = 0;
    for (const std::string& value : values) {
        const auto at = pattern.find("%@", from);
        if (at == std::string::npos) break;
        pattern.replace(at, 2, value);
        // The search resumes after the inserted value, so a "%@" inside a value stays: "%@/%@"
        // with "a%@" and "b" gives "a%@/b".
        from = at + value.size();
    }
    return pattern;
}

std::string queryTime(const std::string& answerTime, const std::string& now) {
    return (answerTime.size() > 15 ? answerTime : now).substr(0, 16);
}

AllowanceFigures allowanceFigures(const core::Value& allowance, bool subItem) {
    AllowanceFigures f;
    const std::string total = textOf(allowance, "MealFreeResources");
    const std::string used = textOf(allowance, "UsageAmount");
    f.leftText = textOf(allowance, "SuRplus");
    f.totalText = total == kUnlimited ? kInfinity : total;
    f.usedText = used == kUnlimited ? kInfinity : used;
    f.unit = dataflow::CommonClass::getBossString(9, textOf(allowance, "Unit"));
    // An unlimited left amount shows no usage on a row; a sub-item shows its figures as sent.
    const bool unlimitedLeft = !subItem && f.leftText == kUnlimited;
    if (unlimitedLeft) f.usedText = kInfinity;
    const float totalValue = readFloat(f.totalText);
    // When this is skipped, ratio and percentage stay 0 and the bar is blue; a zero total must
    // never reach the division.
    if (!unlimitedLeft && f.totalText != kInfinity && totalValue != 0) {
        const float usedValue = readFloat(f.usedText);
        f.ratio = usedValue / totalValue;
        // The cast drops the fraction: 2 of 3 gives 66, and 150 of 100 gives 150.
        f.percent = static_cast<int>(usedValue * 100 / totalValue);
    }
    f.barPicture = barPicture(f.ratio, subItem);
    // Rewriting waits until the ratio is known, so the bar rests on the amounts as sent; "N" and
    // "∞" pass through unchanged.
    if (textOf(allowance, "Unit") == kMegabytes) {
        f.totalText = megabyteText(f.totalText);
        f.usedText = megabyteText(f.usedText);
        f.leftText = megabyteText(f.leftText);
    }
    return f;
}

int headerPercent(const std::vector<core::Value>& rows) {
    long best = 0;
    bool first = true;
    for (const core::Value& row : rows) {
        const long total = readInteger(textOf(row, "MealFreeResources"));
        // Both amounts lose their decimals first: "45.9" of "60.5" becomes 45 * 100 / 60, which is
        // 75.
        const long percent = total == 0 ? 0 : readInteger(textOf(row, "UsageAmount")) * 100 / total;
        if (first || percent > best) best = percent;
        first = false;
    }
    return static_cast<int>(best);
}

HeaderWarning headerWarning(int maxPercent, int tab) {
    const bool dataTab = tab == 2;
    // From 90 to 99 a warning is given on any tab, from 100 on tab 2 alone.
    if (maxPercent >= 90 && maxPercent < 100)
        return dataTab ? HeaderWarning::LowBalance : HeaderWarning::HighUsageNoText;
    if (maxPercent >= 100 && dataTab) return HeaderWarning::Overused;
    return HeaderWarning::None;
}

std::vector<TabSlot> layoutTabs(const std::vector<bool>& shown) {
    std::vector<TabSlot> slots(shown.size());
    int n = 0, last = -1;
    for (size_t k = 0; k < shown.size(); ++k) {
        if (!shown[k]) continue;
        ++n;
        last = static_cast<int>(k);
    }
    // Returning the default slots here also keeps the width below from being divided by zero.
    if (n == 0) return slots;
    // Widths are whole points: three shown tabs are 160 wide and start at 1, 161 and 321.
    const int w = 482 / n;
    double x = 1;
    int placed = 0;
    for (size_t k = 0; k < shown.size(); ++k) {
        TabSlot& s = slots[k];
        s.shown = shown[k];
        s.separatorHidden = !shown[k] || static_cast<int>(k) == last;
        if (!s.shown) continue;
        s.frame = {x, 1, double(w), 49};
        s.separatorFrame = {x + w, 1, 1, 51};
        x += w;
        // Counts shown tabs, not slots, so the left and right pictures go to the first and last
        // visible tabs; a lone tab takes the middle one.
        ++placed;
        if (n == 1)
            s.selectedPicture = "tab-middle-selected.png";
        else if (placed == 1)
            s.selectedPicture = "tab-left-selected.png";
        else if (placed == n)
            s.selectedPicture = "tab-right-selected.png";
        else
            s.selectedPicture = "tab-middle-selected.png";
    }
    return slots;
}

std::string twoDecimals(double value) {
    return core::numbers::fixed(value, 2);
}

double readNumber(const std::string& t) {
    return core::numbers::toDouble(t);
}

DialFigures dialFigures(const std::string& totalText, const std::string& usedText) {
    DialFigures d;
    const double total = readNumber(totalText);
    if (total == 0) {
        d.percentText = "0%";
        return d;
    }
    const double ratio = readNumber(usedText) / total;
    d.percentText = core::numbers::fixed(ratio * 100, 0) + "%";
    // Maps 0 to 1 onto -60 to 60 without clamping: 25 of 100 gives -30, 150 of 100 gives 120.
    d.angle = ratio * 120 - 60;
    return d;
}

// The order of the tests matters, as the second range contains the first. Angles from -50 to -45
// and below -60 match none: offset is then left untouched, so the caller must go by the result.
bool pointerOffset(double a, double& offset) {
    if (a > -30 && a < 30)
        offset = -15;
    else if (a > -45 && a < 45)
        offset = -9;
    else if (a >= -60 && a < -50)
        offset = 3;
    else if (a >= 45)
        offset = -2;
    else
        return false;
    return true;
}

DailyFigures dailyFigures(const std::string& extData, const std::string& usedText,
                          const std::string& leftText, int day, int days) {
    DailyFigures f;
    const double extra = extData == "Z" ? 0 : readNumber(extData);
    f.average = twoDecimals((extra + readNumber(usedText)) / (day > 0 ? day : 1));
    const double left = readNumber(leftText);
    // On day 10 of 30 with 300 left this is 300 / 20, "15.00"; on the last day it is the whole
    // rest.
    f.suggestion = twoDecimals(days > day ? left / (days - day) : left);
    // Comparing the rounded texts keeps the warning in step with the page: two figures that both
    // show 10.00 do not warn.
    f.warn = readNumber(f.average) > readNumber(f.suggestion);
    return f;
}

int ServiceValues::filled() const {
    return int(!orderTime.empty()) + int(!startTime.empty()) + int(!endTime.empty()) +
           int(!fee.empty());
}

ServiceValues serviceValues(const core::Value& row, int tab) {
    ServiceValues v{textOf(row, "BusOrderTime"), textOf(row, "BusStartTime"),
                    textOf(row, "BusEndTime"), textOf(row, "BusTraffic")};
    // Value-added services show no order or end time, basic functions no end time.
    if (tab == 2) v.orderTime.clear();
    if (tab == 2 || tab == 3) v.endTime.clear();
    return v;
}

int nameLines(double oneLineWidth) {
    return static_cast<int>(oneLineWidth / 400) + 1;
}

double serviceRowHeight(int lines, double lineHeight, int filled, int tab) {
    const double base = lines < 2 ? 21 : lineHeight * (lines - 1) + 21;
    int m = filled;
    // Two values on tab 2 count as three and so get 50 instead of 25: with a one-line name the row
    // is 21 + 50 + 15 = 86 high, on another tab 61.
    if (tab == 2 && m > 1) m = 3;
    const double extra = m == 0 ? 0 : m <= 2 ? 25 : 50;
    return base + extra + 15;
}

}  // namespace queries::package
