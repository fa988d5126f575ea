/*
 * Draws a button's underline by measuring the title anew at each drawing, so the line follows the
 * current text, font and colour.
 */
#include "shell/widgets/UIUnderlinedButton.h"

#include "platform/ui/DrawContext.h"
#include "platform/ui/TextMetrics.h"

namespace shell {

UIUnderlinedButton::UIUnderlinedButton(const ui::Rect& frame)
    : ui::Button(ui::ButtonType::Custom, frame) {
    // The renderer calls drawRect only for views with a drawing hook.
    setDrawHandler([](const ui::View&, ui::DrawContext&, const ui::Rect&) {});
}

std::shared_ptr<UIUnderlinedButton> UIUnderlinedButton::underlinedButton() {
    return std::make_shared<UIUnderlinedButton>();
}

void UIUnderlinedButton::drawRect(ui::DrawContext& context, const ui::Rect&) const {
    const auto& label = titleLabel();
    const double H = bounds().height();
    // The title is measured as a single line within the button's width, cut at the tail if too
    // long.
    const double T = ui::TextMetrics::current()
                         .measure(label->text(), label->font(), bounds().width(),
                                  ui::LineBreakMode::TruncateTail, 1)
                         .width;
    // A title 50 wide gives a line from x 22 to 72.
    context.strokeLine({22, H}, {22 + T, H}, label->textColor(), 2);
}

}  // namespace shell
