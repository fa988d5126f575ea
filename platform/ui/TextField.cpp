/*
 * Holds a text with its side views, clear button and editing state, and works out the rectangle of
 * each part. Typing and deleting meet in `replaceRange`, which asks the delegate before it changes
 * the text and sends EditingChanged after. Gaining and losing first responder switch `editing_`,
 * which with the view modes decides what is shown, so both ask for a new layout. The text gets the
 * width that the side views and the clear button leave. Methods that call the delegate hold a
 * reference to the field, since a callback may release its last owner.
 */
#include "platform/ui/TextField.h"

#include "platform/ui/Application.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/TextEditing.h"
#include "platform/ui/TextMetrics.h"

namespace ui {

namespace {
double& defaultInset() {
    static double inset = 0;
    return inset;
}

bool modeShows(TextFieldViewMode m, bool editing) {
    switch (m) {
        case TextFieldViewMode::Never:
            return false;
        case TextFieldViewMode::Always:
            return true;
        case TextFieldViewMode::WhileEditing:
            return editing;
        case TextFieldViewMode::UnlessEditing:
            return !editing;
    }
    return false;
}
}  // namespace

TextField::TextField(const Rect& frame) : Control(frame) {
    setContentVerticalAlignment(ContentVerticalAlignment::Top);
}

TextField::~TextField() = default;

// Unlike `replaceRange` and `clearText`, this neither asks the delegate nor sends EditingChanged.
void TextField::setText(const std::string& text) {
    text_ = text;
    changed();
    setNeedsLayout();
}
void TextField::setPlaceholder(const std::string& p) {
    placeholder_ = p;
    changed();
}
void TextField::setFont(const Font& f) {
    font_ = f;
    changed();
}
void TextField::setTextColor(const Color& c) {
    textColor_ = c;
    changed();
}
void TextField::setTextAlignment(TextAlignment a) {
    alignment_ = a;
    changed();
}
void TextField::setBorderStyle(TextBorderStyle s) {
    borderStyle_ = s;
    // The white replaces any earlier background colour and stays when the style is changed again
    // later.
    if (s == TextBorderStyle::RoundedRect) setBackgroundColor(Color::white());
    changed();
}
void TextField::setBackground(ImagePtr image) {
    background_ = std::move(image);
    changed();
}
void TextField::setDisabledBackground(ImagePtr image) {
    disabledBackground_ = std::move(image);
    changed();
}
void TextField::setSecureTextEntry(bool on) {
    secure_ = on;
    changed();
}
void TextField::setClearButtonMode(TextFieldViewMode m) {
    clearButtonMode_ = m;
    changed();
}
bool TextField::isClearButtonVisible() const {
    return !text_.empty() && modeShows(clearButtonMode_, editing_);
}
void TextField::setLeftView(ViewPtr v) {
    // The old view leaves at once, while the new one is added by `layoutSubviews`, and only when
    // its mode shows it.
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(v);
    setNeedsLayout();
}
void TextField::setRightView(ViewPtr v) {
    if (rightView_) rightView_->removeFromSuperview();
    rightView_ = std::move(v);
    setNeedsLayout();
}
void TextField::setLeftViewMode(TextFieldViewMode m) {
    leftViewMode_ = m;
    setNeedsLayout();
}
void TextField::setRightViewMode(TextFieldViewMode m) {
    rightViewMode_ = m;
    setNeedsLayout();
}

double TextField::defaultHorizontalInset() {
    return defaultInset();
}
// One value serves all fields. They pick it up when their text rectangle is next computed; no
// redraw is requested here.
void TextField::setDefaultHorizontalInset(double inset) {
    defaultInset() = inset;
}

Rect TextField::leftViewRectForBounds(const Rect& b) const {
    if (!leftView_ || !modeShows(leftViewMode_, editing_)) return {};
    // The view's own frame supplies the size, so it needs one before layout; only its position is
    // decided here, centred vertically.
    Size s = leftView_->frame().size;
    return Rect(b.x(), b.y() + (b.height() - s.height) / 2, s.width, s.height);
}

Rect TextField::rightViewRectForBounds(const Rect& b) const {
    if (!rightView_ || !modeShows(rightViewMode_, editing_)) return {};
    Size s = rightView_->frame().size;
    return Rect(b.maxX() - s.width, b.y() + (b.height() - s.height) / 2, s.width, s.height);
}

Rect TextField::clearButtonRectForBounds(const Rect& b) const {
    if (!isClearButtonVisible()) return {};
    double side = 19;
    // In bounds 200 wide starting at 0, the button spans 175 to 194; a visible right view 30 wide
    // moves it to 145 to 164.
    double right = b.maxX() - 6 - rightViewRectForBounds(b).width();
    return Rect(right - side, b.y() + (b.height() - side) / 2, side, side);
}

Rect TextField::textRectForBounds(const Rect& b) const {
    double inset = defaultInset();
    // Styles with a drawn border keep the text at least 7 points from the edge. A rounded field
    // 200 wide with a default inset of 0 and a clear button has its text from 7 to 175, a width of
    // 168.
    if (borderStyle_ == TextBorderStyle::RoundedRect || borderStyle_ == TextBorderStyle::Bezel ||
        borderStyle_ == TextBorderStyle::Line)
        inset = std::max(inset, 7.0);
    double left = b.x() + inset + leftViewRectForBounds(b).width();
    double right = b.maxX() - inset - rightViewRectForBounds(b).width();
    Rect clear = clearButtonRectForBounds(b);
    if (!clear.isEmpty()) right = std::min(right, clear.x());
    return Rect(left, b.y(), std::max(0.0, right - left), b.height());
}

Rect TextField::editingRectForBounds(const Rect& b) const {
    return textRectForBounds(b);
}
Rect TextField::placeholderRectForBounds(const Rect& b) const {
    return textRectForBounds(b);
}

std::string TextField::displayText() const {
    // The placeholder is returned before the secure check, so it stays readable in a secure field.
    if (text_.empty()) return placeholder_;
    if (!secure_) return text_;
    std::string dots;
    // One dot per code point, not per byte: a two-byte "é" gives one dot.
    for (size_t i = 0, n = decodeUtf8(text_).size(); i < n; ++i) dots += "\u2022";
    return dots;
}

bool TextField::becomeFirstResponder() {
    assertMainThread();
    // A field already being edited returns early, so its delegate and listeners do not hear of a
    // second beginning.
    if (editing_ && isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    auto keep = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    if (!View::becomeFirstResponder()) return false;
    editing_ = true;
    // This clearing does not consult the delegate or send EditingChanged. It comes before the
    // notifications, so they already see the empty text.
    if (clearsOnBeginEditing_) text_.clear();
    changed();
    setNeedsLayout();
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    sendActions(EditingDidBegin);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!editing_) return View::resignFirstResponder();
    // `shared_from_this` would throw if no shared owner were left, as during destruction; locking
    // the weak pointer gives null instead.
    auto keep = weak_from_this().lock();
    if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
    View::resignFirstResponder();
    editing_ = false;
    changed();
    setNeedsLayout();
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    sendActions(EditingDidEnd);
    return true;
}

bool TextField::replaceRange(TextRange range, const std::string& text) {
    assertMainThread();
    // Clamped before the delegate is asked, so it sees a range inside the text.
    // `TextEditing::replace` clamps again, which covers a delegate that shortens the text during
    // the call.
    range = TextEditing::clamp(text_, range);
    auto keep = shared_from_this();
    if (auto d = delegate(); d && !d->shouldChangeCharactersInRange(*this, range, text))
        return false;
    text_ = TextEditing::replace(text_, range, text);
    changed();
    sendActions(EditingChanged);
    return true;
}

bool TextField::insertText(const std::string& text) {
    if (!editing_) return false;
    return replaceRange(TextEditing::end(text_), text);
}

bool TextField::deleteBackward() {
    // With nothing to delete, the delegate is not asked and no action is sent.
    if (!editing_ || text_.empty()) return false;
    return replaceRange(TextEditing::lastCharacter(text_), "");
}

// Does not itself end editing; the delegate or a listener has to resign first responder for that.
void TextField::pressReturn() {
    auto keep = shared_from_this();
    bool ok = true;
    if (auto d = delegate()) ok = d->textFieldShouldReturn(*this);
    if (ok) sendActions(EditingDidEndOnExit);
}

bool TextField::clearText() {
    auto keep = shared_from_this();
    // Clearing has a delegate question of its own; `shouldChangeCharactersInRange` is not asked.
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return false;
    text_.clear();
    changed();
    sendActions(EditingChanged);
    return true;
}

bool TextField::handleTap(const Touch& touch) {
    if (!isEnabled()) return false;
    auto keep = shared_from_this();
    Point p = convertPointFrom(touch.windowLocation, nullptr);
    Rect clear = clearButtonRectForBounds(bounds());
    // The touch area reaches 6 points past the button on each side, 31 by 31 in all. The empty
    // check matters because a missing button's empty rectangle would grow too and catch taps at
    // the top left corner. When not editing, a tap on the button starts editing instead.
    if (editing_ && !clear.isEmpty() && clear.insetBy(-6, -6).contains(p)) {
        clearText();
        return true;
    }
    Control::handleTap(touch);
    becomeFirstResponder();
    return true;
}

void TextField::layoutSubviews() {
    Rect b = bounds();
    auto place = [&](const ViewPtr& v, const Rect& r) {
        if (!v) return;
        // An empty rectangle means the mode hides the view. It is removed only while this field is
        // still its parent, so a view moved elsewhere stays there.
        if (r.isEmpty()) {
            if (v->superview().get() == this) v->removeFromSuperview();
            return;
        }
        if (v->superview().get() != this) addSubview(v);
        v->setFrame(r);
    };
    place(leftView_, leftViewRectForBounds(b));
    place(rightView_, rightViewRectForBounds(b));
    Control::layoutSubviews();
}

}  // namespace ui
