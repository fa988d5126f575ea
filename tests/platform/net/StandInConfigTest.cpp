// The shared stand-in start: every address it writes into the client's configuration reaches
// the stand-in it started, over the configured CA for HTTPS.
#include "tests/support/StandInConfig.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

class StandInConfigTest : public ::testing::Test {
  protected:
    // Order matters here: the home override and the reload come before configure(), so the shared
    // configuration it changes is the one loaded for the temporary home. A failed ASSERT in SetUp
    // keeps the test body from running, though TearDown still does.
    void SetUp() override {
        core::RunLoop::main();  // the test thread is the main thread
        core::AppPaths::setHomeForTesting(home_.path());
        core::Config::shared().reload();
        // Any path under each address is answered and recorded.
        standIn_.addRoute(
            standin::Scheme::Both, "/probe/(.+)",
            [](const standin::HttpRequest&) { return standin::HttpAnswer{}; },
            standin::Method::Get);
        ASSERT_TRUE(standIn_.start()) << standIn_.lastError();
        ASSERT_TRUE(standIn_.configure());
    }
    void TearDown() override { core::AppPaths::setHomeForTesting({}); }

    // Runs `request` with a client that reads the CA bundle from the configuration.
    net::HttpResult run(net::HttpRequest request) {
        net::HttpClient client;
        std::optional<net::HttpResult> result;
        client.start(std::move(request), [&](const net::HttpResult& r) { result = r; });
        EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return result.has_value(); },
                                                   std::chrono::seconds(15)));
        // After a timeout the expectation above has already failed; an empty result is returned
        // rather than reading an unset optional.
        return result.value_or(net::HttpResult{});
    }
    // An empty `body` matches a request with any body, which is how the GET probes are looked up
    // by path alone.
    bool received(const std::string& path, const std::string& body = {}) const {
        for (const auto& r : standIn_.received())
            if (r.path == path && (body.empty() || r.body == body)) return true;
        return false;
    }

    testsupport::TempDir home_{"standin-config"};
    testsupport::StandIn standIn_;
};

TEST_F(StandInConfigTest, EveryKeyIsWrittenAndEveryAddressReachesTheStandIn) {
    auto& config = core::Config::shared();
    int addresses = 0;
    for (const auto& entry : testsupport::standInConfigKeys()) {
        SCOPED_TRACE(entry.key);
        const core::Value written = config.value(entry.key);
        EXPECT_EQ(written, entry.value(standIn_));
        // A value that is no string becomes "" and is then skipped with the strings that are not
        // addresses.
        const std::string text = written.isString() ? written.asString() : "";
        if (text.rfind("http://", 0) != 0 && text.rfind("https://", 0) != 0) continue;
        ++addresses;
        // The key in the path ties a recorded request to its entry. Since received() compares
        // whole paths, the address may bring no path of its own: "/x" in front would be recorded
        // as "/x/probe/..." and not match.
        const std::string path = std::string("/probe/") + entry.key;
        const auto result = run(net::HttpRequest::get(text + path));
        EXPECT_TRUE(result.ok()) << result.errorMessage;
        EXPECT_TRUE(received(path));
    }
    // Without this the loop could pass having probed nothing.
    EXPECT_GT(addresses, 0);

    // The interface library's endpoints are made of host, port and path.
    struct Endpoint {
        // Only the scheme is a literal; host, port and path hold configuration keys that are
        // looked up below.
        const char* scheme;
        const char* host;
        const char* port;
        const char* path;
    };
    for (const Endpoint& e :
         {Endpoint{"https", core::Config::kServiceHost, core::Config::kServicePort,
                   core::Config::kServicePath},
          Endpoint{"http", core::Config::kBehaviourHost, core::Config::kBehaviourPort,
                   core::Config::kBehaviourPath}}) {
        SCOPED_TRACE(e.host);
        const std::string url = std::string(e.scheme) + "://" + config.string(e.host) + ":" +
                                std::to_string(config.integer(e.port)) + config.string(e.path);
        const std::string body = std::string("probe ") + e.host;
        // The result is ignored because the fixture's only route is for GET under /probe/; what
        // counts is that the post was recorded with its body.
        run(net::HttpRequest::rawPost(url, body, "text/xml"));
        EXPECT_TRUE(received(config.string(e.path), body)) << url;
    }
}

TEST_F(StandInConfigTest, AClientHomeFolderIsConfigured) {
    testsupport::TempDir other("standin-config-home");
    ASSERT_TRUE(standIn_.configureHome(other.path()));
    // A separate Config reads the file from the other folder, so what SetUp wrote to the shared
    // one cannot satisfy these checks.
    core::Config written(other.path() / "config.plist");
    for (const auto& entry : testsupport::standInConfigKeys()) {
        SCOPED_TRACE(entry.key);
        EXPECT_EQ(written.value(entry.key), entry.value(standIn_));
    }
}

}  // namespace
