// Placeholders: plain screens of ours that stand in for the screens other issues build (the
// share panel, the new-version guide, the province and search overlays, and any section or
// page not registered by class name yet), so that the running client is whole. Each shows
// its name and the few buttons that keep the client usable. Each goes when its screen lands.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "shell/OverTimeViewController.h"
#include "shell/ShellScreens.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shell {

// A screen that shows a title in the middle of its view and, optionally, buttons in a row
// under it.
class PlaceholderScreen : public OverTimeViewController {
  public:
    struct Action {
        std::string title;
        std::function<void()> run;
    };
    explicit PlaceholderScreen(std::string title, std::vector<Action> actions = {},
                               ui::Color background = ui::Color::white());
    const char* className() const override { return "PlaceholderScreen"; }
    void loadView() override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                   double duration) override;

  private:
    void layout(ui::Size size);
    std::string title_;
    std::vector<Action> actions_;
    ui::Color background_;
    std::shared_ptr<ui::Label> label_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
};

// The factories of every placeholder.
ShellScreens placeholderScreens();

}  // namespace shell
