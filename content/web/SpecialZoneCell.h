// SpecialZoneCell: one entry of the special zone: the icon (the placeholder until it is
// loaded, rounded, with a light grey shadow), the title, an arrow and a separator line.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace content {

class SpecialZoneCell : public ui::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "cell";
    SpecialZoneCell();
    const char* className() const override { return "SpecialZoneCell"; }

    const std::shared_ptr<ui::Label>& label() const { return label_; }
    const std::shared_ptr<ui::ImageView>& leftimage() const { return leftimage_; }
    const std::shared_ptr<ui::ImageView>& nightimage() const { return nightimage_; }
    const std::shared_ptr<ui::ImageView>& downimage() const { return downimage_; }

  private:
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::ImageView> leftimage_, nightimage_, downimage_;
};

}  // namespace content
