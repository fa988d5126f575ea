/*
 * Measures and breaks label text with pango and keeps the finished layouts for reuse. A layout
 * request first looks in a cache under a lock; on a miss the text is split at newlines, each
 * paragraph is wrapped when the mode and line limit call for it, lines past the limit are dropped,
 * and lines that must be shortened are cut by a binary search over their code points. Widths and
 * line heights come from the same TextPainter that draws text into pictures, so both agree.
 * Installing makes one shared instance the current metrics.
 */
#include "platform/render/PangoTextMetrics.h"

#include "platform/render/FontResolver.h"
#include "platform/render/TextPainter.h"
#include "platform/ui/Image.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace render {

namespace {

// Clip belongs neither here nor among the wrapping modes, so it gets no ellipsis and wraps only
// when more than one line is allowed.
bool truncating(ui::LineBreakMode m) {
    return m == ui::LineBreakMode::TruncateHead || m == ui::LineBreakMode::TruncateTail ||
           m == ui::LineBreakMode::TruncateMiddle;
}

bool wrapping(ui::LineBreakMode m) {
    return m == ui::LineBreakMode::WordWrap || m == ui::LineBreakMode::CharacterWrap;
}

// Gives at least one entry, and empty ones are kept: "a\n\nb" gives "a", "", "b", and a trailing
// newline adds an empty last paragraph.
std::vector<std::string> paragraphs(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return out;
}

std::string trimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
    return s;
}

// Breaks one paragraph into lines of at most `width` with pango's line breaker.
std::vector<std::string> wrap(const std::string& paragraph, const ui::Font& font, double width,
                              ui::LineBreakMode mode) {
    // A blank paragraph still takes up one line, so it counts towards the height and the line
    // limit.
    if (paragraph.empty()) return {std::string()};
    auto layout = TextPainter::lineLayout(paragraph, font);
    pango_layout_set_single_paragraph_mode(layout.get(), FALSE);
    // Pango wants whole units of 1/1024, so 100.5 becomes 102912; rounding down keeps a line from
    // exceeding the width.
    pango_layout_set_width(layout.get(), static_cast<int>(std::floor(width * PANGO_SCALE)));
    // WORD_CHAR breaks between words and splits a word only when it is too long for a line by
    // itself.
    pango_layout_set_wrap(layout.get(), mode == ui::LineBreakMode::CharacterWrap
                                            ? PANGO_WRAP_CHAR
                                            : PANGO_WRAP_WORD_CHAR);
    std::vector<std::string> lines;
    // The line list belongs to the layout, so the text is copied out while the layout lives.
    // start_index and length count bytes, not characters, and so index the string directly.
    for (GSList* l = pango_layout_get_lines_readonly(layout.get()); l; l = l->next) {
        auto* line = static_cast<PangoLayoutLine*>(l->data);
        lines.push_back(trimRight(paragraph.substr(static_cast<size_t>(line->start_index),
                                                   static_cast<size_t>(line->length))));
    }
    return lines;
}

}  // namespace

double PangoTextMetrics::widthOfBounded(const std::string& text, const ui::Font& font) const {
    return TextPainter::lineWidth(text, font);
}

double PangoTextMetrics::lineHeight(const ui::Font& font) const {
    return TextPainter::lineHeight(font);
}

