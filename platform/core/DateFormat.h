// DateFormat: formatting and parsing dates in local time with the patterns the client uses
// ("yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss:SSS", "yyyy-MM-dd", "yyyyMMdd", "yyyyMM",
// "HH:mm", …). Pattern letters: yyyy year, MM month, dd day, HH hour (00-23), mm minute,
// ss second, SSS millisecond; text in single quotes and any other character are literal.
// Parsing is strict: each field takes exactly its width in digits, literals must match,
// and the whole text must be consumed; fields absent from the pattern default to
// 2000-01-01 00:00:00.000.
// Thread rule: all functions are reentrant.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Value.h"

namespace core {

// The calendar fields of a moment in local time.
struct DateComponents {
    int year = 2000;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int weekday = 0;  // 1 Sunday … 7 Saturday (read only; ignored by `fromComponents`)
};

class DateFormat {
  public:
    static constexpr const char* kDateTime = "yyyy-MM-dd HH:mm:ss";
    static constexpr const char* kDateTimeMillis = "yyyy-MM-dd HH:mm:ss:SSS";
    static constexpr const char* kDate = "yyyy-MM-dd";
    static constexpr const char* kCompactDate = "yyyyMMdd";
    static constexpr const char* kYearMonth = "yyyyMM";
    static constexpr const char* kHourMinute = "HH:mm";

    static std::string format(Date date, std::string_view pattern);
    static std::optional<Date> parse(std::string_view text, std::string_view pattern);

    static DateComponents components(Date date);
    // nullopt when the fields do not name a real local time (month 13, 31 February, …).
    static std::optional<Date> fromComponents(const DateComponents& c);
    // The number of days of `month` in `year` (Gregorian).
    static int daysInMonth(int year, int month);
};

}  // namespace core
