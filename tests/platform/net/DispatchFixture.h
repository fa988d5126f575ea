// A stand-in server on free loopback ports and an HTTP client that trusts its test CA, in a
// fresh home for each test.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/core/AppPaths.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "standin/DispatchService.h"
#include "standin/Server.h"
#include "tests/support/StandInConfig.h"
#include "tests/support/TestFiles.h"

class DispatchFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        core::RunLoop::main();  // the test thread is the main thread
        core::AppPaths::setHomeForTesting(home_.path() / "home");
        // The shared HTTP client starts each case with an empty cookie jar, as a new process.
        net::HttpClient::shared().cookies().clear();
        server_ = std::make_unique<testsupport::StandIn>(home_.path() / "standin");
        addRoutes(*server_);
        ASSERT_TRUE(server_->start()) << server_->lastError();
        ASSERT_TRUE(server_->configure());
        client_ = makeClient();
    }
    // Routes of a suite's own, added before the server starts.
    virtual void addRoutes(testsupport::StandIn&) {}
    // The client's own time-out lies far beyond the cases' 60-second wait for an answer: on a
    // loaded machine a slow answer is waited for, never ended as a failure the case does not
    // test (a case of the time-out gives its request a time-out of its own).
    virtual net::HttpClient::Options clientOptions() const {
        return net::HttpClient::Options{server_->caCertPath(), std::chrono::minutes(10)};
    }
    std::unique_ptr<net::HttpClient> makeClient() const {
        return std::make_unique<net::HttpClient>(clientOptions());
    }
    void TearDown() override {
        client_.reset();
        server_->stop();
        core::AppPaths::setHomeForTesting({});
    }

    std::string http(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server_->httpPort()) + path;
    }
    std::string https(const std::string& path) const {
        return "https://localhost:" + std::to_string(server_->httpsPort()) + path;
    }

    // Runs `request` and pumps the run loop until its result is there.
    net::HttpResult run(net::HttpRequest request) {
        std::optional<net::HttpResult> result;
        client_->start(std::move(request), [&](const net::HttpResult& r) { result = r; });
        EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return result.has_value(); },
                                                   std::chrono::seconds(60)));
        return result.value_or(net::HttpResult{});
    }

    static standin::DispatchOverride delayed(std::chrono::milliseconds delay) {
        standin::DispatchOverride o;
        o.delay = delay;
        return o;
    }
    static standin::DispatchOverride withStatus(int status) {
        standin::DispatchOverride o;
        o.status = status;
        return o;
    }

    // The last request the stand-in received on `path`.
    standin::HttpRequest lastReceived(const std::string& path) const {
        standin::HttpRequest last;
        for (const auto& r : server_->received())
            if (r.path == path) last = r;
        return last;
    }

    testsupport::TempDir home_;
    std::unique_ptr<testsupport::StandIn> server_;
    std::unique_ptr<net::HttpClient> client_;
};
