#include "platform/render/TextPainter.h"

#include "platform/render/FontResolver.h"
#include "platform/ui/TextMetrics.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <list>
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

LayoutPtr TextPainter::lineLayout(const std::string& text, const ui::Font& font) {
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

LineKey lineKey(const std::string& text, const ui::Font& font) {
    return {text, font.name(), font.pointSize(), font.isBold(), font.isItalic()};
}

PangoLayout* cachedLayout(LineKey&& key, const ui::Font& font) {
    // Shaped lines of this thread, kept between frames; emptied when it grows too big. Every
    // label looks its lines up on every frame: a hash, not an ordered map of string tuples.
    thread_local std::unordered_map<LineKey, LayoutPtr, LineKeyHash> cache;
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();
    if (cache.size() >= 2048) cache.clear();
    LayoutPtr layout = TextPainter::lineLayout(key.text, font);
    return cache.emplace(std::move(key), std::move(layout)).first->second.get();
}

// Glyph runs kept between frames. Each pango run of a drawn line is rasterised once into a
// coverage mask (A8) at the pen's offset within its device pixel, and later frames composite
// the mask in the text colour instead of compositing every glyph again. The glyphs are placed
// where pango places them (the same sums of whole pango units from the same pen position) and
// rounded to whole pixels as cairo rounds them, so the mask holds exactly the coverage cairo
// composites: glyphs that do not overlap are copied, overlapping ones added, as cairo's own
// mask does. Drawn in one colour as one mask with the source's alpha, the pixels are the
// glyphs' own, bit for bit, and under a clip cairo combines the clip with that same coverage.
// Only used where that holds: an image target, user space moved by multiples of 1/256 of a
// pixel (every sum above is then exact), runs of outline glyphs in a cairo font without
// attributes; anything else is drawn by pango.
std::atomic<bool> keepsRuns{false};

struct RunMask {
    cairo_surface_t* mask;  // coverage of the run's glyphs
    int x, y;               // its place from the pen's device pixel
};

struct KeptLineKey {
    LineKey line;
    double fx, fy;  // the pen's offset within its device pixel
    bool operator==(const KeptLineKey&) const = default;
};

struct KeptLineKeyHash {
    size_t operator()(const KeptLineKey& k) const {
        return LineKeyHash()(k.line) * 31 + std::hash<double>()(k.fx * 1024 + k.fy);
    }
};

struct KeptLine {
    KeptLineKey key;
    std::vector<RunMask> runs;
    size_t bytes = 0;
    bool byPango = false;  // a line pango draws (remembered, so as not to try again each frame)
};

void releaseRuns(std::vector<RunMask>& runs) {
    for (auto& r : runs) cairo_surface_destroy(r.mask);
    runs.clear();
}

// The kept lines of this thread, least recently drawn first; bounded by their masks' bytes.
class KeptLines {
  public:
    static constexpr size_t kBudget = size_t(4) << 20;
    static constexpr size_t kMaxLines = 4096;

    ~KeptLines() { clear(); }
    const KeptLine* find(const KeptLineKey& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.end(), order_, it->second);
        return &*it->second;
    }
    const KeptLine* add(KeptLine line) {
        bytes_ += line.bytes;
        order_.push_back(std::move(line));
        auto last = std::prev(order_.end());
        index_.emplace(last->key, last);
        while ((bytes_ > kBudget || order_.size() > kMaxLines) && order_.size() > 1) drop();
        return &*last;
    }
    void clear() {
        while (!order_.empty()) drop();
    }

  private:
    void drop() {
        KeptLine& oldest = order_.front();
        bytes_ -= oldest.bytes;
        index_.erase(oldest.key);
        releaseRuns(oldest.runs);
        order_.pop_front();
    }
    std::list<KeptLine> order_;
    std::unordered_map<KeptLineKey, std::list<KeptLine>::iterator, KeptLineKeyHash> index_;
    size_t bytes_ = 0;
};

KeptLines& keptLines() {
    thread_local KeptLines lines;
    return lines;
}

// A multiple of 1/256 of a pixel, small enough that sums with pango units stay exact.
bool onFineGrid(double v) {
    const double s = v * 256;
    return s == std::floor(s) && std::fabs(v) < double(1 << 22);
}

