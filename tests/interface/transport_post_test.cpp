// Posting against the stand-in interface server: routing, headers, answer statuses,
// compression, cancellation, TLS verification and the proxy.
#include <curl/curl.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "standin/TestCertificates.h"
#include "tests/support/CaseCopy.h"
#include "tests/support/TestFiles.h"
#include "tests/interface/transport_fixture.h"

namespace transport_test {
namespace {

using Transport = TransportTest;
using namespace std::chrono_literals;

// An override answering with `body` (and the given codes when set).
standin::Override answering(std::string body, std::optional<int> httpStatus = {},
                            std::optional<int> rspCode = {}) {
    standin::Override o;
    o.body.emplace(std::move(body));
    o.httpStatus = httpStatus;
    o.rspCode = rspCode;
    return o;
}

// The code is compared as a whole text, not as a number or a prefix: "570" begins with "57" and
// still goes to the service path, and " 57" with its leading space is no behaviour code.
TEST_F(Transport, ChoosesEndpointByWholeCodeText) {
    struct Case {
        const char* code;
        const char* path;
    };
    for (const Case& c : {Case{"57", "/Behavior/work"}, Case{"570", "/tcpbus/mobile"},
                          Case{"5", "/tcpbus/mobile"}}) {
        SCOPED_TRACE(c.code);
        // Emptied each round, since the size check below expects this round's request alone.
        server().clearReceived();
        PostResult r = post(c.code);
        ASSERT_TRUE(r.hasAnswer);
        auto got = server().received();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].path, c.path);
        EXPECT_EQ(got[0].header("Code"), c.code);
        EXPECT_EQ(got[0].body, kRequest);
    }
    // The result reads like a C status, not a truth value: 0 means the code is a behaviour code,
    // -1 that it is not.
    for (const char* code : {"52", "57", "37", "69", "87", "94", "102"}) {
        EXPECT_EQ(iface_is_behaviour_code(code), 0) << code;
    }
    for (const char* code : {"570", "5", "", "1020", " 57"}) {
        EXPECT_EQ(iface_is_behaviour_code(code), -1) << code;
    }
    EXPECT_EQ(iface_is_behaviour_code(nullptr), -1);
}

TEST_F(Transport, SuccessfulAnswerCarriesBodyAndHttpStatus) {
    PostResult r = post("57");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.answer, kAck);
    // The length counts the bytes of the text without a terminating NUL.
    EXPECT_EQ(r.length, std::string(kAck).size());
}

TEST_F(Transport, SendsProtocolHeadersInOrder) {
    post("5");
    auto got = server().received();
    ASSERT_EQ(got.size(), 1u);
    // Filtering keeps the order of arrival, so comparing the vectors checks values and order at
    // once, and a header sent twice would make the list too long. Headers outside these four names
    // are ignored.
    std::vector<std::pair<std::string, std::string>> ours;
    for (const auto& [name, value] : got[0].headers) {
        if (name == "Code" || name == "Content-Type" || name == "User-agent" ||
            name == "Connection") {
            ours.emplace_back(name, value);
        }
    }
    std::vector<std::pair<std::string, std::string>> expected = {
        {"Code", "5"},
        {"Content-Type", "text/xml;charset=utf-8"},
        {"User-agent", "BlueHollow.Inc"},
        {"Connection", "close"}};
    EXPECT_EQ(ours, expected);
    // Checked apart and by substring, because libcurl may list further encodings beside gzip
    // depending on how it was built.
    EXPECT_NE(got[0].header("Accept-Encoding").find("gzip"), std::string::npos);
}

TEST_F(Transport, NeverOffersHttp2) {
    // Under HTTP/2 the status headers would arrive as "rspcode" and "ticketid" and be missed.
    server().clearReceived();
    EXPECT_EQ(post("5").status, 200);
    // The list must match exactly: "h2" offered beside "http/1.1" would fail too. Code "5" is
    // posted because it takes the HTTPS endpoint, where the protocol is negotiated in the TLS
    // handshake.
    EXPECT_EQ(server().offeredProtocols(), std::vector<std::string>{"http/1.1"});
}

