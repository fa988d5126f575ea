// TextPainter: sets text with pango in the faces FontResolver picks. Text is broken into lines
// by the process-wide ui::TextMetrics (the pango one in the running client), and each line is
// drawn as one pango run, so the toolkit's layout and the drawn glyphs agree. Every text it
// shapes is first bounded as the metrics bound it (ui/TextBound.h), cut between clusters.
// Thread rule: each thread gets its own pango context; a layout stays on the thread that
// made it.
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoContext PangoContext;

namespace render {

struct GObjectUnref {
    void operator()(void* object) const;
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;

struct TextShadow {
    ui::Color color;
    ui::Size offset;
};

class TextPainter {
  public:
    // The calling thread's pango context (1 pixel per point, no metric hinting).
    static PangoContext* context();
    // The start of the grapheme cluster that holds the byte at `offset` of `text` (a
    // character boundary), as pango's cursor positions tell: where a text past the bound is
    // cut (ui::ClusterStart). Looks at a few hundred bytes around `offset`; malformed UTF-8
    // there keeps `offset`.
    static std::size_t clusterStart(std::string_view text, std::size_t offset);
    // An unwrapped one-line layout of `text` (bounded) in `font`.
    static LayoutPtr lineLayout(const std::string& text, const ui::Font& font);
    // A one-line layout kept by this thread for later frames (valid until the next call).
    static PangoLayout* cachedLine(const std::string& text, const ui::Font& font);
    // The logical width of `text` on one line.
    static double lineWidth(const std::string& text, const ui::Font& font);
    // The distance between baselines of `font` (the logical height of one line), measured
    // once per font and thread.
    static double lineHeight(const ui::Font& font);

    // Draws `text` inside `rect`, broken by ui::TextMetrics::current(): lines aligned by
    // `alignment`, the block centred vertically when `centerVertically` (labels) or from the
    // top (text views, custom drawing). Lines below the rect are not drawn.
    static void drawText(cairo_t* cr, const std::string& text, const ui::Rect& rect,
                         const ui::Font& font, const ui::Color& color, ui::TextAlignment alignment,
                         ui::LineBreakMode mode, int maxLines, bool centerVertically,
                         const TextShadow* shadow = nullptr);

    // The colour a text declared in `declared` is drawn in on this thread: `declared`, unless
    // an InkScope lives (then its ink; clear: the text is left out). Painters that set text
    // with pango themselves ask it too.
    static ui::Color ink(const ui::Color& declared);
    // Whether an InkScope lives on this thread (texts are drawn without their shadows then).
    static bool inkOverridden();

    // While it lives, every text this thread draws is drawn in one colour without its shadow,
    // or left out when that colour is clear. A frame drawn both ways tells where each text's
    // glyphs lie and what is drawn behind them: how well a text stands out is measured so.
    class InkScope {
      public:
        explicit InkScope(const ui::Color& ink);
        ~InkScope();
        InkScope(const InkScope&) = delete;
        InkScope& operator=(const InkScope&) = delete;

      private:
        std::optional<ui::Color> previous_;
    };
};

}  // namespace render
