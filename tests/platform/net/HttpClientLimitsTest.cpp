// The HTTP client against hostile answers: bodies and downloads past the size limit (plain,
// announced and as a gzip bomb) and redirects from https to plain http.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/core/AppPaths.h"
#include "platform/core/Config.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "standin/Gzip.h"
#include "standin/Server.h"
#include "tests/support/TestFiles.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using net::HttpErrorKind;
using net::HttpRequest;

constexpr std::size_t kLimit = 64 * 1024;

// `size` bytes of "x" in gzip form, made once per size: the bomb's 64 MiB took the stand-in
// longer than a transfer's time-out to compress on a loaded machine under ThreadSanitizer, and
// each case compressed it anew.
std::string gzippedBytes(std::size_t size) {
    static std::mutex mutex;
    static std::map<std::size_t, std::string> made;
    std::lock_guard lock(mutex);
    auto [at, added] = made.try_emplace(size);
    if (added) at->second = standin::gzipped(std::string(size, 'x'));
    return at->second;
}

class HttpClientLimits : public ::testing::Test {
  protected:
    void SetUp() override {
        core::RunLoop::main();
        core::AppPaths::setHomeForTesting(home_.path() / "home");
        ASSERT_TRUE(core::Config::shared().set(core::Config::kHttpMaxBodyBytes,
                                               core::Value(static_cast<std::int64_t>(kLimit))));
        standin::Server::Options options;
        options.dataDir = (home_.path() / "standin").string();
        options.httpsPort = 0;
        options.httpPort = 0;
        server_ = std::make_unique<standin::Server>(options);
        standin::Server* server = server_.get();
        // "/bytes/N": N bytes; "?gzip" sends them compressed.
        server_->addRoute(
            standin::Scheme::Both, "/bytes/([0-9]+)",
            [](const standin::HttpRequest& r) {
                standin::HttpAnswer a;
                const std::size_t size = std::stoul(r.path.substr(7));
                a.contentType = "application/octet-stream";
                if (r.target.find("?gzip") != std::string::npos) {
                    a.headers.emplace_back("Content-Encoding", "gzip");
                    a.body = gzippedBytes(size);
                } else {
                    a.body.assign(size, 'x');
                }
                return a;
            },
            standin::Method::Get);
        // "/to-https/REST" and "/to-http/REST": a 302 to REST on the other port.
        for (const bool secure : {true, false}) {
            const std::string prefix = secure ? "/to-https/" : "/to-http/";
            server_->addRoute(
                standin::Scheme::Both, prefix + "(.+)",
                [server, secure, prefix](const standin::HttpRequest& r) {
                    standin::HttpAnswer a;
                    a.status = 302;
                    a.headers.emplace_back(
                        "Location",
                        secure ? "https://localhost:" + std::to_string(server->httpsPort()) + "/" +
                                     r.path.substr(prefix.size())
                               : "http://127.0.0.1:" + std::to_string(server->httpPort()) + "/" +
                                     r.path.substr(prefix.size()));
                    return a;
                },
                standin::Method::Get);
        }
        ASSERT_TRUE(server_->start()) << server_->lastError();
        client_ = std::make_unique<net::HttpClient>(
            net::HttpClient::Options{server_->caCertPath(), std::chrono::seconds(60)});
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

    net::HttpResult run(HttpRequest request) {
        std::optional<net::HttpResult> result;
        client_->start(std::move(request), [&](const net::HttpResult& r) { result = r; });
        EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return result.has_value(); }, 90s));
        return result.value_or(net::HttpResult{});
    }

    std::size_t requestsTo(const std::string& path) const {
        std::size_t n = 0;
        for (const auto& r : server_->received()) n += r.path == path ? 1 : 0;
        return n;
    }

    testsupport::TempDir home_;
    std::unique_ptr<standin::Server> server_;
    std::unique_ptr<net::HttpClient> client_;
};

