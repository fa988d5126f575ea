// How the order confirmation reads the values of its records: members as text, server numbers
// through the mall's one number reader, the integer value of a typed text, and truth values in
// any of the forms the mall server sends.
// Thread rule: pure functions.
#pragma once

#include "mall/frame/protocol/MallServerProtocol.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <string>

namespace mall::orders {

// A member as text: a string as it is, a whole number without decimals, "" when missing, null,
// NaN or infinite.
inline std::string confirmMember(const nlohmann::json& j, const char* key) {
    if (!j.is_object()) return {};
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_float()) {
        // NaN and the infinities (no number JSON can write) read as missing; a whole number in
        // plain digits; one beyond the integers keeps its JSON form.
        if (!frame::mallNumber(*it)) return {};
        const auto whole = frame::mallInteger(*it);
        if (whole && static_cast<double>(*whole) == it->get<double>())
            return std::to_string(*whole);
    }
    return it->dump();
}

// The integer value of a typed text as the platform reads it: leading blanks, a sign and the
// digits that follow, held at the limits of `long long`; 0 when there are none.
inline long long confirmInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_add_overflow(value, text[i] - '0', &value))
            return negative ? std::numeric_limits<long long>::min()
                            : std::numeric_limits<long long>::max();
    }
    return negative ? -value : value;
}

// A server number (a price, fee, count or type) as a whole number, read as every mall screen
// reads one: a JSON number or a text that begins with one, truncated; 0 when it is missing, of
// another kind, NaN, infinite or beyond the range of `long long`.
inline long long confirmNumber(const nlohmann::json& j, const char* key) {
    return frame::mallIntegerMember(j, key);
}

// A truth value in any of its forms: JSON true, a non-zero number, "true" or a non-zero text.
inline bool confirmFlag(const nlohmann::json& j, const char* key) {
    if (!j.is_object()) return false;
    const auto it = j.find(key);
    if (it == j.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number()) return it->get<double>() != 0;
    if (it->is_string()) {
        const auto& t = it->get_ref<const std::string&>();
        return t == "true" || t == "YES" || confirmInteger(t) != 0;
    }
    return false;
}

}  // namespace mall::orders
