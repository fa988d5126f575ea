/*
 * Keeps a control's state flags and its list of targets, and turns a tap into events. The flag
 * setters call changed() and setNeedsLayout() only when the value differs; handleTap goes through
 * setHighlighted and sendActions, which runs the matching targets.
 */
#include "platform/ui/Control.h"

#include "platform/ui/MainThread.h"

namespace ui {

void Control::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Disabling also drops the highlight, written directly so that one changed() covers both
    // flags.
    if (!on) highlighted_ = false;
    changed();
    setNeedsLayout();
}

void Control::setSelected(bool on) {
    if (selected_ == on) return;
    selected_ = on;
    changed();
    setNeedsLayout();
}

void Control::setHighlighted(bool on) {
    if (highlighted_ == on) return;
    highlighted_ = on;
    changed();
    setNeedsLayout();
}

unsigned Control::state() const {
    unsigned s = StateNormal;
    if (highlighted_) s |= StateHighlighted;
    if (!enabled_) s |= StateDisabled;
    if (selected_) s |= StateSelected;
    return s;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment a) {
    hAlign_ = a;
    setNeedsLayout();
    changed();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment a) {
    vAlign_ = a;
    setNeedsLayout();
    changed();
}

int Control::addTarget(unsigned events, Action action) {
    int id = nextId_++;
    targets_.push_back({id, events, std::move(action)});
    return id;
}

int Control::addTarget(unsigned events, std::function<void()> action) {
    return addTarget(events, Action([action = std::move(action)](Control&) { action(); }));
}

void Control::removeTarget(int id) {
    std::erase_if(targets_, [&](const Target& t) { return t.id == id; });
}

void Control::removeAllTargets(unsigned events) {
    // A target for TouchDown | TouchUpInside (65) survives the removal of TouchDown (1) with 64
    // left, and keeps its id.
    for (auto& t : targets_) t.events &= ~events;
    std::erase_if(targets_, [](const Target& t) { return t.events == 0; });
}

bool Control::hasTargets(unsigned events) const {
    for (const auto& t : targets_)
        if (t.events & events) return true;
    return false;
}

void Control::sendActions(unsigned events) {
    assertMainThread();
    auto keep = weak_from_this().lock();  // an action may remove this control
    // Copy: an action may add or remove targets.
    auto copy = targets_;
    // A target matching several bits runs once per call; one removed by an earlier action still
    // runs from the copy.
    for (auto& t : copy)
        if (t.events & events) t.action(*this);
}

bool Control::handleTap(const Touch& touch) {
    if (!isEnabled()) return false;
    // Holds the control across the sends, since a TouchDown action may drop the last other
    // reference.
    auto keep = weak_from_this().lock();
    setHighlighted(true);
    sendActions(TouchDown);
    if (touch.tapCount > 1) sendActions(TouchDownRepeat);
    setHighlighted(false);
    sendActions(TouchUpInside);
    return true;
}

}  // namespace ui