TEST_F(Transport, KeepsSessionCookieAndTicketBetweenPosts) {
    post("5");
    // cookieFile() and ticketFile() flush the file writer before they return the path, so these
    // checks don't race against a write still waiting.
    ASSERT_TRUE(fileExists(cookieFile()));
    ASSERT_TRUE(fileExists(ticketFile()));
    const std::string ticket = readFile(ticketFile());
    EXPECT_GT(std::stoi(ticket), 0);
    post("5");
    auto got = server().received();
    ASSERT_EQ(got.size(), 2u);
    // The test starts with a fresh session folder, so the first post has no cookie to send; the
    // second must bring the one the first answer set. rfind with position 0 is a test for a
    // prefix.
    EXPECT_EQ(got[0].header("Cookie"), "");
    EXPECT_EQ(got[1].header("Cookie").rfind("JSESSIONID=", 0), 0u);
    // The same session answers with the same ticket.
    EXPECT_EQ(readFile(ticketFile()), ticket);

    iface_reset_session();
    EXPECT_FALSE(fileExists(cookieFile()));
    EXPECT_FALSE(fileExists(ticketFile()));
}

TEST_F(Transport, RspCode3EndsSessionEvenWhenTheAnswerSetsANewOne) {
    // A session must exist first, or the missing files at the end would prove nothing.
    post("5");
    ASSERT_TRUE(fileExists(cookieFile()));
    // The failure counter is compared as a difference throughout these tests, so its value on
    // entry doesn't matter.
    const int failures = iface_get_failure_count();
    standin::Override timedOut;
    timedOut.rspCode = 3;
    // Ticket and cookie are both valid here and would be stored from an ordinary answer; RspCode 3
    // has to win over them and remove the old files as well.
    timedOut.ticketId = 4711;
    timedOut.setCookie = "JSESSIONID=FRESH; Path=/";
    server().setOverride("5", timedOut);

    PostResult r = post("5");
    EXPECT_EQ(r.status, kStatusSessionTimedOut);
    EXPECT_FALSE(r.hasAnswer);
    EXPECT_FALSE(fileExists(cookieFile()));
    EXPECT_FALSE(fileExists(ticketFile()));
    EXPECT_EQ(iface_get_failure_count(), failures + 1);
}

TEST_F(Transport, OnlyPositiveTicketRewritesTicketFile) {
    struct Case {
        int ticket;
        const char* file;
    };
    for (const Case& c : {Case{0, "123"}, Case{-5, "123"}, Case{4711, "4711"}}) {
        SCOPED_TRACE(c.ticket);
        // Puts the file back to a known ticket each round: 0 and -5 must leave "123" standing,
        // while 4711 replaces it.
        iface_write_ticket(123);
        standin::Override o;
        o.ticketId = c.ticket;
        server().setOverride("*", o);
        EXPECT_EQ(post("5").status, 200);
        EXPECT_EQ(readFile(ticketFile()), c.file);
    }
}

