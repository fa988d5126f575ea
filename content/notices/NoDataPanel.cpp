#include "content/notices/NoDataPanel.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace content {

ui::ViewPtr makeNoDataPanel(const ui::Rect& frame) {
    auto panel = ui::View::make(frame);
    panel->setBackgroundColor(ui::Color::clear());
    auto picture = std::make_shared<ui::ImageView>(ui::Rect{203, 180, 70, 70});
    picture->setImage(ui::Image::named("ico_exclamationPoint.png"));
    panel->addSubview(picture);
    auto label = std::make_shared<ui::Label>(ui::Rect{10, 345, 460, 46});
    label->setText(kNoDataText);
    label->setFont(ui::Font::systemFont(18));
    label->setTextColor(ui::Color::white(0.4, 1));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setBackgroundColor(ui::Color::clear());
    panel->addSubview(label);
    return panel;
}

}  // namespace content
