#include "content/ContentScreens.h"
#include "content/share/ShareAppViewController.h"
#include "shell/FeatureScreens.h"
#include "shell/ShellScreens.h"

namespace content {

void registerShareScreens() {
    // The application delegate keeps the one panel it gets from here.
    shell::ShellScreens::shared().sharePanel = [] {
        return std::static_pointer_cast<ShareAppViewController>(
            ui::ViewController::make<ShareAppViewController>());
    };
    // Also by class name, so that the panel is built like every other screen.
    shell::FeatureScreens::registerFactory("ShareAppViewController", [] {
        return ui::ViewController::make<ShareAppViewController>();
    });
}

}  // namespace content
