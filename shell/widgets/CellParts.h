// CellParts: the few steps every shared cell layout repeats — a label or picture view made
// at a frame and added to the cell's content view.
// Thread rule: main thread only.
#pragma once

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace shell::cellparts {

// A label on a clear background in the system font of `fontSize`, added to `parent`.
std::shared_ptr<ui::Label> addLabel(ui::View& parent, const ui::Rect& frame, double fontSize);
// An empty picture view added to `parent`.
std::shared_ptr<ui::ImageView> addImageView(ui::View& parent, const ui::Rect& frame);

}  // namespace shell::cellparts
