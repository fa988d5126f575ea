#include "platform/render/Renderer.h"

#include "platform/render/CairoDrawContext.h"
#include "platform/render/ControlPainter.h"
#include "platform/render/ImagePainter.h"
#include "platform/ui/ImageView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace render {

void SurfaceDeleter::operator()(cairo_surface_t* s) const {
    if (s) cairo_surface_destroy(s);
}

namespace {

// Views fainter than this are neither drawn nor hit (as the platform's hit-testing).
constexpr double kInvisibleAlpha = 0.01;

// Whether the device-space clip meets `local` (the view's rectangle in user space).
bool intersectsClip(cairo_t* cr, const ui::Rect& local) {
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    return local.intersects(ui::Rect{x1, y1, x2 - x1, y2 - y1});
}

void drawLayerShadow(cairo_t* cr, const ui::View& view, const ui::Rect& local) {
    if (view.shadowOpacity() <= 0 || view.shadowColor().isClear()) return;
    if (view.backgroundColor().isClear() && !view.clipsToBounds()) return;
    // A soft edge made of a few widening, fading outlines around the offset shape.
    const ui::Color c = view.shadowColor();
    const double radius = std::max(1.0, view.shadowRadius());
    const int steps = 3;
    ui::Rect r = local.offsetBy(view.shadowOffset().width, view.shadowOffset().height);
    for (int i = steps; i >= 1; --i) {
        double grow = radius * i / steps;
        CairoDrawContext::roundedRectPath(cr, r.insetBy(-grow, -grow), view.cornerRadius() + grow);
        cairo_set_source_rgba(cr, c.r(), c.g(), c.b(),
                              c.alpha() * view.shadowOpacity() / (steps + 1));
        cairo_fill(cr);
    }
}

// Whether `sub` paints every device pixel that its superview's background fill touches with
// an opaque colour of its own, so that the superview's fill cannot show. `cr` is in the
// superview's local space (its rectangle `local`, its bounds' origin `origin`). Only what the
// renderer can tell for sure counts: a visible, untransformed, fully opaque solid background
// without rounded corners, lying on whole device pixels that cover the superview, under a clip
// made of whole-pixel rectangles (a soft clip edge would blend the two fills).
bool coversOpaquely(cairo_t* cr, const ui::View& sub, const ui::Rect& local,
                    const ui::Point& origin) {
    if (sub.isHidden() || sub.alpha() < 1 || !sub.transform().isIdentity()) return false;
    if (sub.cornerRadius() > 0) return false;
    const ui::Color& bg = sub.backgroundColor();
    if (bg.patternImage() || bg.alpha() < 1) return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0) return false;
    const ui::Rect f = sub.frame().offsetBy(-origin.x, -origin.y);
    const double x1 = f.x() + m.x0, y1 = f.y() + m.y0;
    const double x2 = f.maxX() + m.x0, y2 = f.maxY() + m.y0;
    if (x1 != std::floor(x1) || y1 != std::floor(y1) || x2 != std::floor(x2) ||
        y2 != std::floor(y2))
        return false;
    if (f.x() > local.x() || f.y() > local.y() || f.maxX() < local.maxX() ||
        f.maxY() < local.maxY())
        return false;
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    bool whole = clip->status == CAIRO_STATUS_SUCCESS;
    for (int i = 0; whole && i < clip->num_rectangles; ++i) {
        const cairo_rectangle_t& r = clip->rectangles[i];
        whole = r.x + m.x0 == std::floor(r.x + m.x0) && r.y + m.y0 == std::floor(r.y + m.y0) &&
                r.width == std::floor(r.width) && r.height == std::floor(r.height);
    }
    cairo_rectangle_list_destroy(clip);
    return whole;
}

