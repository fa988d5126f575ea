// ControlPainter: the painters of the view kinds. Each control kind registers how it looks
// (`registerPainter<T>`): its content, painted in the view's local rectangle before its
// subviews, optional decorations painted in bounds coordinates after them, and whether it
// moves by itself (the window then keeps redrawing). The toolkit's standard looks — label
// text, image views, button backgrounds, text fields, text views, switches, segmented and
// page controls, activity indicators, picker wheels, table cells, separators and grouped
// sections, and the neutral skin of alerts, action sheets, toasts and popovers — are
// registered before any other. A view is painted by the painter of its own class or, for a
// class without one, of its nearest registered base; when two registered classes both fit,
// the one registered later wins, so register a subclass after its base. Views that draw
// themselves need no painter: `ui::View::setDrawHandler` runs through a cairo DrawContext.
// Thread rule: main thread only (registration and painting).
#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

#include <functional>

typedef struct _cairo cairo_t;

namespace render {

// What a painter may need besides the view.
struct PaintState {
    bool drawCaret = true;  // the first responder's text shows a caret
};

template <class T>
struct Painter {
    // Content in `local` (0, 0, width, height), below the subviews.
    std::function<void(cairo_t*, const T&, const ui::Rect& local, const PaintState&)> paint;
    // Decorations above the subviews, in bounds coordinates (may be empty).
    std::function<void(cairo_t*, const T&)> paintAfterSubviews;
    // Whether the view draws something that moves by itself (may be empty).
    std::function<bool(const T&)> isAnimating;
};

class ControlPainter {
  public:
    // Registers the painter of the view class `T` (and of its subclasses without one of their
    // own); a later registration for the same class replaces the earlier one.
    template <class T>
    static void registerPainter(Painter<T> painter) {
        Painter<ui::View> erased;
        auto match = [](const ui::View* v) { return dynamic_cast<const T*>(v) != nullptr; };
        if (painter.paint) {
            erased.paint = [p = std::move(painter.paint)](cairo_t* cr, const ui::View& v,
                                                          const ui::Rect& local,
                                                          const PaintState& state) {
                p(cr, static_cast<const T&>(v), local, state);
            };
        }
        if (painter.paintAfterSubviews) {
            erased.paintAfterSubviews = [p = std::move(painter.paintAfterSubviews)](
                                            cairo_t* cr, const ui::View& v) {
                p(cr, static_cast<const T&>(v));
            };
        }
        if (painter.isAnimating) {
            erased.isAnimating = [p = std::move(painter.isAnimating)](const ui::View& v) {
                return p(static_cast<const T&>(v));
            };
        }
        add(typeid(T), match, std::move(erased));
    }

    // Content of `view` in `local` (0, 0, width, height).
    static void paint(cairo_t* cr, const ui::View& view, const ui::Rect& local,
                      const PaintState& state);
    // Decorations above the subviews, in bounds coordinates.
    static void paintAfterSubviews(cairo_t* cr, const ui::View& view);
    // Whether `view` draws something that moves by itself (a spinning activity indicator).
    static bool isAnimating(const ui::View& view);

  private:
    static void add(const std::type_info& type, std::function<bool(const ui::View*)> match,
                    Painter<ui::View> painter);
};

}  // namespace render
