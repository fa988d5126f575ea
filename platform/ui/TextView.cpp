/*
 * Implements editing and content sizing for a multi-line text. Typing and deleting both go through
 * `replaceRange`, which asks the delegate, changes the text, requests layout and then reports the
 * change. Layout measures the text at the width left by the insets and turns its height into the
 * scrollable content size. `editing_` is set and cleared by the first-responder methods and gates
 * keyboard input.
 */
#include "platform/ui/TextView.h"

#include <cmath>

#include "platform/ui/Application.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/TextMetrics.h"

namespace ui {

TextView::TextView(const Rect& frame) : ScrollView(frame) {
    setBackgroundColor(Color::white());
    setShowsHorizontalScrollIndicator(false);
}

// Bypasses the delegate: neither `shouldChangeTextInRange` nor `textViewDidChange` is called.
void TextView::setText(const std::string& text) {
    text_ = text;
    changed();
    setNeedsLayout();
}
void TextView::setFont(const Font& f) {
    font_ = f;
    changed();
    setNeedsLayout();
}
void TextView::setTextColor(const Color& c) {
    textColor_ = c;
    changed();
}
void TextView::setTextAlignment(TextAlignment a) {
    alignment_ = a;
    changed();
}
void TextView::setTextContainerInset(const EdgeInsets& e) {
    textInset_ = e;
    setNeedsLayout();
    changed();
}
void TextView::setTextDelegate(std::weak_ptr<TextViewDelegate> d) {
    // Copied before the move below, which leaves `d` empty.
    textDelegate_ = d;
    setDelegate(std::move(d));
}

bool TextView::becomeFirstResponder() {
    // A repeated call during editing succeeds without sending the begin callbacks again.
    if (editing_ && isFirstResponder()) return true;
    if (!editable_) return false;
    // Holds the view alive in case a callback drops its last owner. `shared_from_this` requires
    // the view to be owned by a shared_ptr.
    auto keep = shared_from_this();
    if (auto d = textDelegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
    if (!View::becomeFirstResponder()) return false;
    editing_ = true;
    changed();
    if (auto d = textDelegate()) d->textViewDidBeginEditing(*this);
    return true;
}

bool TextView::resignFirstResponder() {
    if (!editing_) return View::resignFirstResponder();
    // Unlike `shared_from_this`, this gives null instead of throwing when no shared_ptr owns the
    // view.
    auto keep = weak_from_this().lock();
    if (auto d = textDelegate(); d && !d->textViewShouldEndEditing(*this)) return false;
    View::resignFirstResponder();
    editing_ = false;
    changed();
    if (auto d = textDelegate()) d->textViewDidEndEditing(*this);
    return true;
}

bool TextView::replaceRange(TextRange range, const std::string& text) {
    // Clamped before the question, so the delegate judges the same range that is then replaced.
    range = TextEditing::clamp(text_, range);
    auto keep = shared_from_this();
    if (auto d = textDelegate(); d && !d->shouldChangeTextInRange(*this, range, text)) return false;
    text_ = TextEditing::replace(text_, range, text);
    changed();
    setNeedsLayout();
    if (auto d = textDelegate()) d->textViewDidChange(*this);
    return true;
}

bool TextView::insertText(const std::string& text) {
    if (!editing_) return false;
    return replaceRange(TextEditing::end(text_), text);
}

bool TextView::deleteBackward() {
    if (!editing_ || text_.empty()) return false;
    return replaceRange(TextEditing::lastCharacter(text_), "");
}

void TextView::layoutSubviews() {
    double w = bounds().width() - textInset_.left - textInset_.right;
    // A width of 0 or less would mean unlimited to the metrics, so at least 1 is passed to keep
    // wrapping on when the insets use up the bounds.
    Size s = TextMetrics::current().measure(text_, font_, std::max(1.0, w));
    // A text 30.4 high with top and bottom insets of 8 gives 31 + 16 = 47. The content is as wide
    // as the bounds, so the text scrolls only vertically.
    setContentSize({bounds().width(), std::ceil(s.height) + textInset_.top + textInset_.bottom});
    ScrollView::layoutSubviews();
}

bool TextView::handleTap(const Touch&) {
    if (!editable_) return false;
    // The result is ignored: the tap counts as handled even when the delegate refuses editing.
    becomeFirstResponder();
    return true;
}

}  // namespace ui
