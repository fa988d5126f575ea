// A launched client with a recording side panel, for the "more" section's pages: helpers to
// sign in (service or SMS password), to show a page in the root view and to find the page
// presented as a form sheet.
#pragma once

#include "FakeScreens.h"
#include "ShellFixture.h"
#include "platform/ui/TableView.h"
#include "shell/start/RootViewController.h"
#include "shell/more/SkinnedControls.h"

namespace shelltest {

class RecordingSidePanel : public FakeSidePanel {
  public:
    void setSecondGridCount(int item) override { secondGridCount = item; }
    void setLoginRemindShown(bool shown) override { remindShown.push_back(shown); }
    void guestPressed(int tag) override { pressed.push_back(tag); }
    std::vector<int> pressed;
    int secondGridCount = 0;
    std::vector<bool> remindShown;
};

class MoreSectionFixture : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        beforeLaunch();
        shell::ShellScreens::shared().sidePanel = [this] { return panel; };
        notFirstRun();
        answers[1] = [] { return answer(0, startData()); };
        launch();
        ASSERT_TRUE(waitForHome());
    }
    // Runs in the fresh home before the client starts (configuration of a stand-in).
    virtual void beforeLaunch() {}
    void TearDown() override {
        ui::AlertView::setLayoutHook(nullptr);
        ShellFixture::TearDown();
    }
    // Signs `number` in with the service password ("1") or an SMS password ("2").
    static void signIn(const std::string& number = "13800138000", const char* loginType = "1") {
        CommonClass::setLogOnNumber(number);
        CommonClass::getLocCommonDict().set("loginType", loginType);
    }
    // Shows `page` in the root controller's view, as the section container would.
    void show(const std::shared_ptr<ui::ViewController>& page) {
        page->view()->setFrame(ui::Rect(0, 0, 800, 748));
        root()->view()->addSubview(page->view());
        root()->addChildViewController(page);
        page->viewWillAppear(false);
    }
    // The controller presented from `page` (as a form sheet), or null.
    template <class T>
    std::shared_ptr<T> presented(const std::shared_ptr<ui::ViewController>& page) {
        return std::dynamic_pointer_cast<T>(page->presentedViewController());
    }
    static void select(ui::TableView& table, int section, int row) {
        table.userSelectRow(ui::IndexPath{section, row});
    }

    std::shared_ptr<RecordingSidePanel> panel = std::make_shared<RecordingSidePanel>();
};

}  // namespace shelltest
