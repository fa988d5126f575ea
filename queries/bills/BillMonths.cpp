/*
 * Turns the session's time text into a checked date and derives from it what the account pages
 * show: earlier months with their years, padded texts, the period line and the month strip.
 * Unreadable parts fall back to fixed values, so fromText hands the later arithmetic a month from
 * 1 to 12.
 */
#include "queries/bills/BillMonths.h"

#include "DataFlow/CommonClass.h"
#include "platform/ui/Font.h"
#include "platform/ui/Look.h"
#include "shell/ShellScreens.h"
#include "shell/widgets/Looks.h"

#include <cstdio>
#include <utility>

namespace queries {

namespace looks = shell::looks;

namespace {

// The number in `text` at [from, from + length), or nullopt when it is not all digits.
std::optional<int> digitsAt(const std::string& text, size_t from, size_t length) {
    // Checked first, so the loop below never reads past the end of a short text.
    if (text.size() < from + length) return std::nullopt;
    int value = 0;
    for (size_t i = from; i < from + length; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

CurrentDate CurrentDate::fromText(const std::string& curTime) {
    CurrentDate d;
    d.year = digitsAt(curTime, 0, 4).value_or(0);
    const auto month = digitsAt(curTime, 5, 2);
    // Both a missing month and one such as 13 become 1; monthText is then built from the corrected
    // number, so the two agree.
    d.month = month && *month >= 1 && *month <= 12 ? *month : 1;
    d.monthText = getIntString(d.month);
    const auto day = digitsAt(curTime, 8, 2);
    // substr is reached only when digitsAt found both characters, so position 8 exists.
    d.dayText = day && *day >= 1 && *day <= 31 ? curTime.substr(8, 2) : "01";
    return d;
}

CurrentDate CurrentDate::fromSession() {
    return fromText(dataflow::CommonClass::getLocCommonDict().string("CurTime"));
}

int monthBack(const CurrentDate& now, int back) {
    return dataflow::CommonClass::getLastMonth(now.month, back);
}

int yearBack(const CurrentDate& now, int back) {
    // A month number larger than the current one must lie in the previous year: from month 2, five
    // back is month 9, so the year drops by one. This holds for back from 0 to 11.
    return monthBack(now, back) > now.month ? now.year - 1 : now.year;
}

std::string getIntString(int value) {
    return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

std::string periodText(int fromYear, const std::string& fromMonth, int toYear,
                       const std::string& toMonth, const std::string& toDay) {
    return std::to_string(fromYear) + "年" + fromMonth + "月01日-" + std::to_string(toYear) + "年" +
           toMonth + "月" + toDay + "日";
}

MonthStrip makeMonthStrip(const ui::ViewPtr& root, double separatorX) {
    MonthStrip strip;
    strip.numberText = ui::makeLabel(looks::textLabel(16), {20, 6, 300, 22});
    const ui::Look year = looks::textLabel(13).textColor(looks::secondaryGrey());
    strip.firstYear = ui::makeLabel(year, {20, 34, 60, 16});
    strip.secondYear = ui::makeLabel(year, {20, 34, 60, 16});
    strip.separator = std::make_shared<ui::ImageView>(
        ui::Image::filled({1, 16}, ui::Color::rgb255(190, 190, 190)));
    strip.separator->setFrame({separatorX, 34, 1, 16});
    strip.marker = ui::makeImageView(ui::Look().image(ui::Picture::plain("bill_month_circle.png")),
                                     {0, 47, 44, 44});
    for (const ui::ViewPtr& v : std::initializer_list<ui::ViewPtr>{
             strip.numberText, strip.firstYear, strip.secondYear, strip.separator, strip.marker})
        root->addSubview(v);
    for (int k = 0; k < 6; ++k) {
        auto b = ui::makeButton(
            ui::Look().tag(k).textColor(looks::textGrey()).font(ui::Font::systemFont(17)),
            {12.0 + k * 72, 52, 70, 34});
        strip.buttons[static_cast<size_t>(k)] = b;
        root->addSubview(b);
    }
    // Needs the buttons in place: the last one's centre is (407, 69), which puts the 44-wide
    // marker at (385, 47).
    strip.marker->setCenter(strip.buttons[5]->center());
    return strip;
}

void openRechargeSection() {
    if (auto panel = shell::ShellServices::shared().sidePanel()) panel->tabPressed(4);
}

}  // namespace queries
