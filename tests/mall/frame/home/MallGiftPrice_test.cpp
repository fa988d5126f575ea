// The recommended gifts' price rule and the integer reading it compares with.
#include "mall/frame/home/MallGiftPrice.h"

#include <gtest/gtest.h>

namespace {

using mall::frame::mallGiftPrice;
using mall::frame::mallIntegerValue;
using nlohmann::json;

TEST(MallGiftPrice, IntegerValueOfTextsAndNumbers) {
    const std::pair<json, long long> cases[] = {
        {"1000", 1000}, {"  42abc", 42}, {"12.9", 12}, {"abc", 0},  {"", 0},
        {json(), 0},    {json(350), 350}, {json(7.8), 7},  {"-15", -15}, {json::array(), 0},
    };
    // The printed value names the row that failed: text is read from its leading digits after
    // blanks, so "12.9" gives 12, and what holds no number gives 0.
    for (const auto& [value, expected] : cases) EXPECT_EQ(mallIntegerValue(value), expected) << value;
    // The keyed form reads a member: an absent key gives 0, and so does asking a bare text for a
    // key, with no exception in either case.
    EXPECT_EQ(mallIntegerValue(json{{"a", "5"}}, "b"), 0);
    EXPECT_EQ(mallIntegerValue(json("5"), "a"), 0);
}

// With a general price of 1000, brands 800/1000/1000 expect 800 but 1200/900/1000 expect 1200, so
// neither the smallest nor the largest of the three would pass both rows.
TEST(MallGiftPrice, OneLineOrOldAndCurrent) {
    struct Case {
        const char* what;
        json h, q, r, w;
        bool reduced;
        long long current;
    } cases[] = {
        {"all brand prices equal the general one", "1000", "1000", "1000", "1000", false, 0},
        {"one brand lower", "800", "1000", "1000", "1000", true, 800},
        {"the only differing price is 0", "1000", "0", "0", "1000", false, 0},
        {"largest brand price differs", "1200", "900", "1000", "1000", true, 1200},
        {"missing brand prices count as 0", json(), json(), json(), "500", true, 0},
        {"numbers and texts compare as integers", 300, "300", "300abc", "300", false, 0},
        {"general price missing", "200", "200", "200", json(), true, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json gift = json::object();
        // A null field is left out of the record, so those rows test absent keys.
        for (auto [key, v] : {std::pair{"hCurValue", c.h}, std::pair{"qCurValue", c.q},
                              std::pair{"rCurValue", c.r}, std::pair{"wareIntegralValue", c.w}})
            if (!v.is_null()) gift[key] = v;
        const auto price = mallGiftPrice(gift);
        EXPECT_EQ(price.reduced, c.reduced);
        if (c.reduced) {
            EXPECT_EQ(price.current, c.current);
            // The old price keeps its text form and is "" when the general price is missing.
            EXPECT_EQ(price.oldText, c.w.is_string() ? c.w.get<std::string>() : "");
        } else {
            EXPECT_EQ(price.value, mallIntegerValue(c.w));
        }
    }
}

}  // namespace
