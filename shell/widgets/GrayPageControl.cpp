/*
 * Draws the page dots from two pictures in place of the standard ones. The constructor loads the
 * pictures and clears the standard colours; each setter passes its value to the base class and
 * requests a redraw, and drawRect reads the state back from there.
 */
#include "shell/widgets/GrayPageControl.h"

#include <cmath>

#include "platform/ui/DrawContext.h"

namespace shell {

GrayPageControl::GrayPageControl(const ui::Rect& frame, const std::string& currentImageName,
                                 const std::string& commonImageName)
    : ui::PageControl(frame),
      activeImage_(ui::Image::named(currentImageName)),
      inactiveImage_(ui::Image::named(commonImageName)) {
    // The pictures replace the standard dots.
    setPageIndicatorTintColor(ui::Color::clear());
    setCurrentPageIndicatorTintColor(ui::Color::clear());
    setBackgroundColor(ui::Color::clear());
    setUserInteractionEnabled(false);
    // Dot positions are computed from the bounds, so a resize has to redraw, not stretch the old
    // drawing.
    setContentMode(ui::ContentMode::Redraw);
    // The renderer calls drawRect only for views with a drawing hook.
    setDrawHandler([](const ui::View&, ui::DrawContext&, const ui::Rect&) {});
}

void GrayPageControl::setCurrentPage(int page) {
    ui::PageControl::setCurrentPage(page);
    setNeedsDisplay();
}

void GrayPageControl::setNumberOfPages(int n) {
    ui::PageControl::setNumberOfPages(n);
    setNeedsDisplay();
}

void GrayPageControl::drawRect(ui::DrawContext& context, const ui::Rect&) const {
    const ui::Rect b = bounds();
    if (isOpaque()) context.fillRect(b, backgroundColor());
    const int n = numberOfPages();
    if (hidesForSinglePage() && n == 1) return;
    if (n < 1 || !activeImage_) return;
    const double dw = activeImage_->size().width, dh = activeImage_->size().height;
    const double y = std::floor((b.height() - dh) / 2);
    // Centres the row: three dots 10 wide with a spacing of 5 take 40, so in a width of 100 they
    // start at 30, 45 and 60.
    double x = std::floor((b.width() - (dw * n + kSpacing_ * (n - 1))) / 2);
    for (int i = 0; i < n; ++i) {
        // Both pictures are drawn at the active one's size; a missing inactive picture leaves its
        // slot blank.
        const ui::ImagePtr& dot = i == currentPage() ? activeImage_ : inactiveImage_;
        if (dot) context.drawImage(*dot, {x, y, dw, dh});
        x += dw + kSpacing_;
    }
}

}  // namespace shell
