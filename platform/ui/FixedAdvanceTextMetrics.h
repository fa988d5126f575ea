// FixedAdvanceTextMetrics: deterministic text metrics for headless runs and tests. Every
// character advances by font size x `factor`, except ASCII and other narrow characters which
// advance by half of that. Line height is ceil(font size x 1.2). Break rules as TextMetrics.
// Thread rule: immutable after construction; usable from any thread.
#pragma once

#include "platform/ui/TextMetrics.h"

namespace ui {

class FixedAdvanceTextMetrics : public TextMetrics {
  public:
    explicit FixedAdvanceTextMetrics(double factor = 1.0) : factor_(factor) {}

    TextLayout layout(const std::string& text, const Font& font, double maxWidth,
                      LineBreakMode mode = LineBreakMode::WordWrap,
                      int maxLines = 0) const override;
    double widthOf(const std::string& text, const Font& font) const override;
    double lineHeight(const Font& font) const override;
    double advance(char32_t cp, const Font& font) const;

  private:
    double factor_;
};

}  // namespace ui
