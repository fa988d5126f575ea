// The asynchronous HTTP client and its request queue against the stand-in dispatch server.
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/RequestQueue.h"
#include "tests/platform/net/DispatchFixture.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using net::HttpErrorKind;
using net::HttpRequest;
using testsupport::readFile;

std::string demoPicture(const std::string& name) {
    return readFile(fs::path(SELFSERVICE_STANDIN_DATA) / "dispatch" / "pictures" / name);
}

// Takes everything after the nine characters of "boundary=" up to the end of the header, so it
// works only where the boundary is the last parameter and stands unquoted. A header without one
// gives an empty string, which the caller has to check before building on it.
std::string boundaryOf(const std::string& contentType) {
    const auto at = contentType.find("boundary=");
    return at == std::string::npos ? std::string() : contentType.substr(at + 9);
}

class HttpClientTest : public DispatchFixture {};

TEST_F(HttpClientTest, FormPostIsUrlEncodedAndAnsweredOnTheMainThread) {
    bool onMain = false;
    std::optional<net::HttpResult> result;
    // The value holds the characters that would break a form body if sent as they are: "&" and "="
    // would start a new field or value. The second field has an empty value and must still go out,
    // as "x=".
    client_->start(HttpRequest::formPost(http("/echo"), {{"paramdata", R"({"a":"b c&d=é"})"},
                                                         {"x", ""}}),
                   [&](const net::HttpResult& r) {
                       onMain = core::RunLoop::isMainThread();
                       result = r;
                   });
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return result.has_value(); }, 60s));
    EXPECT_TRUE(onMain);
    ASSERT_TRUE(result->ok()) << result->errorMessage;
    // A space becomes %20 and not "+", and "é" becomes its two UTF-8 bytes, %C3%A9. The "=" after
    // each name and the "&" between the fields stay bare because they belong to the form and not
    // to the data.
    const std::string sent = "paramdata=%7B%22a%22%3A%22b%20c%26d%3D%C3%A9%22%7D&x=";
    EXPECT_EQ(result->response.body, sent);
    const auto received = lastReceived("/echo");
    EXPECT_EQ(received.body, sent);
    EXPECT_EQ(received.header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST(PercentEncoded, KeepsOnlyUnreservedBytes) {
    // Encoding works byte by byte with upper-case hex digits, whether or not the bytes form valid
    // UTF-8: the lone FF comes out as %FF. The case with a zero byte gives its length, 5, because
    // a string built from the bare literal would end after "a" and never test %00.
    const std::pair<std::string, std::string> cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {" !#$%&'()*+,/:;=?@[]", "%20%21%23%24%25%26%27%28%29%2A%2B%2C%2F%3A%3B%3D%3F%40%5B%5D"},
        {"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {std::string("a\0b\n\x7F", 5), "a%00b%0A%7F"},
        {"\xC3\xA9\xE5\x95\x86\xFF", "%C3%A9%E5%95%86%FF"},
        {"", ""},
    };
    for (const auto& [text, encoded] : cases) EXPECT_EQ(net::percentEncoded(text), encoded) << text;
}

TEST_F(HttpClientTest, MultipartUploadSendsExactlyOneFilePart) {
    const std::string png = demoPicture("flag.png");
    const auto result = run(HttpRequest::multipartPost(
        http("/file.php"), {{"file", png, "uploadimage.png", "image/png"}}));
    ASSERT_TRUE(result.ok()) << result.errorMessage;
    // Only the first 17 characters are compared, exactly the length of the expected text; whatever
    // the server adds after the file name does not matter here.
    EXPECT_EQ(result.response.body.substr(0, 17), "ok|feedback/1.png");

    const auto received = lastReceived("/file.php");
    // The client picks the boundary itself, so the expected body can only be built from the one
    // announced in the header that arrived.
    const std::string boundary = boundaryOf(received.header("Content-Type"));
    ASSERT_FALSE(boundary.empty()) << received.header("Content-Type");
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(received.header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
    // Comparing the whole body, and not just looking for the part, is what proves that there is
    // one part only: a second part, a missing line break or a changed header would all show as a
    // difference.
    const std::string expected =
        "--" + boundary + "\r\n" +
        "Content-Disposition: form-data; name=\"file\"; filename=\"uploadimage.png\"\r\n" +
        "Content-Type: image/png\r\n\r\n" + png + "\r\n--" + boundary + "--\r\n";
    EXPECT_EQ(received.body, expected);
}

// The ID-picture upload builds its body itself; it goes out byte for byte over verified TLS.
TEST_F(HttpClientTest, RawPostOverTlsSendsTheBodyAsBuilt) {
    const std::string boundary = "--------abcdefg";
    const std::string picture = demoPicture("gift.png");
    // The layout differs from what multipartPost sends: a line break comes before the first
    // delimiter, and no space follows "Content-Disposition:". The comparison at the end fails if
    // the client tidies up either of them.
    std::string body = "\r\n--" + boundary + "\r\n" +
                       "Content-Disposition:form-data;name=\"xmlKey\"\r\n" +
                       "Content-Type: text/plain\r\n" +
                       "content-transfer-encoding: quoted-printable\r\n\r\n" +
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Custmsg><ProvinceCode>11</ProvinceCode>"
                       "<IDItemRange>13800138000</IDItemRange></Custmsg>";
    // Both parts carry the same PNG bytes, zero bytes included, so a body handled as a C string on
    // its way would arrive cut short.
    for (const char* name : {"Picture1", "Picture2"}) {
        body += "\r\n--" + boundary + "\r\n" + "Content-Disposition:form-data;name=\"" + name +
                "\"\r\n" + "Content-Type: application/octet-stream\r\n\r\n" + picture;
    }
    body += "\r\n--" + boundary + "--\r\n";
    const std::string type = "multipart/form-data;Opt_Flag=upload; boundary=" + boundary;
    // The content type is passed whole, with its extra parameter in front of the boundary, and
    // must reach the server unchanged as well.
    auto request = HttpRequest::rawPost(https("/Authentication/work"), body, type);
    request.freshConnection = true;

    const auto result = run(request);
    ASSERT_TRUE(result.ok()) << result.errorMessage;
    EXPECT_EQ(result.response.status, 200);
    const auto received = lastReceived("/Authentication/work");
    EXPECT_EQ(received.header("Content-Type"), type);
    EXPECT_EQ(received.body, body);
}

TEST_F(HttpClientTest, PeerOutsideTheTrustedCertificatesIsRefused) {
    net::HttpClient systemOnly(net::HttpClient::Options{std::string(), 10s});
    std::optional<net::HttpResult> result;
    systemOnly.start(HttpRequest::get(https("/echo")),
                     [&](const net::HttpResult& r) { result = r; });
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return result.has_value(); }, 60s));
    EXPECT_EQ(result->error, HttpErrorKind::Tls) << result->errorMessage;
    // The refusal comes during the handshake, before any request is written, so the server has no
    // "/echo" on record and the lookup gives an entry with an empty path.
    EXPECT_TRUE(lastReceived("/echo").path.empty());
}

