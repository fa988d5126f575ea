// SampleCell: one row of the feedback history: the portrait, the speech bubble, and in a clear
// container the row's title, text and time; a message row may show its picture in the bubble.
// `setRow` lays the row out (the frames depend on whether it is a message, a message with a
// picture or a reply, and on the text's measured height).
// Thread rule: main thread only.
#pragma once

#include "platform/core/Value.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"

#include <memory>

namespace content {

class SampleCell : public ui::TableViewCell {
  public:
    static constexpr const char* kIdentifier = "SampleCell";
    SampleCell();
    const char* className() const override { return "SampleCell"; }

    void setRow(const core::Value& row);

    const std::shared_ptr<ui::ImageView>& portraitImgView() const { return portraitImgView_; }
    const std::shared_ptr<ui::ImageView>& backgroundImgView() const { return backgroundImgView_; }
    const std::shared_ptr<ui::TextView>& contentText() const { return contentText_; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
    const ui::ViewPtr& containerView() const { return containerView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& imagepic() const { return imagepic_; }

  private:
    std::shared_ptr<ui::ImageView> portraitImgView_, backgroundImgView_, imagepic_;
    std::shared_ptr<ui::TextView> contentText_;
    std::shared_ptr<ui::Label> timeLabel_, titleLabel_;
    ui::ViewPtr containerView_;
};

}  // namespace content
