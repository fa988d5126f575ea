/*
 * Builds the list cell from fixed frames: the factory sizes a plain table cell, hangs five parts
 * in its content view and keeps a pointer to each for the accessors.
 */
#include "shell/widgets/MoreViewCell.h"

#include "shell/widgets/CellParts.h"

namespace shell {

std::shared_ptr<MoreViewCell> MoreViewCell::fromInterfaceFile(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<MoreViewCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->setFrame({0, 0, 480, 45});
    const auto& content = cell->contentView();
    // The parts span x 10 to 35, 40 to 220, 230 to 330, 340 to 445 and 450 to 465, so widening one
    // means moving its neighbours.
    cell->titleImgView_ = cellparts::addImageView(*content, {10, 10, 25, 25});
    cell->titleLabel_ = cellparts::addLabel(*content, {40, 12, 180, 21}, 16);
    cell->middleLable_ = cellparts::addLabel(*content, {230, 12, 100, 21}, 14);
    cell->detailLabel_ = cellparts::addLabel(*content, {340, 13, 105, 19}, 14);
    cell->detailImgView_ = cellparts::addImageView(*content, {450, 15, 15, 15});
    return cell;
}

}  // namespace shell
