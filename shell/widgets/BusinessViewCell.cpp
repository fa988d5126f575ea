/*
 * Builds the cell with its parts empty and returns it without keeping a reference.
 */
#include "shell/widgets/BusinessViewCell.h"

#include "shell/widgets/CellParts.h"

namespace shell {

std::shared_ptr<BusinessViewCell> BusinessViewCell::fromInterfaceFile(
    const std::string& reuseIdentifier) {
    auto cell =
        std::make_shared<BusinessViewCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->setFrame({0, 0, 642, 65});
    const auto& content = cell->contentView();
    cell->iconImgView_ = cellparts::addImageView(*content, {10, 9, 45, 45});
    // Both labels start at x 60, 5 points past the icon's right edge (10 + 45 = 55).
    cell->productNameLabel_ = cellparts::addLabel(*content, {60, 7, 180, 25}, 18);
    cell->productIntroLabel_ = cellparts::addLabel(*content, {60, 32, 178, 30}, 12);
    return cell;
}

}  // namespace shell
