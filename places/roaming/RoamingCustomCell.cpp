/*
 * Builds a tariff row in code: make() creates the cell, adds five labels, their separators and the
 * bottom line to its content view, and keeps a pointer to each for the header's accessors. A cell
 * made through the inherited constructor alone has null labels and lines.
 */
#include "places/roaming/RoamingCustomCell.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace places::roaming {

std::shared_ptr<RoamingCustomCell> RoamingCustomCell::make(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<RoamingCustomCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->setFrame(ui::Rect{0, 0, 500, 55});
    const double xs[] = {0, 100, 200, 300, 400};
    for (size_t i = 0; i < cell->labels_.size(); ++i) {
        auto label = std::make_shared<ui::Label>(ui::Rect{xs[i], 0, 100, 55});
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setBackgroundColor(ui::Color::clear());
        cell->contentView()->addSubview(label);
        cell->labels_[i] = label;
    }
    auto separator = ui::Image::named("roam_line_v.png");
    // Separator i stands on the left edge of column i, so the first is at x = 0 and the row's
    // right edge at 500 has none.
    for (size_t i = 0; i < 5; ++i) {
        auto line = std::make_shared<ui::ImageView>(ui::Rect{xs[i], 0, 1, 55});
        line->setImage(separator);
        line->setBackgroundColor(ui::Color::white(0.85, 1));
        cell->contentView()->addSubview(line);
        cell->lines_[i] = line;
    }
    auto under = std::make_shared<ui::ImageView>(ui::Rect{0, 54, 500, 1});
    under->setBackgroundColor(ui::Color::white(0.85, 1));
    cell->contentView()->addSubview(under);
    cell->lines_[5] = under;
    return cell;
}

}  // namespace places::roaming
