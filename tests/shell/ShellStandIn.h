// The stand-in servers in the test's process for the suites that run the client's screens
// against them: started on free ports with their data in the test's folder, and the client's
// configuration pointed at them.
#pragma once

#include "platform/core/Config.h"
#include "tests/support/StandInConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace shelltest {

inline void startStandIn(std::unique_ptr<testsupport::StandIn>& server,
                         const std::filesystem::path& folder) {
    server = std::make_unique<testsupport::StandIn>(folder);
    ASSERT_TRUE(server->start()) << server->lastError();
    ASSERT_TRUE(server->configure());
}

}  // namespace shelltest
