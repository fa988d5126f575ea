#include "platform/render/ImagePainter.h"

#include <cairo.h>

#include <algorithm>

namespace render {

namespace {

// Draws the source rectangle `src` of `surface` scaled into `dst`.
void drawSlice(cairo_t* cr, cairo_surface_t* surface, const ui::Rect& src, const ui::Rect& dst,
               double alpha) {
    if (src.width() <= 0 || src.height() <= 0 || dst.width() <= 0 || dst.height() <= 0) return;
    cairo_save(cr);
    cairo_rectangle(cr, dst.x(), dst.y(), dst.width(), dst.height());
    cairo_clip(cr);
    cairo_translate(cr, dst.x(), dst.y());
    cairo_scale(cr, dst.width() / src.width(), dst.height() / src.height());
    // A sub-surface, so that filtering at the slice's edges repeats its own border pixels
    // instead of blending in the neighbouring slice.
    const bool whole = src.x() == 0 && src.y() == 0 &&
                       src.width() == cairo_image_surface_get_width(surface) &&
                       src.height() == cairo_image_surface_get_height(surface);
    cairo_surface_t* slice = whole ? cairo_surface_reference(surface)
                                   : cairo_surface_create_for_rectangle(surface, src.x(), src.y(),
                                                                        src.width(), src.height());
    cairo_set_source_surface(cr, slice, 0, 0);
    cairo_surface_destroy(slice);  // the pattern keeps it
    cairo_pattern_t* p = cairo_get_source(cr);
    // Pad keeps the slice edges from fading into transparency when scaled.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(p, CAIRO_FILTER_BILINEAR);
    if (alpha >= 1) {
        cairo_paint(cr);
    } else {
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

}  // namespace

void ImagePainter::draw(cairo_t* cr, const ui::Image& image, const ui::Rect& rect, double alpha) {
    if (rect.isEmpty() || alpha <= 0) return;
    cairo_surface_t* surface = image.surface();
    const double w = image.pixelWidth(), h = image.pixelHeight();
    if (w <= 0 || h <= 0) return;
    if (!image.isStretchable()) {
        if (rect.width() == w && rect.height() == h) {
            cairo_save(cr);
            cairo_set_source_surface(cr, surface, rect.x(), rect.y());
            if (alpha >= 1) {
                cairo_paint(cr);
            } else {
                cairo_paint_with_alpha(cr, alpha);
            }
            cairo_restore(cr);
            return;
        }
        drawSlice(cr, surface, {0, 0, w, h}, rect, alpha);
        return;
    }
    // Caps (left/right share the left width, top/bottom the top height, as the platform's
    // stretchable pictures: left + 1 + right = width), squeezed when the rect is smaller.
    double l = std::min<double>(image.leftCapWidth(), w);
    double r = image.leftCapWidth() > 0 ? std::max(0.0, w - l - 1) : 0;
    double t = std::min<double>(image.topCapHeight(), h);
    double b = image.topCapHeight() > 0 ? std::max(0.0, h - t - 1) : 0;
    double sx = rect.width() < l + r ? rect.width() / (l + r) : 1;
    double sy = rect.height() < t + b ? rect.height() / (t + b) : 1;
    double dl = l * sx, dr = r * sx, dt = t * sy, db = b * sy;
    const double srcX[4] = {0, l, w - r, w};
    const double srcY[4] = {0, t, h - b, h};
    const double dstX[4] = {rect.x(), rect.x() + dl, rect.maxX() - dr, rect.maxX()};
    const double dstY[4] = {rect.y(), rect.y() + dt, rect.maxY() - db, rect.maxY()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            ui::Rect src{srcX[col], srcY[row], srcX[col + 1] - srcX[col],
                         srcY[row + 1] - srcY[row]};
            ui::Rect dst{dstX[col], dstY[row], dstX[col + 1] - dstX[col],
                         dstY[row + 1] - dstY[row]};
            drawSlice(cr, surface, src, dst, alpha);
        }
    }
}

void ImagePainter::setSource(cairo_t* cr, const ui::Color& color) {
    if (const auto& img = color.patternImage()) {
        cairo_pattern_t* p = cairo_pattern_create_for_surface(img->surface());
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
        cairo_set_source(cr, p);
        cairo_pattern_destroy(p);
        return;
    }
    cairo_set_source_rgba(cr, color.r(), color.g(), color.b(), color.alpha());
}

}  // namespace render
