/*
 * Checks date formatting, parsing, calendar fields and the replaceable clock against one fixed
 * instant, 1367368207045 ms since the epoch. The fixture pins the process's time zone before each
 * case and puts the earlier one back afterwards, because the expected texts and milliseconds hold
 * only at UTC+8. The format and parse cases run from tables, with a trace naming the failing row.
 */
#include "platform/core/DateFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/core/Clock.h"

using core::DateComponents;
using core::DateFormat;

namespace {

// Runs the suite in a fixed zone so that local-time results are known.
class DateFormatTest : public ::testing::Test {
  protected:
    // In a POSIX TZ string the offset is what is added to local time to reach UTC, so "CST-8" lies
    // eight hours east of Greenwich. tzset makes the C library take up the changed variable.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // Copied, since the setenv below may invalidate the pointer getenv returned.
        saved_ = tz ? tz : "";
        hadTz_ = tz != nullptr;
        ::setenv("TZ", "CST-8", 1);
        ::tzset();
    }
    void TearDown() override {
        if (hadTz_)
            ::setenv("TZ", saved_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
        // The clock is shared by the whole process, so a case that ends early must not leave it
        // frozen for the next one.
        core::Clock::reset();
    }

    // 2013-05-01 08:30:07.045 in Shanghai (UTC+8).
    static core::Date sample() { return core::Date(std::chrono::milliseconds(1367368207045LL)); }

  private:
    std::string saved_;
    // Tells an unset TZ from an empty one, as saved_ is "" for both.
    bool hadTz_ = false;
};

}  // namespace

TEST_F(DateFormatTest, FormatsAndParsesTheClientsPatterns) {
    struct Case {
        const char* pattern;
        const char* text;
        // Fields absent from the pattern fall to their lowest value: "201305" gives midnight on 1
        // May, which is 16:00 UTC on 30 April, and kDateTime loses the 45 ms.
        long long parsedMillis;  // what `text` parses back to
    } cases[] = {
        {DateFormat::kDateTime, "2013-05-01 08:30:07", 1367368207000LL},
        {DateFormat::kDateTimeMillis, "2013-05-01 08:30:07:045", 1367368207045LL},
        {DateFormat::kDate, "2013-05-01", 1367337600000LL},
        {DateFormat::kCompactDate, "20130501", 1367337600000LL},
        {DateFormat::kYearMonth, "201305", 1367337600000LL},
        {DateFormat::kHourMinute, "08:30", 946686600000LL},  // on 2000-01-01
        {"yyyy年MM月dd日", "2013年05月01日", 1367337600000LL},
        {"yyyy/MM/dd'T'HH", "2013/05/01T08", 1367366400000LL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(DateFormat::format(sample(), c.pattern), c.text);
        auto d = DateFormat::parse(c.text, c.pattern);
        // Stops the case here, as the next check dereferences d.
        ASSERT_TRUE(d);
        EXPECT_EQ(
            std::chrono::duration_cast<std::chrono::milliseconds>(d->time_since_epoch()).count(),
            c.parsedMillis);
    }
}

// Parsing is strict: unpadded fields, trailing characters, other separators, short text and
// out-of-range values all yield no date.
TEST_F(DateFormatTest, ParseRejectsMalformedOrImpossibleDates) {
    struct Case {
        const char* text;
        const char* pattern;
    } cases[] = {
        {"2013-5-01", DateFormat::kDate},
        {"2013-05-01 ", DateFormat::kDate},
        {"2013/05/01", DateFormat::kDate},
        {"2013-13-01", DateFormat::kDate},
        {"2013-02-29", DateFormat::kDate},
        {"2013-04-31", DateFormat::kDate},
        {"24:00", DateFormat::kHourMinute},
        {"12:60", DateFormat::kHourMinute},
        {"", DateFormat::kCompactDate},
        {"2013050", DateFormat::kCompactDate},
        {"2013-05-01 08:30:07", DateFormat::kDateTimeMillis},
        // Years the clock cannot hold.
        {"000612", DateFormat::kYearMonth},
        {"9999-12-31", DateFormat::kDate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
        EXPECT_FALSE(DateFormat::parse(c.text, c.pattern));
    }
    EXPECT_TRUE(DateFormat::parse("2012-02-29", DateFormat::kDate));  // leap year
}

TEST_F(DateFormatTest, ComponentsAndDaysInMonth) {
    DateComponents c = DateFormat::components(sample());
    EXPECT_EQ(c.year, 2013);
    EXPECT_EQ(c.month, 5);
    EXPECT_EQ(c.day, 1);
    EXPECT_EQ(c.hour, 8);
    EXPECT_EQ(c.millisecond, 45);
    // Weekdays count from Sunday as 1.
    EXPECT_EQ(c.weekday, 4);  // a Wednesday
    // Equality to the millisecond also covers the minute and second, which have no check of their
    // own.
    EXPECT_EQ(DateFormat::fromComponents(c), sample());
    // A century year is leap only when 400 divides it: 2000 is, 1900 is not.
    EXPECT_EQ(DateFormat::daysInMonth(2000, 2), 29);
    EXPECT_EQ(DateFormat::daysInMonth(1900, 2), 28);
    EXPECT_EQ(DateFormat::daysInMonth(2013, 12), 31);
}

TEST_F(DateFormatTest, ClockCanBeFrozenForToday) {
    core::Clock::setForTesting(sample());
    EXPECT_EQ(core::Clock::now(), sample());
    core::Clock::advanceForTesting(std::chrono::hours(24));
    EXPECT_EQ(DateFormat::format(core::Clock::now(), DateFormat::kDate), "2013-05-02");
    core::Clock::reset();
    // Holds as long as the machine's own clock is past May 2013.
    EXPECT_GT(core::Clock::now(), sample());
}
