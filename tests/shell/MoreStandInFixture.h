// The "more" section's fixture with the stand-in server in this process, configured before
// the client starts; requests still running finish before the server goes.
#pragma once

#include "MoreSectionFixture.h"
#include "tests/shell/ShellStandIn.h"

#include "DataFlow/RequestData.h"
#include "standin/Server.h"

#include <memory>

namespace shelltest {

class MoreStandInFixture : public MoreSectionFixture {
  protected:
    void beforeLaunch() override {
        ASSERT_NO_FATAL_FAILURE(shelltest::startStandIn(server, dir_.path() / "standin"));
    }
    void TearDown() override {
        pump([] { return dataflow::RequestData::inFlight() == 0; }, 10000ms);
        MoreSectionFixture::TearDown();
        if (server) server->stop();
    }
    // The requests of business code `code` the server received.
    std::vector<standin::HttpRequest> receivedWithCode(const std::string& code) const {
        std::vector<standin::HttpRequest> out;
        for (const auto& r : server->received())
            if (r.header("Code") == code) out.push_back(r);
        return out;
    }
    std::unique_ptr<testsupport::StandIn> server;
};

}  // namespace shelltest
