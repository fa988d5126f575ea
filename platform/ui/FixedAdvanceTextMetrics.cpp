/*
 * Measures and wraps text by arithmetic alone: every width is a sum of advance(), which depends on
 * the point size, the factor and whether the code point is wide. Layout decodes the text to code
 * points, splits it into paragraphs at newlines, breaks those into half-open index ranges, then
 * applies the line limit and the ellipsis and encodes each range back to UTF-8.
 */
#include "platform/ui/FixedAdvanceTextMetrics.h"

#include <cmath>

namespace ui {

namespace {

bool isSpace(char32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0x3000;
}

struct Line {
    size_t from = 0, to = 0;  // code-point range
};

}  // namespace

// At size 10 and factor 1 a wide character takes 10 and a narrow one 5; line-end characters take
// nothing.
double FixedAdvanceTextMetrics::advance(char32_t cp, const Font& font) const {
    double full = font.pointSize() * factor_;
    if (cp == '\n' || cp == '\r') return 0;
    return isWideCodePoint(cp) ? full : full / 2;
}

double FixedAdvanceTextMetrics::widthOfBounded(const std::string& text, const Font& font) const {
    double w = 0;
    for (char32_t cp : decodeUtf8(text)) w += advance(cp, font);
    return w;
}

double FixedAdvanceTextMetrics::lineHeight(const Font& font) const {
    // Size 17 gives 20.4, rounded up to 21; the factor plays no part.
    return std::ceil(font.pointSize() * 1.2);
}

TextLayout FixedAdvanceTextMetrics::layoutBounded(const std::string& text, const Font& font,
                                                  double maxWidth, LineBreakMode mode,
                                                  int maxLines) const {
    TextLayout out;
    if (text.empty()) return out;
    std::vector<char32_t> cps = decodeUtf8(text);
    auto width = [&](size_t from, size_t to, bool trimTrailing) {
        if (trimTrailing)
            while (to > from && isSpace(cps[to - 1])) --to;
        double w = 0;
        for (size_t i = from; i < to; ++i) w += advance(cps[i], font);
        return w;
    };
    bool truncating = mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateTail ||
                      mode == LineBreakMode::TruncateMiddle || mode == LineBreakMode::Clip;
    // A maxWidth of 0 or less means unlimited width. A truncating mode limited to one line keeps
    // each paragraph whole, so the cut below sees all of its text.
    bool wrap = maxWidth > 0 && (!truncating || maxLines != 1);
    bool charWrap = mode == LineBreakMode::CharacterWrap;

    std::vector<Line> lines;
    size_t paraStart = 0;
    // Runs one step past the end so that the last paragraph is closed too; "a\n" therefore gives
    // "a" and an empty line.
    for (size_t i = 0; i <= cps.size(); ++i) {
        if (i < cps.size() && cps[i] != '\n') continue;
        size_t paraEnd = i;
        if (paraEnd > paraStart && cps[paraEnd - 1] == '\r') --paraEnd;
        if (!wrap) {
            lines.push_back({paraStart, paraEnd});
        } else {
            size_t lineStart = paraStart;
            double lineW = 0;
            size_t pos = paraStart;
            if (pos == paraEnd) lines.push_back({pos, pos});
            while (pos < paraEnd) {
                // Next breakable unit: a word with its trailing spaces, or one wide char.
                size_t end = pos + 1;
                if (!charWrap && !isWideCodePoint(cps[pos])) {
                    while (end < paraEnd && !isSpace(cps[end - 1]) && !isSpace(cps[end]) &&
                           !isWideCodePoint(cps[end]))
                        ++end;
                    while (end < paraEnd && isSpace(cps[end])) ++end;
                }
                // Trailing spaces don't count for the fit but do count once text follows. At size
                // 10, "ab cd" in width 20: "ab " fits as 10 and adds 15, then "cd" would reach 25
                // and starts a new line.
                double unitW = width(pos, end, true);
                // The 1e-9 absorbs rounding in the summed advances, so text that fits exactly is
                // not wrapped.
                if (lineW + unitW <= maxWidth + 1e-9 || pos == lineStart) {
                    if (pos == lineStart && lineW + unitW > maxWidth + 1e-9) {
                        // A unit wider than the line: break it by characters.
                        size_t k = pos;
                        double w = 0;
                        // The first character is taken even if it is wider than the line;
                        // otherwise pos would not move and the loop would never end. With advances
                        // of 5 and width 12, "abcde" becomes "ab", "cd", "e".
                        while (k < end &&
                               (k == pos || w + advance(cps[k], font) <= maxWidth + 1e-9)) {
                            w += advance(cps[k], font);
                            ++k;
                        }
                        lines.push_back({lineStart, k});
                        lineStart = pos = k;
                        lineW = 0;
                        continue;
                    }
                    lineW += width(pos, end, false);
                    pos = end;
                } else {
                    lines.push_back({lineStart, pos});
                    lineStart = pos;
                    lineW = 0;
                }
            }
            if (lineStart < paraEnd) lines.push_back({lineStart, paraEnd});
        }
        paraStart = i + 1;
    }

    // A maxLines of 0 or less sets no limit.
    bool cut = maxLines > 0 && int(lines.size()) > maxLines;
    if (cut) lines.resize(size_t(maxLines));
    double widest = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        double w = width(l.from, l.to, true);
        std::string s = encodeUtf8(cps, l.from, l.to);
        bool last = li + 1 == lines.size();
        // The last line left after a cut gets an ellipsis even when it fits, because text was
        // dropped after it.
        if (maxWidth > 0 && (w > maxWidth + 1e-9 || (last && cut)) && truncating &&
            mode != LineBreakMode::Clip) {
            // Cut the line so that it and an ellipsis fit: the kept width grows with every
            // character kept (trailing spaces aside), so the longest prefix that fits is found
            // in one pass.
            double ell = advance(0x2026, font);
            // If not even one character fits beside the ellipsis, the line becomes the ellipsis
            // alone.
            size_t to = l.from;
            double kept = 0, sum = 0;
            for (size_t k = l.from; k < l.to; ++k) {
                sum += advance(cps[k], font);
                // A space is summed but not tested, so it costs width only when a later character
                // is kept.
                if (isSpace(cps[k])) continue;
                if (sum + ell > maxWidth + 1e-9) break;
                to = k + 1;
                kept = sum;
            }
            // Spaces after the last kept character are kept too (they add no width).
            while (to < l.to && isSpace(cps[to]) && kept + ell <= maxWidth + 1e-9) ++to;
            s = encodeUtf8(cps, l.from, to) + "\u2026";
            w = kept + ell;
        }
        // Clipped lines, or a single character wider than the line, would otherwise report more
        // than maxWidth.
        if (maxWidth > 0) w = std::min(w, maxWidth);
        widest = std::max(widest, w);
        out.lines.push_back(std::move(s));
    }
    out.lineCount = int(out.lines.size());
    out.size = {widest, out.lineCount * lineHeight(font)};
    return out;
}

}  // namespace ui