TEST_F(Transport, AnswerStatusesFollowRspCodeAndHttpStatus) {
    // Each case names the answer to serve and what the caller must see: the status, whether a
    // buffer came back at all, its text, and by how much the failure counter rises. hasAnswer is
    // kept apart from the text because an empty answer and no answer differ: a 500 with an empty
    // body yields a buffer holding "", RspCode 1 with an empty body yields none.
    struct Case {
        const char* name;
        standin::Override override;
        int status;
        bool hasAnswer;
        std::string answer;
        int failures;
    };
    const standin::Override http500 = answering("<ROOT>server trouble</ROOT>", 500);
    const standin::Override http500Empty = answering("", 500);
    standin::Override refused;
    refused.rspCode = 1;
    refused.messageCode = "7202";
    const standin::Override refusedEmpty = answering("", {}, 1);
    // The std::string comes first so that '\0' is appended as a character. 43 bytes are sent: the
    // 34 of kAck, the NUL and the 8 of "trailing"; the caller gets the 34 before the NUL, and the
    // length must say 34 too.
    const standin::Override withNul = answering(std::string(kAck) + '\0' + "trailing");
    standin::Override unknown;
    unknown.rspCode = 7;
    const standin::Override malformed = answering("<ROOT><open>");
    // The padding makes a body of 3034 bytes that gzip shrinks well. Text and length are both
    // checked against the decoded form, so a length taken from the compressed bytes would fail.
    standin::Override compressed = answering(std::string(kAck) + std::string(3000, ' '));
    compressed.gzip = true;
    const std::vector<Case> cases = {
        {"500 keeps its body", http500, 500, true, "<ROOT>server trouble</ROOT>", 0},
        {"500 without a body", http500Empty, 500, true, "", 0},
        {"RspCode 1", refused, 220, true, "<ROOT>\n<MESSAGE_CODE>7202</MESSAGE_CODE>\n</ROOT>\n",
         1},
        {"RspCode 1 without a body", refusedEmpty, 220, false, "", 1},
        {"a body holding a NUL ends there", withNul, 200, true, kAck, 0},
        {"other RspCode", unknown, -1, false, "", 1},
        {"malformed body passes as text", malformed, 200, true, "<ROOT><open>", 0},
        {"gzip answer decoded", compressed, 200, true, compressed.body.value(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().setOverride("5", c.override);
        const int failures = iface_get_failure_count();
        PostResult r = post("5");
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.hasAnswer, c.hasAnswer);
        // Without a buffer PostResult keeps its empty string and length 0, so cases with no answer
        // compare against "" here and 0 below.
        EXPECT_EQ(r.answer, c.answer);
        EXPECT_EQ(r.length, c.answer.size());
        EXPECT_EQ(iface_get_failure_count(), failures + c.failures);
    }
}

TEST_F(Transport, MissingArgumentsSendNothing) {
    // Calls iface_post directly, because the post() helper always hands over valid pointers for
    // the answer and its length.
    RequestHeader header{};
    char* answer = nullptr;
    std::size_t length = 0;
    const int failures = iface_get_failure_count();
    EXPECT_EQ(iface_post(header, nullptr, 0, "5", &answer, &length), kStatusArgumentMissing);
    EXPECT_EQ(iface_post(header, kRequest, 0, nullptr, &answer, &length), kStatusArgumentMissing);
    EXPECT_EQ(iface_post(header, kRequest, 0, "5", nullptr, &length), kStatusArgumentMissing);
    EXPECT_EQ(iface_post_service("5", kRequest, &answer, nullptr), kStatusArgumentMissing);
    // The answer pointer stays as it was, so there is nothing to free. A missing argument also
    // leaves the failure counter alone, unlike a failed connection.
    EXPECT_EQ(answer, nullptr);
    EXPECT_TRUE(server().received().empty());
    EXPECT_EQ(iface_get_failure_count(), failures);
}

TEST_F(Transport, CancelEndsOnlyItsOwnRequest) {
    standin::Override slow;
    // Far longer than the 10 s allowed below, so a post that merely waited for its answer could
    // not pass as a cancelled one.
    slow.delay = 20s;
    server().setOverride("5", slow);

    IfaceCancelToken* token = iface_cancel_token_new();
    std::atomic<bool> done{false};
    PostResult cancelled;
    std::chrono::steady_clock::duration took{};
    std::thread worker([&] {
        // The post takes no token as an argument; it finds it through the scope, which is opened
        // on the thread that posts.
        iface::CancelScope scope(token);
        const auto start = std::chrono::steady_clock::now();
        cancelled = post("5");
        took = std::chrono::steady_clock::now() - start;
        done = true;
    });
    // Cancelling only after the server has the request makes the cancel strike a post under way,
    // not one that hasn't started.
    ASSERT_TRUE(waitUntil([&] { return !server().received().empty(); }));

    // A second request running meanwhile, with a token of its own, completes normally.
    IfaceCancelToken* other = iface_cancel_token_new();
    PostResult normal;
    std::thread neighbour([&] {
        iface::CancelScope scope(other);
        normal = post("57");
    });
    neighbour.join();
    EXPECT_EQ(normal.status, 200);
    EXPECT_EQ(normal.answer, kAck);
    // The slow post must still be waiting once its neighbour is through; otherwise the two would
    // not have overlapped and the test would show nothing.
    EXPECT_FALSE(done);

    iface_cancel(token);
    // The join comes before cancelled and took are read: they are plain variables written by the
    // worker.
    worker.join();
    EXPECT_EQ(cancelled.status, kStatusCancelled);
    EXPECT_FALSE(cancelled.hasAnswer);
    EXPECT_LT(took, 10s);

    // The cancel is sticky: a later post of the same request sends nothing.
    server().clearReceived();
    {
        // Code "57" has no delay set and uses the other endpoint, so only the token can be what
        // stops this post.
        iface::CancelScope scope(token);
        EXPECT_EQ(post("57").status, kStatusCancelled);
    }
    EXPECT_TRUE(server().received().empty());
    EXPECT_EQ(iface_cancel_token_is_cancelled(other), 0);
    // Tokens are freed last, after every scope that used them has closed and after the check on
    // the other one.
    iface_cancel_token_free(token);
    iface_cancel_token_free(other);
}

TEST_F(Transport, RefusesServerOfUntrustedCa) {
    testsupport::StandIn other;
    ASSERT_TRUE(other.start()) << other.lastError();
    ASSERT_NE(readFile(other.caCertPath()), readFile(server().caCertPath()));

    struct Case {
        const char* name;
        std::string caBundle;
    };
    for (const Case& c :
         {Case{"the first server's CA", server().caCertPath()}, Case{"system store only", ""}}) {
        SCOPED_TRACE(c.name);
        // A nullptr leaves a setting as it is, whereas the empty string of the second case is a
        // value: no bundle of its own, just the system store.
        iface_set_endpoints(serviceUrl(other).c_str(), nullptr, c.caBundle.c_str());
        const int failures = iface_get_failure_count();
        PostResult r = post("5");
        EXPECT_EQ(r.status, CURLE_PEER_FAILED_VERIFICATION);
        EXPECT_FALSE(r.hasAnswer);
        EXPECT_EQ(iface_get_failure_count(), failures + 1);
        // The handshake fails before any HTTP is sent, so the request with its headers never
        // reaches the server.
        EXPECT_TRUE(other.received().empty());
    }
    // Trusting its own CA, the same server is reached.
    iface_set_endpoints(nullptr, nullptr, other.caCertPath().c_str());
    // The service URL is still the one set in the loop; only the CA changed, so the success is due
    // to the trust alone.
    EXPECT_EQ(post("5").status, 200);
    other.stop();
}

TEST_F(Transport, ResumesTlsSessionsOnlyUnderTheTrustThatVerifiedThem) {
    // Fills the TLS session cache that the next post is to draw on.
    ASSERT_EQ(post("5").status, 200);
    iface_set_debug(1);
    // With debugging on, libcurl's own trace goes to stderr, and its line about re-using a session
    // is the evidence looked for. The search depends on that wording.
    testing::internal::CaptureStderr();
    EXPECT_EQ(post("5").status, 200);
    const std::string out = testing::internal::GetCapturedStderr();
    iface_set_debug(0);
    EXPECT_NE(out.find("re-using session"), std::string::npos) << out;

    // Another CA trusted instead: the same server's certificate is now the wrong one, and a
    // session cached for its host and port must not let it through.
    testsupport::TempDir otherCa("other-ca");
    // These certificates are never served; only their CA is used, as a trust the running server
    // does not satisfy.
    standin::TestCertificates other(otherCa.str());
    std::string error;
    ASSERT_TRUE(other.ensure(&error)) << error;
    iface_set_endpoints(nullptr, nullptr, other.caPath().c_str());
    const int failures = iface_get_failure_count();
    // A resumed TLS session skips the certificate exchange, so reusing the cached one here would
    // give 200 instead of the verification error.
    EXPECT_EQ(post("5").status, CURLE_PEER_FAILED_VERIFICATION);
    EXPECT_EQ(iface_get_failure_count(), failures + 1);
    useServer(server());
}

TEST_F(Transport, RefusesCertificateForAnotherHostName) {
    // A stand-in with the trusted certificate, which names localhost and 127.0.0.1, listening
    // on 127.0.0.2: the chain is trusted but the name does not match.
    testsupport::StandIn::Options options;
    options.host = "127.0.0.2";
    // Sharing the suite's folder gives this server the same certificate and CA, which leaves the
    // host name as the only possible reason for the refusal.
    testsupport::StandIn other(server().folder(), options);
    ASSERT_TRUE(other.start()) << other.lastError();
    iface_set_endpoints(
        ("https://127.0.0.2:" + std::to_string(other.httpsPort()) + "/tcpbus/mobile").c_str(),
        nullptr, nullptr);
    PostResult r = post("5");
    EXPECT_EQ(r.status, CURLE_PEER_FAILED_VERIFICATION);
    EXPECT_TRUE(other.received().empty());
    other.stop();
}

TEST_F(Transport, FailedConnectionIsCountedWithItsResultCode) {
    iface_set_endpoints(nullptr, "http://127.0.0.1:1/Behavior/work", nullptr);
    const int failures = iface_get_failure_count();
    // When no answer arrives, the status is libcurl's own result code, so callers can tell the
    // kinds of network failure apart.
    EXPECT_EQ(post("57").status, CURLE_COULDNT_CONNECT);
    EXPECT_EQ(iface_get_failure_count(), failures + 1);
}

TEST_F(Transport, HandleThatCannotBeSetUpFailsWithItsReasonNotAsACancel) {
    // libcurl refuses option texts longer than 8 MB.
    const std::string tooLong = serviceUrl(server()) + "?" + std::string(9 * 1024 * 1024, 'a');
    iface_set_endpoints(tooLong.c_str(), nullptr, nullptr);
    const int failures = iface_get_failure_count();
    PostResult r = post("5");
    // The text is 9,437,184 bytes and more, so setting the URL option fails and its result becomes
    // the status. No transfer is started, yet it counts as one failure.
    EXPECT_EQ(r.status, CURLE_BAD_FUNCTION_ARGUMENT);
    EXPECT_FALSE(r.hasAnswer);
    EXPECT_EQ(iface_get_failure_count(), failures + 1);
    EXPECT_TRUE(server().received().empty());
    useServer(server());
}

TEST_F(Transport, ProxySettingRules) {
    // A second stand-in plays the HTTP proxy: it sees requests for other hosts in absolute form.
    testsupport::StandIn proxy;
    proxy.addRoute(standin::Scheme::Http, "http://proxied\\.test:1/Behavior/work",
                   [](const standin::HttpRequest&) {
                       standin::HttpAnswer a;
                       a.body = kAck;
                       return a;
                   });
    ASSERT_TRUE(proxy.start()) << proxy.lastError();
    const std::string proxyPort = std::to_string(proxy.httpPort());
    // Names under .test are reserved and don't resolve, so a 200 for this URL can only have come
    // through the proxy.
    const std::string proxiedUrl = "http://proxied.test:1/Behavior/work";

    struct Step {
        const char* name;
        const char* host;
        const char* port;
        bool viaProxy;
    };
    const std::string longHost(250, 'h');
    // The steps build on each other and must keep their order. The two with a missing part are
    // expected to go on through the proxy of the first step, and the proxy is set again before the
    // last one so that there is something to clear: 250 bytes of host and 6 of port make the 256.
    const std::vector<Step> steps = {
        {"host and port set the proxy", "127.0.0.1", proxyPort.c_str(), true},
        {"a missing host changes nothing", nullptr, "9", true},
        {"a missing port changes nothing", "10.0.0.1", nullptr, true},
        {"an empty port clears it", "127.0.0.1", "", false},
        {"set again", "127.0.0.1", proxyPort.c_str(), true},
        {"256 bytes together clear it", longHost.c_str(), "123456", false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        iface_set_proxy(s.host, s.port);
        proxy.clearReceived();
        server().clearReceived();
        // With the proxy cleared, the post goes to the suite's own server, which then has to
        // receive it while the proxy sees nothing.
        iface_set_endpoints(
            nullptr, s.viaProxy ? proxiedUrl.c_str() : behaviourUrl(server()).c_str(), nullptr);
        EXPECT_EQ(post("57").status, 200);
        auto got = proxy.received();
        if (s.viaProxy) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].path, proxiedUrl);
            EXPECT_EQ(got[0].header("Code"), "57");
        } else {
            EXPECT_TRUE(got.empty());
            EXPECT_EQ(server().received().size(), 1u);
        }
    }
    iface_set_proxy("", "");
    proxy.stop();
}

