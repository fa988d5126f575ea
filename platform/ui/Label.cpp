/*
 * Holds a label's text and style and measures the text through the current TextMetrics.
 * effectiveFont() shrinks the font when asked to, and textRectForBounds() lays the text out in
 * that font, then aligns and centres it. sizeThatFits() measures with the unshrunk font_, so the
 * wanted size does not depend on the present bounds.
 */
#include "platform/ui/Label.h"

#include <cmath>

#include "platform/ui/TextMetrics.h"

namespace ui {

Label::Label(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

void Label::setText(const std::string& text) {
    if (text_ == text) return;
    text_ = text;
    changed();
}

void Label::setFont(const Font& font) {
    font_ = font;
    changed();
}

void Label::setTextColor(const Color& color) {
    textColor_ = color;
    changed();
}

void Label::setHighlightedTextColor(const std::optional<Color>& color) {
    highlightedTextColor_ = color;
    changed();
}

void Label::setHighlighted(bool on) {
    highlighted_ = on;
    changed();
}

void Label::setEnabled(bool on) {
    enabled_ = on;
    changed();
}

Color Label::currentTextColor() const {
    // Highlighting without a highlighted colour keeps the normal one.
    if (highlighted_ && highlightedTextColor_) return *highlightedTextColor_;
    return textColor_;
}

void Label::setTextAlignment(TextAlignment a) {
    alignment_ = a;
    changed();
}

void Label::setNumberOfLines(int n) {
    // A negative count becomes 0, which means no fixed number of lines.
    numberOfLines_ = std::max(0, n);
    changed();
}

void Label::setLineBreakMode(LineBreakMode m) {
    lineBreakMode_ = m;
    changed();
}

void Label::setShadowColor(const std::optional<Color>& color) {
    textShadowColor_ = color;
    changed();
}

void Label::setShadowOffset(Size offset) {
    textShadowOffset_ = offset;
    changed();
}

void Label::setAdjustsFontSizeToFitWidth(bool on) {
    adjustsFontSize_ = on;
    changed();
}

void Label::setMinimumFontSize(double s) {
    minimumFontSize_ = s;
    changed();
}

Font Label::effectiveFont() const {
    if (!adjustsFontSize_ || numberOfLines_ != 1 || bounds().width() <= 0) return font_;
    const auto& tm = TextMetrics::current();
    Font f = font_;
    double minSize = minimumFontSize_ > 0 ? minimumFontSize_ : 1;
    // Goes down a point at a time and ends exactly on the minimum: from 12 with a minimum of 10.5
    // it tries 12, 11, then 10.5, which is kept even if the text is still too wide.
    while (f.pointSize() > minSize && tm.widthOf(text_, f) > bounds().width())
        f = f.withSize(std::max(minSize, f.pointSize() - 1));
    return f;
}

Rect Label::textRectForBounds(const Rect& bounds) const {
    const auto& tm = TextMetrics::current();
    Font f = effectiveFont();
    TextLayout l = tm.layout(text_, f, bounds.width(), lineBreakMode_, numberOfLines_);
    // Only the lines that fit in the height are shown.
    double lh = tm.lineHeight(f);
    double h = l.size.height;
    // Rounds down to whole lines but keeps at least one. With 20-high lines and 80 of text, a
    // height of 50 gives 40, placed 5 down; a height of 15 gives 20, overhanging by 2.5 above and
    // below.
    if (h > bounds.height() && lh > 0) h = std::max(lh, std::floor(bounds.height() / lh) * lh);
    double w = std::min(l.size.width, bounds.width());
    double x = bounds.x();
    if (alignment_ == TextAlignment::Center)
        x += (bounds.width() - w) / 2;
    else if (alignment_ == TextAlignment::Right)
        x += bounds.width() - w;
    return Rect(x, bounds.y() + (bounds.height() - h) / 2, w, h);
}

Size Label::sizeThatFits(Size size) const {
    const auto& tm = TextMetrics::current();
    double maxW = numberOfLines_ == 1 ? 0 : size.width;
    Size s = tm.layout(text_, font_, maxW,
                       numberOfLines_ == 1 ? LineBreakMode::Clip : lineBreakMode_, numberOfLines_)
                 .size;
    // Rounded up so that a fractional size is not cut short: 40.2 wide asks for 41.
    return {std::ceil(s.width), std::ceil(s.height)};
}

}  // namespace ui
