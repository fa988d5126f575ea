#include "queries/itemised/ItemisedShell.h"

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "shell/start/AppDelegate.h"

#include <cstring>

namespace queries::itemised {

namespace {

// The tag of the query menu's share button in the menu's view.
constexpr int kMenuShareButtonTag = 4321;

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

void setQueryShareButtonHidden(const ui::ViewController& page, bool hidden) {
    for (auto c = page.parentViewController(); c; c = c->parentViewController()) {
        if (std::strcmp(c->className(), "QueryViewController") != 0) continue;
        if (c->isViewLoaded())
            if (auto button = c->view()->viewWithTag(kMenuShareButtonTag))
                button->setHidden(hidden);
        return;
    }
}

}  // namespace queries::itemised
