// Occlusion: which pixels of a frame views drawn later paint over opaquely, so that the
// renderer leaves out drawing that cannot show. Before a frame it walks the view tree in the
// renderer's order and records, for every view drawn, its place in that order and the last
// place of its subtree, and for every view that certainly paints an opaque rectangle (a
// visible, fully opaque solid background without rounded corners, or an image view's fully
// opaque picture, with no faded or transformed view above it, under clips of square corners)
// the whole device pixels of that rectangle inside its ancestors' clips. A pixel such a rectangle covers gets its colour and
// nothing drawn before it matters; so what a view draws there is left out, and so is its
// background where its own subviews cover it.
// Thread rule: main thread only (it reads the toolkit's views).
#pragma once

#include "platform/ui/View.h"

#include <unordered_map>
#include <vector>

typedef struct _cairo cairo_t;

namespace render {

class Occlusion {
  public:
    // Device-pixel rectangle, [x1, x2) x [y1, y2).
    struct Box {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        bool empty() const { return x1 >= x2 || y1 >= y2; }
    };

    // The tree of `root` drawn into a `width` x `height` screen at the origin.
    Occlusion(const ui::View& root, int width, int height);

    // What the renderer does with part of a view: draw it as is, leave it out, or draw it
    // clipped to the pixels left showing.
    enum class Cover { None, Whole, Part };
    // Whether what `view` draws within `area` (device pixels) is covered by the rectangles of
    // views drawn after its whole subtree (`afterSubtree`), or after the view itself (its own
    // subviews included). Unless None, `showing` receives the boxes of `extent` (device
    // pixels, holding `area`) that the rectangles meeting `area` leave showing. A view not
    // drawn in the walked tree is never covered.
    Cover cover(const ui::View& view, const Box& area, const Box& extent, bool afterSubtree,
                std::vector<Box>& showing) const;
    // The view whose opaque paint hides what `view` and its subviews draw within `area`
    // (device pixels) wholly; of several that hide it together, the first of them drawn.
    // Null when some pixel of the area still shows (an area left empty hides nothing either).
    const ui::View* paintedOverBy(const ui::View& view, const Box& area) const;

  private:
    struct Place {
        int index = 0;  // in drawing order
        int last = 0;   // the last index of the subtree
    };
    struct Opaque {
        int index;
        Box box;
        const ui::View* view;  // the view painting it
    };
    void walk(const ui::View& view, double x, double y, Box clip, bool opaqueAllowed);

    std::unordered_map<const ui::View*, Place> places_;
    std::vector<Opaque> opaque_;  // by index
    int next_ = 0;
};

// Clips `cr` (user space a translation of device space by `dx`, `dy`) to the device boxes.
void clipToBoxes(cairo_t* cr, const std::vector<Occlusion::Box>& boxes, double dx, double dy);

}  // namespace render
