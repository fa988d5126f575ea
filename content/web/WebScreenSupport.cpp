#include "content/web/WebScreenSupport.h"

#include "DataFlow/CommonClass.h"
#include "platform/core/Config.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

#include <algorithm>

namespace content::web {

using dataflow::CommonClass;

BridgeFacts currentBridgeFacts() {
    BridgeFacts facts;
    facts.appVersion = CommonClass::getAppVersion();
    // The main screen's bounds are those of the upright device.
    const core::ScreenSize size = core::DeviceInfo::screenSize();
    facts.screenWidth = std::min(size.width, size.height);
    facts.screenHeight = std::max(size.width, size.height);
    facts.systemVersion = core::DeviceInfo::systemVersion();
    facts.phoneNumber = CommonClass::getMainMobileNumber();
    facts.loginState = CommonClass::getUserState();
    facts.token = CommonClass::getToken();
    return facts;
}

std::string bridgeHosts() {
    return core::Config::shared().string(core::Config::kWebBridgeHosts);
}

std::string dispatchPageURL(const std::string& path) {
    std::string base = core::Config::shared().string(core::Config::kDispatchPlainURL);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + path;
}

const ui::Layout& sheetLayout() {
    static const ui::Layout layout{{"backgroundView", {0, 0, 532, 532}, {0, 0, 532, 532}},
                                   {"titleLabel", {154, 20, 224, 24}, {154, 20, 224, 24}},
                                   {"closeBtn", {440, 12, 62, 35}, {440, 12, 62, 35}}};
    return layout;
}

SheetFrame buildSheetFrame(ui::View& page, const std::string& title) {
    SheetFrame f;
    const double w = page.bounds().width(), h = page.bounds().height();
    f.backgroundImgView = std::make_shared<ui::ImageView>(ui::Rect(-14, -14, w + 28, h + 28));
    if (auto border = ui::Image::named("more_frame.png"))
        f.backgroundImgView->setImage(border->stretchableImage(39, 90));
    // The border follows the page when its opener gives it another size.
    f.backgroundImgView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    page.addSubview(f.backgroundImgView);
    f.backgroundView = std::make_shared<ui::View>(ui::Rect(0, 0, 532, 532));
    f.backgroundView->setBackgroundColor(ui::Color::clear());
    page.addSubview(f.backgroundView);
    const ui::Color grey(0.4, 0.4, 0.4, 1);
    f.titleLabel = std::make_shared<ui::Label>(ui::Rect(154, 20, 224, 24));
    f.titleLabel->setTextColor(grey);
    f.titleLabel->setFont(ui::Font::boldSystemFont(20));
    f.titleLabel->setTextAlignment(ui::TextAlignment::Center);
    f.titleLabel->setBackgroundColor(ui::Color::clear());
    f.titleLabel->setText(title);
    f.backgroundView->addSubview(f.titleLabel);
    f.closeBtn = ui::Button::create(ui::ButtonType::Custom, ui::Rect(440, 12, 62, 35));
    f.closeBtn->setBackgroundImage(ui::Image::named("more_closeBtn.png"), ui::StateNormal);
    f.closeBtn->setBackgroundImage(ui::Image::named("more_closeBtn_pressed.png"),
                                   ui::StateHighlighted);
    f.closeBtn->setTitle("关闭");
    f.closeBtn->setTitleColor(grey);
    f.backgroundView->addSubview(f.closeBtn);
    return f;
}

}  // namespace content::web
