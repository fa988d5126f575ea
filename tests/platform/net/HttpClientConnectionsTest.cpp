// The HTTP client's bounds on what it holds open: connections per host (a queue for the
// rest), the cookies a planted answer may not set and the jar's bound per host, and the end of
// every client's worker when the process ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Background.h"
#include "standin/MallService.h"
#include "tests/support/StartFailures.h"
#include "tests/platform/net/DispatchFixture.h"

namespace {

using namespace std::chrono_literals;
using net::HttpRequest;

// Answers of "/held" kept back until the test lets them go; counts those held at once.
struct HeldAnswers {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int now = 0;
    int most = 0;
    int seen = 0;

    standin::HttpAnswer hold() {
        std::unique_lock lock(mutex);
        ++seen;
        most = std::max(most, ++now);
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
        --now;
        standin::HttpAnswer a;
        a.body = "held";
        a.contentType = "text/plain";
        return a;
    }
    void letGo() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    int holding() {
        std::lock_guard lock(mutex);
        return now;
    }
};

// How far the wall clock runs ahead of the steady clock, taken between two readings of the
// steady one (a thread descheduled between the readings widens the bounds, never shifts them).
// The lead falls only when the wall clock is set back: a slew moves it by at most a
// millisecond a second.
struct WallClockLead {
    std::chrono::steady_clock::time_point first = std::chrono::steady_clock::now();
    std::chrono::system_clock::time_point wall = std::chrono::system_clock::now();
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();

    std::chrono::nanoseconds atMost() const {
        return wall.time_since_epoch() - first.time_since_epoch();
    }
    std::chrono::nanoseconds atLeast() const {
        return wall.time_since_epoch() - last.time_since_epoch();
    }
    bool setBackSince(const WallClockLead& earlier) const {
        const auto slew = (first - earlier.last) / 1000;
        return atMost() < earlier.atLeast() - slew - 1ms;
    }
};

// A mall request bean of the public interface "sygg" (no members of its own).
const char* const kAdvertsBean =
    R"({"userMobile":"","version":"1.2.1","pattern":"ios","busicode":"sygg","token":""})";

class HttpClientConnections : public DispatchFixture {
  protected:
    void addRoutes(testsupport::StandIn& server) override {
        auto held = held_;
        server.addRoute(
            standin::Scheme::Both, "/held",
            [held](const standin::HttpRequest&) { return held->hold(); }, standin::Method::Get);
        // Answers that set the cookies a test gives, as a rewritten answer or a picture host
        // may: on the host's root and below the mall's path, over both schemes.
        auto planted = planted_;
        for (const char* path : {"/plant", "/mPhoneServer/plant.png"}) {
            server.addRoute(
                standin::Scheme::Both, path,
                [planted](const standin::HttpRequest&) {
                    standin::HttpAnswer a;
                    std::lock_guard lock(planted->mutex);
                    for (const auto& line : planted->lines) a.headers.emplace_back("Set-Cookie", line);
                    a.body = "planted";
                    a.contentType = "text/plain";
                    return a;
                },
                standin::Method::Get);
        }
    }
    net::HttpClient::Options clientOptions() const override {
        auto options = DispatchFixture::clientOptions();
        options.timeout = 30s;
        options.maxConnectionsPerHost = 2;
        return options;
    }
    void TearDown() override {
        held_->letGo();
        DispatchFixture::TearDown();
    }

    // One mall request over TLS, as the mall's session object posts it.
    net::HttpResult mallPost() {
        return run(HttpRequest::formPost(server_->httpsRoot() + "/mPhoneServer/httpReceiver",
                                         {{"paramdata", kAdvertsBean}}));
    }

    std::size_t requestsTo(const std::string& path) const {
        std::size_t n = 0;
        for (const auto& r : server_->received()) n += r.path == path ? 1 : 0;
        return n;
    }

    // The "Set-Cookie" lines of the next answers of "/plant" (both schemes, same host name).
    void plant(std::vector<std::string> lines) {
        std::lock_guard lock(planted_->mutex);
        planted_->lines = std::move(lines);
    }

