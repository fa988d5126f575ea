/*
 * Makes a view, attaches it to the parent and returns it, so the caller can store it in a cell's
 * field.
 */
#include "shell/widgets/CellParts.h"

namespace shell::cellparts {

std::shared_ptr<ui::Label> addLabel(ui::View& parent, const ui::Rect& frame, double fontSize) {
    auto label = std::make_shared<ui::Label>(frame);
    // A clear background keeps labels with overlapping frames from covering each other.
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(ui::Font::systemFont(fontSize));
    parent.addSubview(label);
    return label;
}

std::shared_ptr<ui::ImageView> addImageView(ui::View& parent, const ui::Rect& frame) {
    auto view = std::make_shared<ui::ImageView>(frame);
    parent.addSubview(view);
    return view;
}

}  // namespace shell::cellparts
