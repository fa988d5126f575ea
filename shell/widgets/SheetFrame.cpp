/*
 * Builds the decoration of a form sheet in one call and hands its parts back, so that the caller
 * can fill the content view and attach its own action to the close button. The border goes into
 * the page first and the content view after it, which puts the content on top; title and button
 * are children of the content view.
 */
#include "shell/widgets/SheetFrame.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace shell {

SheetFrame buildSheetFrame(ui::View& page, const std::string& title, double contentHeight) {
    SheetFrame f;
    // The border goes round the whole page (pages taller than wide included).
    const double w = page.bounds().width(), h = page.bounds().height();
    // A page of 532 x 532 gets a border view at -14, -14 that is 560 x 560.
    f.backgroundImgView = std::make_shared<ui::ImageView>(ui::Rect(-14, -14, w + 28, h + 28));
    if (auto border = ui::Image::named("more_frame.png"))
        f.backgroundImgView->setImage(border->stretchableImage(39, 90));
    page.addSubview(f.backgroundImgView);
    f.backgroundView = std::make_shared<ui::View>(ui::Rect(0, 0, 532, contentHeight));
    f.backgroundView->setBackgroundColor(ui::Color::clear());
    page.addSubview(f.backgroundView);
    const ui::Color grey(0.4, 0.4, 0.4, 1);
    f.titleLabel = std::make_shared<ui::Label>();
    // The title is centred in the 532 wide content: 154 + 224 + 154.
    f.titleLabel->setFrame(ui::Rect(154, 20, 224, 24));
    f.titleLabel->setTextColor(grey);
    f.titleLabel->setFont(ui::Font::boldSystemFont(20));
    f.titleLabel->setTextAlignment(ui::TextAlignment::Center);
    f.titleLabel->setBackgroundColor(ui::Color::clear());
    f.titleLabel->setText(title);
    f.backgroundView->addSubview(f.titleLabel);
    // The button ends at x 502, 30 short of the content's right edge.
    f.closeBtn = ui::Button::create(ui::ButtonType::Custom, ui::Rect(440, 12, 62, 35));
    f.closeBtn->setBackgroundImage(ui::Image::named("more_closeBtn.png"), ui::StateNormal);
    f.closeBtn->setBackgroundImage(ui::Image::named("more_closeBtn_pressed.png"),
                                   ui::StateHighlighted);
    f.closeBtn->setTitle("关闭");
    f.closeBtn->setTitleColor(grey);
    f.backgroundView->addSubview(f.closeBtn);
    return f;
}

}  // namespace shell
