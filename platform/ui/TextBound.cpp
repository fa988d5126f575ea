#include "platform/ui/TextBound.h"

#include <algorithm>

namespace ui {

namespace {

// The length in bytes of the character starting at byte `i`: a lead byte with its
// continuation bytes, or 1 for a byte that starts no well-formed sequence (decodeUtf8's rule).
std::size_t textBoundCharacterLength(std::string_view text, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    if (c < 0x80) {
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
    } else {
        return 1;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 1;
    }
    return 1 + extra;
}

}  // namespace

std::size_t utf8PrefixLength(std::string_view text, std::size_t count) {
    // Every character is at least a byte: a text of no more bytes than `count` fits.
    if (text.size() <= count) return std::string_view::npos;
    std::size_t i = 0;
    for (std::size_t n = 0; n < count; ++n) {
        if (i >= text.size()) return std::string_view::npos;
        i += textBoundCharacterLength(text, i);
    }
    return i < text.size() ? i : std::string_view::npos;
}

const std::string& boundedText(const std::string& text, std::string& storage,
                               ClusterStart clusterStart) {
    if (utf8PrefixLength(text, kTextBoundCharacters) == std::string_view::npos) return text;
    // Room for the ellipsis within the bound, so that the cut text is left as it is.
    std::size_t cut = utf8PrefixLength(text, kTextBoundCharacters - 1);
    if (clusterStart) cut = std::min(cut, clusterStart(text, cut));
    storage.assign(text, 0, cut);
    storage += kTextBoundEllipsis;
    return storage;
}

}  // namespace ui
