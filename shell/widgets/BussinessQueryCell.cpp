/*
 * Builds the cell at fixed frames, adding the parts from back to front, so a later part is drawn
 * over an earlier one where they overlap.
 */
#include "shell/widgets/BussinessQueryCell.h"

#include "shell/widgets/CellParts.h"

namespace shell {

std::shared_ptr<BussinessQueryCell> BussinessQueryCell::fromInterfaceFile(
    const std::string& reuseIdentifier) {
    auto cell =
        std::make_shared<BussinessQueryCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->setFrame({0, 0, 480, 64});
    ui::View& content = *cell->contentView();
    using cellparts::addLabel;
    cell->detailView_ = cellparts::addImageView(content, {0, 0, 480, 2});
    cell->labelTitleName_ = addLabel(content, {10, 1, 400, 19}, 18);
    // The frames in a row overlap: this one runs from x 10 to 210, past the next at 75. Text wider
    // than 65 points runs into its neighbour.
    cell->labelTitleDate_ = addLabel(content, {10, 24, 200, 15}, 15);
    cell->dLineLabel_top_ = addLabel(content, {75, 24, 200, 15}, 15);
    cell->teleNumLabel_ = addLabel(content, {160, 24, 200, 15}, 15);
    cell->dLineLabel_ = addLabel(content, {225, 24, 200, 15}, 15);
    cell->labelTitleDispose_ = addLabel(content, {10, 44, 200, 15}, 15);
    cell->otherLabel_ = addLabel(content, {75, 44, 200, 15}, 15);
    cell->fourthLabelPart_ = addLabel(content, {160, 44, 200, 15}, 15);
    cell->button_ = ui::Button::create(ui::ButtonType::Custom, {410, 15, 61, 33});
    cell->button_->setHidden(true);
    content.addSubview(cell->button_);
    // Covers y 24 to 60, the same area as both label rows, so showing it without hiding those
    // labels mixes their texts.
    cell->contentTextViewPart_ = std::make_shared<ui::TextView>(ui::Rect{10, 24, 460, 36});
    cell->contentTextViewPart_->setHidden(true);
    content.addSubview(cell->contentTextViewPart_);
    return cell;
}

}  // namespace shell
