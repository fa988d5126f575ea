#include "platform/core/Numbers.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace core::numbers {

namespace {

bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Whether the decimal number that `number` starts with (digits, a point, an exponent) is
// below 1 in size: a number out of a floating type's range is then too small for it, else too
// large. Its first non-zero digit stands at 10^(place - 1) before the exponent.
bool belowOne(std::string_view number) {
    long long place = 0;
    bool nonZero = false, afterPoint = false;
    std::size_t i = 0;
    for (; i < number.size(); ++i) {
        const char c = number[i];
        if (c == '.' && !afterPoint) {
            afterPoint = true;
        } else if (!isDigit(c)) {
            break;
        } else if (!afterPoint) {
            nonZero = nonZero || c != '0';
            if (nonZero) ++place;
        } else if (!nonZero) {
            if (c != '0')
                nonZero = true;
            else
                --place;
        }
    }
    long long exponent = 0;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
        // Far past any floating type's range the exponent's size no longer matters.
        for (; i < number.size() && isDigit(number[i]); ++i)
            if (exponent < 1000000) exponent = exponent * 10 + (number[i] - '0');
        if (negative) exponent = -exponent;
    }
    return place + exponent <= 0;
}

template <class T>
std::optional<Reading<T>> read(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && isCSpace(text[at])) ++at;
    // from_chars reads a minus sign itself but no plus sign.
    if (at < text.size() && text[at] == '+') {
        ++at;
        if (at < text.size() && text[at] == '-') return std::nullopt;
    }
    const char* const first = text.data() + at;
    const char* const last = text.data() + text.size();
    T value{};
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc::invalid_argument) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        const bool negative = *first == '-';
        const std::string_view digits(first + negative,
                                      static_cast<std::size_t>(end - first) - negative);
        value = belowOne(digits) ? T(0) : std::numeric_limits<T>::infinity();
        if (negative) value = -value;
    }
    return Reading<T>{value, static_cast<std::size_t>(end - text.data())};
}

}  // namespace

std::optional<Reading<double>> readDouble(std::string_view text) {
    return read<double>(text);
}

std::optional<Reading<float>> readFloat(std::string_view text) {
    return read<float>(text);
}

double toDouble(std::string_view text) {
    const auto r = readDouble(text);
    return r ? r->value : 0.0;
}

float toFloat(std::string_view text) {
    const auto r = readFloat(text);
    return r ? r->value : 0.0f;
}

std::optional<double> wholeDouble(std::string_view text) {
    const auto r = readDouble(text);
    if (!r || r->length != text.size()) return std::nullopt;
    return r->value;
}

namespace {

// `value` by to_chars in `format` with `precision`: in a buffer on the stack, so that a short
// text costs no allocation, or, past it, in one as long as the text can be.
std::string written(double value, std::chars_format format, int precision) {
    const auto write = [&](char* first, char* last) {
        const auto r = std::to_chars(first, last, value, format, precision);
        return r.ec == std::errc() ? std::string(first, r.ptr) : std::string();
    };
    char buffer[128];
    std::string out = write(buffer, buffer + sizeof buffer);
    if (!out.empty()) return out;
    // The largest double has 309 digits before the point.
    std::string wide(static_cast<std::size_t>(precision) + 330, '\0');
    return write(wide.data(), wide.data() + wide.size());
}

}  // namespace

std::string fixed(double value, int decimals) {
    return written(value, std::chars_format::fixed, decimals < 0 ? 6 : decimals);
}

std::string general(double value, int significant) {
    return written(value, std::chars_format::general, significant < 0 ? 6 : significant);
}

CNumbers::CNumbers() {
    // glibc hands the C locale out without allocating; it lives as long as the process.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    if (cLocale != nullptr) previous_ = uselocale(cLocale);
}

CNumbers::~CNumbers() {
    if (previous_ != nullptr) uselocale(previous_);
}

}  // namespace core::numbers
