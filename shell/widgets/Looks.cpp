/*
 * Builds the shared control looks as values and fills the busy box of the form sheets. Each look
 * function returns a fresh ui::Look, so a caller can chain further settings without changing what
 * others get. Some looks start from textLabel and replace a single setting, so a change there
 * reaches greyLabel and sectionLabel too.
 */
#include "shell/widgets/Looks.h"

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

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
    // One picture serves both states, so a selected tab looks the same as a pressed one.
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

ui::Look greyLabel(double size, double white) {
    // Replaces the grey set by textLabel; a white of 0.4 gives the same grey as secondaryGrey,
    // since 0.4 of 255 is 102.
    return textLabel(size).textColor(ui::Color(white, white, white, 1));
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

// The parts are placed by fixed numbers for a box 200 wide and 60 high, each centred on the height
// of 30: the spinner runs from 20 to 40, the label from 7 to 53, the divider from 6 to 54 and the
// button from 10 to 50. Moving one part means checking the others.
std::shared_ptr<ui::Button> fillSheetBusyBox(ui::View& box) {
    auto frame = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 200, 60));
    // The caps lie at half the picture's pixel size. When the picture is absent the frame view
    // stays empty and the rest of the box is still built.
    if (auto pop = ui::Image::named("popWindow-p9.png"))
        frame->setImage(pop->stretchableImage(pop->pixelWidth() / 2, pop->pixelHeight() / 2));
    box.addSubview(frame);
    auto spinner = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Gray);
    spinner->setFrame(ui::Rect(20, 20, 20, 20));
    spinner->startAnimating();
    box.addSubview(spinner);
    auto label = std::make_shared<ui::Label>(ui::Rect(50, 7, 90, 46));
    label->setTag(1);
    // The same grey as textGrey, as 51 / 255 is 0.2.
    label->setTextColor(ui::Color(0.2, 0.2, 0.2, 1));
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(ui::Font::systemFont(16));
    box.addSubview(label);
    auto line = std::make_shared<ui::ImageView>(ui::Rect(135, 6, 1, 48));
    line->setImage(ui::Image::named("LoadingSegment.png"));
    box.addSubview(line);
    auto close =
        ui::makeButton(ui::Look().image(ui::Picture::plain("close.png")), ui::Rect(147, 10, 40, 40));
    box.addSubview(close);
    // No action is attached here; the box already holds the button as a subview.
    return close;
}

}  // namespace shell::looks
