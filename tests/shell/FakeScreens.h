// Small fakes of the screens other issues build, recording what the shell asks of them.
#pragma once

#include "shell/OverTimeViewController.h"
#include "shell/ShellScreens.h"

#include <memory>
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

}  // namespace shelltest
