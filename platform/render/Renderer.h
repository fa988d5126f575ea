// Renderer: draws a view tree with cairo and pango: background colours (solid or pattern),
// alpha, hidden views, clipping with corner radius, borders and layer shadows, the content
// of each view by the painter its class registered with ControlPainter, then each view's
// custom drawing hook through a cairo DrawContext. Views outside the visible area are skipped.
// Thread rule: main thread only (it reads the toolkit's views).
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace render {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const;
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

class Renderer {
  public:
    // Landscape and portrait sizes of the screen.
    static constexpr int kLongSide = 1024;
    static constexpr int kShortSide = 768;

    // Whether the first responder's text field shows a caret.
    void setDrawsCaret(bool on) { drawsCaret_ = on; }
    // Whether background fills that an opaque subview (or, for the screen's clear, the root)
    // paints over in full, and subviews that a later opaque picture paints over in full, are
    // left out; the pixels are the same either way. On by default; off for comparisons.
    void setSkipsCoveredFills(bool on) { skipsCoveredFills_ = on; }

    // Draws `view` into `cr`, whose user space is the coordinate space of the view's
    // superview (for a window or a root view: the screen).
    void drawView(cairo_t* cr, const ui::View& view) const;
    // Clears to `background`, then draws `root` (alerts, sheets, popovers and toasts lie in
    // the window's tree and are drawn with it).
    void drawScreen(cairo_t* cr, const ui::View& root, int width, int height,
                    const ui::Color& background = ui::Color::black()) const;

    // An ARGB32 surface of `width` x `height` with `root` drawn into it.
    SurfacePtr renderToSurface(const ui::View& root, int width, int height,
                               const ui::Color& background = ui::Color::black()) const;
    // Renders and writes a PNG; false with a reason in `error` when it could not be written.
    bool writePng(const ui::View& root, int width, int height, const std::string& path,
                  std::string* error = nullptr) const;

  private:
    void drawContent(cairo_t* cr, const ui::View& view, const ui::Rect& local) const;

    bool drawsCaret_ = true;
    bool skipsCoveredFills_ = true;
};

}  // namespace render
