// DrawContext: the renderer-neutral drawing surface handed to a view's custom drawing hook
// (`View::setDrawHandler`, `View::drawRect`). Coordinates are the view's bounds coordinates;
// the renderer has already translated and clipped to the view. The renderer implements it
// with cairo and pango; tests may implement it to record the calls.
// Thread rule: main thread only, during a draw pass.
#pragma once

#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

namespace ui {

class Image;

class DrawContext {
  public:
    virtual ~DrawContext() = default;

    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void translate(double dx, double dy) = 0;
    virtual void clipToRect(const Rect& rect) = 0;
    // Multiplies the alpha of everything drawn until the matching restore.
    virtual void setAlpha(double alpha) = 0;

    virtual void fillRect(const Rect& rect, const Color& color) = 0;
    virtual void strokeRect(const Rect& rect, const Color& color, double lineWidth) = 0;
    virtual void fillRoundedRect(const Rect& rect, double radius, const Color& color) = 0;
    virtual void strokeRoundedRect(const Rect& rect, double radius, const Color& color,
                                   double lineWidth) = 0;
    virtual void fillEllipse(const Rect& rect, const Color& color) = 0;
    virtual void strokeLine(Point from, Point to, const Color& color, double lineWidth) = 0;
    // Draws `image` scaled into `rect`; a stretchable picture keeps its caps unscaled.
    virtual void drawImage(const Image& image, const Rect& rect) = 0;
    // Draws `text` laid out as TextMetrics::current() lays it out, within `rect`.
    virtual void drawText(const std::string& text, const Rect& rect, const Font& font,
                          const Color& color, TextAlignment alignment = TextAlignment::Left,
                          LineBreakMode mode = LineBreakMode::WordWrap, int maxLines = 0) = 0;
};

}  // namespace ui
