// The mall frame's screens headless: a fresh home pointed at one stand-in for the suite, the
// mall container as the window's root, the busy frame counted through the shell hooks.
#pragma once

#include "DataFlow/CommonClass.h"
#include "mall/frame/base/DetailViewController.h"
#include "mall/frame/protocol/ROZavuHDUserAuthentication.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Background.h"
#include "platform/core/Config.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Testing.h"
#include "platform/ui/Window.h"
#include "shell/FeatureScreens.h"
#include "standin/MallService.h"
#include "tests/support/StandInConfig.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace mallframetest {

using namespace std::chrono_literals;
using mall::frame::ROZavuHDUserAuthentication;

class MallFrameFixture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        core::RunLoop::main();
        server_ = std::make_unique<testsupport::StandIn>();
        ASSERT_TRUE(server_->start()) << server_->lastError();
    }
    static void TearDownTestSuite() {
        server_->stop();
        server_.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(server_);
        core::AppPaths::setHomeForTesting(home_.path() / "home");
        ASSERT_TRUE(server_->configure());
        core::Config::shared().reload();
        server_->mall().clearOverrides();
        server_->clearReceived();
        ui::Application::shared().reset();
        // The shared HTTP client starts each case with an empty cookie jar, as a new process.
        net::HttpClient::shared().cookies().clear();
        ui::Application::shared().setStatusBarOrientation(ui::InterfaceOrientation::LandscapeLeft);
        ROZavuHDUserAuthentication::resetForTesting();
        shell::FeatureScreens::reset();
        dataflow::CommonClass::ShellHooks hooks;
        hooks.showLoadingFrame = [this](const std::string&) { ++loadingShown; };
        hooks.closeLoadingFrame = [this] { ++loadingClosed; };
        dataflow::CommonClass::setShellHooks(hooks);
    }
    void TearDown() override {
        mall.reset();
        // Pictures checked on the workers are stored into the home: they land before the home
        // goes, or its removal would meet them and leave the folder behind.
        EXPECT_TRUE(core::background::drain(60s));
        dataflow::CommonClass::setShellHooks({});
        ROZavuHDUserAuthentication::resetForTesting();
        shell::FeatureScreens::reset();
        ui::Application::shared().reset();
        core::AppPaths::setHomeForTesting({});
    }

    // The mall container shown in the window as the section container shows it.
    // `beforeShown` runs once the mall's view is loaded, before it is put in the window and
    // appears (a hand-over the mall must have received by then).
    void showMall(const std::function<void()>& beforeShown = nullptr) {
        mall = std::make_shared<mall::frame::DetailViewController>();
        mall->view();
        if (beforeShown) beforeShown();
        ui::Application::shared().keyWindow()->addSubview(mall->view());
        mall->beginAppearance(true, false);
        mall->endAppearance(false);
        ui::testing::finishAnimations();
    }
    const std::shared_ptr<ui::NavigationController>& navigation() { return mall->navigation(); }
    bool pump(const std::function<bool()>& pred, std::chrono::milliseconds t = 60000ms) {
        return core::RunLoop::main().runUntil(pred, t);
    }
    // Turns the interface to `o`, the section container passing the rotation on.
    void turn(ui::InterfaceOrientation o) {
        ui::Application::shared().setStatusBarOrientation(o);
        if (mall) mall->dispatchWillAnimateRotation(o, 0);
        ui::testing::finishAnimations();
    }

    static inline std::unique_ptr<testsupport::StandIn> server_;
    testsupport::TempDir home_{"mall-frame-test"};
    std::shared_ptr<mall::frame::DetailViewController> mall;
    int loadingShown = 0, loadingClosed = 0;
};

}  // namespace mallframetest