std::string PangoTextMetrics::fit(const std::string& line, const ui::Font& font, double maxWidth,
                                  ui::LineBreakMode mode, bool forceEllipsis) const {
    if (maxWidth <= 0) return line;
    const bool ellipsis = truncating(mode) || forceEllipsis;
    // With forceEllipsis a line that fits is still changed, because the ellipsis stands for text
    // dropped after it.
    if (!forceEllipsis && widthOf(line, font) <= maxWidth) return line;
    auto cps = ui::decodeUtf8(line);
    const std::string dots = ellipsis ? kEllipsis : "";
    // The candidate that keeps `keep` code points of the line.
    auto candidate = [&](size_t keep) {
        // Without an ellipsis each mode cuts like Clip, keeping the start of the line.
        switch (ellipsis ? mode : ui::LineBreakMode::Clip) {
            case ui::LineBreakMode::TruncateHead:
                return dots + ui::encodeUtf8(cps, cps.size() - keep);
            case ui::LineBreakMode::TruncateMiddle: {
                // The odd code point goes to the head: keeping 5 of 10 gives the first 3, the
                // ellipsis, and the last 2 from index 8.
                size_t head = (keep + 1) / 2;
                return ui::encodeUtf8(cps, 0, head) + dots +
                       ui::encodeUtf8(cps, cps.size() - (keep - head));
            }
            case ui::LineBreakMode::Clip:
                return ui::encodeUtf8(cps, 0, keep);
            default:
                return ui::encodeUtf8(cps, 0, keep) + dots;
        }
    };
    // The longest candidate that fits (width grows with `keep`).
    size_t lo = 0, hi = forceEllipsis ? cps.size() : cps.size() - 1;
    while (lo < hi) {
        // Rounding up guarantees progress: with lo 3 and hi 4, mid is 4, while rounding down would
        // give 3 and could loop forever.
        size_t mid = (lo + hi + 1) / 2;
        if (widthOf(candidate(mid), font) <= maxWidth) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    // Keeping 0 is never measured, so in a very narrow width the result is the bare ellipsis, or
    // an empty string for Clip, even if that is too wide.
    return candidate(lo);
}

size_t PangoTextMetrics::LayoutKeyHash::operator()(const LayoutKey& k) const {
    size_t h = std::hash<std::string>()(k.text);
    h = h * 31 + std::hash<std::string>()(k.font);
    h = h * 31 + std::hash<double>()(k.size);
    h = h * 31 + std::hash<double>()(k.maxWidth);
    h = h * 31 + static_cast<size_t>(k.mode);
    h = h * 31 + static_cast<size_t>(k.maxLines);
    // Multiplying by 4 frees the two lowest bits for the bold and italic flags.
    return h * 4 + (k.bold ? 2 : 0) + (k.italic ? 1 : 0);
}

ui::ClusterStart PangoTextMetrics::clusterStart() const {
    return &TextPainter::clusterStart;
}

ui::TextLayout PangoTextMetrics::layoutBounded(const std::string& text, const ui::Font& font,
                                               double maxWidth, ui::LineBreakMode mode,
                                               int maxLines) const {
    // The key must hold each input that can change the result of compute; a new one also belongs
    // in the hash.
    LayoutKey key{text,
                  font.name(),
                  font.pointSize(),
                  font.isBold(),
                  font.isItalic(),
                  maxWidth,
                  static_cast<int>(mode),
                  maxLines};
    {
        // The lock is released before compute, so a slow layout does not hold up other threads.
        // Two threads may then work out the same text; emplace keeps the entry stored first.
        std::lock_guard<std::mutex> lock(mutex_);
        if (auto it = layouts_.find(key); it != layouts_.end()) return it->second;
    }
    ui::TextLayout out = compute(text, font, maxWidth, mode, maxLines);
    std::lock_guard<std::mutex> lock(mutex_);
    // The whole cache goes at once; callers hold copies, so none is left with a dangling layout.
    if (layouts_.size() >= kCacheLimit) layouts_.clear();
    layouts_.emplace(std::move(key), out);
    return out;
}

ui::TextLayout PangoTextMetrics::compute(const std::string& text, const ui::Font& font,
                                         double maxWidth, ui::LineBreakMode mode,
                                         int maxLines) const {
    ui::TextLayout out;
    // Empty text has no lines at all, unlike "\n", which has two empty ones.
    if (text.empty()) return out;
    // Wrapping modes always wrap; truncating and clipping ones only when more than one line
    // is allowed (0 = any number).
    const bool wraps = maxWidth > 0 && (wrapping(mode) || maxLines != 1);
    std::vector<std::vector<std::string>> broken;
    for (const std::string& para : paragraphs(text)) {
        // Truncating modes wrap by words here; their ellipsis is added later, to the last kept
        // line.
        broken.push_back(wraps ? wrap(para, font, maxWidth,
                                      truncating(mode) ? ui::LineBreakMode::WordWrap : mode)
                               : std::vector<std::string>{para});
    }
    std::vector<std::string> lines;
    bool cutShort = false;  // lines were dropped by maxLines
    for (size_t p = 0; p < broken.size() && !cutShort; ++p) {
        for (size_t i = 0; i < broken[p].size(); ++i) {
            if (maxLines > 0 && static_cast<int>(lines.size()) == maxLines) {
                cutShort = true;
                break;
            }
            lines.push_back(broken[p][i]);
            bool limitHere = maxLines > 0 && static_cast<int>(lines.size()) == maxLines;
            if (limitHere && truncating(mode) && i + 1 < broken[p].size()) {
                // The last kept line carries the rest of its paragraph, cut below.
                for (size_t j = i + 1; j < broken[p].size(); ++j) {
                    const std::string& prev = lines.back();
                    // The wrapped pieces lost their trailing blanks, so a space rejoins them,
                    // except after a wide code point.
                    if (!prev.empty() && !ui::isWideCodePoint(ui::decodeUtf8(prev).back()))
                        lines.back() += ' ';
                    lines.back() += broken[p][j];
                }
                cutShort = true;
                break;
            }
        }
    }
    if (!cutShort && maxLines > 0 && static_cast<int>(lines.size()) == maxLines) {
        size_t total = 0;
        for (const auto& b : broken) total += b.size();
        cutShort = total > lines.size();
    }
    if (maxWidth > 0) {
        for (size_t i = 0; i < lines.size(); ++i) {
            bool last = i + 1 == lines.size();
            // Unwrapped lines are each cut to the width; of wrapped ones, only a last line that
            // stands for dropped text.
            if (!wraps || (last && cutShort && truncating(mode))) {
                // The ellipsis is forced when the last line fits but text was dropped: "a\nb" in
                // one line with TruncateTail becomes "a" plus the ellipsis, if that fits.
                lines[i] = fit(
                    lines[i], font, maxWidth, mode,
                    last && cutShort && truncating(mode) && widthOf(lines[i], font) <= maxWidth);
            }
        }
    }
    double widest = 0;
    for (const auto& l : lines) widest = std::max(widest, std::ceil(widthOf(l, font)));
    // Rounding up may pass the limit: 57.2 becomes 58, which a maxWidth of 57.5 brings back to
    // 57.5.
    if (maxWidth > 0) widest = std::min(widest, maxWidth);
    // The count is read before the lines are moved out below.
    out.lineCount = static_cast<int>(lines.size());
    out.size = ui::Size{widest, out.lineCount * lineHeight(font)};
    out.lines = std::move(lines);
    return out;
}

void PangoTextMetrics::install() {
    ui::TextMetrics::setCurrent(std::make_shared<PangoTextMetrics>());
    // Texts drawn into pictures (watermarks) in the same faces as the rest of the client.
    ui::Image::setTextDrawer([](cairo_t* cr, const std::string& line, ui::Point topLeft,
                                const ui::Font& font, const ui::Color& color) {
        LayoutPtr layout = TextPainter::lineLayout(line, font);
        cairo_set_source_rgba(cr, color.r(), color.g(), color.b(), color.a());
        // Pango puts the layout's top left corner, not its baseline, at the current point.
        cairo_move_to(cr, topLeft.x, topLeft.y);
        pango_cairo_show_layout(cr, layout.get());
    });
}

}  // namespace render
