/*
 * Edits UTF-8 strings through ranges in UTF-16 units: a range is clamped, its edges become byte
 * offsets, and the bytes between them are replaced in a copy.
 */
#include "platform/ui/TextEditing.h"

#include <algorithm>

#include "platform/core/Codec.h"
#include "platform/ui/TextMetrics.h"

namespace ui {

namespace {

// Byte offset of the UTF-16 offset `units`; inside a surrogate pair it rounds up.
std::size_t byteOffset(const std::string& text, int units) {
    const auto want = static_cast<std::size_t>(std::max(units, 0));
    std::size_t bytes = core::Codec::utf16Prefix(text, want).size();
    // In "a" followed by a character of two units, offset 2 falls inside the pair: the prefix
    // stops after "a" with 1 unit, so 3 units are requested and the whole character is included.
    if (bytes < text.size() && core::Codec::utf16Length(text.substr(0, bytes)) < want)
        bytes = core::Codec::utf16Prefix(text, want + 1).size();
    return bytes;
}

}  // namespace

int TextEditing::length(const std::string& text) {
    return static_cast<int>(core::Codec::utf16Length(text));
}

TextRange TextEditing::clamp(const std::string& text, TextRange range) {
    const int len = length(text);
    // The location is clamped first, so the room left for the length is never negative. With 5
    // units, {3, 9} becomes {3, 2} and {7, 1} becomes {5, 0}.
    range.location = std::clamp(range.location, 0, len);
    range.length = std::clamp(range.length, 0, len - range.location);
    return range;
}

std::string TextEditing::replace(const std::string& text, TextRange range,
                                 const std::string& replacement) {
    range = clamp(text, range);
    const std::size_t from = byteOffset(text, range.location);
    const std::size_t to = byteOffset(text, range.location + range.length);
    std::string out = text;
    out.replace(from, to - from, replacement);
    return out;
}

TextRange TextEditing::lastCharacter(const std::string& text) {
    if (text.empty()) return {0, 0};
    const int last = decodeUtf8(text).back() >= 0x10000 ? 2 : 1;
    return {length(text) - last, last};
}

}  // namespace ui
