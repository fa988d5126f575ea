/*
 * Turns loosely typed JSON prices into integers and decides from four of them whether a gift shows
 * one price line or two. The price rule reads its figures through the keyed reader, which passes a
 * member it finds to the scalar one, so a missing key and unreadable text both count as 0.
 */
#include "mall/frame/home/MallGiftPrice.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace mall::frame {

long long mallIntegerValue(const nlohmann::json& value) {
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Written as a negated range test so that NaN also gives 0; casting an out-of-range double
        // is undefined.
        if (!(d > -9e18 && d < 9e18)) return 0;
        return static_cast<long long>(d);
    }
    if (!value.is_string()) return 0;
    const std::string& s = value.get_ref<const std::string&>();
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    long long n = 0;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        const int d = s[i] - '0';
        // Tested before multiplying, as signed overflow is undefined: 922337203685477580 followed
        // by 7 still fits, followed by 8 it saturates.
        if (n > (std::numeric_limits<long long>::max() - d) / 10)
            return negative ? std::numeric_limits<long long>::min()
                            : std::numeric_limits<long long>::max();
        n = n * 10 + d;
    }
    return negative ? -n : n;
}

long long mallIntegerValue(const nlohmann::json& record, const char* key) {
    if (!record.is_object()) return 0;
    auto it = record.find(key);
    return it == record.end() ? 0 : mallIntegerValue(*it);
}

MallGiftPrice mallGiftPrice(const nlohmann::json& gift) {
    MallGiftPrice price;
    const long long w = mallIntegerValue(gift, "wareIntegralValue");
    const long long brands[] = {mallIntegerValue(gift, "hCurValue"),
                                mallIntegerValue(gift, "qCurValue"),
                                mallIntegerValue(gift, "rCurValue")};
    price.value = w;
    bool anyDiffers = false;
    long long current = std::numeric_limits<long long>::min();
    for (long long b : brands)
        if (b != w) {
            anyDiffers = true;
            current = std::max(current, b);
        }
    if (!anyDiffers) return price;
    const long long largest = std::max({brands[0], brands[1], brands[2]});
    // General price 100 with brands 0, 0, 100 differs only by 0 and stays a single line; brands
    // 80, 90, 100 give 90 as current.
    if (largest == w && current == 0) return price;
    price.reduced = true;
    price.current = current;
    if (gift.is_object() && gift.contains("wareIntegralValue")) {
        const auto& v = gift["wareIntegralValue"];
        price.oldText = v.is_string() ? v.get<std::string>() : v.is_null() ? "" : v.dump();
    }
    return price;
}

}  // namespace mall::frame
