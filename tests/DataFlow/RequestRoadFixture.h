// Fixture of the request-road suites: a fresh home per test, one stand-in interface server for
// the suite on free ports (its test CA trusted), the interface library set up in the home's
// documents folder, and a record of the callbacks that reached the main thread.
#pragma once

#include "DataFlow/CommonClass.h"
#include "DataFlow/RequestData.h"
#include "RequestFakes.h"
#include "TestHome.h"
#include "interface/iface.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "standin/Server.h"
#include "tests/support/StandInConfig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace dataflow::testing {

class RequestRoad : public TestHome {
  protected:
    static void SetUpTestSuite() {
        core::RunLoop::main();  // the test thread is the main thread
        // These suites test the pause itself (a cancel reaches requests still in it).
        RequestData::setPause(RequestData::kPause);
        server_ = new testsupport::StandIn();
        ASSERT_TRUE(server_->start()) << server_->lastError();
    }
    static void TearDownTestSuite() {
        server_->stop();
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        TestHome::SetUp();
        // The shared HTTP client starts each case with an empty cookie jar, as a new process.
        net::HttpClient::shared().cookies().clear();

        const auto cache = documents() / "cusionFile";
        const auto session = documents() / "checkFilePath";
        std::filesystem::create_directories(cache);
        std::filesystem::create_directories(session);
        iface_set_endpoints(server_->serviceURL().c_str(), server_->behaviourURL().c_str(),
                            server_->caCertPath().c_str());
        ASSERT_EQ(iface_setup(cache.c_str(), session.c_str(), 0), 0);
        server_->clearOverrides();
        server_->forgetRequests();
        server_->clearReceived();
    }
    void TearDown() override {
        // No worker may outlive the test's home.
        EXPECT_TRUE(core::RunLoop::main().runUntil([] { return RequestData::inFlight() == 0; },
                                                   std::chrono::seconds(30)));
        iface_shutdown();
        server_->clearOverrides();
        TestHome::TearDown();
    }

    // A callback that records its result under `name` and whether it ran on the main thread.
    CommonClass::RequestCallback record(const std::string& name) {
        return [this, name](std::shared_ptr<DataStruct> data) {
            auto& call = calls_[name];
            ++call.count;
            call.onMainThread = core::RunLoop::isMainThread();
            call.data = std::move(data);
        };
    }
    bool allDone() {
        return core::RunLoop::main().runUntil([] { return RequestData::inFlight() == 0; },
                                              std::chrono::seconds(30));
    }

    // Requests the stand-in received with this "Code" header.
    std::vector<standin::HttpRequest> receivedWithCode(const std::string& code) const {
        std::vector<standin::HttpRequest> out;
        for (auto& r : server_->received()) {
            if (r.header("Code") == code) out.push_back(r);
        }
        return out;
    }
    void delay(const std::string& code, std::chrono::milliseconds by) {
        standin::Override o;
        o.delay = by;
        server_->setOverride(code, o);
    }

    struct Call {
        int count = 0;
        bool onMainThread = false;
        std::shared_ptr<DataStruct> data;
    };
    std::map<std::string, Call> calls_;

    static testsupport::StandIn& server() { return *server_; }
    static inline testsupport::StandIn* server_ = nullptr;
};

}  // namespace dataflow::testing
