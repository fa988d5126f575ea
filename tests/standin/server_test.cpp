// The stand-in server on its own: certificates, the request log, overrides, delays and stop.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "standin/Server.h"
#include "tests/standin/PlainRequest.h"
#include "tests/support/TestFiles.h"

namespace {

using namespace std::chrono_literals;

using testsupport::readFile;

using Reply = standintest::PlainReply;

// A plain libcurl POST with the given extra headers.
Reply postTo(const std::string& url, const std::vector<std::string>& headers,
             const std::string& body, const std::string& caPath = {}) {
    return standintest::plainRequest(url, headers, &body, caPath);
}

// Each test gets a fresh server on its own temporary data directory, so no certificates, log
// entries or overrides carry over from one test to the next.
class StandinServer : public ::testing::Test {
  protected:
    void SetUp() override {
        server_ = std::make_unique<standin::Server>(options());
        ASSERT_TRUE(server_->start()) << server_->lastError();
    }
    // Runs after every test, also one that has already stopped the server itself, so stop() has to
    // bear a second call.
    void TearDown() override { server_->stop(); }
    // Gives the same directory on each call, so a second server built from it within one test
    // finds the files the first one left.
    standin::Server::Options options() const {
        standin::Server::Options o;
        o.dataDir = data_.string();
        // Port 0 lets the system pick a free port, so runs side by side do not collide; the real
        // number is read back through httpsPort() and httpPort().
        o.httpsPort = 0;
        o.httpPort = 0;
        return o;
    }
    std::string behaviourUrl() const {
        return "http://127.0.0.1:" + std::to_string(server_->httpPort()) + "/Behavior/work";
    }
    // Asks for the port at each call, since a restarted server may listen on another one. The host
    // is a name here, not an address, so the client checks the certificate against "localhost".
    std::string serviceUrl() const {
        return "https://localhost:" + std::to_string(server_->httpsPort()) + "/tcpbus/mobile";
    }

