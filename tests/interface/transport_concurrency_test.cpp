// One session under posts that run at once: every post carries the session, an end of the
// session is final for the posts still running, cookie and ticket come from completed
// answers only, and a cookie received over HTTPS stays off plain HTTP.
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/interface/transport_fixture.h"

namespace transport_test {
namespace {

using TransportConcurrency = TransportTest;
using namespace std::chrono_literals;

std::string sessionCookie(const std::string& folder) {
    char cookie[513];
    EXPECT_EQ(iface_read_session_cookie(folder.c_str(), cookie), 0);
    return cookie;
}

TEST_F(TransportConcurrency, ConcurrentPostsAllCarryTheSessionCookie) {
    ASSERT_EQ(post("5").status, 200);
    const std::string cookie = sessionCookie(sessionFolder());
    ASSERT_FALSE(cookie.empty());
    const std::string token = "JSESSIONID=" + cookie + ";TicketID=" + readFile(ticketFile());
    server().clearReceived();

    constexpr int kPosts = 64;
    std::atomic<int> succeeded{0};
    std::atomic<bool> posting{true};
    std::atomic<int> badTokens{0};
    // The session token is read from the files all the while: always whole and the same.
    std::thread reader([&] {
        while (posting) {
            char read[1024];
            if (iface_get_session_token(sessionFolder().c_str(), read) != 0 || read != token) {
                ++badTokens;
            }
        }
    });
    std::vector<std::thread> workers;
    for (int i = 0; i < kPosts; ++i) {
        workers.emplace_back([&] {
            if (post("5").status == 200) ++succeeded;
        });
    }
    for (auto& w : workers) w.join();
    posting = false;
    reader.join();

    EXPECT_EQ(succeeded, kPosts);
    EXPECT_EQ(badTokens, 0);
    const auto got = server().received();
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kPosts));
    for (const auto& request : got) EXPECT_EQ(request.header("Cookie"), "JSESSIONID=" + cookie);
    EXPECT_EQ(sessionCookie(sessionFolder()), cookie);
}

TEST_F(TransportConcurrency, EndOfSessionIsFinalForPostsStillRunning) {
    struct Case {
        const char* name;
        std::function<void()> endSession;
    };
    const std::vector<Case> cases = {
        {"logout", [] { iface_reset_session(); }},
        {"session timed out", [] { EXPECT_EQ(post("7").status, kStatusSessionTimedOut); }},
        {"shutdown",
         [this] {
             iface_shutdown();
             ASSERT_EQ(iface_set_dirs(cacheRoot().c_str(), sessionFolder().c_str()), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iface_reset_session();
        server().clearOverrides();
        // Answers that would start a session, still on their way when the session ends: held
        // until it has ended, however long ending it takes (a post that times the session out
        // takes its own round trip, which on a busy machine may outlast any fixed delay; an
        // answer that comes first rightly starts a session that the time-out, which belongs to
        // the session its post carried, leaves alone).
        standin::Override late;
        late.delay = 120s;
        late.setCookie = "JSESSIONID=LATE; Path=/";
        late.ticketId = 777;
        server().setOverride("5", late);
        standin::Override timedOut;
        timedOut.rspCode = 3;
        server().setOverride("7", timedOut);
        server().clearReceived();

        constexpr std::size_t kPosts = 6;
        std::vector<std::thread> workers;
        for (std::size_t i = 0; i < kPosts; ++i) workers.emplace_back([] { post("5"); });
        ASSERT_TRUE(waitUntil([&] { return server().received().size() == kPosts; }));
        c.endSession();
        server().releaseDelayed();
        for (auto& w : workers) w.join();

        EXPECT_FALSE(fileExists(cookieFile()));
        EXPECT_FALSE(fileExists(ticketFile()));
        server().clearOverrides();
        server().clearReceived();
        post("5");
        const auto got = server().received();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].header("Cookie"), "");
    }
}

TEST_F(TransportConcurrency, IncompleteAnswersLeaveTheSessionAlone) {
    standin::Override answer;
    answer.setCookie = "JSESSIONID=HALF; Path=/";
    answer.ticketId = 4242;
    answer.body = std::string(4096, 'x');
    // Held until the post is cancelled, however slow the machine.
    answer.delay = 120s;
    server().setOverride("5", answer);

    // Cancelled while waiting for the answer.
    IfaceCancelToken* token = iface_cancel_token_new();
    std::thread worker([token] {
        iface::CancelScope scope(token);
        EXPECT_EQ(post("5").status, kStatusCancelled);
    });
    ASSERT_TRUE(waitUntil([] { return !server().received().empty(); }));
    iface_cancel(token);
    worker.join();
    server().releaseDelayed();
    iface_cancel_token_free(token);
    EXPECT_FALSE(fileExists(cookieFile()));
    EXPECT_FALSE(fileExists(ticketFile()));
    answer.delay = 0ms;
    server().setOverride("5", answer);

    // Headers arrived, the body did not fit.
    iface_set_max_answer_size(1024);
    EXPECT_EQ(post("5").status, kStatusAnswerTooLarge);
    iface_set_max_answer_size(0);
    EXPECT_FALSE(fileExists(cookieFile()));
    EXPECT_FALSE(fileExists(ticketFile()));

    // The whole answer: cookie and ticket of the same answer, together.
    EXPECT_EQ(post("5").status, 200);
    EXPECT_EQ(sessionCookie(sessionFolder()), "HALF");
    EXPECT_EQ(readFile(ticketFile()), "4242");
}

TEST_F(TransportConcurrency, CookieFromHttpsNeverTravelsOverHttp) {
    // The behaviour endpoint (plain HTTP) on the service's own host (cookies are not scoped by
    // port) and on another host; either answers with a session of its own.
    const std::string port = std::to_string(server().httpPort());
    for (const std::string host : {"localhost", "127.0.0.1"}) {
        SCOPED_TRACE(host);
        iface_reset_session();
        const std::string behaviour = "http://" + host + ":" + port + "/Behavior/work";
        iface_set_endpoints(nullptr, behaviour.c_str(), nullptr);
        ASSERT_EQ(post("5").status, 200);
        const std::string cookie = sessionCookie(sessionFolder());
        const std::string token = "JSESSIONID=" + cookie + ";TicketID=" + readFile(ticketFile());
        server().clearReceived();

        ASSERT_EQ(post("57").status, 200);
        ASSERT_EQ(post("57").status, 200);
        ASSERT_EQ(post("5").status, 200);
        const auto got = server().received();
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[0].header("Cookie").find(cookie), std::string::npos);
        EXPECT_EQ(got[1].header("Cookie").find(cookie), std::string::npos);
        EXPECT_EQ(got[2].header("Cookie"), "JSESSIONID=" + cookie);
        // The token still names the service's session, with its own ticket.
        char read[1024];
        ASSERT_EQ(iface_get_session_token(sessionFolder().c_str(), read), 0);
        EXPECT_EQ(read, token);
    }
}

}  // namespace
}  // namespace transport_test
