// Small fakes of the screens other issues build, recording what the shell asks of them.
#pragma once

#include "shell/OverTimeViewController.h"
#include "shell/ShellScreens.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace shelltest {

class FakeSidePanel : public shell::SidePanel {
  public:
    ui::ViewController::Ptr controller() override { return screen; }
    ui::ViewPtr popMenuImgView() override { return nullptr; }
    void setDetailOfRootViewContrller(const std::shared_ptr<shell::SectionContainer>&) override {}
    void goLoginView(int value) override { loginCalls.push_back(value); }
    void switchUser() override { ++switchUsers; }
    void setLoginGridCount_(int section) override { loginGridCount = section; }
    int currentSection() const override { return 1; }

    std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
    std::vector<int> loginCalls;
    int switchUsers = 0;
    int loginGridCount = 0;
};

}  // namespace shelltest

namespace shelltest {

class FakeSharePanel : public shell::SharePanel {
  public:
    ui::ViewController::Ptr controller() override { return screen; }
    void setOriention(const std::string& text) override { orientation = text; }
    void setupShareViews() override {}
    void setShareCode_(int code) override { codes.push_back(code); }
    std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
    std::string orientation;
    std::vector<int> codes;
};

// A detail page opened by class name ("DetailPresentViewController"): like the real one it
// shows itself over its super controller when asked for its code, and records what it got.
class RecordingDetailPage : public shell::OverTimeViewController {
  public:
    bool setValueForKey(std::string_view key, const core::Value& value) override {
        values[std::string(key)] = value;
        if (key == "requestDataByCode") {
            openerAtRequest = superViewController();
            if (auto opener = openerAtRequest.lock()) {
                opener->view()->addSubview(view());
                opener->addChildViewController(shared_from_this());
            }
        }
        return true;
    }
    std::map<std::string, core::Value> values;
    std::weak_ptr<ui::ViewController> openerAtRequest;
};

}  // namespace shelltest
