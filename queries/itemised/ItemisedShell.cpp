#include "queries/itemised/ItemisedShell.h"

#include "platform/ui/Application.h"
#include "shell/ShellScreens.h"
#include "platform/ui/Window.h"

#include <cstring>

namespace queries::itemised {

namespace {

// The tag of the query menu's share button in the menu's view.
constexpr int kMenuShareButtonTag = 4321;

}  // namespace

ui::ViewPtr overlayHost() {
    if (auto top = shell::ShellServices::shared().topView()) return top;
    return ui::Application::shared().keyWindow();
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