TEST_F(Transport, ProxyPassesOverTheHostsNoProxyNames) {
    // The proxy handed over serves every request but those to a host the environment's
    // no_proxy names, which libcurl reads beside a proxy set by hand: the stand-in on loopback
    // stays reachable behind a proxy that cannot reach it (here none listens on port 1).
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    // libcurl reads both spellings, so both are removed; a value left in either would decide the
    // "(unset)" case.
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        const char* v = std::getenv(name);
        // Copied into a string before the variable is removed, since the pointer from getenv need
        // not stay valid after that.
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        ::unsetenv(name);
    }
    struct Case {
        const char* noProxy;  // nullptr: unset
        bool reachesServer;
    };
    iface_set_proxy("127.0.0.1", "1");
    // The unset case has to come first: the loop sets no_proxy but never removes it between cases.
    // The second list names both hosts because the service URL uses localhost and the behaviour
    // URL 127.0.0.1.
    for (const Case& c :
         {Case{nullptr, false}, Case{"localhost,127.0.0.1", true}, Case{"elsewhere.test", false}}) {
        SCOPED_TRACE(c.noProxy ? c.noProxy : "(unset)");
        if (c.noProxy) ::setenv("no_proxy", c.noProxy, 1);
        for (const char* code : {"5", "57"}) {  // the HTTPS and the plain endpoint
            SCOPED_TRACE(code);
            server().clearReceived();
            const PostResult r = post(code);
            // Only success or failure is compared; which libcurl code a failed post gives is left
            // open and printed for diagnosis.
            EXPECT_EQ(r.status == 200, c.reachesServer) << r.status;
            EXPECT_EQ(server().received().size(), c.reachesServer ? 1u : 0u);
        }
    }
    iface_set_proxy("", "");
    // The environment belongs to the whole process, so later tests see what is left here. A
    // variable that was absent before is removed again, not set to an empty text.
    for (const Saved& s : saved) {
        if (s.value)
            ::setenv(s.name, s.value->c_str(), 1);
        else
            ::unsetenv(s.name);
    }
}

