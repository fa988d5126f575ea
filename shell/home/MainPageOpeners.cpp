/*
 * Creates screens by class name, hands them their inputs as named properties and places them over
 * a parent. A caller takes a page from makeFeatureScreen, feeds it through setScreenValue and
 * either lets it show itself or passes it to enterFromFather. openDetailPage runs that whole path
 * and uses the result of its last property set to decide who shows the page.
 */
#include "shell/home/MainPageOpeners.h"

#include "DataFlow/NamedProperties.h"
#include "platform/ui/Fade.h"
#include "shell/DetailBaseViewController.h"
#include "shell/FeatureScreens.h"
#include "shell/OverTimeViewController.h"
#include "shell/Placeholders.h"

namespace shell {

ui::ViewController::Ptr makeFeatureScreen(const std::string& className, const std::string& title) {
    if (auto screen = FeatureScreens::make(className)) return screen;
    return std::make_shared<PlaceholderScreen>(title);
}

bool setScreenValue(const ui::ViewController::Ptr& screen, std::string_view key,
                    const core::Value& value) {
    auto properties = std::dynamic_pointer_cast<dataflow::NamedProperties>(screen);
    // A null screen, or one without named properties, fails the cast and yields false, so callers
    // need no check of their own.
    return properties && properties->setValueForKey(key, value);
}

void enterFromFather(const ui::ViewController::Ptr& page, const ui::ViewController::Ptr& parent) {
    if (!page || !parent) return;
    if (auto full = std::dynamic_pointer_cast<DetailBaseViewController>(page)) {
        full->enterFromFather(parent);
        return;
    }
    page->view()->setFrame(ui::Rect(0, 0, 1000, 1000));
    ui::fade(*parent->view(), ui::Transition::kFromRight);
    parent->view()->addSubview(page->view());
    parent->addChildViewController(page);
    if (auto base = std::dynamic_pointer_cast<OverTimeViewController>(page))
        base->setSuperViewController(parent);
}

ui::ViewController::Ptr openDetailPage(const ui::ViewController::Ptr& parent,
                                       const std::string& dirCode, const std::string& title,
                                       int code, int viewTag) {
    auto page = makeFeatureScreen("DetailPresentViewController", title);
    if (viewTag != 0) page->view()->setTag(viewTag);
    // The parent and the inputs are set before requestDataByCode, because setting that property
    // starts the operation that shows the page.
    if (auto base = std::dynamic_pointer_cast<OverTimeViewController>(page))
        base->setSuperViewController(parent);
    setScreenValue(page, "bussinessDirCode_", core::Value(dirCode));
    setScreenValue(page, "mainTitle_", core::Value(title));
    setScreenValue(page, "onlineDate_", core::Value());
    if (!setScreenValue(page, "requestDataByCode", core::Value(std::int64_t(code))))
        enterFromFather(page, parent);
    return page;
}

}  // namespace shell
