// The stand-in servers in the test's process for the mall suites: started on free ports with
// their data in the test's folder, and the client's configuration pointed at them: the
// interface server ("ServicePort", "BehaviourPort", "CABundle") and the mall server
// ("MallURL" over HTTPS, "MallPlainURL", "MallWebURL" and "MallAssetURL" over plain HTTP,
// "MallUsePlainURL" off, "MallTimeoutSeconds" 30).
#pragma once

#include "platform/core/Config.h"
#include "standin/Server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace malltest {

// Points the client's configuration of the current home at a running stand-in.
inline void useMallStandIn(const standin::Server& server) {
    auto& config = core::Config::shared();
    config.set(core::Config::kServicePort, server.httpsPort());
    config.set(core::Config::kBehaviourPort, server.httpPort());
    config.set(core::Config::kCABundle, server.caCertPath());
    const std::string plain = "http://localhost:" + std::to_string(server.httpPort());
    config.set(core::Config::kMallURL, "https://localhost:" + std::to_string(server.httpsPort()));
    config.set(core::Config::kMallPlainURL, plain);
    config.set(core::Config::kMallWebURL, plain);
    config.set(core::Config::kMallAssetURL, plain);
    config.set(core::Config::kMallUsePlainURL, false);
    config.set(core::Config::kMallTimeoutSeconds, 30);
}

// Starts the stand-in on free ports with its data in `folder`.
inline void startMallStandIn(std::unique_ptr<standin::Server>& server,
                             const std::filesystem::path& folder) {
    standin::Server::Options options;
    options.dataDir = folder.string();
    options.httpsPort = 0;
    options.httpPort = 0;
    server = std::make_unique<standin::Server>(options);
    ASSERT_TRUE(server->start()) << server->lastError();
}

}  // namespace malltest
