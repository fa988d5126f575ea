/*
 * Holds an on/off state that a tap flips, at a fixed 79 by 27 size.
 */
#include "platform/ui/Switch.h"

namespace ui {

Switch::Switch(const Rect& frame) : Control(Rect(frame.origin, Size{79, 27})) {}

void Switch::setOn(bool on, bool) {
    if (on_ == on) return;
    on_ = on;
    changed();
}

void Switch::setOnTintColor(const std::optional<Color>& c) {
    onTint_ = c;
    changed();
}

bool Switch::handleTap(const Touch&) {
    if (!isEnabled()) return false;
    // An action may drop the last outside reference to the switch.
    auto keep = weak_from_this().lock();
    sendActions(TouchDown);
    setOn(!on_);
    sendActions(ValueChanged);
    sendActions(TouchUpInside);
    return true;
}

}  // namespace ui
