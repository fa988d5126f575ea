// ActivityIndicator: the spinning wheel shown while work runs; hidden when stopped unless
// told otherwise.
// Thread rule: main thread only.
#pragma once

#include <optional>

#include "platform/ui/View.h"

namespace ui {

// Declares a small view whose style fixes its natural size, 37 points square for WhiteLarge and 20
// for the others. It starts hidden and ignores touches; startAnimating reveals it and
// stopAnimating hides it again while hidesWhenStopped_ is set.
enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

class ActivityIndicator : public View {
  public:
    explicit ActivityIndicator(ActivityIndicatorStyle style = ActivityIndicatorStyle::White,
                               const Rect& frame = {});
    const char* className() const override { return "ActivityIndicator"; }
    ActivityIndicatorStyle style() const { return style_; }
    void setStyle(ActivityIndicatorStyle s);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool on);
    const std::optional<Color>& color() const { return color_; }
    void setColor(const std::optional<Color>& c);
    Size sizeThatFits(Size size) const override;

  private:
    ActivityIndicatorStyle style_;
    // Kept apart from the hidden flag, since a stopped wheel may stay in view.
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
    // Empty until a colour is set, and can be emptied again through setColor.
    std::optional<Color> color_;
};

}  // namespace ui
