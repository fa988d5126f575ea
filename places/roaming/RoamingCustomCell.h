// RoamingCustomCell: one row of the roaming tariff tables: five column labels, 55 points high,
// with 1-point vertical separators and the line under the row.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <array>
#include <memory>
#include <string>

namespace places::roaming {

class RoamingCustomCell : public ui::TableViewCell {
  public:
    using TableViewCell::TableViewCell;
    const char* className() const override { return "RoamingCustomCell"; }

    // The cell as its layout makes it: 500 x 55, the labels one after another, the separators
    // between them and the line under the row.
    static std::shared_ptr<RoamingCustomCell> make(const std::string& reuseIdentifier);

    // Column labels `pubLabel_1`..`pubLabel_5` (index 1..5).
    const std::shared_ptr<ui::Label>& pubLabel(int n) const { return labels_[size_t(n - 1)]; }
    // Separators `View_1`..`View_6` (index 1..6); `View_6` is the line under the row.
    const std::shared_ptr<ui::ImageView>& lineView(int n) const { return lines_[size_t(n - 1)]; }

  private:
    std::array<std::shared_ptr<ui::Label>, 5> labels_;
    std::array<std::shared_ptr<ui::ImageView>, 6> lines_;
};

}  // namespace places::roaming
