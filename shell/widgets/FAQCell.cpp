/*
 * Builds the cell from top to bottom at fixed frames; the parts stay empty until the list fills
 * them.
 */
#include "shell/widgets/FAQCell.h"

#include "shell/widgets/CellParts.h"

namespace shell {

std::shared_ptr<FAQCell> FAQCell::fromInterfaceFile(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<FAQCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->setFrame({0, 0, 480, 120});
    ui::View& content = *cell->contentView();
    // Picture (12 to 32) and question (10 to 34) share the vertical centre y 22.
    cell->imgView_ = cellparts::addImageView(content, {10, 12, 20, 20});
    cell->textLabel_ = cellparts::addLabel(content, {40, 10, 430, 24}, 17);
    cell->middleLineView_ = cellparts::addImageView(content, {10, 40, 460, 1});
    cell->textView_ = std::make_shared<ui::TextView>(ui::Rect{10, 44, 460, 70});
    cell->textView_->setEditable(false);
    cell->textView_->setBackgroundColor(ui::Color::clear());
    content.addSubview(cell->textView_);
    // Ends at 118 + 2 = 120, the cell's height; a taller cell needs this line moved.
    cell->lineImgView_ = cellparts::addImageView(content, {0, 118, 480, 2});
    return cell;
}

}  // namespace shell