TEST_F(Transport, EnvironmentSelectorKeepsPathsAndPortsOnConfiguredHosts) {
    // Selector 1 sends behaviour codes to the service host's port 9080 on "/tcpbus/mobile";
    // selector -1 to the behaviour host's default port on "/tcpbus/IceBusiness". Nothing
    // listens there, so the post fails to connect; the failure shows the URL was rewritten.
    struct Case {
        int selector;
        const char* code;
    };
    for (const Case& c : {Case{1, "57"}, Case{-1, "57"}, Case{1, "5"}}) {
        SCOPED_TRACE(testing::Message() << c.selector << " " << c.code);
        ASSERT_EQ(iface_setup(cacheRoot().c_str(), sessionFolder().c_str(), c.selector), 0);
        server().clearReceived();
        EXPECT_NE(post(c.code).status, 200);
        EXPECT_TRUE(server().received().empty());
    }
    // Selector 0 uses the configured URLs unchanged. That the post succeeds without setting the
    // endpoints again shows that the selectors rewrote the URL in use, not the stored one.
    ASSERT_EQ(iface_setup(cacheRoot().c_str(), sessionFolder().c_str(), 0), 0);
    EXPECT_EQ(post("57").status, 200);
}

TEST_F(Transport, WithoutLibcurlEveryPostFailsAsASetUpFailure) {
    // Played in a fresh copy of the program whose loader is pointed at a file that does not
    // exist, so libcurl is never loaded there: each post ends at once as the network failure
    // libcurl reports for a set-up that failed, not as an allocation failure, and sends nothing.
    constexpr const char* kCopy = "TRANSPORT_WITHOUT_CURL_COPY";
    // The test runs twice: the first process finds no marker, starts the copy and judges its exit
    // status; the copy finds the marker and goes on to the posts below.
    if (std::getenv(kCopy) == nullptr) {
        const testsupport::TempDir empty;
        const auto status = testsupport::runCaseInFreshCopy(
            {std::string(kCopy) + "=1",
             "SELFSERVICE_LIBCURL=" + (empty.path() / "libcurl.so.4").string()},
            120s);
        // An empty result means the time limit ran out. The exit code is meaningful only after a
        // normal exit, so that is asserted first; a copy killed by a signal stops the test there.
        ASSERT_TRUE(status) << "the copy never ended";
        ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
        EXPECT_EQ(WEXITSTATUS(*status), 0) << "the copy's case failed (its output is above)";
        // The posts below must not run in this process, where libcurl can be loaded and they would
        // succeed.
        return;
    }
    for (const char* code : {"5", "57"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(post(code).status, CURLE_FAILED_INIT);
    }
    EXPECT_TRUE(server().received().empty());
}

}  // namespace
}  // namespace transport_test
