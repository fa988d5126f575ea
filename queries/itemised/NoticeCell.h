// NoticeCell: the row of the itemised bill's two lists. The type-list style ("cell") shows
// one record type's name with an arrow; the record style ("detailcell") shows one record in
// up to four marked-up lines on the left (icon tags drawn by the rich-text label) and four
// plain lines on the right. Any other reuse identifier gives a plain cell.
// Thread rule: main thread only.
#pragma once

#include "platform/core/Value.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "shell/widgets/HBCoreLabel.h"

#include <array>
#include <memory>
#include <string>

namespace queries {

class NoticeCell : public ui::TableViewCell {
  public:
    static constexpr const char* kTypeListIdentifier = "cell";
    static constexpr const char* kRecordIdentifier = "detailcell";

    // Builds the members of the style named by `reuseIdentifier` for a row `cellHeight` high.
    NoticeCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier, int cellHeight);
    const char* className() const override { return "NoticeCell"; }

    void setSelected(bool selected, bool animated = false) override {
        ui::TableViewCell::setSelected(selected, animated);
    }

    // Fills the record style's lines with one record of type `type` ("01" to "07"); a type
    // outside that range fills nothing. Lines the type does not use are emptied.
    void showRecord(const std::string& type, const core::Value& record);

    // The marked-up text last given to left line `k` (0 to 3).
    const std::string& leftMarkup(int k) const { return leftMarkup_.at(k); }

    // Type-list style.
    std::shared_ptr<ui::ImageView> backgimage, nightimage, downimage;
    std::shared_ptr<ui::Label> label;
    // Record style.
    std::shared_ptr<ui::ImageView> backgdetailimage, imagedown;
    std::array<std::shared_ptr<shell::HBCoreLabel>, 4> left;
    std::array<std::shared_ptr<ui::Label>, 4> night;

  private:
    void setLeft(int k, const std::string& markup);
    std::array<std::string, 4> leftMarkup_;
};

}  // namespace queries
