#include "shell/widgets/Looks.h"

namespace shell::looks {

ui::Color textGrey() {
    return ui::Color::rgb255(51, 51, 51);
}

ui::Color secondaryGrey() {
    return ui::Color::rgb255(102, 102, 102);
}

ui::Look blueButton() {
    return ui::Look()
        .background(ui::Picture::stretched("LoginView_LoginBtn.png", 5, 5))
        .pressedBackground(ui::Picture::stretched("LoginView_LoginBtnPressed.png", 5, 5))
        .textColor(ui::Color::white())
        .font(ui::Font::systemFont(18));
}

ui::Look tabButton() {
    const auto pressed = ui::Picture::stretched("title_bg_btn_pressed.png", 5, 5);
    return ui::Look()
        .background(ui::Picture::stretched("title_bg_btn.png", 5, 5))
        .pressedBackground(pressed)
        .selectedBackground(pressed)
        .textColor(textGrey());
}

ui::Look backButton() {
    return ui::Look().image(ui::Picture::plain("back_bt.png")).imageInsets({10, 10, 0, 65});
}

ui::Look textLabel(double size) {
    return ui::Look()
        .font(ui::Font::systemFont(size))
        .textColor(textGrey())
        .backgroundColor(ui::Color::clear());
}

ui::Look sectionLabel() {
    return textLabel(18).font(ui::Font::boldSystemFont(18));
}

ui::Look pageTitle() {
    return ui::Look()
        .font(ui::Font::boldSystemFont(26))
        .textColor(ui::Color::black())
        .alignment(ui::TextAlignment::Center)
        .backgroundColor(ui::Color::clear());
}

ui::Picture inputBackground() {
    return ui::Picture::stretched("inputPic.png", 10, 10);
}

ui::Look inputField() {
    return ui::Look().background(inputBackground()).font(ui::Font::systemFont(16));
}

ui::Look separatorLine() {
    return ui::Look().image(ui::Picture::plain("news_segmentLine.png"));
}

ui::Look listSeparatorLine() {
    return ui::Look().image(ui::Picture::plain("FAQ_segmentLine.png"));
}

}  // namespace shell::looks