TEST_F(HttpClientTest, OnlyA2xxStatusCountsAsSuccess) {
    struct Case {
        int status;
        bool ok;
    };
    // The 302 ends as a status failure with 302 still in the response, so a redirect status on its
    // own does not count as success.
    for (const Case& c : {Case{200, true}, Case{204, true}, Case{404, false}, Case{500, false},
                          Case{302, false}}) {
        SCOPED_TRACE(c.status);
        const auto result = run(HttpRequest::get(http("/status/" + std::to_string(c.status))));
        EXPECT_EQ(result.ok(), c.ok);
        EXPECT_EQ(result.response.status, c.status);
        EXPECT_EQ(result.error, c.ok ? HttpErrorKind::None : HttpErrorKind::HttpStatus);
    }
    // A failed answer still carries its body for the caller to read.
    EXPECT_EQ(run(HttpRequest::get(http("/status/500"))).response.body, "status 500");
}

TEST_F(HttpClientTest, DownloadReplacesTheFileOnlyAfterSuccess) {
    const fs::path folder = home_.path() / "cache";
    const fs::path good = folder / "Default-1@2x.png";
    auto result = run(HttpRequest::download(http("/pictures/banner.png"), good));
    ASSERT_TRUE(result.ok()) << result.errorMessage;
    EXPECT_EQ(readFile(good), demoPicture("banner.png"));
    // A download's bytes go to the file alone; the result carries no second copy of them.
    EXPECT_TRUE(result.response.body.empty());
    struct stat st {};
    ASSERT_EQ(::stat(good.c_str(), &st), 0);
    // The mask drops the file-type bits from the mode, leaving the permissions: read and write for
    // the owner, nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The target already holds the good picture here, so an error page written straight to it, or
    // a target removed on failure, would show in the comparison.
    for (const char* path : {"/status/404", "/status/500"}) {
        SCOPED_TRACE(path);
        result = run(HttpRequest::download(http(path), good));
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(readFile(good), demoPicture("banner.png"));
    }
    // No partial files are left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(HttpClientTest, CancelledRequestNeverCallsBack) {
    server_->dispatch().setOverride("/echo", delayed(3s));
    bool slowCalled = false;
    // Counts all requests the server has seen so far, hence 1 for the first and 2 for the second.
    // Waiting for the arrival makes sure that the cancel meets a request already under way and not
    // one that has yet to be sent.
    auto arrived = [this](std::size_t count) {
        return core::RunLoop::main().runUntil(
            [&] { return server_->received().size() >= count; }, 60s);
    };
    const auto slow = client_->start(HttpRequest::get(http("/echo")),
                                     [&](const net::HttpResult&) { slowCalled = true; });
    ASSERT_TRUE(arrived(1));
    client_->cancel(slow);
    {
        // A guard that goes cancels its request.
        net::RequestGuard guard(*client_, client_->start(HttpRequest::get(http("/echo")),
                                                         [&](const net::HttpResult&) {
                                                             slowCalled = true;
                                                         }));
        ASSERT_TRUE(arrived(2));
    }
    // Checked without another pass of the loop: a cancelled request must leave the count at once.
    EXPECT_EQ(client_->runningCount(), 0u);

    // A later request is answered; the cancelled ones stay silent.
    server_->dispatch().clearOverrides();
    // Running the loop for this request also gives a completion still queued for a cancelled one
    // its chance to run, which the last check would then notice.
    const auto result = run(HttpRequest::get(http("/status/200")));
    EXPECT_TRUE(result.ok());
    EXPECT_FALSE(slowCalled);
}

