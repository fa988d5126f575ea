#include "platform/render/Occlusion.h"

#include "platform/render/ImagePainter.h"
#include "platform/ui/ImageView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// Views fainter than this are not drawn (as in the renderer).
constexpr double kOcclusionInvisibleAlpha = 0.01;

Occlusion::Box intersect(const Occlusion::Box& a, const Occlusion::Box& b) {
    return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2),
            std::min(a.y2, b.y2)};
}

// The whole device pixels inside the rectangle.
Occlusion::Box inward(double x, double y, double w, double h) {
    return {int(std::ceil(x)), int(std::ceil(y)), int(std::floor(x + w)), int(std::floor(y + h))};
}

}  // namespace

Occlusion::Occlusion(const ui::View& root, int width, int height) {
    walk(root, 0, 0, Box{0, 0, width, height}, true);
}

void Occlusion::walk(const ui::View& view, double x, double y, Box clip, bool opaqueAllowed) {
    if (view.isHidden() || view.alpha() < kOcclusionInvisibleAlpha) return;
    const int index = next_++;
    const ui::Rect bounds = view.bounds();
    const ui::Point center = view.center();
    // Where the view's local origin lies on the screen, when no transform is in the way.
    const double ox = x + center.x - bounds.width() / 2;
    const double oy = y + center.y - bounds.height() / 2;
    bool allowed = opaqueAllowed && view.transform().isIdentity() && view.alpha() >= 1;
    const Box own = inward(ox, oy, bounds.width(), bounds.height());
    const ui::Color& bg = view.backgroundColor();
    if (allowed && view.cornerRadius() <= 0 && !bg.patternImage() && bg.alpha() >= 1) {
        const Box box = intersect(own, clip);
        if (!box.empty()) opaque_.push_back({index, box, &view});
    }
    // An image view's picture paints its opaque part over the view's own fill, at the view's
    // place in the order: a wholly opaque picture its whole rectangle; a plain one the part
    // of its rectangle where its opaque interior lands, less one picture pixel around it
    // (filtering blends in the neighbours), within the bounds when the view clips.
    if (allowed && view.cornerRadius() <= 0)
        if (const auto* imageView = dynamic_cast<const ui::ImageView*>(&view))
            if (const auto image = imageView->displayedImage()) {
                const ui::Rect r = imageView->imageRect();
                const double pw = image->pixelWidth(), ph = image->pixelHeight();
                ui::Rect part;
                if (ImagePainter::isOpaque(*image)) {
                    part = r;
                } else if (!image->isStretchable() && pw > 0 && ph > 0) {
                    const ui::Rect in = ImagePainter::opaqueInterior(*image);
                    const double sx = r.width() / pw, sy = r.height() / ph;
                    if (in.width() > 2 && in.height() > 2)
                        part = {r.x() + (in.x() + 1) * sx, r.y() + (in.y() + 1) * sy,
                                (in.width() - 2) * sx, (in.height() - 2) * sy};
                }
                if (!part.isEmpty()) {
                    Box box = intersect(inward(ox + part.x() - bounds.x(),
                                               oy + part.y() - bounds.y(), part.width(),
                                               part.height()),
                                        clip);
                    if (view.clipsToBounds()) box = intersect(box, own);
                    if (!box.empty()) opaque_.push_back({index, box, &view});
                }
            }
    if (view.clipsToBounds()) {
        // A rounded clip softens its corners: nothing under it counts as opaque.
        if (view.cornerRadius() > 0) allowed = false;
        clip = intersect(clip, own);
    }
    for (const auto& sub : view.subviews())
        walk(*sub, ox - bounds.x(), oy - bounds.y(), clip, allowed);
    places_[&view] = Place{index, next_ - 1};
}

Occlusion::Cover Occlusion::cover(const ui::View& view, const Box& area, const Box& extent,
                                  bool afterSubtree, std::vector<Box>& showing) const {
    if (area.empty()) return Cover::None;
    auto it = places_.find(&view);
    if (it == places_.end()) return Cover::None;
    const int after = afterSubtree ? it->second.last : it->second.index;
    auto first = std::upper_bound(opaque_.begin(), opaque_.end(), after,
                                  [](int i, const Opaque& o) { return i < o.index; });
    cairo_region_t* left = nullptr;  // made once a rectangle covers part of the area
    Cover result = Cover::None;
    for (auto o = first; o != opaque_.end(); ++o) {
        const Box meet = intersect(o->box, area);
        if (meet.empty()) continue;
        if (meet.x1 == area.x1 && meet.y1 == area.y1 && meet.x2 == area.x2 &&
            meet.y2 == area.y2) {
            result = Cover::Whole;
            break;
        }
        if (!left) {
            const cairo_rectangle_int_t whole{area.x1, area.y1, area.x2 - area.x1,
                                              area.y2 - area.y1};
            left = cairo_region_create_rectangle(&whole);
        }
        const cairo_rectangle_int_t r{o->box.x1, o->box.y1, o->box.x2 - o->box.x1,
                                      o->box.y2 - o->box.y1};
        cairo_region_subtract_rectangle(left, &r);
        result = Cover::Part;
    }
    if (result == Cover::Part && cairo_region_is_empty(left)) result = Cover::Whole;
    if (result != Cover::None) {
        // The same rectangles taken out of the extent, which may reach past the area.
        const cairo_rectangle_int_t whole{extent.x1, extent.y1, extent.x2 - extent.x1,
                                          extent.y2 - extent.y1};
        cairo_region_t* shown = cairo_region_create_rectangle(&whole);
        for (auto o = first; o != opaque_.end(); ++o) {
            if (intersect(o->box, area).empty()) continue;
            const cairo_rectangle_int_t r{o->box.x1, o->box.y1, o->box.x2 - o->box.x1,
                                          o->box.y2 - o->box.y1};
            cairo_region_subtract_rectangle(shown, &r);
        }
        showing.clear();
        for (int i = 0, n = cairo_region_num_rectangles(shown); i < n; ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(shown, i, &r);
            showing.push_back({r.x, r.y, r.x + r.width, r.y + r.height});
        }
        cairo_region_destroy(shown);
    }
    if (left) cairo_region_destroy(left);
    return result;
}

const ui::View* Occlusion::paintedOverBy(const ui::View& view, const Box& area) const {
    std::vector<Box> showing;
    if (cover(view, area, area, true, showing) != Cover::Whole) return nullptr;
    const int after = places_.at(&view).last;
    for (const auto& o : opaque_)
        if (o.index > after && !intersect(o.box, area).empty()) return o.view;
    return nullptr;
}

void clipToBoxes(cairo_t* cr, const std::vector<Occlusion::Box>& boxes, double dx, double dy) {
    cairo_new_path(cr);
    for (const auto& b : boxes)
        cairo_rectangle(cr, b.x1 - dx, b.y1 - dy, b.x2 - b.x1, b.y2 - b.y1);
    cairo_clip(cr);
}

}  // namespace render
