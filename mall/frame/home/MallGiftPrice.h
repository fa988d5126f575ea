// MallGiftPrice: the price rule of a recommended gift. A gift has a general points price
// ("wareIntegralValue") and one per brand ("hCurValue", "qCurValue", "rCurValue"); where a brand
// price differs, the gift shows the general price crossed out and the largest differing brand
// price as the current one. Values are compared as integers: the leading digits of a text (0
// when there are none), or a JSON number as it stands.
// Thread rule: pure functions, any thread.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace mall::frame {

// The integer value of `value`: a JSON number truncated, or the number formed by the leading
// digits of a text (after leading blanks and an optional sign); 0 when missing or not numeric.
long long mallIntegerValue(const nlohmann::json& value);
// The same for `record[key]`; 0 when `record` is not an object or has no such key.
long long mallIntegerValue(const nlohmann::json& record, const char* key);

struct MallGiftPrice {
    bool reduced = false;     // two lines: old price crossed out, current price
    long long value = 0;      // the single line's value (the general price)
    std::string oldText;      // the old line's value: "wareIntegralValue" as received
    long long current = 0;    // the current line's value
};

MallGiftPrice mallGiftPrice(const nlohmann::json& gift);

}  // namespace mall::frame
