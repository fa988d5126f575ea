/*
 * Gathers what the web pages take from the device, the account and the configuration. The bridge
 * facts are read afresh at each call and returned by value, so a later sign-in shows only in a new
 * call. The host list and the dispatch base come from the shared configuration, while the sheet's
 * geometry is fixed here.
 */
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
    // Sorting the two sides makes the answer independent of rotation: 1024 x 768 and 768 x 1024
    // both give width 768, height 1024.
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
    SheetFrame f = shell::buildSheetFrame(page, title, 532);
    f.backgroundImgView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    return f;
}

}  // namespace content::web