// Whether a subview of `view` hides its background fill (see coversOpaquely).
bool backgroundHidden(cairo_t* cr, const ui::View& view, const ui::Rect& local) {
    // The view's own clip applies to its subviews, not to its fill: it must not soften edges.
    if (view.clipsToBounds()) {
        if (view.cornerRadius() > 0) return false;
        double x1 = local.x(), y1 = local.y(), x2 = local.maxX(), y2 = local.maxY();
        cairo_user_to_device(cr, &x1, &y1);
        cairo_user_to_device(cr, &x2, &y2);
        if (x1 != std::floor(x1) || y1 != std::floor(y1) || x2 != std::floor(x2) ||
            y2 != std::floor(y2))
            return false;
    }
    const ui::Point origin{view.bounds().x(), view.bounds().y()};
    for (const auto& sub : view.subviews())
        if (coversOpaquely(cr, *sub, local, origin)) return true;
    return false;
}

// Whether every pixel of `image` is fully opaque. Read once per picture (a picture's pixels
// never change) and kept on its surface.
bool pictureIsOpaque(const ui::Image& image) {
    static cairo_user_data_key_t key;
    static const char opaqueMark = 1, translucentMark = 0;
    cairo_surface_t* s = image.surface();
    if (const void* known = cairo_surface_get_user_data(s, &key)) return known == &opaqueMark;
    bool opaque = cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24;
    if (!opaque && cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32) {
        cairo_surface_flush(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        opaque = data != nullptr;
        for (int y = 0; opaque && y < h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
            for (int x = 0; opaque && x < w; ++x) opaque = (row[x] >> 24) == 0xff;
        }
    }
    cairo_surface_set_user_data(s, &key, const_cast<char*>(opaque ? &opaqueMark : &translucentMark),
                                nullptr);
    return opaque;
}

// Whether `sub` paints every pixel of the current clip opaquely, so that nothing its earlier
// siblings draw can show. `cr` is in its superview's bounds space. Only what the renderer can
// tell for sure counts: a visible, untransformed image view at full alpha without rounded
// corners, whose opaque picture lands unscaled on whole device pixels and spans the clip (the
// start picture over the home page built behind it, for one).
bool hidesEarlierSiblings(cairo_t* cr, const ui::View& sub) {
    const auto* view = dynamic_cast<const ui::ImageView*>(&sub);
    if (view == nullptr || view->isHidden() || view->alpha() < 1 ||
        !view->transform().isIdentity() || view->cornerRadius() > 0)
        return false;
    const ui::ImagePtr image = view->displayedImage();
    if (!image || image->isStretchable()) return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0) return false;
    const ui::Rect frame = view->frame();
    const ui::Rect drawn = view->imageRect().offsetBy(frame.x() - view->bounds().x(),
                                                      frame.y() - view->bounds().y());
    if (drawn.width() != image->pixelWidth() || drawn.height() != image->pixelHeight())
        return false;
    double x1 = drawn.x(), y1 = drawn.y(), x2 = drawn.maxX(), y2 = drawn.maxY();
    if (view->clipsToBounds()) {
        x1 = std::max(x1, frame.x());
        y1 = std::max(y1, frame.y());
        x2 = std::min(x2, frame.maxX());
        y2 = std::min(y2, frame.maxY());
    }
    if (x1 + m.x0 != std::floor(x1 + m.x0) || y1 + m.y0 != std::floor(y1 + m.y0) ||
        x2 + m.x0 != std::floor(x2 + m.x0) || y2 + m.y0 != std::floor(y2 + m.y0))
        return false;
    double cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
    cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
    if (cx1 < x1 || cy1 < y1 || cx2 > x2 || cy2 > y2) return false;
    return pictureIsOpaque(*image);
}

}  // namespace