// Rasterises the runs of the one-line `layout` for a pen at (fx, fy) within its device pixel;
// false when a run is one pango must draw itself.
bool rasteriseRuns(PangoLayout* layout, double fx, double fy, KeptLine& out) {
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    PangoRectangle lineLogical;
    pango_layout_iter_get_line_extents(iter, nullptr, &lineLogical);
    const int baseline = pango_layout_iter_get_baseline(iter);
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    const bool oneLine = !pango_layout_iter_next_line(iter);
    pango_layout_iter_free(iter);
    if (!oneLine || !line) return false;
    constexpr int kMargin = 3;
    int runX = lineLogical.x;
    std::vector<cairo_glyph_t> glyphs;
    for (GSList* l = line->runs; l; l = l->next) {
        const auto* run = static_cast<const PangoGlyphItem*>(l->data);
        PangoGlyphString* gs = run->glyphs;
        PangoFont* font = run->item->analysis.font;
        if (run->y_offset || run->start_x_offset || run->end_x_offset || !font ||
            !PANGO_IS_CAIRO_FONT(font))
            return false;
        // The one attribute a one-line layout carries (its line breaks shown as glyphs) only
        // chooses glyphs; any other may draw (colours, lines, shifts): pango draws those.
        for (GSList* a = run->item->analysis.extra_attrs; a; a = a->next)
            if (static_cast<PangoAttribute*>(a->data)->klass->type != PANGO_ATTR_SHOW) return false;
        cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
        if (!scaled || cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) return false;
        // Glyph places as pango's cairo renderer works them out, from the pen at (fx, fy).
        const double baseX = fx + double(runX) / PANGO_SCALE;
        const double baseY = fy + double(baseline) / PANGO_SCALE;
        glyphs.clear();
        int position = 0;
        for (int i = 0; i < gs->num_glyphs; ++i) {
            const PangoGlyphInfo& gi = gs->glyphs[i];
            if (gi.attr.is_color) return false;
            if (gi.glyph != PANGO_GLYPH_EMPTY) {
                // Missing glyphs are drawn as boxes by pango (an unknown space as nothing).
                if (gi.glyph & PANGO_GLYPH_UNKNOWN_FLAG) {
                    if (gi.glyph != (0x20 | PANGO_GLYPH_UNKNOWN_FLAG)) return false;
                } else {
                    const double cx = baseX + double(position + gi.geometry.x_offset) / PANGO_SCALE;
                    const double cy = gi.geometry.y_offset == 0
                                          ? baseY
                                          : baseY + double(gi.geometry.y_offset) / PANGO_SCALE;
                    glyphs.push_back({gi.glyph, cx, cy});
                }
            }
            position += gi.geometry.width;
        }
        runX += position;
        if (glyphs.empty()) continue;
        // The glyphs' ink box (from the first glyph's origin), and a margin for antialiasing.
        cairo_text_extents_t ink;
        cairo_scaled_font_glyph_extents(scaled, glyphs.data(), int(glyphs.size()), &ink);
        const double left = glyphs.front().x + ink.x_bearing;
        const double top = glyphs.front().y + ink.y_bearing;
        const int mx = int(std::floor(left)) - kMargin;
        const int my = int(std::floor(top)) - kMargin;
        const int w = int(std::ceil(left + ink.width)) + kMargin - mx;
        const int h = int(std::ceil(top + ink.height)) + kMargin - my;
        if (w <= 0 || h <= 0 || w > 1 << 14 || h > 1 << 14) return false;
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(mask);
            return false;
        }
        for (auto& g : glyphs) {
            g.x -= mx;
            g.y -= my;
        }
        // Added up, and combined glyph by glyph (XOR, which cairo does not reduce): where cairo
        // composites glyph by glyph (their ink boxes apart), two glyphs' antialiased edges
        // meeting in one pixel blend as the second drawn over the first, which one mask cannot
        // give. The two coverages differ exactly there (where cairo adds the glyphs into one
        // mask itself, both are that mask); such a run is left to pango.
        auto coverage = [&](cairo_surface_t* target, cairo_operator_t op) {
            cairo_t* mcr = cairo_create(target);
            cairo_set_scaled_font(mcr, scaled);
            cairo_set_operator(mcr, op);
            cairo_set_source_rgba(mcr, 0, 0, 0, 1);
            cairo_show_glyphs(mcr, glyphs.data(), int(glyphs.size()));
            const bool drawn = cairo_status(mcr) == CAIRO_STATUS_SUCCESS;
            cairo_destroy(mcr);
            cairo_surface_flush(target);
            return drawn;
        };
        bool ok = coverage(mask, CAIRO_OPERATOR_ADD);
        if (ok) {
            cairo_surface_t* over = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
            ok = coverage(over, CAIRO_OPERATOR_XOR) &&
                 std::memcmp(cairo_image_surface_get_data(mask), cairo_image_surface_get_data(over),
                             size_t(cairo_image_surface_get_stride(mask)) * size_t(h)) == 0;
            cairo_surface_destroy(over);
        }
        out.runs.push_back({mask, mx, my});
        out.bytes += size_t(cairo_image_surface_get_stride(mask)) * size_t(h);
        if (!ok) return false;
    }
    return true;
}

