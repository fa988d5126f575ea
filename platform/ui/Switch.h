// Switch: an on/off control; a tap toggles it and sends ValueChanged.
// Thread rule: main thread only.
#pragma once

#include <optional>

#include "platform/ui/Control.h"

namespace ui {

class Switch : public Control {
  public:
    explicit Switch(const Rect& frame = {});
    const char* className() const override { return "Switch"; }
    bool isOn() const { return on_; }
    // Programmatic: no ValueChanged.
    void setOn(bool on, bool animated = false);
    const std::optional<Color>& onTintColor() const { return onTint_; }
    void setOnTintColor(const std::optional<Color>& c);
    bool handleTap(const Touch& touch) override;

  private:
    bool on_ = false;
    std::optional<Color> onTint_;
};

}  // namespace ui
