#include "queries/bills/HistoryCustomCell.h"

#include "queries/bills/BillMonths.h"

namespace queries {

namespace {
const ui::Color kTextColour = ui::Color::rgb255(51, 51, 51);
}  // namespace

std::shared_ptr<HistoryCustomCell> HistoryCustomCell::fromInterfaceFile(
    const std::string& reuseIdentifier) {
    auto cell =
        std::make_shared<HistoryCustomCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->setFrame({0, 0, 480, kRowHeight});
    cell->setBackgroundColor(ui::Color::clear());
    const auto& content = cell->contentView();
    const ui::Color text = kTextColour;
    cell->date_ = makeLabel({20, 4, 150, 18}, 15, text);
    cell->time_ = makeLabel({20, 23, 150, 18}, 13, ui::Color::rgb255(131, 131, 131));
    cell->channel_ = makeLabel({190, 12, 150, 21}, 16, text);
    cell->amount_ = makeLabel({350, 12, 110, 21}, 16, text);
    cell->amount_->setTextAlignment(ui::TextAlignment::Right);
    cell->caption_ = makeLabel({20, 12, 150, 21}, 16, text);
    cell->caption_->setHidden(true);
    for (const auto& label :
         {cell->date_, cell->time_, cell->channel_, cell->amount_, cell->caption_})
        content->addSubview(label);
    return cell;
}

void HistoryCustomCell::resetToPaymentRow() {
    caption_->setHidden(true);
    date_->setHidden(false);
    time_->setHidden(false);
    channel_->setTextColor(kTextColour);
    amount_->setTextColor(kTextColour);
}

}  // namespace queries