    struct PlantedCookies {
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    std::shared_ptr<HeldAnswers> held_ = std::make_shared<HeldAnswers>();
    std::shared_ptr<PlantedCookies> planted_ = std::make_shared<PlantedCookies>();
};

TEST_F(HttpClientConnections, AHostGetsAtMostItsBoundAtOnceAndTheRestWaitInTurn) {
    constexpr int kRequests = 12;
    std::vector<int> order;
    std::vector<net::RequestId> ids;
    for (int i = 0; i < kRequests; ++i) {
        ids.push_back(
            client_->start(HttpRequest::get(http("/held")), [&order, i](const net::HttpResult& r) {
                EXPECT_TRUE(r.ok()) << r.errorMessage;
                order.push_back(i);
            }));
    }
    auto& loop = core::RunLoop::main();
    ASSERT_TRUE(loop.runUntil([&] { return held_->holding() == 2; }, 60s));
    // Another host (the TLS port) is not held behind the full one.
    EXPECT_EQ(run(HttpRequest::get(server_->httpsRoot() + "/plant")).response.body, "planted");
    // A request cancelled while it waits never goes out.
    client_->cancel(ids[5]);
    held_->letGo();
    ASSERT_TRUE(loop.runUntil([&] { return order.size() == kRequests - 1u; }, 60s));
    EXPECT_EQ(held_->most, 2);
    EXPECT_EQ(held_->seen, kRequests - 1);
    EXPECT_EQ(client_->runningCount(), 0u);
    EXPECT_EQ(std::count(order.begin(), order.end(), 5), 0);
}

TEST_F(HttpClientConnections, PlantedCookiesNeitherReplaceNorCrowdOutTheMallSession) {
    const std::string big(1010, 'x');
    auto many = [&](const char* path, int n) {
        std::vector<std::string> lines;
        for (int i = 0; i < n; ++i)
            lines.push_back("big" + std::to_string(i) + "=" + big + "; Path=" + path);
        return lines;
    };
    const std::string plainHost = "http://localhost:" + std::to_string(server_->httpPort());
    const std::string tlsHost = server_->httpsRoot();
    struct Case {
        const char* name;
        bool beforeSession;  // planted before the mall's first answer
        std::string address;
        std::vector<std::string> lines;
        int sessions;             // mall sessions opened in all
        std::string alsoSent;     // a cookie that goes with the mall's posts besides the session
    } cases[] = {
        {"another path, from an answer outside it", false, tlsHost + "/plant",
         {"JSESSIONID=PLANTED; Path=/mPhoneServer"}, 1, ""},
        {"another path, from an answer inside it", false, tlsHost + "/mPhoneServer/plant.png",
         {"JSESSIONID=PLANTED; Path=/mPhoneServer"}, 1, ""},
        {"the same path, from a plain picture host", false, plainHost + "/plant",
         {"JSESSIONID=PLANTED; Path=/"}, 1, ""},
        {"large cookies that go first, from a plain picture host", false,
         plainHost + "/mPhoneServer/plant.png", many("/mPhoneServer", 60), 1, ""},
        {"large cookies from HTTPS: the jar full", false, tlsHost + "/mPhoneServer/plant.png",
         many("/mPhoneServer", 60), 1, "big0=" + big},
        {"a plain picture host's cookies fill the jar first", true, plainHost + "/plant",
         many("/", 60), 1, ""},
        {"another cookie within the bound", false, plainHost + "/plant", {"lang=zh; Path=/"}, 1,
         "lang=zh"},
        // The server itself (over HTTPS, the same path) still replaces its session cookie.
        {"the server's new session cookie", false, tlsHost + "/plant",
         {"JSESSIONID=RENEWED; Path=/"}, 2, ""},
    };
    auto& mall = server_->mall();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client_->cookies().clear();
        const int opened = mall.sessionsOpened();
        plant(c.lines);
        if (c.beforeSession) {
            ASSERT_TRUE(run(HttpRequest::get(c.address)).ok());
        }
        ASSERT_TRUE(mallPost().ok());
        if (!c.beforeSession) {
            ASSERT_TRUE(run(HttpRequest::get(c.address)).ok());
        }
        server_->clearReceived();
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(mallPost().ok());
        EXPECT_EQ(mall.sessionsOpened() - opened, c.sessions);
        ASSERT_EQ(server_->received().size(), 3u);
        for (const auto& r : server_->received()) {
            const std::string sent = r.header("Cookie");
            std::size_t sessions = 0;
            for (auto at = sent.find("JSESSIONID="); at != std::string::npos;
                 at = sent.find("JSESSIONID=", at + 1))
                ++sessions;
            EXPECT_EQ(sessions, 1u) << sent.substr(0, 200);
            if (!c.alsoSent.empty()) {
                EXPECT_NE(sent.find(c.alsoSent), std::string::npos);
            }
            EXPECT_LE(sent.size(), net::CookieStore::kMaxBytesPerHost);
        }
    }
}

TEST_F(HttpClientConnections, ANewTlsConnectionResumesTheSessionOfTheClientsFirst) {
    // Each request on a connection of its own, so that every one needs a handshake.
    auto fresh = [](HttpRequest r) {
        r.freshConnection = true;
        return r;
    };
    const std::string mallAddress = server_->httpsRoot() + "/mPhoneServer/httpReceiver";
    const auto mallRequest =
        fresh(HttpRequest::formPost(mallAddress, {{"paramdata", kAdvertsBean}}));
    // The TLS library reckons a ticket's age on the wall clock, in whole seconds: a clock set
    // back between a ticket's arrival and the next handshake makes the ticket look as if it
    // came from the future, and the client then makes a full handshake instead of offering it.
    // The connections are checked over a stretch in which the wall clock was not set back;
    // otherwise once more, with a new client.
    standin::Server::Handshakes handshakes;
    int sessions = 0;
    for (int attempt = 1;; ++attempt) {
        if (attempt > 1) client_ = makeClient();
        server_->clearReceived();
        const int opened = server_->mall().sessionsOpened();
        const WallClockLead before;
        ASSERT_TRUE(run(mallRequest).ok());
        ASSERT_TRUE(run(mallRequest).ok());
        // A picture of the same host resumes it too.
        ASSERT_TRUE(run(fresh(HttpRequest::get(server_->httpsRoot() + "/plant"))).ok());
        handshakes = server_->tlsHandshakes();
        sessions = server_->mall().sessionsOpened() - opened;
        if (!WallClockLead().setBackSince(before)) break;
        ASSERT_LT(attempt, 3) << "the wall clock was set back during each attempt";
    }
    EXPECT_EQ(handshakes.all, 3);
    // Each new connection offers the client's ticket, and the server takes it.
    EXPECT_EQ(handshakes.offered, 2);
    EXPECT_EQ(handshakes.resumed, 2);
    EXPECT_EQ(sessions, 1);

    // Another client keeps its sessions (and cookies) apart: its first connection offers no
    // ticket and is a full handshake, verified against its own trust.
    auto other = makeClient();
    server_->clearReceived();
    bool done = false;
    other->start(mallRequest, [&](const net::HttpResult& r) {
        EXPECT_TRUE(r.ok()) << r.errorMessage;
        done = true;
    });
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return done; }, 60s));
    handshakes = server_->tlsHandshakes();
    EXPECT_EQ(handshakes.all, 1);
    EXPECT_EQ(handshakes.offered, 0);
    EXPECT_EQ(handshakes.resumed, 0);
}