// Whether the clip covers every pixel of the runs' masks (placed from the device pixel (ix, iy))
// either wholly or not at all. Cairo weighs glyphs by a soft clip edge otherwise, rounding as
// the mask's own compositing does not. A clip of whole pixels always does; any other (rounded
// or fractional clips, each convex, met with whole-pixel ones) does when it holds the corners of
// every mask.
bool clipLeavesWhole(cairo_t* cr, const cairo_matrix_t& m, double ix, double iy,
                     const std::vector<RunMask>& runs) {
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    const bool region = clip->status == CAIRO_STATUS_SUCCESS;
    cairo_rectangle_list_destroy(clip);
    if (region) return true;
    for (const RunMask& run : runs) {
        const double x = ix + run.x - m.x0, y = iy + run.y - m.y0;
        const double w = cairo_image_surface_get_width(run.mask);
        const double h = cairo_image_surface_get_height(run.mask);
        if (!cairo_in_clip(cr, x, y) || !cairo_in_clip(cr, x + w, y) ||
            !cairo_in_clip(cr, x, y + h) || !cairo_in_clip(cr, x + w, y + h))
            return false;
    }
    return true;
}

// Draws `layout` (the line `text` in `font`) with its pen at (x, y) as pango would, from its
// kept glyph runs; false, having drawn nothing, when pango must draw it.
bool drawKeptLine(cairo_t* cr, const std::string& text, const ui::Font& font, PangoLayout* layout,
                  double x, double y) {
    if (!keepsRuns.load(std::memory_order_relaxed)) return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0) return false;
    if (cairo_surface_get_type(cairo_get_group_target(cr)) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_get_operator(cr) != CAIRO_OPERATOR_OVER)
        return false;
    // The pen where pango takes it from: the current point (kept to 1/256 of a pixel).
    cairo_move_to(cr, x, y);
    double ux, uy;
    cairo_get_current_point(cr, &ux, &uy);
    if (!onFineGrid(ux) || !onFineGrid(uy) || !onFineGrid(m.x0) || !onFineGrid(m.y0)) return false;
    const double dx = ux + m.x0, dy = uy + m.y0;
    const double ix = std::floor(dx), iy = std::floor(dy);
    KeptLineKey key{lineKey(text, font), dx - ix, dy - iy};
    KeptLines& kept = keptLines();
    const KeptLine* line = kept.find(key);
    if (!line) {
        KeptLine made{std::move(key), {}, 0, false};
        if (!rasteriseRuns(layout, made.key.fx, made.key.fy, made)) {
            releaseRuns(made.runs);
            made.bytes = 0;
            made.byPango = true;
        }
        line = kept.add(std::move(made));
    }
    if (line->byPango || !clipLeavesWhole(cr, m, ix, iy, line->runs)) return false;
    for (const RunMask& run : line->runs)
        cairo_mask_surface(cr, run.mask, ix + run.x - m.x0, iy + run.y - m.y0);
    return true;
}

void showLine(cairo_t* cr, const std::string& text, const ui::Font& font, PangoLayout* layout,
              double x, double y) {
    if (drawKeptLine(cr, text, font, layout, x, y)) return;
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
}

}  // namespace

PangoLayout* TextPainter::cachedLine(const std::string& text, const ui::Font& font) {
    return cachedLayout(lineKey(text, font), font);
}

void TextPainter::setKeepsRuns(bool on) {
    keepsRuns = on;
}

void TextPainter::drawText(cairo_t* cr, const std::string& text, const ui::Rect& rect,
                           const ui::Font& font, const ui::Color& color,
                           ui::TextAlignment alignment, ui::LineBreakMode mode, int maxLines,
                           bool centerVertically, const TextShadow* shadow) {
    if (text.empty() || color.isClear()) return;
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
            showLine(cr, line, font, layout, x + shadow->offset.width, top + shadow->offset.height);
        }
        cairo_set_source_rgba(cr, color.r(), color.g(), color.b(), color.alpha());
        showLine(cr, line, font, layout, x, top);
        y += advance;
    }
}

}  // namespace render
