#include "queries/itemised/ItemisedShell.h"

#include "platform/ui/Application.h"
#include "shell/ShellScreens.h"
#include "platform/ui/Window.h"

namespace queries::itemised {

ui::ViewPtr overlayHost() {
    if (auto top = shell::ShellServices::shared().topView()) return top;
    return ui::Application::shared().keyWindow();
}

void setQueryShareButtonHidden(const ui::ViewController& page, bool hidden) {
    for (auto c = page.parentViewController(); c; c = c->parentViewController())
        if (auto section = std::dynamic_pointer_cast<shell::SectionScreen>(c)) {
            section->setBarButtonHidden(hidden);
            return;
        }
}

}  // namespace queries::itemised
