// CusPopoverBackgroundView: the frame of the side panel's popover: the picture
// "popMenuPic.png" stretched with caps of 120 and 80 points, made 20 points wider and
// higher than asked so that the arrow and the shadow fit.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace shell {

class CusPopoverBackgroundView : public ui::View {
  public:
    static constexpr double kArrowHeight = 30.0;
    static constexpr double kArrowBase = 42.0;

    explicit CusPopoverBackgroundView(const ui::Rect& frame);
    static std::shared_ptr<CusPopoverBackgroundView> create(const ui::Rect& frame);
    const char* className() const override { return "CusPopoverBackgroundView"; }
    // The picture keeps its frame.
    void layoutSubviews() override {}

    double arrowOffset() const { return arrowOffset_; }
    void setArrowOffset(double v) { arrowOffset_ = v; }
    unsigned arrowDirection() const { return arrowDirection_; }
    void setArrowDirection(unsigned v) { arrowDirection_ = v; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }

  private:
    double arrowOffset_ = 0;
    unsigned arrowDirection_ = 0;
    std::shared_ptr<ui::ImageView> imageView_;
};

}  // namespace shell
