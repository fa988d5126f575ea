// ControlPainter: the standard looks of the toolkit's views — label text, image views,
// button backgrounds, text fields, text views, switches, segmented and page controls,
// activity indicators, picker wheels, table cells, separators and grouped sections — and the
// neutral default skin of the overlays (alerts, action sheets, toasts, popovers). The renderer
// calls `paint` in the view's local rectangle before its subviews and `paintAfterSubviews`
// in its bounds coordinates after them.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

typedef struct _cairo cairo_t;

namespace render {

class ControlPainter {
  public:
    // Content of `view` in `local` (0, 0, width, height).
    static void paint(cairo_t* cr, const ui::View& view, const ui::Rect& local, bool drawCaret);
    // Decorations above the subviews (table separators), in bounds coordinates.
    static void paintAfterSubviews(cairo_t* cr, const ui::View& view);
    // Whether `view` draws something that moves by itself (a spinning activity indicator).
    static bool isAnimating(const ui::View& view);
};

}  // namespace render
