// How the order confirmation reads the values of its records: members as text, the integer
// value of a text, and truth values in any of the forms the mall server sends.
// Thread rule: pure functions.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace mall::orders {

// A member as text: a string as it is, a whole number without decimals, "" when missing or null.
inline std::string confirmMember(const nlohmann::json& j, const char* key) {
    if (!j.is_object()) return {};
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_float()) {
        const double d = it->get<double>();
        if (d == static_cast<double>(static_cast<long long>(d))) return std::to_string(static_cast<long long>(d));
    }
    return it->dump();
}

// The integer value of a text as the platform reads it: leading blanks, a sign and the digits
// that follow; 0 when there are none.
inline long long confirmInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value > 1'000'000'000'000LL) break;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

inline long long confirmNumber(const nlohmann::json& j, const char* key) {
    return confirmInteger(confirmMember(j, key));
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
