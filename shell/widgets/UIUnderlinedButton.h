// UIUnderlinedButton: a button whose title is underlined by a 2-point line in the title's
// colour along its bottom edge, from x 22 over the width of the title text.
// Thread rule: main thread only.
#pragma once

#include <memory>

#include "platform/ui/Button.h"

namespace shell {

class UIUnderlinedButton : public ui::Button {
  public:
    explicit UIUnderlinedButton(const ui::Rect& frame = {});
    static std::shared_ptr<UIUnderlinedButton> underlinedButton();
    const char* className() const override { return "UIUnderlinedButton"; }

    // Strokes the underline (the button's title and pictures are its subviews).
    void drawRect(ui::DrawContext& context, const ui::Rect& rect) const override;
};

}  // namespace shell
