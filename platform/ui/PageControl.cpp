/*
 * Holds a page count and a current page, kept within 0..count-1, or at 0 without pages. Setters
 * store and call changed(); only a tap sends actions.
 */
#include "platform/ui/PageControl.h"

namespace ui {

PageControl::PageControl(const Rect& frame) : Control(frame) {}

void PageControl::setNumberOfPages(int n) {
    pages_ = std::max(0, n);
    // Fewer pages pull the current one back: on page 4, a count of 3 gives page 2. The inner max
    // keeps the upper bound from being -1 when there are no pages.
    current_ = std::clamp(current_, 0, std::max(0, pages_ - 1));
    changed();
}

void PageControl::setCurrentPage(int page) {
    current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
    changed();
}

void PageControl::setHidesForSinglePage(bool on) {
    hidesForSinglePage_ = on;
    changed();
}

void PageControl::setPageIndicatorTintColor(const std::optional<Color>& c) {
    tint_ = c;
    changed();
}

void PageControl::setCurrentPageIndicatorTintColor(const std::optional<Color>& c) {
    currentTint_ = c;
    changed();
}

bool PageControl::showsDots() const {
    return pages_ >= 1 && !(hidesForSinglePage_ && pages_ == 1);
}

Size PageControl::sizeForNumberOfPages(int n) const {
    return {n > 0 ? n * 7.0 + (n - 1) * 9.0 : 0, 36};
}

bool PageControl::handleTap(const Touch& touch) {
    if (!isEnabled() || pages_ == 0) return false;
    // Keeps the control alive if an action handler drops the last other reference to it.
    auto keep = weak_from_this().lock();
    Point p = convertPointFrom(touch.windowLocation, nullptr);
    int page = p.x < bounds().width() / 2 ? current_ - 1 : current_ + 1;
    sendActions(TouchDown);
    if (page >= 0 && page < pages_) {
        setCurrentPage(page);
        sendActions(ValueChanged);
    }
    sendActions(TouchUpInside);
    return true;
}

}  // namespace ui
