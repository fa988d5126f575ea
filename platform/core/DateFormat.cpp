/*
 * Turns dates into text and back by letter patterns, in the local time zone of the process.
 * `compile` cuts a pattern into fields and literals, and both directions walk the same pieces:
 * `format` fills them from `components`, while `parse` reads digits into a DateComponents and
 * leaves the range checks to `fromComponents`. Parsing is strict, so text that departs from the
 * pattern gives nullopt.
 */
#include "platform/core/DateFormat.h"

#include <ctime>
#include <vector>

namespace core {

namespace {

// One piece of a pattern: a field (letter repeated `width` times) or literal text.
struct Piece {
    char letter = 0;  // 0: literal
    int width = 0;
    std::string literal;
};

// Cuts the pattern from left to right. "yyyy-MM" becomes the field y of width 4, the literal "-"
// and the field M of width 2. Neighbouring literal characters are joined into one piece.
std::vector<Piece> compile(std::string_view pattern) {
    std::vector<Piece> pieces;
    auto addLiteral = [&](std::string_view text) {
        if (pieces.empty() || pieces.back().letter != 0) pieces.push_back(Piece{});
        pieces.back().literal += text;
    };
    std::size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        if (c == '\'') {
            std::size_t end = pattern.find('\'', i + 1);
            if (end == i + 1) {
                addLiteral("'");  // '' is a quote
                i += 2;
                continue;
            }
            // A quote that is never closed makes the rest of the pattern literal.
            if (end == std::string_view::npos) end = pattern.size();
            addLiteral(pattern.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            std::size_t j = i;
            while (j < pattern.size() && pattern[j] == c) ++j;
            // A change of letter ends a field, so "yyyyMMdd" needs no separators.
            pieces.push_back(Piece{c, static_cast<int>(j - i), {}});
            i = j;
        } else {
            addLiteral(pattern.substr(i, 1));
            ++i;
        }
    }
    return pieces;
}

// The width is a minimum and leaves out the sign: 7 at width 2 gives "07", 2024 at width 1 stays
// "2024", and -5 at width 3 gives "-005".
std::string padded(long value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

}  // namespace

int DateFormat::daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Zero days for an impossible month means that no day can be valid in it.
    if (month < 1 || month > 12) return 0;
    // Century years are leap years only when divisible by 400: 2000 is one, 1900 is not.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

DateComponents DateFormat::components(Date date) {
    auto ms = std::chrono::floor<std::chrono::milliseconds>(date.time_since_epoch()).count();
    // Rounds down before 1970 too, which keeps the milliseconds between 0 and 999. For -1 ms, (-1
    // - 999) / 1000 gives second -1 and leaves 999 ms; plain division would give second 0 and -1
    // ms.
    std::time_t secs = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    int millis = static_cast<int>(ms - static_cast<long long>(secs) * 1000);
    std::tm tm{};
    localtime_r(&secs, &tm);
    DateComponents c;
    c.year = tm.tm_year + 1900;
    c.month = tm.tm_mon + 1;
    c.day = tm.tm_mday;
    c.hour = tm.tm_hour;
    c.minute = tm.tm_min;
    c.second = tm.tm_sec;
    c.millisecond = millis;
    // Counts from 1 for Sunday to 7 for Saturday.
    c.weekday = tm.tm_wday + 1;
    return c;
}

std::optional<Date> DateFormat::fromComponents(const DateComponents& c) {
    // Checked up front because mktime would quietly carry an excess over, turning 31 April into 1
    // May. The weekday is not looked at.
    if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > daysInMonth(c.year, c.month) ||
        c.hour < 0 || c.hour > 23 || c.minute < 0 || c.minute > 59 || c.second < 0 ||
        c.second > 59 || c.millisecond < 0 || c.millisecond > 999)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.minute;
    tm.tm_sec = c.second;
    // Lets mktime work out whether daylight saving time applies on that day.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    // -1 is both mktime's failure value and the real second before the epoch. That second falls in
    // 1969 or 1970 depending on the time zone, so -1 is accepted for those years.
    if (t == static_cast<std::time_t>(-1) && !(c.year == 1969 || c.year == 1970))
        return std::nullopt;
    // A year the clock cannot hold (before 1678 or after 2261 in nanoseconds) is no date.
    using std::chrono::duration_cast;
    using std::chrono::seconds;
    if (t <= duration_cast<seconds>(Date::min().time_since_epoch()).count() ||
        t >= duration_cast<seconds>(Date::max().time_since_epoch()).count())
        return std::nullopt;
    return Date(std::chrono::duration_cast<Date::duration>(
        std::chrono::seconds(t) + std::chrono::milliseconds(c.millisecond)));
}

std::string DateFormat::format(Date date, std::string_view pattern) {
    const DateComponents c = components(date);
    std::string out;
    for (const Piece& p : compile(pattern)) {
        switch (p.letter) {
            case 0:
                out += p.literal;
                break;
            case 'y':
                // Two letters keep the last two digits, so 1999 becomes "99"; `parse` reads such a
                // year as 20xx.
                out += p.width == 2 ? padded(c.year % 100, 2) : padded(c.year, p.width);
                break;
            case 'M':
                out += padded(c.month, p.width);
                break;
            case 'd':
                out += padded(c.day, p.width);
                break;
            case 'H':
                out += padded(c.hour, p.width);
                break;
            case 'm':
                out += padded(c.minute, p.width);
                break;
            case 's':
                out += padded(c.second, p.width);
                break;
            case 'S': {
                // Fractions of a second: the first `width` digits of the milliseconds.
                std::string ms = padded(c.millisecond, 3);
                // 45 ms is padded to "045" first, so "S" gives "0", "SS" gives "04" and "SSSSS"
                // gives "04500".
                if (p.width <= 3)
                    out += ms.substr(0, static_cast<std::size_t>(p.width));
                else
                    out += ms + std::string(static_cast<std::size_t>(p.width) - 3, '0');
                break;
            }
            default:
                // An unknown letter is written out as it stands, whereas `parse` refuses it.
                out += std::string(static_cast<std::size_t>(p.width), p.letter);
                break;
        }
    }
    return out;
}

std::optional<Date> DateFormat::parse(std::string_view text, std::string_view pattern) {
    DateComponents c;
    std::size_t i = 0;
    for (const Piece& p : compile(pattern)) {
        if (p.letter == 0) {
            // Text that is too short yields a shorter piece and so fails the comparison. `i`
            // cannot pass the end of the text, which substr would answer with an exception.
            if (text.substr(i, p.literal.size()) != p.literal) return std::nullopt;
            i += p.literal.size();
            continue;
        }
        // The width is exact here, unlike in `format`: "12" against the pattern "d" reads the 1,
        // leaves the 2 and fails at the end.
        const auto width = static_cast<std::size_t>(p.width);
        if (i + width > text.size()) return std::nullopt;
        int value = 0;
        for (std::size_t k = 0; k < width; ++k) {
            char ch = text[i + k];
            if (ch < '0' || ch > '9') return std::nullopt;
            // Digits after the ninth are still checked but not added, which keeps `value` within
            // an int.
            if (k < 9) value = value * 10 + (ch - '0');
        }
        i += width;
        switch (p.letter) {
            case 'y':
                c.year = p.width == 2 ? 2000 + value : value;
                break;
            case 'M':
                c.month = value;
                break;
            case 'd':
                c.day = value;
                break;
            case 'H':
                c.hour = value;
                break;
            case 'm':
                c.minute = value;
                break;
            case 's':
                c.second = value;
                break;
            case 'S':
                // The digits are a decimal fraction, so they are scaled by their place: "5" is 500
                // ms, "25" is 250 ms, and "123456" is cut to 123 ms.
                if (p.width == 1)
                    c.millisecond = value * 100;
                else if (p.width == 2)
                    c.millisecond = value * 10;
                else if (p.width == 3)
                    c.millisecond = value;
                else {
                    int v = value;
                    for (int k = p.width; k > 3; --k) v /= 10;
                    c.millisecond = v;
                }
                break;
            default:
                return std::nullopt;  // a letter this formatter does not know
        }
    }
    // Left-over text is refused. Fields that the pattern does not name keep the initial values of
    // DateComponents.
    if (i != text.size()) return std::nullopt;
    return fromComponents(c);
}

}  // namespace core
