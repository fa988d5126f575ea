// The real-name pages against the stand-in in this process: a launched client at its home
// page (the start's answers given by the test), a page in the window that the registration
// pages open over, the request road and the HTTP client pointed at the stand-in, and a
// signed-in number whose registration state the stand-in's demo data chooses.
#pragma once

#include "FakeScreens.h"
#include "ShellFixture.h"

#include "DataFlow/RequestData.h"
#include "platform/net/HttpClient.h"
#include "shell/RealnameRegisterViewController.h"
#include "standin/DispatchService.h"
#include "standin/Server.h"

#include <memory>
#include <string>

namespace shelltest {

class RealnameFixture : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        standin::Server::Options options;
        options.dataDir = (dir_.path() / "standin").string();
        options.httpsPort = 0;
        options.httpPort = 0;
        server = std::make_unique<standin::Server>(options);
        ASSERT_TRUE(server->start()) << server->lastError();
        auto& config = core::Config::shared();
        config.set(core::Config::kServicePort, server->httpsPort());
        config.set(core::Config::kBehaviourPort, server->httpPort());
        config.set(core::Config::kCABundle, server->caCertPath());
        config.set(core::Config::kDispatchURL,
                   "https://localhost:" + std::to_string(server->httpsPort()));
        shell::ShellScreens::shared().sidePanel = [this] { return panel; };
        notFirstRun();
        answers[1] = [] { return answer(0, startData()); };
        launch();
        ASSERT_TRUE(waitForHome());
        home = std::make_shared<ui::ViewController>();
        root()->view()->addSubview(home->view());
        root()->addChildViewController(home);
        CommonClass::getLocCommonDict().set("LocProvince", "11");
    }
    void TearDown() override {
        // Requests still running finish before the server and the home go.
        pump([] {
            return dataflow::RequestData::inFlight() == 0 &&
                   net::HttpClient::shared().runningCount() == 0;
        }, 10000ms);
        ShellFixture::TearDown();
        server->stop();
    }

    // Signs `number` in and opens the registration page over the home page with its state.
    std::shared_ptr<shell::RealnameRegisterViewController> openRegistration(
        const std::string& number) {
        CommonClass::setLogOnNumber(number);
        auto page = std::make_shared<shell::RealnameRegisterViewController>();
        page->enterFromFather(home);
        page->realnameRequestData();
        waitForRequests();
        return page;
    }
    void waitForRequests() {
        pump([] { return dataflow::RequestData::inFlight() == 0; }, 10000ms);
    }
    // The ID-picture uploads the stand-in received.
    std::vector<standin::HttpRequest> uploads() const {
        std::vector<standin::HttpRequest> out;
        for (const auto& r : server->received())
            if (r.path == "/Authentication/work") out.push_back(r);
        return out;
    }
    static bool shown(const std::shared_ptr<ui::ViewController>& screen) {
        return screen->parentViewController() != nullptr && screen->isViewVisible();
    }

    std::unique_ptr<standin::Server> server;
    std::shared_ptr<FakeSidePanel> panel = std::make_shared<FakeSidePanel>();
    std::shared_ptr<ui::ViewController> home;
};

}  // namespace shelltest
