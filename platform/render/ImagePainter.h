// ImagePainter: draws toolkit pictures with cairo: scaled into a rectangle, stretchable
// pictures with their caps kept unscaled (nine slices), and pattern colours tiled.
// Thread rule: any thread, one cairo context per thread.
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

typedef struct _cairo cairo_t;

namespace render {

class ImagePainter {
  public:
    // Draws `image` into `rect` (scaled; caps kept for a stretchable picture).
    static void draw(cairo_t* cr, const ui::Image& image, const ui::Rect& rect, double alpha = 1);
    // Sets `color` as the cairo source: a solid colour, or its pattern picture tiled from the
    // origin of the current user space.
    static void setSource(cairo_t* cr, const ui::Color& color);
};

}  // namespace render
