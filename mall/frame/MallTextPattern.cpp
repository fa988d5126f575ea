/*
 * Matches, trims and measures typed text, going through ICU's UTF-16 strings for all but the
 * trimming. A match first checks the bytes, then fetches the compiled pattern from a cache private
 * to the thread, so no lock is needed.
 */
#include "mall/frame/MallTextPattern.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <map>
#include <memory>

namespace mall::frame {

namespace {

// U8_NEXT moves i past one code point and sets c negative on an ill-formed sequence. The check is
// needed because fromUTF8 would replace bad bytes with U+FFFD, which a pattern could then match.
bool validUtf8(std::string_view text) {
    int32_t i = 0;
    const int32_t n = int32_t(text.size());
    while (i < n) {
        UChar32 c;
        U8_NEXT(text.data(), i, n, c);
        if (c < 0) return false;
    }
    return true;
}

// The compiled pattern, or null when ICU refuses it.
const icu::RegexPattern* compiled(std::string_view pattern) {
    // std::less<> lets find take the string_view without building a string.
    thread_local std::map<std::string, std::unique_ptr<icu::RegexPattern>, std::less<>> cache;
    auto it = cache.find(pattern);
    if (it != cache.end()) return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    UParseError parse{};
    std::unique_ptr<icu::RegexPattern> p(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), int32_t(pattern.size()))), 0,
        parse, status));
    // A refused pattern is cached as null, so it is not compiled again.
    if (U_FAILURE(status)) p.reset();
    return cache.emplace(std::string(pattern), std::move(p)).first->second.get();
}

}  // namespace

bool mallMatchesWhole(std::string_view pattern, std::string_view text) {
    if (!validUtf8(text)) return false;
    const icu::RegexPattern* p = compiled(pattern);
    if (!p) return false;
    // The matcher refers to this string without copying it, so it must outlive m.
    const icu::UnicodeString subject =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> m(p->matcher(subject, status));
    if (U_FAILURE(status)) return false;
    const bool whole = m->matches(status);
    return U_SUCCESS(status) && whole;
}

std::string mallTrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// A character beyond U+FFFF counts as two.
int mallUtf16Length(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())))
        .length();
}

}  // namespace mall::frame
