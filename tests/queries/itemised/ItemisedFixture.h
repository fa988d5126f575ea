// Fixture of the itemised-bill suites: the request road's fixture (a fresh home per test, one
// stand-in interface server for the suite, the interface library pointed at it), with the
// demo subscriber 13800138000 signed in, the server's time in the session, a key window
// whose root view holds the screens, and helpers to read what the stand-in received.
#pragma once

#include "tests/DataFlow/RequestRoadFixture.h"

#include "platform/ui/Application.h"
#include "platform/ui/Testing.h"
#include "platform/ui/Window.h"

#include <fstream>
#include <memory>
#include <string>

namespace itemisedtest {

using namespace std::chrono_literals;
using dataflow::CommonClass;

inline constexpr const char* kNumber = "13800138000";
inline constexpr const char* kPassword = "123456";

class ItemisedFixture : public dataflow::testing::RequestRoad {
  protected:
    void SetUp() override {
        RequestRoad::SetUp();
        CommonClass::setLogOnNumber(std::string(kNumber));
        CommonClass::getLocCommonDict().set("CurTime", "2026-12-12 10:00");
        CommonClass::getLocCommonDict().set("B003-1", "张三");
        auto& app = ui::Application::shared();
        app.reset();
        app.rotateTo(ui::InterfaceOrientation::LandscapeRight);
        window_ = std::make_shared<ui::Window>(ui::Rect{0, 0, 1024, 768});
        window_->setRootViewController(std::make_shared<ui::ViewController>());
        app.setKeyWindow(window_);
        window_->makeKeyAndVisible();
    }

    void TearDown() override {
        EXPECT_TRUE(allDone());
        // Alerts left open by a test go with it.
        while (ui::testing::topAlert()) ui::testing::answerAlert(0);
        window_.reset();
        ui::Application::shared().reset();
        RequestRoad::TearDown();
    }

    static bool pump(const std::function<bool()>& pred, std::chrono::milliseconds t = 10000ms) {
        return core::RunLoop::main().runUntil(pred, t);
    }
    std::shared_ptr<ui::AlertView> waitForAlert() {
        pump([] { return ui::testing::topAlert() != nullptr; });
        return ui::testing::topAlert();
    }
    // The root view of the key window, where the tests put their screens.
    ui::ViewPtr host() const { return window_->rootViewController()->view(); }

    // The text of the first element `name` of a request body ("" when absent).
    static std::string element(const std::string& body, const std::string& name) {
        const auto open = body.find("<" + name + ">");
        if (open == std::string::npos) return "";
        const auto start = open + name.size() + 2;
        const auto close = body.find("</" + name + ">", start);
        return close == std::string::npos ? "" : body.substr(start, close - start);
    }
    // The SMS code the stand-in last sent to the demo number.
    static std::string sentCode() {
        std::ifstream in(server().folder() / "sms" / (std::string(kNumber) + ".txt"));
        std::string code;
        in >> code;
        return code;
    }
    static void answerWith(const std::string& code, standin::Override o) {
        server().setOverride(code, std::move(o));
    }
    // A refusal of `code` with the given RspCode (1: a business refusal, 3: session time-out).
    static void refuse(const std::string& code, int rspCode = 1) {
        standin::Override o;
        o.rspCode = rspCode;
        server().setOverride(code, o);
    }

    std::shared_ptr<ui::Window> window_;
};

}  // namespace itemisedtest
