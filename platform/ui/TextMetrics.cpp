/*
 * Holds the process-wide metrics instance, the public entry points that bound a text before laying
 * it out, and the UTF-8 helpers for metrics implementations. `layout` and `widthOf` both pass the
 * text through `bounded` first, so the protected virtuals they call see only text within the bound
 * and both treat an overlong text alike. The instance lives in one slot that is never null, which
 * lets `current` dereference it without a check.
 */
#include "platform/ui/TextMetrics.h"

#include "platform/ui/FixedAdvanceTextMetrics.h"
#include "platform/ui/MainThread.h"

namespace ui {

namespace {
// A function-local static is built on first use, so metrics are available even to code that runs
// during static initialisation.
std::shared_ptr<const TextMetrics>& slot() {
    static std::shared_ptr<const TextMetrics> current = std::make_shared<FixedAdvanceTextMetrics>();
    return current;
}
}  // namespace

const TextMetrics& TextMetrics::current() {
    return *slot();
}

// The slot gives up its share of the previous metrics here, so a reference obtained earlier from
// `current` must not be kept across this call.
void TextMetrics::setCurrent(std::shared_ptr<const TextMetrics> metrics) {
    assertMainThread();
    slot() = metrics ? std::move(metrics) : std::make_shared<FixedAdvanceTextMetrics>();
}

TextLayout TextMetrics::layout(const std::string& text, const Font& font, double maxWidth,
                               LineBreakMode mode, int maxLines) const {
    // `bounded` may return a reference into `storage`, so it has to outlive the `layoutBounded`
    // call.
    std::string storage;
    return layoutBounded(bounded(text, storage), font, maxWidth, mode, maxLines);
}

double TextMetrics::widthOf(const std::string& text, const Font& font) const {
    std::string storage;
    return widthOfBounded(bounded(text, storage), font);
}

const std::string& TextMetrics::bounded(const std::string& text, std::string& storage) const {
    return boundedText(text, storage, clusterStart());
}

// Reads the sequence length from the lead byte, then shifts in six bits per continuation byte. E2
// 82 AC starts as 0x02, becomes 0x82, then 0x20AC.
std::vector<char32_t> decodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    size_t i = 0, n = text.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            // A stray continuation byte or an invalid lead byte costs one U+FFFD and one byte, so
            // decoding resumes at the next byte.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        if (!ok) {
            // Only the lead byte is skipped, so the bytes after it are examined again: a text
            // ending in E2 82 yields two U+FFFD, one for each byte.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

std::string encodeUtf8(const std::vector<char32_t>& cps, size_t from, size_t to) {
    std::string out;
    // The default `to` is the largest size_t, so this clamp makes it mean the end; a `from` at or
    // past `to` gives an empty string.
    to = std::min(to, cps.size());
    for (size_t i = from; i < to; ++i) {
        char32_t cp = cps[i];
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

bool isWideCodePoint(char32_t cp) {
    // Both ends of each range are included. U+4E2D falls in 4E00-9FFF and is wide; half-width
    // katakana such as U+FF71 lie past FF60 and are not.
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) ||
           (cp >= 0x3041 && cp <= 0x33FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
           (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x2FFFD) ||
           (cp >= 0x30000 && cp <= 0x3FFFD);
}

}  // namespace ui
