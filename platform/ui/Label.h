// Label: a read-only text in one font and colour, aligned and broken into lines within its
// bounds (vertically centred, as the platform's labels). The background is clear unless
// set. `sizeToFit` measures with the current TextMetrics.
// Thread rule: main thread only.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/View.h"

namespace ui {

class Label : public View {
  public:
    explicit Label(const Rect& frame = {});
    const char* className() const override { return "Label"; }

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    const std::optional<Color>& highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(const std::optional<Color>& color);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on);
    // The colour the text is drawn in now (highlighted colour when highlighted).
    Color currentTextColor() const;
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a);
    // 0: as many lines as fit.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int n);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode m);
    const std::optional<Color>& shadowColor() const { return textShadowColor_; }
    void setShadowColor(const std::optional<Color>& color);
    Size shadowOffset() const { return textShadowOffset_; }
    void setShadowOffset(Size offset);
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool on);
    double minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(double s);
    // The font actually drawn: shrunk (not below the minimum) when adjusting to fit width.
    Font effectiveFont() const;

    // The rectangle the text occupies within `bounds` (vertically centred).
    Rect textRectForBounds(const Rect& bounds) const;
    Size sizeThatFits(Size size) const override;

  private:
    std::string text_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    std::optional<Color> highlightedTextColor_;
    bool highlighted_ = false;
    bool enabled_ = true;
    TextAlignment alignment_ = TextAlignment::Left;
    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
    std::optional<Color> textShadowColor_;
    Size textShadowOffset_{0, -1};
    bool adjustsFontSize_ = false;
    double minimumFontSize_ = 0;
};

}  // namespace ui