    // The order of these three matters: data_ is initialised from dir_, and server_, declared
    // last, is destroyed first, while the directory object still exists.
    testsupport::TempDir dir_{"standin-test"};
    std::filesystem::path data_ = dir_.path();
    std::unique_ptr<standin::Server> server_;
};

// The body carries no business code; the server takes that from the Code header each test adds.
const std::string kRequest = "<ROOT>\n<TEL_NO>13800000000</TEL_NO>\n</ROOT>\n";

TEST_F(StandinServer, MakesCertificatesOnceAndReusesThem) {
    const std::string ca = readFile(data_ / "ca.pem");
    struct stat keyStat {};
    ASSERT_EQ(::stat((data_ / "server.key").c_str(), &keyStat), 0);
    // The mask drops the file type bits from st_mode, leaving the permissions: read and write for
    // the owner, nothing for group or others.
    EXPECT_EQ(keyStat.st_mode & 0777, 0600u);

    FILE* f = std::fopen((data_ / "server.pem").c_str(), "r");
    ASSERT_NE(f, nullptr);
    X509* cert = PEM_read_X509(f, nullptr, nullptr, nullptr);
    std::fclose(f);
    ASSERT_NE(cert, nullptr);
    EXPECT_EQ(X509_check_host(cert, "localhost", 0, 0, nullptr), 1);
    EXPECT_EQ(X509_check_ip_asc(cert, "127.0.0.1", 0), 1);
    // X509_check_host returns 1 only for a match, 0 for none and a negative value on error, hence
    // the comparison with 1 and not with 0.
    EXPECT_NE(X509_check_host(cert, "example.org", 0, 0, nullptr), 1);
    X509_free(cert);

    server_->stop();
    // The new server is constructed before the assignment destroys the old one, so the old one is
    // stopped first.
    server_ = std::make_unique<standin::Server>(options());
    ASSERT_TRUE(server_->start());
    // A CA made anew would have another key and so another text; equal files mean the first one
    // was kept.
    EXPECT_EQ(readFile(data_ / "ca.pem"), ca);
    // The client that trusts that CA reaches the server by name; it offered HTTP/2 as libcurl
    // does by default, and the stand-in answered in HTTP/1.1.
    server_->clearReceived();
    EXPECT_EQ(postTo(serviceUrl(), {"Code: 5"}, kRequest, server_->caCertPath()).status, 200);
    EXPECT_EQ(server_->offeredProtocols(), std::vector<std::string>{"h2,http/1.1"});
}

TEST_F(StandinServer, PortsAnotherStandInListensOnAreRefused) {
    // Two stand-ins on one port would share its connections, each with certificates of its own.
    testsupport::TempDir other("standin-test");
    // Each pass takes one port of the running server and leaves the other at 0, so a failed start
    // can only come from the port under test.
    for (const bool https : {true, false}) {
        standin::Server::Options o;
        o.dataDir = other.path().string();
        o.httpsPort = https ? server_->httpsPort() : 0;
        o.httpPort = https ? 0 : server_->httpPort();
        standin::Server second(o);
        EXPECT_FALSE(second.start()) << (https ? "https" : "http");
        EXPECT_NE(second.lastError().find("cannot bind"), std::string::npos) << second.lastError();
        second.stop();
    }
    // The first still answers.
    EXPECT_EQ(postTo(behaviourUrl(), {}, kRequest).status, 200);
}

TEST_F(StandinServer, LogsHeadersInArrivalOrder) {
    // The names are sent out of alphabetical order on purpose: a log that sorted them would give
    // Alpha, Code, Zeta.
    postTo(behaviourUrl(), {"Zeta: 1", "Code: 57", "Alpha: 2"}, kRequest);
    auto got = server_->received();
    ASSERT_EQ(got.size(), 1u);
    std::vector<std::string> names;
    // libcurl adds headers of its own, such as Host and Content-Length, so only the three sent
    // here are compared.
    for (const auto& [name, value] : got[0].headers) {
        if (name == "Zeta" || name == "Code" || name == "Alpha") names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Zeta", "Code", "Alpha"}));
    EXPECT_EQ(got[0].path, "/Behavior/work");
    EXPECT_EQ(got[0].body, kRequest);
    server_->clearReceived();
    EXPECT_TRUE(server_->received().empty());
}

TEST_F(StandinServer, AnswersByCodeWithSessionAndOverrides) {
    Reply known = postTo(behaviourUrl(), {"Code: 57"}, kRequest);
    EXPECT_EQ(known.status, 200);
    EXPECT_EQ(known.body, "<ROOT>\n<RESULT>0</RESULT>\n</ROOT>\n");
    EXPECT_NE(known.headers.find("Set-Cookie: JSESSIONID="), std::string::npos);
    EXPECT_NE(known.headers.find("TicketID: "), std::string::npos);
    EXPECT_EQ(known.headers.find("RspCode"), std::string::npos);

    Reply unknown = postTo(behaviourUrl(), {"Code: 424242"}, kRequest);
    EXPECT_NE(unknown.headers.find("RspCode: 1"), std::string::npos);
    EXPECT_NE(unknown.body.find("<MESSAGE_CODE>"), std::string::npos);

    // "*" covers the codes without an override of their own: 57 gets its own 503 and body, while
    // 69 falls back to RspCode 3.
    standin::Override all;
    all.rspCode = 3;
    standin::Override one;
    one.httpStatus = 503;
    one.body = "not xml";
    server_->setOverride("*", all);
    server_->setOverride("57", one);
    Reply specific = postTo(behaviourUrl(), {"Code: 57"}, kRequest);
    EXPECT_EQ(specific.status, 503);
    EXPECT_EQ(specific.body, "not xml");
    EXPECT_NE(postTo(behaviourUrl(), {"Code: 69"}, kRequest).headers.find("RspCode: 3"),
              std::string::npos);
    server_->clearOverrides();
    EXPECT_EQ(postTo(behaviourUrl(), {"Code: 57"}, kRequest).status, 200);
}

TEST_F(StandinServer, DelayedAnswerHoldsUpNoOtherAndEndsAtStop) {
    standin::Override slow;
    // Longer than both the client's 30 second timeout and the 10 second limit below, so the test
    // passes only if stop() cuts the wait short.
    slow.delay = 60s;
    server_->setOverride("5", slow);
    // -1 means the client has not returned yet; a request that ends without an answer stores 0.
    std::atomic<long> slowStatus{-1};
    std::thread slowClient([&] {
        slowStatus = postTo(serviceUrl(), {"Code: 5"}, kRequest, server_->caCertPath()).status;
    });
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // A request is logged on arrival, before its delay runs out, so a filled log shows that the
    // slow request is already held in the server.
    while (server_->received().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_EQ(server_->received().size(), 1u);
    EXPECT_EQ(postTo(behaviourUrl(), {"Code: 57"}, kRequest).status, 200);
    // Still -1 after the other answer came back, so the two overlapped and the quick one did not
    // wait.
    EXPECT_EQ(slowStatus.load(), -1);

    const auto start = std::chrono::steady_clock::now();
    server_->stop();
    // The measured time includes the join, so the waiting client must be let go as well, not just
    // the server stopped.
    slowClient.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

}  // namespace

namespace {

TEST_F(StandinServer, ContentListsComeInPagesWithPicturesAtItsOwnAddress) {
    const std::string pictures =
        "http://localhost:" + std::to_string(server_->httpPort()) + "/pictures/promo-";
    // Thirty entries over three pages make ten a page, so M31011 opens page 2 and F32021 page 3.
    // Codes 31 and 32 take the page from PAGE, 49 from CUR_PAGE.
    const struct {
        const char* code;
        const char* page;
        const char* item;
    } cases[] = {{"31", "<PAGE>2</PAGE>", "<PRODUCT_ID>M31011</PRODUCT_ID>"},
                 {"32", "<PAGE>3</PAGE>", "<PRODUCT_ID>F32021</PRODUCT_ID>"},
                 {"49", "<CUR_PAGE>2</CUR_PAGE>", "<PRODUCT_ID>开通彩铃</PRODUCT_ID>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string request = std::string("<ROOT>\n") + c.page + "\n</ROOT>\n";
        Reply page = postTo(behaviourUrl(), {std::string("Code: ") + c.code}, request);
        EXPECT_NE(page.body.find("<TOTAL_COUNT>30</TOTAL_COUNT>"), std::string::npos);
        EXPECT_NE(page.body.find(c.item), std::string::npos);
        EXPECT_EQ(page.body.find("${PICTURES}"), std::string::npos);
        // The answer to code 49 is not expected to name a picture.
        if (std::string(c.code) != "49") {
            EXPECT_NE(page.body.find(pictures), std::string::npos);
        }
        // A page beyond the third is refused.
        Reply beyond =
            postTo(behaviourUrl(), {std::string("Code: ") + c.code},
                   std::string("<ROOT>\n<PAGE>4</PAGE>\n<CUR_PAGE>4</CUR_PAGE>\n</ROOT>\n"));
        EXPECT_NE(beyond.headers.find("RspCode: 1"), std::string::npos);
    }
    // A detail page's picture is served at that address; one detail of each list is refused.
    Reply detail =
        postTo(behaviourUrl(), {"Code: 36"}, "<ROOT>\n<PRODUCT_ID>F32002</PRODUCT_ID>\n</ROOT>\n");
    EXPECT_NE(detail.body.find(pictures), std::string::npos);
    // Code 35 gives the details of the M entries and 36 those of the F entries; the refused one is
    // the thirtieth of each list.
    for (const auto& [code, id] : {std::pair{"35", "M31030"}, {"36", "F32030"}}) {
        Reply refused =
            postTo(behaviourUrl(), {std::string("Code: ") + code},
                   std::string("<ROOT>\n<PRODUCT_ID>") + id + "</PRODUCT_ID>\n</ROOT>\n");
        EXPECT_NE(refused.headers.find("RspCode: 1"), std::string::npos) << code;
    }
}

}  // namespace
