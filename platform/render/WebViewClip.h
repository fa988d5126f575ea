// WebViewClip: what of a web view shows in its window, for an engine that lays a real browser
// view over the drawn window. The page shows inside the web view's frame, cut to the window
// and to every ancestor that clips its subviews (rounded corners followed), and not where a
// view drawn after it paints: its later siblings and those of its ancestors with their
// subviews, and its own subviews. Alerts, popovers, busy panels and sheets lie in the window's
// tree, so they count like any other view. Views that paint nothing of their own (a clear
// plain view, a clear scroll view) do not cover; their subviews may.
// Thread rule: main thread only (it reads the toolkit's views).
#pragma once

#include "platform/ui/View.h"

#include <cairo.h>

#include <memory>

namespace render {

struct RegionDeleter {
    void operator()(cairo_region_t* region) const;
};
using RegionPtr = std::unique_ptr<cairo_region_t, RegionDeleter>;

// Where a web view lies: the pixels of its frame inside the window and its ancestors' clips,
// and the part of those that views drawn after it paint over. Both empty when the view or an
// ancestor is hidden or faded out, or when it lies in no window.
struct WebViewPlace {
    RegionPtr clipped;
    RegionPtr covered;
};
WebViewPlace webViewPlace(const ui::View& view);

// The window pixels where `view`'s page shows: clipped less covered.
RegionPtr webViewShowingRegion(const ui::View& view);

// The pixels of `rect` (window points, rounded to whole pixels) inside its rounded corners.
RegionPtr roundedRegion(const ui::Rect& rect, double cornerRadius);

}  // namespace render
