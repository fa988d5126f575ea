#include "queries/itemised/ItemisedShell.h"

#include "DataFlow/NamedProperties.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"

#include <cstring>

namespace queries::itemised {

namespace {

std::shared_ptr<ui::ViewController> findByClass(const ui::ViewController::Ptr& from,
                                                const char* className) {
    if (!from) return nullptr;
    if (std::strcmp(from->className(), className) == 0) return from;
    for (const auto& child : from->childViewControllers())
        if (auto found = findByClass(child, className)) return found;
    return nullptr;
}

}  // namespace

ui::ViewPtr overlayHost() {
    if (auto app = shell::AppDelegate::current())
        if (const auto& nav = app->navController()) return nav->view();
    if (const auto& window = ui::Application::shared().keyWindow()) {
        if (const auto& root = window->rootViewController()) return root->view();
        return window;
    }
    return nullptr;
}

void setQueryShareButtonHidden(bool hidden) {
    auto app = shell::AppDelegate::current();
    if (!app || !app->appRootViewContoller()) return;
    const auto& container = app->appRootViewContoller()->detailViewController();
    if (!container) return;
    auto menu = std::dynamic_pointer_cast<dataflow::NamedProperties>(
        findByClass(container->controller(), "QueryViewController"));
    if (menu) menu->setValueForKey("sharedBt_hidden", hidden);
}

}  // namespace queries::itemised