TEST_F(HttpClientTest, TimeOutEndsARequestAsFailure) {
    server_->dispatch().setOverride("/echo", delayed(3s));
    auto request = HttpRequest::get(http("/echo"));
    // The request's own time-out lies well below the server's delay of 3 s, so the answer cannot
    // win the race even on a slow machine.
    request.timeout = 200ms;
    const auto result = run(request);
    EXPECT_EQ(result.error, HttpErrorKind::Timeout);
}

TEST_F(HttpClientTest, CookieStoreKeepsSendsAndClearsCookies) {
    ASSERT_TRUE(run(HttpRequest::get(http("/cookies/set?JSESSIONID=abc123"))).ok());
    // The "show" address answers with the cookies it was sent, so its body tells what the client
    // put on the wire, while the store's list below tells what it kept.
    EXPECT_EQ(run(HttpRequest::get(http("/cookies/show"))).response.body, "JSESSIONID=abc123");
    const auto cookies = client_->cookies().cookies();
    ASSERT_EQ(cookies.size(), 1u);
    EXPECT_EQ(cookies[0].name, "JSESSIONID");
    EXPECT_EQ(cookies[0].value, "abc123");

    auto without = HttpRequest::get(http("/cookies/show"));
    // The cookie is still in the store at this point; the switch only keeps this one request from
    // sending it.
    without.useCookies = false;
    EXPECT_EQ(run(without).response.body, "");

    client_->cookies().clear();
    EXPECT_TRUE(client_->cookies().cookies().empty());
    EXPECT_EQ(run(HttpRequest::get(http("/cookies/show"))).response.body, "");
}

