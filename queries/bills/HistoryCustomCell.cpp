/*
 * Builds one table row that serves as either a payment or the caption row. All five labels are
 * made once and the two uses differ in which are hidden, so a reused cell has to go through
 * resetToPaymentRow before it is filled.
 */
#include "queries/bills/HistoryCustomCell.h"

#include "platform/ui/Look.h"
#include "shell/widgets/Looks.h"

namespace queries {

namespace looks = shell::looks;

namespace {
const ui::Color kTextColour = ui::Color::rgb255(51, 51, 51);
// The payment's time under its date: a lighter grey that still reads at 4.5 to 1 on the
// list's alternate rows.
const ui::Color kTimeColour = ui::Color::rgb255(102, 102, 102);
}  // namespace

std::shared_ptr<HistoryCustomCell> HistoryCustomCell::fromInterfaceFile(
    const std::string& reuseIdentifier) {
    auto cell =
        std::make_shared<HistoryCustomCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->setFrame({0, 0, 480, kRowHeight});
    cell->setBackgroundColor(ui::Color::clear());
    const auto& content = cell->contentView();
    const ui::Color text = kTextColour;
    cell->date_ = ui::makeLabel(looks::textLabel(15).textColor(text), ui::Rect{20, 4, 150, 18});
    cell->time_ =
        ui::makeLabel(looks::textLabel(13).textColor(kTimeColour), ui::Rect{20, 23, 150, 18});
    cell->channel_ =
        ui::makeLabel(looks::textLabel(16).textColor(text), ui::Rect{190, 12, 150, 21});
    cell->amount_ = ui::makeLabel(looks::textLabel(16).textColor(text), ui::Rect{350, 12, 110, 21});
    cell->amount_->setTextAlignment(ui::TextAlignment::Right);
    // Lies over the date and time in the left column, so it and they must not be shown together.
    cell->caption_ = ui::makeLabel(looks::textLabel(16).textColor(text), ui::Rect{20, 12, 150, 21});
    cell->caption_->setHidden(true);
    for (const auto& label :
         {cell->date_, cell->time_, cell->channel_, cell->amount_, cell->caption_})
        content->addSubview(label);
    return cell;
}

// Texts are left as they were; the caller sets them. Colours are restored because the caption row
// paints the channel and amount grey.
void HistoryCustomCell::resetToPaymentRow() {
    caption_->setHidden(true);
    date_->setHidden(false);
    time_->setHidden(false);
    channel_->setTextColor(kTextColour);
    amount_->setTextColor(kTextColour);
}

}  // namespace queries
