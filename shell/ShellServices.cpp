// The shell's side of ShellServices: every operation reaches the running delegate's root
// controller, side panel and section container, and does nothing while there is none.
#include "DataFlow/CommonClass.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/ShellScreens.h"
#include "shell/start/AppDelegate.h"
#include "shell/start/LandScapeViewController.h"
#include "shell/start/RootViewController.h"

namespace shell {

namespace {

// Holds no state: each call walks afresh from the current delegate to the root controller and on
// to the panel or container. It therefore follows a shell that starts later, and a null at any
// step ends in a null answer or no action.
class RunningShell : public ShellServices {
  public:
    std::shared_ptr<SidePanel> sidePanel() override {
        auto r = root();
        return r ? r->landScapeViewController() : nullptr;
    }
    void refreshSidePanel() override {
        // The three refreshes belong to the concrete panel and not to SidePanel, so another
        // implementation, like a missing panel, fails the cast and nothing is asked.
        if (auto panel = std::dynamic_pointer_cast<LandScapeViewController>(sidePanel())) {
            panel->balanceRefreshPressed();
            panel->pointRefreshPressed();
            panel->costRefreshPressed();
        }
    }
    ui::ViewController::Ptr section(int number) override {
        auto c = container();
        return c ? c->sectionController(number) : nullptr;
    }
    ui::ViewController::Ptr currentSection() override {
        auto c = container();
        return c ? c->currentSubViewController() : nullptr;
    }
    void showSection(int number) override {
        // Goes through the panel's button press instead of the container's switchView, so the
        // panel's own rules for a press apply.
        if (auto panel = sidePanel()) panel->tabPressed(number);
    }
    ui::ViewPtr topView() override {
        // A delegate without a navigation controller falls through to the key window, and null is
        // left for when neither has a view to give.
        if (auto app = AppDelegate::current())
            if (const auto& nav = app->navController()) return nav->view();
        if (auto window = ui::Application::shared().keyWindow())
            if (const auto& rootVc = window->rootViewController()) return rootVc->view();
        return nullptr;
    }
    void showLoadingFrame(const std::string& text) override {
        if (auto r = root()) r->showWithLable(text);
    }
    void closeLoadingFrame() override {
        if (auto r = root()) r->closeLoadingEndFrame();
    }

  private:
    static std::shared_ptr<RootViewController> root() {
        auto app = AppDelegate::current();
        return app ? app->appRootViewContoller() : nullptr;
    }
    static std::shared_ptr<SectionContainer> container() {
        auto r = root();
        return r ? r->detailViewController() : nullptr;
    }
};

// A function-local static is built at its first use, so it is ready however early another file
// calls in.
std::shared_ptr<ShellServices>& installed() {
    static std::shared_ptr<ShellServices> services;
    return services;
}

}  // namespace

bool ShellServices::isLoggedIn() const {
    return !dataflow::CommonClass::isGuest();
}

// Looks at the slot on each call. Do not keep the reference across an install, which may destroy
// the object it names.
ShellServices& ShellServices::shared() {
    static RunningShell running;
    if (auto& services = installed()) return *services;
    return running;
}

void ShellServices::install(std::shared_ptr<ShellServices> services) {
    // A null empties the slot, and shared() then answers with the running shell again.
    installed() = std::move(services);
}

}  // namespace shell