TEST_F(HttpClientConnections, ShutdownEndsEveryWorkerAndNothingStartsAfterIt) {
    auto other = makeClient();
    bool called = false;
    client_->start(HttpRequest::get(http("/held")), [&](const net::HttpResult&) { called = true; });
    other->start(HttpRequest::formPost(server_->httpsRoot() + "/mPhoneServer/httpReceiver",
                                       {{"paramdata", kAdvertsBean}}),
                 [&](const net::HttpResult&) { called = true; });
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return held_->holding() == 1; }, 60s));

    net::HttpClient::shutdownAll();
    EXPECT_EQ(client_->runningCount(), 0u);
    EXPECT_EQ(other->runningCount(), 0u);
    // A request started afterwards is dropped at once: what its completion holds goes with it.
    auto token = std::make_shared<int>(0);
    client_->start(HttpRequest::get(http("/status/200")),
                   [token, &called](const net::HttpResult&) { called = true; });
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(client_->runningCount(), 0u);
    // A client made after the end never starts anything either.
    auto late = makeClient();
    late->start(HttpRequest::get(http("/status/200")),
                [&](const net::HttpResult&) { called = true; });
    EXPECT_EQ(late->runningCount(), 0u);
    held_->letGo();
    late.reset();
    other.reset();
    client_.reset();
    net::HttpClient::resumeAfterShutdownForTesting();

    // What was posted before the end is drained; no completion ran and nothing else went out.
    core::RunLoop::main().runOnce();
    EXPECT_FALSE(called);
    client_ = makeClient();
    ASSERT_TRUE(run(HttpRequest::get(http("/plant"))).ok());
    EXPECT_EQ(requestsTo("/status/200"), 0u);
}

