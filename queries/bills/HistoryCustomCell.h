// HistoryCustomCell: the row of the payment history: the payment's date and time, its
// channel and its amount, or in the header row the captions "交费时间", "交费渠道" and
// "交费金额(元)".
// Thread rule: main thread only.
#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace queries {

class HistoryCustomCell : public ui::TableViewCell {
  public:
    using TableViewCell::TableViewCell;
    const char* className() const override { return "HistoryCustomCell"; }
    static constexpr double kRowHeight = 45;

    // The cell as its layout "HistoryCustomCell" makes it: 480 x 45, the date over the time
    // on the left, the channel in the middle, the amount on the right; the header caption
    // hidden.
    static std::shared_ptr<HistoryCustomCell> fromInterfaceFile(const std::string& reuseIdentifier);

    // Back to a payment row as the layout makes it: date and time shown, caption hidden, the
    // layout's colours.
    void resetToPaymentRow();

    const std::shared_ptr<ui::Label>& dateLable_() const { return date_; }
    const std::shared_ptr<ui::Label>& timeLable_() const { return time_; }
    const std::shared_ptr<ui::Label>& modeleLable_() const { return channel_; }
    const std::shared_ptr<ui::Label>& rightLable_() const { return amount_; }
    const std::shared_ptr<ui::Label>& payTimeLable_() const { return caption_; }

  private:
    std::shared_ptr<ui::Label> date_, time_, channel_, amount_, caption_;
};

}  // namespace queries
