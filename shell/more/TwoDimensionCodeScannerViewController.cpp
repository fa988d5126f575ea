/*
 * Builds a page around one address: downloadAddress() supplies both the link's title and the page
 * that btnPressed opens. The QR code is a bundled picture, so it does not follow a change of that
 * address. The base class's viewDidLoad runs first, and its title label and background parts are
 * each checked for null before use.
 */
#include "shell/more/TwoDimensionCodeScannerViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace shell {

using dataflow::CommonClass;

std::string TwoDimensionCodeScannerViewController::downloadAddress() {
    // The same client page as the share text's.
    return CommonClass::clientDownloadPage();
}

void TwoDimensionCodeScannerViewController::viewDidLoad() {
    DetailBaseViewController::viewDidLoad();
    if (titleLabel_()) titleLabel_()->setText("二维码");
    const ui::ViewPtr& parent = backgroundView() ? backgroundView() : view();
    dimensionImg_ = std::make_shared<ui::ImageView>(ui::Image::named("dimension_code.png"));
    dimensionImg_->setFrame(ui::Rect(252, 190, 234, 234));
    parent->addSubview(dimensionImg_);
    labelTip_ = std::make_shared<ui::Label>();
    labelTip_->setFrame(ui::Rect(59, 554, 672, 20));
    labelTip_->setTextColor(ui::Color(0.5, 0.5, 0.5, 1));
    labelTip_->setFont(ui::Font::systemFont(15));
    labelTip_->setBackgroundColor(ui::Color::clear());
    labelTip_->setText("温馨提示：扫描上方二维码，即可下载。更多请登录");
    parent->addSubview(labelTip_);
    // Lies over the right part of the hint label, which spans 59 to 731, and is added after it.
    btnTip_value_ = ui::Button::create(ui::ButtonType::Custom, ui::Rect(392, 554, 250, 20));
    btnTip_value_->setTag(4);
    btnTip_value_->setTitle(downloadAddress());
    btnTip_value_->setTitleColor(ui::Color(0, 0, 1, 1));
    btnTip_value_->titleLabel()->setFont(ui::Font::systemFont(15));
    // The page owns the button and the button its handler, so a strong capture would keep the page
    // alive in a cycle.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    btnTip_value_->addTarget(ui::TouchUpInside, [weak] {
        if (auto s = std::dynamic_pointer_cast<TwoDimensionCodeScannerViewController>(weak.lock()))
            s->btnPressed();
    });
    parent->addSubview(btnTip_value_);
    if (backgroundImgView()) view()->sendSubviewToBack(backgroundImgView());
}

void TwoDimensionCodeScannerViewController::btnPressed() {
    CommonClass::openMyURL(downloadAddress());
}

}  // namespace shell
