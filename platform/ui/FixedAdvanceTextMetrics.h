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

    double lineHeight(const Font& font) const override;
    double advance(char32_t cp, const Font& font) const;

  protected:
    TextLayout layoutBounded(const std::string& text, const Font& font, double maxWidth,
                             LineBreakMode mode, int maxLines) const override;
    double widthOfBounded(const std::string& text, const Font& font) const override;

  private:
    double factor_;
};

}  // namespace ui
