// Fixture of the halls and hotspots suites: the request road against the stand-in with a
// signed-in subscriber in Beijing, location access refused unless a suite allows it.
#pragma once

#include "DataFlow/CommonClass.h"
#include "DataFlow/RequestData.h"
#include "places/halls/HallWlanViewController.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Location.h"
#include "tests/DataFlow/RequestRoadFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace hallstest {

class HallsRoad : public dataflow::testing::RequestRoad {
  protected:
    void SetUp() override {
        RequestRoad::SetUp();
        ui::Application::shared().reset();
        dataflow::CommonClass::getLocCommonDict().set("LocProvince", "11");
        dataflow::CommonClass::getLocCommonDict().set("LocCity", "1101");
        dataflow::CommonClass::setLogOnNumber("13600136000");
        ui::DevicePosition::setAuthorizationStatus(ui::AuthorizationStatus::Denied);
    }
    void TearDown() override {
        RequestRoad::TearDown();
        ui::Application::shared().reset();
    }
    static bool until(const std::function<bool()>& pred) {
        return core::RunLoop::main().runUntil(pred, std::chrono::seconds(30));
    }
    static bool settled() {
        return until([] { return dataflow::RequestData::inFlight() == 0; });
    }
    // A page of `kind` as the query menu makes it, its view loaded.
    static std::shared_ptr<places::HallWlanViewController> page(int kind) {
        auto p = std::make_shared<places::HallWlanViewController>();
        p->setValueForKey("initCity", kind);
        p->setValueForKey("initHidden_", true);
        p->view();
        return p;
    }
    // The page after its first search has been answered.
    static std::shared_ptr<places::HallWlanViewController> shownPage(int kind) {
        auto p = page(kind);
        p->viewWillAppear(false);
        EXPECT_TRUE(until([&] { return p->initHidden_() == 0 && dataflow::RequestData::inFlight() == 0; }));
        return p;
    }
    size_t sent(const std::string& code) const { return receivedWithCode(code).size(); }
};

}  // namespace hallstest
