// Numbers as text under a decimal-comma locale, as the window's toolkit sets it from the
// user's environment: the helpers, and the property lists and values that read numbers, keep
// the point form.
#include "platform/core/Numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "platform/core/Plist.h"
#include "platform/core/Value.h"
#include "tests/support/DecimalCommaLocale.h"

namespace {

using namespace core::numbers;

// The C library's numeric locale is the decimal-comma one during each case (LOCPATH points at
// the made locale); both come back as they were after it.
class DecimalCommaNumbers : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::filesystem::path& folder = testsupport::decimalCommaLocales();
        ASSERT_FALSE(folder.empty());
        if (const char* path = std::getenv("LOCPATH")) previousPath_ = path;
        ::setenv("LOCPATH", folder.c_str(), 1);
        previousLocale_ = std::setlocale(LC_NUMERIC, nullptr);
        ASSERT_NE(std::setlocale(LC_NUMERIC, testsupport::kDecimalCommaLocale), nullptr);
        // What the client's own code met before it read numbers through core::numbers.
        ASSERT_EQ(printed(72.5), "72,50");
        ASSERT_EQ(std::strtod("72.50", nullptr), 72.0);
    }
    void TearDown() override {
        std::setlocale(LC_NUMERIC, previousLocale_.c_str());
        if (previousPath_)
            ::setenv("LOCPATH", previousPath_->c_str(), 1);
        else
            ::unsetenv("LOCPATH");
    }

    // "%.2f" by the C library in the thread's locale.
    static std::string printed(double value) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", value);
        return text;
    }

  private:
    std::string previousLocale_;
    std::optional<std::string> previousPath_;
};

TEST_F(DecimalCommaNumbers, ReadsThePointFormAsTheCLocaleReadsIt) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* text;
        std::optional<double> value;
        std::size_t length;
    };
    const Case cases[] = {
        {"72.50MB", 72.5, 5},     // a prefix, the rest left
        {" \t-3.5e2x", -350, 8},  // white space, a sign, an exponent
        {"+120.75", 120.75, 7},   {"39.9042", 39.9042, 7},
        {".5", 0.5, 2},           {"1e", 1, 1},  // an exponent without digits is not taken
        {"1e400", inf, 5},                       // past the range: an infinity, as strtod gives it
        {"-1e400", -inf, 6},      {"1e-400", 0, 6},  // below it: 0
        {"0x1A", 0, 1},                              // hexadecimal forms are not read
        {"72,50", 72, 2},                            // a comma ends the number
        {"abc", std::nullopt, 0}, {"", std::nullopt, 0},
        {"+-4", std::nullopt, 0}, {"--4", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = readDouble(c.text);
        ASSERT_EQ(read.has_value(), c.value.has_value());
        EXPECT_EQ(toDouble(c.text), c.value.value_or(0));
        if (!read) continue;
        EXPECT_EQ(read->value, *c.value);
        EXPECT_EQ(read->length, c.length);
    }
    // Single precision rounds the decimal once, as strtof does.
    EXPECT_EQ(toFloat("39.9042"), 39.9042f);
    EXPECT_EQ(wholeDouble(" 12.5"), 12.5);
    EXPECT_FALSE(wholeDouble("12.5 "));
    EXPECT_FALSE(wholeDouble(""));
}

TEST_F(DecimalCommaNumbers, WritesThePointFormAsPrintfDoesInTheCLocale) {
    struct Case {
        std::string written, expected;
    };
    const Case cases[] = {
        {fixed(72.5, 2), "72.50"},           {fixed(0.125, 2), "0.12"},
        {fixed(39.9219, 6), "39.921900"},    {fixed(99.5, 0), "100"},
        {fixed(1234567.25, 1), "1234567.2"},  // no grouping
        {fixed(2.5, -1), "2.500000"},        {general(2500), "2500"},
        {general(0.0001234), "0.0001234"},   {general(1e20), "1e+20"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.written, c.expected);
    EXPECT_EQ(fixed(-1e308, 0).size(), 310u);  // every digit of the largest doubles
}

TEST_F(DecimalCommaNumbers, TheCNumbersScopeHoldsOnlyWhileItLives) {
    {
        const CNumbers scope;
        EXPECT_EQ(printed(1.5), "1.50");
        EXPECT_EQ(std::strtod("72.50", nullptr), 72.5);
    }
    EXPECT_EQ(printed(1.5), "1,50");
}

// A property list's reals (the configuration's device position) and a value's decimal text
// (an answer's amount) read whole.
TEST_F(DecimalCommaNumbers, PropertyListsAndValuesKeepTheirFractions) {
    const auto position = core::Plist::parse(std::string_view(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "<key>DeviceLatitude</key><real>39.9219</real>\n</dict>\n</plist>\n"));
    ASSERT_TRUE(position);
    EXPECT_EQ((*position)["DeviceLatitude"].asReal(), 39.9219);

    const core::Value written = core::Value::dictionary({{"ratio", 2.5}});
    const std::string xml = core::Plist::toXml(written);
    EXPECT_NE(xml.find("<real>2.5"), std::string::npos) << xml;
    const auto back = core::Plist::parse(std::string_view(xml));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, written);
    // The binary form is read through its XML form.
    const auto fromBinary = core::Plist::parse(core::Plist::toBinary(written));
    ASSERT_TRUE(fromBinary);
    EXPECT_EQ(*fromBinary, written);

    EXPECT_EQ(core::Value("72.50").asReal(), 72.5);
    EXPECT_EQ(core::Value(" 120.75MB").asReal(), 120.75);
}

}  // namespace
