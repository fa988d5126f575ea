// ImagePainter: draws toolkit pictures with cairo: scaled into a rectangle, stretchable
// pictures with their caps kept unscaled (nine slices), and pattern colours tiled. Scaled
// pictures are kept with the picture (see setKeepsScaled).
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

    // Scaled pictures are kept with their picture, per slice, size and sub-pixel offset, and
    // copied when drawn again (what scaling in place gives, a pixel at most one level apart).
    // Off: every draw scales in place (for comparisons). On by default.
    static void setKeepsScaled(bool on);
    // Stretchable pictures whose slice edges lie on whole device pixels are kept composed, per
    // picture and size, and painted in one go instead of slice by slice (the same pixels).
    // Only while scaled pictures are kept. Off: slice by slice (for comparisons). On by default.
    static void setKeepsStretched(bool on);
    // Whether every pixel of `image` is opaque (it paints its whole rectangle over whatever
    // lies under it, scaled or not). Worked out once per picture.
    static bool isOpaque(const ui::Image& image);
    // A rectangle of the picture's pixels that are all opaque, as large as a shrinking search
    // from the whole picture finds (the whole picture when it is opaque; empty when none).
    static ui::Rect opaqueInterior(const ui::Image& image);

    // How many scaled pictures were made since the start (each scaling that was not a copy
    // of a kept one counts).
    static unsigned long scaledCount();
};

}  // namespace render
