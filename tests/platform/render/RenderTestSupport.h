// Helpers of the renderer suites: render a view tree off-screen and read its pixels.
#pragma once

#include "platform/render/Renderer.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

#include <cairo.h>

#include <cstdint>
#include <cstdlib>

namespace rendertest {

struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
    bool near(int rr, int gg, int bb, int tolerance = 8) const {
        return std::abs(r - rr) <= tolerance && std::abs(g - gg) <= tolerance &&
               std::abs(b - bb) <= tolerance;
    }
};

class Canvas {
  public:
    Canvas(const ui::View& root, int width, int height,
           const ui::Color& background = ui::Color::white())
        : surface_(render::Renderer().renderToSurface(root, width, height, background)) {}

    Pixel at(int x, int y) const {
        cairo_surface_t* s = surface_.get();
        const unsigned char* data = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        uint32_t v = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
        return {int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff), int(v >> 24)};
    }
    // Pixels inside `r` that differ from (r, g, b) by more than the tolerance.
    int countDifferent(const ui::Rect& r, int rr, int gg, int bb, int tolerance = 24) const {
        int n = 0;
        for (int y = int(r.minY()); y < int(r.maxY()); ++y)
            for (int x = int(r.minX()); x < int(r.maxX()); ++x)
                if (!at(x, y).near(rr, gg, bb, tolerance)) ++n;
        return n;
    }
    cairo_surface_t* surface() const { return surface_.get(); }

  private:
    render::SurfacePtr surface_;
};

}  // namespace rendertest