// A client whose worker thread cannot be made: each request ends as a failure on the main
// thread, the workers that never ran are never listed (the process's end walks the list of
// every worker, as `runningEverywhere` does, after those clients are gone), and once threads
// can be made again, the next request of the same client goes out.
TEST_F(HttpClientConnections, RequestsOfAWorkerWithNoThreadFailAndLeaveNoWorkerListed) {
    using Failure = core::background::Failure;
    for (const auto& c : testsupport::kStartFailures) {
        SCOPED_TRACE(c.name);
        struct FailingStarts {
            explicit FailingStarts(Failure how) {
                core::background::failNextRunsForTesting(1000000, how);
            }
            ~FailingStarts() { core::background::failNextRunsForTesting(0); }
        };
        std::unique_ptr<net::HttpClient> kept;
        {
            FailingStarts failing(c.how);
            int failures = 0, onMain = 0;
            for (int i = 0; i < 40; ++i) {
                auto client = makeClient();
                for (int r = 0; r < 3; ++r) {
                    client->start(HttpRequest::get(http("/status/200")),
                                  [&](const net::HttpResult& result) {
                                      failures += result.error == net::HttpErrorKind::Network;
                                      onMain += core::RunLoop::isMainThread();
                                  });
                }
                // Every other client goes before its failures are delivered: they go with it.
                if (i % 2 == 0) {
                    ASSERT_TRUE(core::RunLoop::main().runUntil(
                        [&] { return client->runningCount() == 0; }, 60s));
                }
                if (i == 0) kept = std::move(client);
            }
            EXPECT_EQ(failures, 60);
            EXPECT_EQ(onMain, 60);
            // Only the fixture's client (made before) is listed; the others never ran.
            EXPECT_EQ(net::HttpClient::runningEverywhere(), 0u);
        }
        EXPECT_EQ(requestsTo("/status/200"), 0u);
        // Threads can be made again: the client that had none sends its next request.
        std::optional<net::HttpResult> later;
        kept->start(HttpRequest::get(http("/status/200")),
                    [&](const net::HttpResult& r) { later = r; });
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return later.has_value(); }, 60s));
        EXPECT_TRUE(later->ok()) << later->errorMessage;
        EXPECT_EQ(requestsTo("/status/200"), 1u);
        server_->clearReceived();
        kept.reset();
    }
    // The end of the process stops every listed worker; none of the freed ones is met.
    net::HttpClient::shutdownAll();
    client_.reset();
    net::HttpClient::resumeAfterShutdownForTesting();
    client_ = makeClient();
    EXPECT_TRUE(run(HttpRequest::get(http("/status/200"))).ok());
}

}  // namespace
