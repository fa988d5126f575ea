/*
 * Keeps a row of segments and the index of the selected one, and turns a tap into a selection and
 * control events. Inserting and removing shift the index so that it stays with the same segment.
 * rectForSegment computes the layout on demand from the widths and the bounds, and handleTap finds
 * the tapped segment with it. Getters given an index out of range return an empty value, and
 * setters for a single segment ignore it.
 */
#include "platform/ui/SegmentedControl.h"

namespace ui {

SegmentedControl::SegmentedControl(const std::vector<std::string>& items, const Rect& frame)
    : Control(frame) {
    for (const auto& t : items) segments_.push_back({t, nullptr, true, 0});
}

void SegmentedControl::insertSegment(const std::string& title, int index, bool) {
    index = std::clamp(index, 0, numberOfSegments());
    segments_.insert(segments_.begin() + index, {title, nullptr, true, 0});
    // With segment 1 selected, inserting at 0 makes it 2, while inserting at 2 leaves it. No
    // selection is -1, below any clamped index, so it never shifts.
    if (selected_ >= index) ++selected_;
    changed();
}

void SegmentedControl::insertSegment(ImagePtr image, int index, bool) {
    index = std::clamp(index, 0, numberOfSegments());
    segments_.insert(segments_.begin() + index, {"", std::move(image), true, 0});
    if (selected_ >= index) ++selected_;
    changed();
}

void SegmentedControl::removeSegment(int index, bool) {
    if (index < 0 || index >= numberOfSegments()) return;
    segments_.erase(segments_.begin() + index);
    // Removing the selected segment leaves nothing selected rather than passing the selection to a
    // neighbour, and sends no ValueChanged.
    if (selected_ == index)
        selected_ = kNoSegment;
    else if (selected_ > index)
        --selected_;
    changed();
}

void SegmentedControl::removeAllSegments() {
    segments_.clear();
    selected_ = kNoSegment;
    changed();
}

std::string SegmentedControl::titleForSegment(int index) const {
    return index >= 0 && index < numberOfSegments() ? segments_[size_t(index)].title : "";
}

void SegmentedControl::setTitle(const std::string& title, int index) {
    if (index < 0 || index >= numberOfSegments()) return;
    segments_[size_t(index)].title = title;
    // A segment shows a title or an image, so setting one drops the other; setImage does the
    // reverse.
    segments_[size_t(index)].image.reset();
    changed();
}

ImagePtr SegmentedControl::imageForSegment(int index) const {
    return index >= 0 && index < numberOfSegments() ? segments_[size_t(index)].image : nullptr;
}

void SegmentedControl::setImage(ImagePtr image, int index) {
    if (index < 0 || index >= numberOfSegments()) return;
    segments_[size_t(index)].image = std::move(image);
    segments_[size_t(index)].title.clear();
    changed();
}

bool SegmentedControl::isSegmentEnabled(int index) const {
    return index >= 0 && index < numberOfSegments() && segments_[size_t(index)].enabled;
}

void SegmentedControl::setSegmentEnabled(bool on, int index) {
    if (index < 0 || index >= numberOfSegments()) return;
    segments_[size_t(index)].enabled = on;
    changed();
}

double SegmentedControl::widthForSegment(int index) const {
    return index >= 0 && index < numberOfSegments() ? segments_[size_t(index)].width : 0;
}

void SegmentedControl::setWidth(double width, int index) {
    if (index < 0 || index >= numberOfSegments()) return;
    segments_[size_t(index)].width = width;
    changed();
}

Rect SegmentedControl::rectForSegment(int index) const {
    if (index < 0 || index >= numberOfSegments()) return {};
    double fixed = 0;
    int flexible = 0;
    for (const auto& s : segments_) {
        if (s.width > 0)
            fixed += s.width;
        else
            ++flexible;
    }
    // Segments without a positive width split what the fixed ones leave, or get 0 when nothing is
    // left. In 320 points with widths 120, 0 and 0, each share is 100 and the last segment starts
    // at 220.
    double share = flexible ? std::max(0.0, bounds().width() - fixed) / flexible : 0;
    double x = 0;
    for (int i = 0; i < index; ++i) {
        const auto& s = segments_[size_t(i)];
        x += s.width > 0 ? s.width : share;
    }
    const auto& s = segments_[size_t(index)];
    return Rect(x, 0, s.width > 0 ? s.width : share, bounds().height());
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    // An index out of range clears the selection. A disabled segment can still be selected this
    // way; only taps check for that.
    selected_ = index >= 0 && index < numberOfSegments() ? index : kNoSegment;
    changed();
}

void SegmentedControl::setTintColor(const std::optional<Color>& c) {
    tint_ = c;
    changed();
}

void SegmentedControl::setFont(const Font& f) {
    font_ = f;
    changed();
}

bool SegmentedControl::handleTap(const Touch& touch) {
    if (!isEnabled()) return false;
    // An action may drop the last reference to the control, which is still used after the first
    // event.
    auto keep = weak_from_this().lock();
    Point p = convertPointFrom(touch.windowLocation, nullptr);
    for (int i = 0; i < numberOfSegments(); ++i) {
        if (!rectForSegment(i).contains(p)) continue;
        // A tap on a disabled segment is consumed without any event.
        if (!isSegmentEnabled(i)) return true;
        sendActions(TouchDown);
        // Tapping the segment already selected sends no ValueChanged, except in a momentary
        // control, where each tap counts.
        bool changedSel = selected_ != i || momentary_;
        selected_ = i;
        changed();
        if (changedSel) sendActions(ValueChanged);
        // Cleared only after ValueChanged, so its handlers can still read which segment was
        // tapped; handlers of TouchUpInside already see no selection.
        if (momentary_) selected_ = kNoSegment;
        sendActions(TouchUpInside);
        return true;
    }
    return true;
}

}  // namespace ui
