// GrayPageControl: a page indicator that draws its dots with two pictures, the current
// page's and the others', 6 points apart and centred in its bounds. The standard dots are
// made invisible; it takes no touches.
// Thread rule: main thread only.
#pragma once

#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/PageControl.h"

namespace shell {

class GrayPageControl : public ui::PageControl {
  public:
    GrayPageControl(const ui::Rect& frame, const std::string& currentImageName,
                    const std::string& commonImageName);
    const char* className() const override { return "GrayPageControl"; }

    void setCurrentPage(int page) override;
    void setNumberOfPages(int n) override;
    void drawRect(ui::DrawContext& context, const ui::Rect& rect) const override;

    const ui::ImagePtr& activeImage() const { return activeImage_; }
    const ui::ImagePtr& inactiveImage() const { return inactiveImage_; }
    double spacing() const { return kSpacing_; }

  private:
    ui::ImagePtr activeImage_;
    ui::ImagePtr inactiveImage_;
    double kSpacing_ = 6;
};

}  // namespace shell
