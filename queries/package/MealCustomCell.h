// MealCustomCell: one allowance row of the allowance page: the resource icon, the used and
// total amounts, the left amount, the coloured bar on its track with the percentage bubble,
// the open/close arrow and the panel of sub-items. The page fills and places it; the cell
// only holds its parts as its layout "MealCustomCell" makes them.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace queries::package {

class MealCustomCell : public ui::TableViewCell {
  public:
    using TableViewCell::TableViewCell;
    const char* className() const override { return "MealCustomCell"; }

    // The cell as its layout makes it: 480 x 90, its parts in the content view except the
    // percentage bubble, which lies on the cell beside the bar the page adds.
    static std::shared_ptr<MealCustomCell> fromInterfaceFile();

    std::shared_ptr<ui::Button> icoBtn_;
    std::shared_ptr<ui::ImageView> bgImageView_;
    std::shared_ptr<ui::Label> textLable_;
    std::shared_ptr<ui::Label> itemTotal_;
    std::shared_ptr<ui::Label> itemUsed_;
    std::shared_ptr<ui::Label> itemLeft_;
    // The used ratio the bar stands for (0 to any positive value).
    double percentUsed_ = 0;
    std::shared_ptr<ui::View> subView_;
    std::shared_ptr<ui::ImageView> imageTotal_;
    std::shared_ptr<ui::View> percentView_;
    std::shared_ptr<ui::Label> percentLabel_;
    std::shared_ptr<ui::ImageView> imageScrollBlock;
    std::shared_ptr<ui::ImageView> segView_;
    // The coloured bar the page added (not an outlet of the layout).
    std::shared_ptr<ui::ImageView> bar;
};

}  // namespace queries::package
