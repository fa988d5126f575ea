#include "platform/render/TextPainter.h"

#include "platform/render/FontResolver.h"
#include "platform/ui/TextBound.h"
#include "platform/ui/TextMetrics.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace render {

void GObjectUnref::operator()(void* object) const {
    if (object) g_object_unref(object);
}

PangoContext* TextPainter::context() {
    // Grey-scale antialiasing and unhinted metrics, so that the same text measures the same
    // on screen, in PNGs and in the metrics.
    thread_local std::unique_ptr<PangoContext, GObjectUnref> ctx([] {
        PangoFontMap* map = pango_cairo_font_map_new();
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72.0);
        PangoContext* c = pango_font_map_create_context(map);
        g_object_unref(map);  // the context keeps the map
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        pango_cairo_context_set_font_options(c, options);
        cairo_font_options_destroy(options);
        return c;
    }());
    return ctx.get();
}

std::size_t TextPainter::clusterStart(std::string_view text, std::size_t offset) {
    // Clusters are short: the bytes around the cut tell where the one holding it starts.
    constexpr std::size_t kAround = 256;
    auto isContinuation = [&](std::size_t i) {
        return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    };
    std::size_t from = offset > kAround ? offset - kAround : 0;
    while (from < offset && isContinuation(from)) ++from;
    std::size_t to = std::min(text.size(), offset + kAround);
    while (to > offset && isContinuation(to)) --to;
    const std::string_view around = text.substr(from, to - from);
    if (!g_utf8_validate(around.data(), static_cast<gssize>(around.size()), nullptr)) return offset;
    const glong characters = g_utf8_strlen(around.data(), static_cast<gssize>(around.size()));
    std::vector<PangoLogAttr> attrs(static_cast<std::size_t>(characters) + 1);
    pango_get_log_attrs(around.data(), static_cast<int>(around.size()), -1,
                        pango_language_get_default(), attrs.data(), static_cast<int>(attrs.size()));
    // The last cursor position at or before the cut; the window's own start only when no
    // other is there (a cluster longer than the window is cut at its start).
    std::size_t best = from;
    const char* p = around.data();
    for (std::size_t k = 0; k < attrs.size(); ++k) {
        const std::size_t at = from + static_cast<std::size_t>(p - around.data());
        if (at > offset) break;
        if (attrs[k].is_cursor_position) best = at;
        if (k + 1 < attrs.size()) p = g_utf8_next_char(p);
    }
    return best;
}

LayoutPtr TextPainter::lineLayout(const std::string& whole, const ui::Font& font) {
    std::string storage;
    const std::string& text = ui::boundedText(whole, storage, &clusterStart);
    LayoutPtr layout(pango_layout_new(context()));
    auto desc = FontResolver::describe(font);
    pango_layout_set_font_description(layout.get(), desc.get());
    pango_layout_set_single_paragraph_mode(layout.get(), TRUE);
    pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
    return layout;
}

double TextPainter::lineWidth(const std::string& text, const ui::Font& font) {
    if (text.empty()) return 0;
    // The line is measured in the layout that draws it: a label's lines are measured when it
    // is laid out and again when its size is worked out, then drawn, and are shaped once.
    PangoRectangle logical;
    pango_layout_get_extents(cachedLine(text, font), nullptr, &logical);
    return static_cast<double>(logical.width) / PANGO_SCALE;
}

double TextPainter::lineHeight(const ui::Font& font) {
    // Every label asks for its font's line height on every frame: shaping a sample line
    // each time cost a fifth of a frame, so each thread remembers the height per font.
    using Key = std::tuple<std::string, double, bool, bool>;
    thread_local std::map<Key, double> heights;
    Key key{font.name(), font.pointSize(), font.isBold(), font.isItalic()};
    if (auto it = heights.find(key); it != heights.end()) return it->second;
    // Latin and CJK samples, so that mixed lines fit.
    auto layout = lineLayout("Ag\xE4\xB8\xAD", font);
    PangoRectangle logical;
    pango_layout_get_extents(layout.get(), nullptr, &logical);
    const double h = std::ceil(static_cast<double>(logical.height) / PANGO_SCALE);
    heights.emplace(std::move(key), h);
    return h;
}

