#include "platform/render/WebViewClip.h"

#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace render {

void RegionDeleter::operator()(cairo_region_t* region) const {
    if (region) cairo_region_destroy(region);
}

namespace {

// Views fainter than this are neither drawn nor hit.
constexpr double kFaded = 0.01;

// Whole pixels of a rectangle in window points (as the browser view is placed).
cairo_rectangle_int_t pixelsOf(const ui::Rect& r) {
    const int x = int(std::lround(r.x())), y = int(std::lround(r.y()));
    return {x, y, std::max(0, int(std::lround(r.width()))),
            std::max(0, int(std::lround(r.height())))};
}

// Whether `view` draws something of its own within its bounds (its subviews aside).
bool paintsItself(const ui::View& view) {
    if (!view.backgroundColor().isClear() || view.borderWidth() > 0 ||
        (view.shadowOpacity() > 0 && !view.shadowColor().isClear()) || view.hasCustomDrawing())
        return true;
    // Containers without a look of their own draw nothing there.
    if (typeid(view) == typeid(ui::View) || typeid(view) == typeid(ui::Window)) return false;
    return dynamic_cast<const ui::ScrollView*>(&view) == nullptr;
}

bool shown(const ui::View& view) {
    return !view.isHidden() && view.alpha() >= kFaded;
}

// Walks the tree in drawing order, noting the web view's clip and what views drawn after it
// paint.
struct ClipWalk {
    explicit ClipWalk(const ui::View* t) : target(t) {}
    const ui::View* target;
    bool after = false;
    RegionPtr targetClip;
    RegionPtr covers{cairo_region_create()};

    void walk(const ui::View& view, const cairo_region_t* clip) {
        if (!shown(view)) return;
        const ui::Rect frame = view.frameInWindow();
        if (&view == target) {
            targetClip.reset(cairo_region_copy(clip));
            after = true;
        } else if (after && paintsItself(view)) {
            const cairo_rectangle_int_t box = pixelsOf(frame);
            RegionPtr painted(cairo_region_create_rectangle(&box));
            cairo_region_intersect(painted.get(), clip);
            cairo_region_union(covers.get(), painted.get());
        }
        if (view.subviews().empty()) return;
        RegionPtr inner(cairo_region_copy(clip));
        if (view.clipsToBounds()) {
            RegionPtr own = roundedRegion(frame, view.cornerRadius());
            cairo_region_intersect(inner.get(), own.get());
        }
        for (const auto& sub : view.subviews()) walk(*sub, inner.get());
    }
};

}  // namespace

RegionPtr roundedRegion(const ui::Rect& rect, double cornerRadius) {
    const cairo_rectangle_int_t box = pixelsOf(rect);
    const int r = std::min({int(std::ceil(cornerRadius)), box.width / 2, box.height / 2});
    if (r <= 0) return RegionPtr(cairo_region_create_rectangle(&box));
    RegionPtr region(cairo_region_create());
    // The middle band whole, then one row at a time in the corners: a pixel shows when its
    // centre lies inside the rounded edge.
    const cairo_rectangle_int_t middle{box.x, box.y + r, box.width, box.height - 2 * r};
    cairo_region_union_rectangle(region.get(), &middle);
    for (int row = 0; row < r; ++row) {
        const double dy = r - (row + 0.5);
        const double edge = r - std::sqrt(std::max(0.0, double(r) * r - dy * dy));
        const int inset = std::max(0, int(std::ceil(edge - 0.5)));
        const cairo_rectangle_int_t top{box.x + inset, box.y + row, box.width - 2 * inset, 1};
        const cairo_rectangle_int_t bottom{box.x + inset, box.y + box.height - 1 - row,
                                           box.width - 2 * inset, 1};
        cairo_region_union_rectangle(region.get(), &top);
        cairo_region_union_rectangle(region.get(), &bottom);
    }
    return region;
}

WebViewPlace webViewPlace(const ui::View& view) {
    WebViewPlace place{RegionPtr(cairo_region_create()), RegionPtr(cairo_region_create())};
    const auto window = view.window();
    if (!window) return place;
    for (const ui::View* v = &view; v != nullptr; v = v->superview().get())
        if (!shown(*v)) return place;

    ClipWalk walk(&view);
    const cairo_rectangle_int_t screen = pixelsOf(window->bounds());
    RegionPtr all(cairo_region_create_rectangle(&screen));
    walk.walk(*window, all.get());
    if (!walk.targetClip) return place;

    const cairo_rectangle_int_t frame = pixelsOf(view.frameInWindow());
    cairo_region_union_rectangle(place.clipped.get(), &frame);
    cairo_region_intersect(place.clipped.get(), walk.targetClip.get());
    cairo_region_union(place.covered.get(), place.clipped.get());
    cairo_region_intersect(place.covered.get(), walk.covers.get());
    return place;
}

RegionPtr webViewShowingRegion(const ui::View& view) {
    WebViewPlace place = webViewPlace(view);
    cairo_region_subtract(place.clipped.get(), place.covered.get());
    return std::move(place.clipped);
}

}  // namespace render
