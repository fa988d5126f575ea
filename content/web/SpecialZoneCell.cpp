/*
 * Builds the fixed views of one 80-high table row; the arrow and the separator stay without a
 * picture until the table's data source sets them.
 */
#include "content/web/SpecialZoneCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace content {

SpecialZoneCell::SpecialZoneCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    label_ = std::make_shared<ui::Label>(ui::Rect(80, 20, 320, 40));
    label_->setBackgroundColor(ui::Color::clear());
    label_->setFont(ui::Font::withName("arial", 18));
    contentView()->addSubview(label_);

    leftimage_ = std::make_shared<ui::ImageView>(ui::Rect(10, 10, 60, 60));
    leftimage_->setImage(ui::Image::named("defaultPic.png"));
    leftimage_->setCornerRadius(5);
    leftimage_->setClipsToBounds(true);
    leftimage_->setShadowOffset({5, 5});
    leftimage_->setShadowOpacity(1);
    leftimage_->setShadowRadius(5);
    leftimage_->setShadowColor(ui::Color::lightGray());
    contentView()->addSubview(leftimage_);

    nightimage_ = std::make_shared<ui::ImageView>(ui::Rect(650, 30, 20, 20));
    contentView()->addSubview(nightimage_);
    // In a row 80 high, the line at y = 79 with height 1 fills the last strip; a change of the row
    // height has to move it too.
    downimage_ = std::make_shared<ui::ImageView>(ui::Rect(0, 79, 690, 1));
    contentView()->addSubview(downimage_);
}

}  // namespace content
