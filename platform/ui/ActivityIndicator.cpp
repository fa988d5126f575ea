/*
 * Keeps the wheel's style, colour and running state, and ties its hidden flag to whether it runs.
 */
#include "platform/ui/ActivityIndicator.h"

namespace ui {

ActivityIndicator::ActivityIndicator(ActivityIndicatorStyle style, const Rect& frame)
    : View(frame), style_(style) {
    // An empty frame keeps its origin and takes the size for the style.
    if (frame.isEmpty()) setFrame(Rect(frame.origin, sizeThatFits({})));
    setHidden(true);
    setUserInteractionEnabled(false);
}

void ActivityIndicator::setStyle(ActivityIndicatorStyle s) {
    style_ = s;
    changed();
}

void ActivityIndicator::startAnimating() {
    animating_ = true;
    setHidden(false);
    changed();
}

void ActivityIndicator::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
    changed();
}

void ActivityIndicator::setHidesWhenStopped(bool on) {
    hidesWhenStopped_ = on;
    // Passing false reveals a stopped wheel at once; passing true leaves a running one in view.
    setHidden(on && !animating_);
}

void ActivityIndicator::setColor(const std::optional<Color>& c) {
    color_ = c;
    changed();
}

Size ActivityIndicator::sizeThatFits(Size) const {
    return style_ == ActivityIndicatorStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

}  // namespace ui
