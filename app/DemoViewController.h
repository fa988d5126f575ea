// DemoViewController: a small screen that shows the renderer and the window at work until the
// application's own delegate takes over: a greeting, a number field, two buttons (one opens
// an alert) and a short list. Tags let scripts reach its parts.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class DemoViewController : public ui::ViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate {
  public:
    enum Tag {
        kGreeting = 10,
        kQueryButton = 11,
        kClearButton = 12,
        kNumberField = 20,
        kList = 30,
        kStatus = 40
    };

    DemoViewController();
    const char* className() const override { return "DemoViewController"; }
    void loadView() override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                   double duration) override;

    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    void didSelectRow(ui::TableView&, const ui::IndexPath&) override;

  private:
    void layout(ui::Size screen);
    void query();

    std::vector<std::string> rows_;
    std::shared_ptr<ui::Label> greeting_, status_;
    std::shared_ptr<ui::TextField> field_;
    std::shared_ptr<ui::TableView> list_;
    ui::ViewPtr query_, clear_;
};
