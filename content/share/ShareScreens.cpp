#include "content/ContentScreens.h"
#include "content/share/ShareAppViewController.h"
#include "shell/FeatureScreens.h"
#include "shell/ShellScreens.h"
#include "shell/start/AppDelegate.h"
#include "platform/ui/ShareKit.h"

namespace content {

void registerShareScreens() {
    // The application delegate keeps the one panel it gets from here.
    shell::ShellScreens::shared().sharePanel = [] {
        return std::static_pointer_cast<ShareAppViewController>(
            ui::ViewController::make<ShareAppViewController>());
    };
    // Another application's return to the client (the chat application answering a send)
    // goes through the application's open-URL routing.
    ui::ShareServiceStandin::shared().setReturnURLHandler([](const std::string& url) {
        auto app = shell::AppDelegate::current();
        return app && app->handleOpenURL(url);
    });
    // Also by class name, so that the panel is built like every other screen.
    shell::FeatureScreens::registerFactory("ShareAppViewController", [] {
        return ui::ViewController::make<ShareAppViewController>();
    });
}

}  // namespace content
