// BillMonths: the month arithmetic and the shared views of the account pages (monthly bill,
// payment history, account information): the current year, month and day read from the
// session's server time "CurTime", the six months that end with the current one, two-digit
// texts, the month strip at the head of the bill and payment pages and the jump to the
// recharge section.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace queries {

// The date at the head of "CurTime" (characters 0-3 year, 5-6 month, 8-9 day). Parts that
// are missing or not numbers read as 0; a month outside 1-12 is taken as 1 so that the
// month strip never shows a month 0 or 13.
struct CurrentDate {
    int year = 0;
    int month = 1;
    std::string monthText;  // the two "CurTime" characters of the month ("01" when unreadable)
    std::string dayText;    // the two "CurTime" characters of the day ("01" when unreadable)
    static CurrentDate fromText(const std::string& curTime);
    static CurrentDate fromSession();
};

// The month shown `back` months before the current one (1-12).
int monthBack(const CurrentDate& now, int back);
// Its year: the year before when that month lies after the current month.
int yearBack(const CurrentDate& now, int back);
// "0%d" below 10, else "%d".
std::string getIntString(int value);
// "%d年%@月01日-%d年%@月%@日".
std::string periodText(int fromYear, const std::string& fromMonth, int toYear,
                       const std::string& toMonth, const std::string& toDay);

// The head of the bill and payment pages, as their layouts make it: the main-number label,
// the two year labels with their separator, the marker and the six month buttons (tags 0 to
// 5, the current month last), added to `root` in this order.
struct MonthStrip {
    std::shared_ptr<ui::Label> numberText, firstYear, secondYear;
    std::shared_ptr<ui::ImageView> separator, marker;
    std::array<std::shared_ptr<ui::Button>, 6> buttons;
};
MonthStrip makeMonthStrip(const ui::ViewPtr& root, double separatorX);

// The recharge section, as the side panel's section button 4 opens it.
void openRechargeSection();

}  // namespace queries
