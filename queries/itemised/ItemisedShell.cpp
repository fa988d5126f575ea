/*
 * Picks the view that full-screen dialogs are added to; the shell's top view wins whenever there
 * is one.
 */
#include "queries/itemised/ItemisedShell.h"

#include "platform/ui/Application.h"
#include "shell/ShellScreens.h"
#include "platform/ui/Window.h"

namespace queries::itemised {

ui::ViewPtr overlayHost() {
    if (auto top = shell::ShellServices::shared().topView()) return top;
    return ui::Application::shared().keyWindow();
}

}  // namespace queries::itemised