void Renderer::drawView(cairo_t* cr, const ui::View& view) const {
    if (view.isHidden() || view.alpha() < kInvisibleAlpha) return;
    const ui::Rect bounds = view.bounds();
    const ui::Point center = view.center();
    const ui::Rect local{0, 0, bounds.width(), bounds.height()};

    cairo_save(cr);
    cairo_translate(cr, center.x, center.y);
    if (!view.transform().isIdentity()) {
        const auto& t = view.transform();
        cairo_matrix_t m;
        cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
        cairo_transform(cr, &m);
    }
    cairo_translate(cr, -bounds.width() / 2, -bounds.height() / 2);

    // Off-screen views are skipped; a view that does not clip may still have subviews that
    // reach into the visible area, so only leaves and clipping views are culled.
    if ((view.clipsToBounds() || view.subviews().empty()) && !intersectsClip(cr, local)) {
        cairo_restore(cr);
        return;
    }

    const bool group = view.alpha() < 1;
    if (group) {
        // The group surface spans the clip: keep it to the view when nothing can stick out.
        if ((view.clipsToBounds() || view.subviews().empty()) && view.shadowOpacity() <= 0) {
            cairo_rectangle(cr, local.x() - 1, local.y() - 1, local.width() + 2,
                            local.height() + 2);
            cairo_clip(cr);
        }
        cairo_push_group(cr);
    }

    drawLayerShadow(cr, view, local);
    // A full-size opaque subview paints over the whole fill: it is left out.
    if (!view.backgroundColor().isClear() &&
        !(skipsCoveredFills_ && backgroundHidden(cr, view, local))) {
        CairoDrawContext::roundedRectPath(cr, local, view.cornerRadius());
        ImagePainter::setSource(cr, view.backgroundColor());
        cairo_fill(cr);
    }
    if (view.clipsToBounds()) {
        CairoDrawContext::roundedRectPath(cr, local, view.cornerRadius());
        cairo_clip(cr);
    }

    cairo_save(cr);
    drawContent(cr, view, local);
    cairo_restore(cr);

    cairo_save(cr);
    cairo_translate(cr, -bounds.x(), -bounds.y());
    if (view.hasCustomDrawing()) {
        cairo_save(cr);
        CairoDrawContext context(cr);
        view.drawRect(context, bounds);
        cairo_restore(cr);
    }
    // Subviews that a later opaque picture paints over in full are left out.
    const auto& subs = view.subviews();
    std::size_t first = 0;
    for (std::size_t i = subs.size(); skipsCoveredFills_ && i-- > 1;) {
        if (hidesEarlierSiblings(cr, *subs[i])) {
            first = i;
            break;
        }
    }
    for (std::size_t i = first; i < subs.size(); ++i) drawView(cr, *subs[i]);
    ControlPainter::paintAfterSubviews(cr, view);
    cairo_restore(cr);

    if (view.borderWidth() > 0 && !view.borderColor().isClear()) {
        const double w = view.borderWidth();
        CairoDrawContext::roundedRectPath(cr, local.insetBy(w / 2, w / 2),
                                          std::max(0.0, view.cornerRadius() - w / 2));
        ImagePainter::setSource(cr, view.borderColor());
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
    }

    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, view.alpha());
    }
    cairo_restore(cr);
}

void Renderer::drawContent(cairo_t* cr, const ui::View& view, const ui::Rect& local) const {
    ControlPainter::paint(cr, view, local, PaintState{drawsCaret_});
}

void Renderer::drawScreen(cairo_t* cr, const ui::View& root, int width, int height,
                          const ui::Color& background) const {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_clip(cr);
    // The clear is left out when the root paints every pixel opaquely itself.
    if (!skipsCoveredFills_ ||
        !coversOpaquely(cr, root, ui::Rect{0, 0, double(width), double(height)}, ui::Point{})) {
        ImagePainter::setSource(cr, background);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    drawView(cr, root);
    cairo_restore(cr);
}

SurfacePtr Renderer::renderToSurface(const ui::View& root, int width, int height,
                                     const ui::Color& background) const {
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    cairo_t* cr = cairo_create(surface.get());
    drawScreen(cr, root, width, height, background);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    return surface;
}

bool Renderer::writePng(const ui::View& root, int width, int height, const std::string& path,
                        std::string* error) const {
    SurfacePtr surface = renderToSurface(root, width, height);
    cairo_status_t status = cairo_surface_write_to_png(surface.get(), path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error) *error = "cannot write " + path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace render
