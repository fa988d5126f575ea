// The stand-in servers in the test's process for the suites that run the client's screens
// against them: started on free ports with their data in the test's folder, and the client's
// configuration pointed at them.
#pragma once

#include "platform/core/Config.h"
#include "standin/Server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace shelltest {

inline void startStandIn(std::unique_ptr<standin::Server>& server,
                         const std::filesystem::path& folder) {
    standin::Server::Options options;
    options.dataDir = folder.string();
    options.httpsPort = 0;
    options.httpPort = 0;
    server = std::make_unique<standin::Server>(options);
    ASSERT_TRUE(server->start()) << server->lastError();
    auto& config = core::Config::shared();
    config.set(core::Config::kServicePort, server->httpsPort());
    config.set(core::Config::kBehaviourPort, server->httpPort());
    config.set(core::Config::kCABundle, server->caCertPath());
}

}  // namespace shelltest