namespace {

// The ink of this thread's InkScope, when one lives.
thread_local std::optional<ui::Color> tInk;

struct LineKey {
    std::string text, font;
    double size;
    bool bold, italic;
    bool operator==(const LineKey&) const = default;
};

struct LineKeyHash {
    size_t operator()(const LineKey& k) const {
        size_t h = std::hash<std::string>()(k.text);
        h = h * 31 + std::hash<std::string>()(k.font);
        h = h * 31 + std::hash<double>()(k.size);
        return h * 4 + (k.bold ? 2 : 0) + (k.italic ? 1 : 0);
    }
};

}  // namespace

PangoLayout* TextPainter::cachedLine(const std::string& whole, const ui::Font& font) {
    // Shaped lines of this thread, kept between frames; emptied when it grows too big. Every
    // label looks its lines up on every frame: a hash, not an ordered map of string tuples.
    thread_local std::unordered_map<LineKey, LayoutPtr, LineKeyHash> cache;
    // Keyed by the bounded text: a text past the bound is neither hashed nor kept whole.
    std::string storage;
    const std::string& text = ui::boundedText(whole, storage, &clusterStart);
    LineKey key{text, font.name(), font.pointSize(), font.isBold(), font.isItalic()};
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();
    if (cache.size() >= 2048) cache.clear();
    return cache.emplace(std::move(key), lineLayout(text, font)).first->second.get();
}

ui::Color TextPainter::ink(const ui::Color& declared) {
    return tInk ? *tInk : declared;
}

bool TextPainter::inkOverridden() {
    return tInk.has_value();
}

TextPainter::InkScope::InkScope(const ui::Color& ink) : previous_(tInk) {
    tInk = ink;
}

TextPainter::InkScope::~InkScope() {
    tInk = previous_;
}

void TextPainter::drawText(cairo_t* cr, const std::string& text, const ui::Rect& rect,
                           const ui::Font& font, const ui::Color& color,
                           ui::TextAlignment alignment, ui::LineBreakMode mode, int maxLines,
                           bool centerVertically, const TextShadow* shadow) {
    if (text.empty() || color.isClear()) return;
    const ui::Color drawn = ink(color);
    if (drawn.isClear()) return;
    if (tInk) shadow = nullptr;
    const ui::TextMetrics& metrics = ui::TextMetrics::current();
    ui::TextLayout laid = metrics.layout(text, font, rect.width(), mode, maxLines);
    if (laid.lines.empty()) return;
    const double advance = metrics.lineHeight(font);
    const double inkHeight = lineHeight(font);
    double y = rect.y();
    if (centerVertically) y += std::floor((rect.height() - advance * laid.lineCount) / 2);
    for (const std::string& line : laid.lines) {
        if (y >= rect.maxY()) break;
        PangoLayout* layout = cachedLine(line, font);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        double w = static_cast<double>(logical.width) / PANGO_SCALE;
        double x = rect.x();
        if (alignment == ui::TextAlignment::Center) {
            x += (rect.width() - w) / 2;
        } else if (alignment == ui::TextAlignment::Right) {
            x += rect.width() - w;
        }
        // Lines sit in the metrics' line box; centre pango's own line box inside it.
        double top = y + (advance - inkHeight) / 2;
        if (shadow && !shadow->color.isClear()) {
            cairo_set_source_rgba(cr, shadow->color.r(), shadow->color.g(), shadow->color.b(),
                                  shadow->color.alpha());
            cairo_move_to(cr, x + shadow->offset.width, top + shadow->offset.height);
            pango_cairo_show_layout(cr, layout);
        }
        cairo_set_source_rgba(cr, drawn.r(), drawn.g(), drawn.b(), drawn.alpha());
        cairo_move_to(cr, x, top);
        pango_cairo_show_layout(cr, layout);
        y += advance;
    }
}

}  // namespace render
