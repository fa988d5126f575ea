// A client launched through the real request road against the stand-in servers in this
// process, brought to the home page, with helpers that log in through the login page.
#pragma once

#include "ShellFixture.h"
#include "tests/shell/ShellStandIn.h"
#include "StandInAnswers.h"

#include "DataFlow/RequestData.h"
#include "shell/FeatureScreens.h"
#include "shell/home/MainPageViewController.h"
#include "shell/start/LandScapeViewController.h"
#include "shell/login/LoginViewController.h"
#include "standin/Server.h"

namespace shelltest {

class LoginStandInFixture : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(shelltest::startStandIn(server, dir_.path() / "standin"));
        notFirstRun();
        answerStartsWithoutUpdate(*server);
    }
    void TearDown() override {
        pump([] { return dataflow::RequestData::inFlight() == 0; }, 10000ms);
        shell::FeatureScreens::reset();
        ShellFixture::TearDown();
        server->stop();
    }
    // Launches the client and waits for the home page.
    void launchToHome() {
        delegate = std::make_shared<shell::AppDelegate>();
        delegate->didFinishLaunchingWithOptions();
        ASSERT_TRUE(pump([&] { return root()->homeEntered(); }, 60s));
        pump([] { return dataflow::RequestData::inFlight() == 0; }, 10000ms);
        server->clearReceived();
    }
    std::shared_ptr<shell::LandScapeViewController> panel() const {
        return std::dynamic_pointer_cast<shell::LandScapeViewController>(
            root()->landScapeViewController());
    }
    std::shared_ptr<shell::LoginViewController> page() const {
        return std::dynamic_pointer_cast<shell::LoginViewController>(delegate->loginVC());
    }
    bool pageShown() const {
        auto p = page();
        return p && p->isViewLoaded() && p->view()->superview() != nullptr;
    }
    // Types into a field of the login page through its delegate, as the keyboard does.
    static void typeInto(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
        field->becomeFirstResponder();
        ui::testing::typeText(text);
    }
    // Opens the login page from the panel and logs in with the service password.
    void serviceLogin(const std::string& number, const std::string& password) {
        panel()->goLoginView(-1);
        ASSERT_TRUE(pageShown());
        if (ui::testing::findByTag(shell::LoginViewController::kGuideTag))
            page()->viewControlPressed();
        page()->userNumbers()->setText("");
        typeInto(page()->userNumbers(), number);
        typeInto(page()->userPwd(), password);
        page()->loginPressed();
    }
    // Until the requests on their way are answered and the workers are done.
    void settle() {
        EXPECT_TRUE(pump(
            [] {
                return dataflow::RequestData::inFlight() == 0 && core::background::running() == 0;
            },
            60s));
        ui::testing::finishAnimations();
    }
    std::shared_ptr<shell::MainPageViewController> home() const {
        return std::dynamic_pointer_cast<shell::MainPageViewController>(
            shell::ShellServices::shared().section(1));
    }
    // The home page's province check after a login has no call of its timer to come.
    bool homeCheckDone() const {
        const auto& timer = home()->enterTimer_();
        return !timer || !timer->isValid();
    }
    std::vector<std::string> receivedCodes() const {
        std::vector<std::string> codes;
        for (const auto& r : server->received()) codes.push_back(r.header("Code"));
        return codes;
    }
    bool received(const std::string& code) const {
        for (const auto& c : receivedCodes())
            if (c == code) return true;
        return false;
    }
    std::unique_ptr<testsupport::StandIn> server;
};

}  // namespace shelltest