TEST_F(HttpClientTest, QueueReportsEachRequestByTagInOrderThenFinishesOnce) {
    const fs::path folder = home_.path() / "cache";
    net::RequestQueue queue(*client_);
    // With one request at a time the events come in the order of adding; with more, a quick 404
    // could overtake a download and the exact comparison below would fail at random.
    queue.setMaxConcurrent(1);
    std::vector<std::string> events;
    // The file must already be at its destination when the callback runs, since a caller may open
    // it right there.
    queue.setOnFinished([&](int tag, const HttpRequest& r, const net::HttpResult&) {
        events.push_back("finished " + std::to_string(tag));
        EXPECT_TRUE(fs::exists(r.destination));
    });
    queue.setOnFailed([&](int tag, const HttpRequest& r, const net::HttpResult& result) {
        events.push_back("failed " + std::to_string(tag) + " " +
                         std::to_string(result.response.status));
        EXPECT_FALSE(fs::exists(r.destination));
    });
    int queueFinished = 0;
    queue.setOnQueueFinished([&] { ++queueFinished; });
    queue.add(HttpRequest::download(http("/pictures/banner.png"), folder / "a.png"), 0);
    queue.add(HttpRequest::download(http("/pictures/missing.png"), folder / "b.png"), 1);
    queue.add(HttpRequest::download(http("/status/500"), folder / "c.png"), 2);
    queue.add(HttpRequest::download(http("/pictures/flag.png"), folder / "d.png"), 3);
    EXPECT_EQ(queue.count(), 4u);
    EXPECT_TRUE(server_->received().empty());  // nothing before `go`
    queue.go();
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return queueFinished > 0; }, 60s));
    // The failures with tags 1 and 2 do not stop the queue: tag 3 is still fetched, and the end is
    // reported once for all four.
    EXPECT_EQ(events, (std::vector<std::string>{"finished 0", "failed 1 404", "failed 2 500",
                                                 "finished 3"}));
    EXPECT_EQ(queueFinished, 1);
    EXPECT_EQ(queue.count(), 0u);
    EXPECT_EQ(readFile(folder / "d.png"), demoPicture("flag.png"));
}

TEST_F(HttpClientTest, DroppedQueueCallsNothingMore) {
    server_->dispatch().setOverride("*", delayed(1s));
    bool called = false;
    {
        net::RequestQueue queue(*client_);
        queue.setOnFinished([&](int, const HttpRequest&, const net::HttpResult&) { called = true; });
        queue.setOnFailed([&](int, const HttpRequest&, const net::HttpResult&) { called = true; });
        queue.setOnQueueFinished([&] { called = true; });
        queue.add(HttpRequest::get(http("/echo")), 0);
        queue.go();
        // Leaving the block destroys the queue while its request is held back by the server, so
        // the completion is still outstanding when its owner goes.
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return !server_->received().empty(); },
                                                   60s));
    }
    server_->dispatch().clearOverrides();
    // Uses the same client after the queue is gone: dropping a queue must leave the client usable,
    // and this run of the loop would also deliver any callback left behind.
    EXPECT_TRUE(run(HttpRequest::get(http("/status/200"))).ok());
    EXPECT_FALSE(called);
}

}  // namespace
