// Fixture of the itemised-bill suites: a fresh home per test with the demo subscriber
// 13800138000 signed in, a key window whose root view holds the screens, the interface
// library pointed at one stand-in server for the suite, and helpers to read what it received.
#pragma once

#include "DataFlow/CommonClass.h"
#include "DataFlow/RequestData.h"
#include "interface/iface.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Testing.h"
#include "platform/ui/Window.h"
#include "standin/Server.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace itemisedtest {

using namespace std::chrono_literals;
using dataflow::CommonClass;

inline constexpr const char* kNumber = "13800138000";
inline constexpr const char* kPassword = "123456";

class ItemisedFixture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        core::RunLoop::main();
        serverData_ = new testsupport::TempDir("itemised-standin");
        standin::Server::Options options;
        options.dataDir = serverData_->str();
        options.httpsPort = 0;
        options.httpPort = 0;
        server_ = new standin::Server(options);
        ASSERT_TRUE(server_->start()) << server_->lastError();
    }
    static void TearDownTestSuite() {
        server_->stop();
        delete server_;
        server_ = nullptr;
        delete serverData_;
        serverData_ = nullptr;
    }

    void SetUp() override {
        core::AppPaths::setHomeForTesting(dir_.path());
        core::Clock::reset();
        dataflow::SavedDictionary::shared().load();
        dataflow::SessionDictionary::shared().clear();
        CommonClass::setLogOnNumber(std::string(kNumber));
        CommonClass::getLocCommonDict().set("CurTime", "2026-12-12 10:00");
        CommonClass::getLocCommonDict().set("B003-1", "张三");
        const auto cache = dir_.path() / "Documents" / "cusionFile";
        const auto session = dir_.path() / "Documents" / "checkFilePath";
        std::filesystem::create_directories(cache);
        std::filesystem::create_directories(session);
        iface_set_endpoints(
            ("https://localhost:" + std::to_string(server_->httpsPort()) + "/tcpbus/mobile")
                .c_str(),
            ("http://127.0.0.1:" + std::to_string(server_->httpPort()) + "/Behavior/work").c_str(),
            server_->caCertPath().c_str());
        ASSERT_EQ(iface_setup(cache.c_str(), session.c_str(), 0), 0);
        server_->clearOverrides();
        server_->clearReceived();

        auto& app = ui::Application::shared();
        app.reset();
        app.rotateTo(ui::InterfaceOrientation::LandscapeRight);
        window_ = std::make_shared<ui::Window>(ui::Rect{0, 0, 1024, 768});
        window_->setRootViewController(std::make_shared<ui::ViewController>());
        app.setKeyWindow(window_);
        window_->makeKeyAndVisible();
    }

    void TearDown() override {
        // No worker may outlive the test's home.
        EXPECT_TRUE(pump([] { return dataflow::RequestData::inFlight() == 0; }, 30000ms));
        // Alerts left open by a test go with it.
        while (ui::testing::topAlert()) ui::testing::answerAlert(0);
        window_.reset();
        ui::Application::shared().reset();
        iface_shutdown();
        server_->clearOverrides();
        CommonClass::setLogOnNumber(std::nullopt);
        core::AppPaths::setHomeForTesting({});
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

    // The requests the stand-in received with this "Code" header.
    static std::vector<standin::HttpRequest> receivedWithCode(const std::string& code) {
        std::vector<standin::HttpRequest> out;
        for (auto& r : server_->received())
            if (r.header("Code") == code) out.push_back(r);
        return out;
    }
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
        std::ifstream in(serverData_->path() / "sms" / (std::string(kNumber) + ".txt"));
        std::string code;
        in >> code;
        return code;
    }
    static void answerWith(const std::string& code, standin::Override o) {
        server_->setOverride(code, std::move(o));
    }
    // A refusal of `code` with a message code the library turns into a text.
    static void refuse(const std::string& code, int rspCode = 1) {
        standin::Override o;
        o.rspCode = rspCode;
        server_->setOverride(code, o);
    }

    testsupport::TempDir dir_{"itemised-test"};
    std::shared_ptr<ui::Window> window_;
    static inline standin::Server* server_ = nullptr;
    static inline testsupport::TempDir* serverData_ = nullptr;
};

}  // namespace itemisedtest
