#include "platform/render/Renderer.h"

#include "platform/render/CairoDrawContext.h"
#include "platform/render/ControlPainter.h"
#include "platform/render/ImagePainter.h"
#include "platform/render/Occlusion.h"
#include "platform/ui/ImageView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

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

// Device space as user space moved, or null when the context scales, turns or skews.
const cairo_matrix_t* translationOnly(cairo_t* cr, cairo_matrix_t& m) {
    cairo_get_matrix(cr, &m);
    return m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 ? &m : nullptr;
}

// The whole device pixels touched by `local` (user space, moved by `m`) within the clip.
Occlusion::Box touchedPixels(cairo_t* cr, const cairo_matrix_t& m, const ui::Rect* local) {
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    if (local) {
        x1 = std::max(x1, local->x());
        y1 = std::max(y1, local->y());
        x2 = std::min(x2, local->maxX());
        y2 = std::min(y2, local->maxY());
    }
    return {int(std::floor(x1 + m.x0)), int(std::floor(y1 + m.y0)), int(std::ceil(x2 + m.x0)),
            int(std::ceil(y2 + m.y0))};
}

// Whether `local` lies on whole device pixels (moved by `m`). Only such views are clipped to
// what shows: a clip through an edge drawn with partial coverage can round it differently.
bool onWholePixels(const cairo_matrix_t& m, const ui::Rect& local) {
    const double x1 = local.x() + m.x0, y1 = local.y() + m.y0;
    const double x2 = local.maxX() + m.x0, y2 = local.maxY() + m.y0;
    return x1 == std::floor(x1) && y1 == std::floor(y1) && x2 == std::floor(x2) &&
           y2 == std::floor(y2);
}

// Whether everything `view` draws lies inside its bounds: no shadow, and a clip of its own,
// or nothing but its fill, or a picture placed inside them.
bool drawsWithinBounds(const ui::View& view) {
    if (view.shadowOpacity() > 0 && !view.shadowColor().isClear()) return false;
    if (view.clipsToBounds() || typeid(view) == typeid(ui::View)) return true;
    if (const auto* imageView = dynamic_cast<const ui::ImageView*>(&view)) {
        const ui::Rect r = imageView->imageRect();
        const ui::Rect b = view.bounds();
        return r.x() >= b.x() && r.y() >= b.y() && r.maxX() <= b.maxX() && r.maxY() <= b.maxY();
    }
    return false;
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

    // What opaque views drawn after this one's subtree paint over is left out: the whole view
    // when nothing of it can show, else (on whole pixels) it is clipped to the pixels left
    // showing. Leaves and clipping views only (a container's subviews may lie anywhere).
    cairo_matrix_t m;
    std::vector<Occlusion::Box> showing;
    if (occlusion_ && (view.clipsToBounds() || view.subviews().empty()) &&
        translationOnly(cr, m)) {
        const Occlusion::Cover cover = occlusion_->cover(view, touchedPixels(cr, m, &local),
                                                         touchedPixels(cr, m, nullptr), true,
                                                         showing);
        if (cover == Occlusion::Cover::Whole && drawsWithinBounds(view)) {
            cairo_restore(cr);
            return;
        }
        // A view that may draw past its bounds (text, a shadow) keeps what shows there.
        if (cover != Occlusion::Cover::None && onWholePixels(m, local))
            clipToBoxes(cr, showing, m.x0, m.y0);
    }

    // A faded plain view that only fills (a dimming layer under a dialog) fills with its
    // colour faded, without a group of its own.
    const bool fadedFill = view.alpha() < 1 && typeid(view) == typeid(ui::View) &&
                           view.subviews().empty() && !view.hasCustomDrawing() &&
                           view.borderWidth() <= 0 && view.shadowOpacity() <= 0 &&
                           !view.backgroundColor().patternImage();
    if (fadedFill) {
        const ui::Color& bg = view.backgroundColor();
        if (!bg.isClear()) {
            CairoDrawContext::roundedRectPath(cr, local, view.cornerRadius());
            ImagePainter::setSource(cr, bg.withAlpha(bg.alpha() * view.alpha()));
            cairo_fill(cr);
        }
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
    // So is the part of the fill that opaque subviews, or views drawn later, paint over.
    if (!view.backgroundColor().isClear() &&
        !(skipsCoveredFills_ && backgroundHidden(cr, view, local))) {
        Occlusion::Cover fillCover = Occlusion::Cover::None;
        const bool moved = occlusion_ && translationOnly(cr, m);
        if (moved) {
            const Occlusion::Box area = touchedPixels(cr, m, &local);
            fillCover = occlusion_->cover(view, area, area, false, showing);
        }
        if (fillCover != Occlusion::Cover::Whole) {
            cairo_save(cr);
            if (fillCover == Occlusion::Cover::Part && onWholePixels(m, local) &&
                view.cornerRadius() <= 0)
                clipToBoxes(cr, showing, m.x0, m.y0);
            CairoDrawContext::roundedRectPath(cr, local, view.cornerRadius());
            ImagePainter::setSource(cr, view.backgroundColor());
            cairo_fill(cr);
            cairo_restore(cr);
        }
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
    for (const auto& sub : view.subviews()) drawView(cr, *sub);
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
    if (skipsCoveredFills_) {
        const Occlusion occlusion(root, width, height);
        occlusion_ = &occlusion;
        drawView(cr, root);
        occlusion_ = nullptr;
    } else {
        drawView(cr, root);
    }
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