TEST_F(HttpClientLimits, BodiesAndDownloadsPastTheLimitFailWithNothingKept) {
    struct Case {
        const char* name;
        std::string path;
        bool ok;
    };
    const std::string limit = std::to_string(kLimit);
    const std::string over = std::to_string(kLimit + 1);
    const Case cases[] = {
        {"at the limit", "/bytes/" + limit, true},
        {"one byte more", "/bytes/" + over, false},
        {"compressed at the limit", "/bytes/" + limit + "?gzip", true},
        // A few kilobytes on the wire that unpack to 128 times the limit (8 MiB: the stand-in
        // compresses it as it answers, which takes long under a sanitizer on a busy machine).
        {"gzip bomb", "/bytes/8388608?gzip", false},
    };
    const fs::path folder = home_.path() / "downloads";
    const fs::path target = folder / "picture.png";
    fs::create_directories(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool secure : {false, true}) {
            SCOPED_TRACE(secure ? "https" : "http");
            const std::string url = secure ? https(c.path) : http(c.path);
            const auto body = run(HttpRequest::get(url));
            EXPECT_EQ(body.ok(), c.ok) << body.errorMessage;
            EXPECT_EQ(body.error, c.ok ? HttpErrorKind::None : HttpErrorKind::TooLarge);
            EXPECT_EQ(body.response.body.size(), c.ok ? kLimit : 0u);

            testsupport::writeFile(target, "before");
            const auto download = run(HttpRequest::download(url, target));
            EXPECT_EQ(download.ok(), c.ok) << download.errorMessage;
            EXPECT_EQ(fs::file_size(target), c.ok ? kLimit : 6u);
            // Nothing but the target is left in its folder.
            EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
        }
    }
}

TEST_F(HttpClientLimits, RedirectsLeadFromHttpsOnlyToHttps) {
    struct Case {
        const char* name;
        std::string url;
        bool ok;
    };
    const Case cases[] = {
        {"https to https", https("/to-https/bytes/1"), true},
        {"http to https", http("/to-https/bytes/2"), true},
        {"http to http", http("/to-http/bytes/3"), true},
        {"https to http", https("/to-http/bytes/4"), false},
        {"http to https to http", http("/to-https/to-http/bytes/5"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = run(HttpRequest::get(c.url));
        EXPECT_EQ(result.ok(), c.ok) << result.errorMessage << " " << result.response.status << " "
                                     << result.response.effectiveUrl;
        if (!c.ok) {
            EXPECT_EQ(result.error, HttpErrorKind::Network)
                << result.errorMessage << " " << result.response.status << " "
                << result.response.effectiveUrl;
            EXPECT_TRUE(result.response.body.empty());
        }
    }
    // The refused plain-http hops were never asked.
    EXPECT_EQ(requestsTo("/bytes/4"), 0u);
    EXPECT_EQ(requestsTo("/bytes/5"), 0u);
    EXPECT_EQ(requestsTo("/bytes/3"), 1u);
}

// The client keeps the settings it read between requests: a changed limit, set or in a new
// home's configuration, holds from the next request on.
TEST_F(HttpClientLimits, AChangedLimitHoldsFromTheNextRequest) {
    const std::string path = "/bytes/" + std::to_string(kLimit);
    ASSERT_TRUE(run(HttpRequest::get(http(path))).ok());

    auto& config = core::Config::shared();
    ASSERT_TRUE(config.set(core::Config::kHttpMaxBodyBytes,
                           core::Value(static_cast<std::int64_t>(kLimit - 1))));
    EXPECT_EQ(run(HttpRequest::get(http(path))).error, HttpErrorKind::TooLarge);

    ASSERT_TRUE(config.set(core::Config::kHttpMaxBodyBytes,
                           core::Value(static_cast<std::int64_t>(kLimit))));
    EXPECT_TRUE(run(HttpRequest::get(http(path))).ok());

    // A new home whose configuration file gives a smaller limit; nothing has read it yet.
    const fs::path other = home_.path() / "other";
    core::Config(other / "config.plist")
        .set(core::Config::kHttpMaxBodyBytes, core::Value(static_cast<std::int64_t>(16)));
    core::AppPaths::setHomeForTesting(other);
    EXPECT_EQ(run(HttpRequest::get(http(path))).error, HttpErrorKind::TooLarge);
}

}  // namespace
