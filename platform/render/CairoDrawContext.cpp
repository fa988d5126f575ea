/*
 * Turns the toolkit's drawing calls into cairo calls on a borrowed context. A shape call builds a
 * path, sets a source whose alpha has been multiplied by the top of a stack of multipliers, and
 * fills or strokes inside its own cairo save and restore, so sources and line widths do not leak
 * into the next call. The stack and the depth count move in step with save and restore, which also
 * bracket translations and clips.
 */
#include "platform/render/CairoDrawContext.h"

#include "platform/render/ImagePainter.h"
#include "platform/render/TextPainter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace render {

// Only winds the context back to the level at which it was received; the context itself is not
// destroyed.
CairoDrawContext::~CairoDrawContext() {
    while (depth_-- > 0) cairo_restore(cr_);
}

void CairoDrawContext::save() {
    cairo_save(cr_);
    // The new level starts from the current multiplier, so alpha set inside it compounds with the
    // outer one and ends with the matching restore.
    alpha_.push_back(alpha_.back());
    ++depth_;
}

void CairoDrawContext::restore() {
    if (depth_ == 0) return;  // more restores than saves: ignore rather than corrupt the pass
    cairo_restore(cr_);
    alpha_.pop_back();
    --depth_;
}

void CairoDrawContext::translate(double dx, double dy) {
    cairo_translate(cr_, dx, dy);
}

// Cairo intersects clips, so a further call can only narrow the area; a restore is what widens it
// again.
void CairoDrawContext::clipToRect(const ui::Rect& rect) {
    cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cr_);
}

void CairoDrawContext::setAlpha(double alpha) {
    // Multiplies rather than replaces: 0.5 set twice on one level gives 0.25, and setting 1
    // afterwards does not bring it back.
    alpha_.back() = alpha_.back() * std::clamp(alpha, 0.0, 1.0);
}

ui::Color CairoDrawContext::faded(const ui::Color& c) const {
    return c.withAlpha(c.alpha() * alpha_.back());
}

void CairoDrawContext::roundedRectPath(cairo_t* cr, const ui::Rect& rect, double radius) {
    // A radius of 15 on a 100 by 20 rectangle becomes 10, which keeps opposite arcs from
    // overlapping.
    double r = std::min({radius, rect.width() / 2, rect.height() / 2});
    if (r <= 0) {
        cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
        return;
    }
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    // Without a new sub-path, cairo would draw a line from any leftover current point to the first
    // arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void CairoDrawContext::fillRect(const ui::Rect& rect, const ui::Color& color) {
    fillRoundedRect(rect, 0, color);
}

void CairoDrawContext::strokeRect(const ui::Rect& rect, const ui::Color& color, double lineWidth) {
    strokeRoundedRect(rect, 0, color, lineWidth);
}

void CairoDrawContext::fillRoundedRect(const ui::Rect& rect, double radius,
                                       const ui::Color& color) {
    if (color.isClear()) return;
    cairo_save(cr_);
    roundedRectPath(cr_, rect, radius);
    ImagePainter::setSource(cr_, faded(color));
    // A picture pattern takes the multiplier at paint time: the shape becomes the clip, which the
    // restore below drops again.
    if (color.patternImage() && alpha_.back() < 1) {
        cairo_clip(cr_);
        cairo_paint_with_alpha(cr_, alpha_.back());
    } else {
        cairo_fill(cr_);
    }
    cairo_restore(cr_);
}

void CairoDrawContext::strokeRoundedRect(const ui::Rect& rect, double radius,
                                         const ui::Color& color, double lineWidth) {
    if (color.isClear() || lineWidth <= 0) return;
    cairo_save(cr_);
    // The stroke lies inside the rectangle, as a layer border does.
    roundedRectPath(cr_, rect.insetBy(lineWidth / 2, lineWidth / 2),
                    std::max(0.0, radius - lineWidth / 2));
    ImagePainter::setSource(cr_, faded(color));
    cairo_set_line_width(cr_, lineWidth);
    cairo_stroke(cr_);
    cairo_restore(cr_);
}

void CairoDrawContext::fillEllipse(const ui::Rect& rect, const ui::Color& color) {
    // An empty rectangle would scale by zero, and the singular matrix would put the cairo context
    // into a lasting error state.
    if (color.isClear() || rect.isEmpty()) return;
    cairo_save(cr_);
    cairo_translate(cr_, rect.midX(), rect.midY());
    cairo_scale(cr_, rect.width() / 2, rect.height() / 2);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    // The path is not part of cairo's saved state, so the ellipse survives this restore while the
    // scaling goes; the source is then set in unscaled coordinates.
    cairo_restore(cr_);
    cairo_save(cr_);
    ImagePainter::setSource(cr_, faded(color));
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void CairoDrawContext::strokeLine(ui::Point from, ui::Point to, const ui::Color& color,
                                  double lineWidth) {
    if (color.isClear() || lineWidth <= 0) return;
    cairo_save(cr_);
    cairo_move_to(cr_, from.x, from.y);
    cairo_line_to(cr_, to.x, to.y);
    ImagePainter::setSource(cr_, faded(color));
    cairo_set_line_width(cr_, lineWidth);
    cairo_stroke(cr_);
    cairo_restore(cr_);
}

void CairoDrawContext::drawImage(const ui::Image& image, const ui::Rect& rect) {
    ImagePainter::draw(cr_, image, rect, alpha_.back());
}

void CairoDrawContext::drawText(const std::string& text, const ui::Rect& rect, const ui::Font& font,
                                const ui::Color& color, ui::TextAlignment alignment,
                                ui::LineBreakMode mode, int maxLines) {
    cairo_save(cr_);
    TextPainter::drawText(cr_, text, rect, font, faded(color), alignment, mode, maxLines,
                          /*centerVertically=*/false);
    cairo_restore(cr_);
}

}  // namespace render
