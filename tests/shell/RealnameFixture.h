// The real-name pages against the stand-in in this process: a client launched to its home
// page, a page in the window that the registration pages open over, the HTTP client pointed
// at the stand-in's dispatch server, and a signed-in number whose registration state the
// stand-in's demo data chooses.
#pragma once

#include "LoginStandInFixture.h"

#include "DataFlow/RequestData.h"
#include "platform/net/HttpClient.h"
#include "shell/realname/RealnameRegisterViewController.h"
#include "standin/DispatchService.h"

#include <memory>
#include <string>

namespace shelltest {

class RealnameFixture : public LoginStandInFixture {
  protected:
    void SetUp() override {
        LoginStandInFixture::SetUp();
        launchToHome();
        home = std::make_shared<ui::ViewController>();
        root()->view()->addSubview(home->view());
        root()->addChildViewController(home);
        CommonClass::getLocCommonDict().set("LocProvince", "11");
    }
    void TearDown() override {
        // The business requests' workers are drained by the client's end; an upload still on
        // its way when the case ends calls back into no screen (its page has gone), and the
        // stand-in of the next case is another.
        LoginStandInFixture::TearDown();
    }

    // Signs `number` in and opens the registration page over the home page with its state.
    std::shared_ptr<shell::RealnameRegisterViewController> openRegistration(
        const std::string& number) {
        CommonClass::setLogOnNumber(number);
        auto page = std::make_shared<shell::RealnameRegisterViewController>();
        page->enterFromFather(home);
        // As the home page asks a page it knows by class name only.
        EXPECT_TRUE(page->setValueForKey("realnameRequestData", core::Value()));
        // Its state's answer has come (a state may show as "--", so the label cannot tell): the
        // count rises as the page asks, before the worker starts, and falls once the answer
        // has reached the page.
        EXPECT_TRUE(pump([] { return dataflow::RequestData::inFlight() == 0; }))
            << "the registration state never came";
        return page;
    }
    // Waits until the page shows the registration state `text` (its answer's effect).
    bool waitForState(const std::shared_ptr<shell::RealnameRegisterViewController>& page,
                      const std::string& text) {
        return pump([&] { return page->regreshStateLabel()->text() == text; });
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

    std::shared_ptr<ui::ViewController> home;
};

}  // namespace shelltest
