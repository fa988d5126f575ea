// Session files and the session token, and the two transfer callbacks.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <curl/curl.h>
#include <unistd.h>

#include <curl/curl.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/interface/transport_fixture.h"

namespace transport_test {
namespace {

using TransportSession = TransportTest;

constexpr const char* kJarHeader = "# Netscape HTTP Cookie File\n\n";

TEST_F(TransportSession, ComposesTokenFromCookieFileAndTicket) {
    struct Case {
        const char* name;
        std::string cookieFile;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"no JSESSIONID line",
         std::string(kJarHeader) + "localhost\tFALSE\t/\tFALSE\t0\tOTHER\tx\n",
         "JSESSIONID=;TicketID=123"},
        {"jar line",
         std::string(kJarHeader) + "#HttpOnly_localhost\tFALSE\t/\tFALSE\t0\tJSESSIONID\tABC12\n",
         "JSESSIONID=ABC12;TicketID=123"},
        {"first of two", "JSESSIONID  first\nJSESSIONID second\n", "JSESSIONID=first;TicketID=123"},
    };
    iface_write_ticket(123);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(cookieFile(), c.cookieFile);
        char token[1024];
        ASSERT_EQ(iface_get_session_token(sessionFolder().c_str(), token), 0);
        EXPECT_EQ(std::string(token), c.expected);
    }
}

TEST_F(TransportSession, TokenFailures) {
    writeFile(cookieFile(), "JSESSIONID\tABC\n");
    iface_write_ticket(123);
    const std::string folder = sessionFolder();
    const std::string token = "JSESSIONID=ABC;TicketID=123";
    char buffer[1024];
    EXPECT_EQ(iface_compose_token(folder.c_str(), buffer, token.size() + 1), 0);
    EXPECT_EQ(std::string(buffer), token);
    EXPECT_EQ(iface_compose_token(folder.c_str(), buffer, token.size()), -4);
    EXPECT_EQ(iface_compose_token(nullptr, buffer, sizeof buffer), -5);
    EXPECT_EQ(iface_compose_token(folder.c_str(), nullptr, sizeof buffer), -5);
    EXPECT_EQ(iface_compose_token(folder.c_str(), buffer, 0), -5);
    EXPECT_EQ(iface_compose_token((folder + "/").c_str(), buffer, sizeof buffer), -1);
    EXPECT_EQ(iface_get_session_token((folder + "/").c_str(), buffer), 1);
    iface_delete_ticket();
    EXPECT_EQ(iface_compose_token(folder.c_str(), buffer, sizeof buffer), -3);
    iface_delete_cookie();
    EXPECT_EQ(iface_compose_token(folder.c_str(), buffer, sizeof buffer), -2);
    EXPECT_EQ(iface_get_session_token(folder.c_str(), buffer), 1);
}

TEST_F(TransportSession, TokenNamesTheServerSession) {
    EXPECT_EQ(post("5").status, 200);
    char token[1024];
    ASSERT_EQ(iface_get_session_token(sessionFolder().c_str(), token), 0);
    auto got = server().received();
    ASSERT_EQ(got.size(), 1u);
    post("5");
    got = server().received();
    ASSERT_EQ(got.size(), 2u);
    // The cookie the client sends back is the one the token names.
    const std::string cookie = got[1].header("Cookie");
    const std::string expected = cookie + ";TicketID=" + readFile(ticketFile());
    EXPECT_EQ(std::string(token), expected);
}

TEST_F(TransportSession, SessionFilesArePrivateAndRewrittenOnlyWhenChanged) {
    post("5");
    namespace fs = std::filesystem;
    for (const auto& file : {cookieFile(), ticketFile()}) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
    // The same session answering again changes neither file, so neither is replaced (a
    // replacement by rename would give the file a new inode).
    auto inode = [](const std::filesystem::path& file) {
        struct stat info {};
        EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
        return info.st_ino;
    };
    const auto cookieBefore = inode(cookieFile());
    const auto ticketBefore = inode(ticketFile());
    post("5");
    EXPECT_EQ(inode(cookieFile()), cookieBefore);
    EXPECT_EQ(inode(ticketFile()), ticketBefore);
}

TEST_F(TransportSession, KilledWriterLeavesWholeFilesAndSetupSweepsItsDebris) {
    // A writer killed at arbitrary moments: the ticket file is always absent or one whole
    // value, never empty or cut.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        iface_delete_ticket();
        // A child forked while another thread of this process held a lock the writer takes
        // (the session's, the allocator's) never writes: it is stopped and another forked.
        for (int attempt = 0; attempt < 5; ++attempt) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                for (int value = 1;; ++value) iface_write_ticket(value % 2 ? 7 : 1234567890);
            }
            waitUntil([&] { return fileExists(ticketFile()); });
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            if (fileExists(ticketFile())) break;
        }
        ASSERT_TRUE(fileExists(ticketFile())) << "no writer wrote the ticket";
        const std::string text = readFile(ticketFile());
        EXPECT_TRUE(text == "7" || text == "1234567890") << "'" << text << "'";
    }

    // Temporary files of interrupted writes go at set-up; the others stay.
    namespace fs = std::filesystem;
    const fs::path session = sessionFolder();
    const fs::path cache = cacheRoot();
    fs::create_directories(cache / "30" / "k");
    const std::vector<fs::path> debris = {
        session / ".cookie.txt.a1B2c3", session / ".ticketid.txt.ZZZZZZ",
        session / "Configfile" / ".Verchecklist.q9w8e7", cache / "30" / "k" / ".answer.000000"};
    const std::vector<fs::path> kept = {session / "notes.txt", session / ".hidden",
                                        session / ".cookie.txt.short",
                                        cache / "30" / "k" / "answer"};
    for (const auto& file : debris) writeFile(file, "partial");
    for (const auto& file : kept) writeFile(file, "keep");
    ASSERT_EQ(iface_setup(cacheRoot().c_str(), sessionFolder().c_str(), 0), 0);
    for (const auto& file : debris) EXPECT_FALSE(fileExists(file)) << file;
    for (const auto& file : kept) EXPECT_TRUE(fileExists(file)) << file;
}

TEST_F(TransportSession, HeaderCallbackTakesOnlyTheFinalAnswersStatusHeaders) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int rspCode;
        int ticketId;
    };
    const std::vector<Case> cases = {
        {"plain", {"HTTP/1.1 200 OK\r\n", "RspCode: 3\r\n", "TicketID: 4711\r\n"}, 3, 4711},
        {"blanks and no digits", {"RspCode:    12\r\n", "TicketID: abc\r\n"}, 12, 0},
        {"empty value", {"RspCode:\r\n"}, 0, 0},
        {"negative numbers", {"RspCode: -7\r\n", "TicketID: -2\r\n"}, -7, -2},
        // Only a whole decimal number in range counts; anything else is no header at all.
        {"out of range", {"TicketID: 99999999999\r\n", "RspCode: -2147483649\r\n"}, 0, 0},
        {"trailing letters", {"RspCode: 3abc\r\n", "TicketID: 12 34\r\n"}, 0, 0},
        {"plus sign", {"RspCode: +3\r\n", "TicketID: + 5\r\n"}, 3, 0},
        {"plus sign on the ticket", {"TicketID: +5\r\n", "RspCode:\t+0\r\n"}, 0, 5},
        {"sign only", {"RspCode: -\r\n", "TicketID: +\r\n"}, 0, 0},
        {"two signs", {"RspCode: +-3\r\n", "TicketID: -+5\r\n"}, 0, 0},
        {"doubled plus", {"RspCode: ++3\r\n"}, 0, 0},
        {"hex and exponent", {"RspCode: 0x3\r\n", "TicketID: 1e3\r\n"}, 0, 0},
        {"bad value after a good one", {"RspCode: 3\r\n", "RspCode: 3;\r\n"}, 0, 0},
        {"trailer after the body",
         {"HTTP/1.1 200 OK\r\n", "Transfer-Encoding: chunked\r\n", "TicketID: 9\r\n", "\r\n",
          "RspCode: 3\r\n", "TicketID: 77\r\n", "\r\n"},
         0,
         9},
        {"name in any case", {"rspcode: 1\r\n", "TICKETID: 5\r\n"}, 1, 5},
        {"name inside another header", {"X-Note: see RspCode 3 docs\r\n"}, 0, 0},
        {"longer names", {"RspCodeX: 3\r\n", "X-TicketID: 8\r\n", "TicketIDs: 9\r\n"}, 0, 0},
        {"blank before the colon", {"RspCode : 3\r\n"}, 0, 0},
        {"interim answer",
         {"HTTP/1.1 100 Continue\r\n", "RspCode: 3\r\n", "TicketID: 5\r\n", "\r\n",
          "HTTP/1.1 200 OK\r\n", "Content-Length: 0\r\n"},
         0,
         0},
        {"proxy answer first",
         {"HTTP/1.1 200 Connection established\r\n", "RspCode: 1\r\n", "\r\n",
          "HTTP/1.1 200 OK\r\n", "TicketID: 77\r\n"},
         0,
         77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferState state;
        for (std::string line : c.lines) {
            EXPECT_EQ(iface_on_header(line.data(), 1, line.size(), &state), line.size());
        }
        EXPECT_EQ(state.rspCode, c.rspCode);
        EXPECT_EQ(state.ticketId, c.ticketId);
    }
    // The callback only records: the ticket reaches its file with the completed answer.
    EXPECT_FALSE(fileExists(ticketFile()));
}

TEST_F(TransportSession, BodyCallbackAppendsAndTerminates) {
    TransferState state;
    std::string a = "<ROOT>";
    std::string b(10000, 'x');
    EXPECT_EQ(iface_on_body(a.data(), 1, a.size(), &state), a.size());
    EXPECT_EQ(iface_on_body(b.data(), 1, b.size(), &state), b.size());
    EXPECT_EQ(state.length, a.size() + b.size());
    EXPECT_EQ(std::string(state.body), a + b);
    std::free(state.body);
}

TEST_F(TransportSession, DiagnosticsOnlyWhenAskedAndWithoutSecrets) {
    testing::internal::CaptureStderr();
    post("5");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // A new session: the answer sets the cookie and the ticket, the next post sends the cookie.
    iface_reset_session();
    iface_set_debug(1);
    testing::internal::CaptureStderr();
    post("5");
    post("5");
    const std::string out = testing::internal::GetCapturedStderr();
    iface_set_debug(0);

    char cookie[513];
    ASSERT_EQ(iface_read_session_cookie(sessionFolder().c_str(), cookie), 0);
    ASSERT_STRNE(cookie, "");
    const std::string ticket = readFile(ticketFile());
    ASSERT_FALSE(ticket.empty());
    EXPECT_NE(out.find("Code: 5"), std::string::npos);
    EXPECT_NE(out.find("Set-Cookie: [hidden]"), std::string::npos);
    EXPECT_NE(out.find("Cookie: [hidden]"), std::string::npos);
    EXPECT_EQ(out.find(cookie), std::string::npos);
    EXPECT_EQ(out.find(ticket), std::string::npos);
    EXPECT_EQ(out.find("13800000000"), std::string::npos);  // request bodies carry passwords
}

TEST_F(TransportSession, SessionEndsDeleteTheirFilesAndBillCaches) {
    // What set-up, session reset and shutdown delete: the session files always, the
    // bill-detail-access cache "64" always, the monthly bills "11" only at set-up.
    struct Case {
        const char* name;
        void (*run)(const std::string& cacheRoot, const std::string& sessionFolder);
        bool monthlyBillsKept;
    };
    const std::vector<Case> cases = {
        {"reset", [](const std::string&, const std::string&) { iface_reset_session(); }, true},
        {"set-up",
         [](const std::string& root, const std::string& session) {
             ASSERT_EQ(iface_setup(root.c_str(), session.c_str(), 0), 0);
         },
         false},
        {"shutdown", [](const std::string&, const std::string&) { iface_shutdown(); }, true},
    };
    const auto monthlyBill = std::filesystem::path(cacheRoot()) / "11" / "13800138000201610";
    const auto billAccess = std::filesystem::path(sessionFolder()) / "64" / "13800138000";
    const auto otherCache = std::filesystem::path(cacheRoot()) / "30" / "k";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& folder : {monthlyBill, billAccess, otherCache}) {
            std::filesystem::create_directories(folder);
            writeFile(folder / "answer", "x");
        }
        writeFile(cookieFile(), "JSESSIONID\tABC\n");
        iface_write_ticket(123);
        ASSERT_TRUE(fileExists(ticketFile()));
        c.run(cacheRoot(), sessionFolder());
        EXPECT_FALSE(fileExists(cookieFile()));
        EXPECT_FALSE(fileExists(ticketFile()));
        EXPECT_FALSE(fileExists(billAccess.parent_path()));
        EXPECT_EQ(fileExists(monthlyBill), c.monthlyBillsKept);
        EXPECT_TRUE(fileExists(otherCache / "answer"));
    }
    ASSERT_EQ(iface_setup(cacheRoot().c_str(), sessionFolder().c_str(), 0), 0);  // for TearDown
}

TEST_F(TransportSession, SetupClearsThePreviousSession) {
    post("5");
    ASSERT_TRUE(fileExists(cookieFile()));
    ASSERT_EQ(iface_setup(cacheRoot().c_str(), sessionFolder().c_str(), 0), 0);
    EXPECT_FALSE(fileExists(cookieFile()));
    EXPECT_FALSE(fileExists(ticketFile()));
    EXPECT_STREQ(iface_session_folder(), sessionFolder().c_str());
    EXPECT_STREQ(iface_cache_root(), cacheRoot().c_str());
    EXPECT_EQ(iface_setup(nullptr, sessionFolder().c_str(), 0), kStatusArgumentMissing);
    EXPECT_EQ(iface_setup(cacheRoot().c_str(), std::string(500, 'a').c_str(), 0),
              kStatusArgumentMissing);
}

// The JSESSIONID values of a Cookie header, in the order sent.
std::vector<std::string> sessionCookiesSent(const std::string& cookieHeader) {
    std::vector<std::string> values;
    std::size_t at = 0;
    while ((at = cookieHeader.find("JSESSIONID=", at)) != std::string::npos) {
        at += 11;
        values.push_back(cookieHeader.substr(at, cookieHeader.find(';', at) - at));
    }
    return values;
}

TEST_F(TransportSession, CookiePlantedOverPlainHttpNeverReachesAnHttpsPost) {
    // The behaviour endpoint on the service's host, over plain HTTP, where anyone on the way
    // may add a cookie of the session's name with a more specific path.
    const std::string behaviour =
        "http://localhost:" + std::to_string(server().httpPort()) + "/Behavior/work";
    iface_set_endpoints(serviceUrl(server()).c_str(), behaviour.c_str(),
                        server().caCertPath().c_str());
    standin::Override planted;
    planted.setCookie = "JSESSIONID=PLANTED; Path=/tcpbus/mobile";
    server().setOverride("52", planted);
    for (const bool sessionFirst : {false, true}) {
        SCOPED_TRACE(sessionFirst ? "after a login" : "before any session");
        ASSERT_EQ(iface_setup(cacheRoot().c_str(), sessionFolder().c_str(), 0), 0);
        if (sessionFirst) {
            ASSERT_EQ(post("5").status, 200);
        }
        post("52");  // refused as a business error, with its cookie
        char token[1024];
        if (iface_get_session_token(sessionFolder().c_str(), token) == 0) {
            EXPECT_EQ(std::string(token).find("PLANTED"), std::string::npos) << token;
        }
        server().clearReceived();
        ASSERT_EQ(post("5").status, 200);
        ASSERT_EQ(post("5").status, 200);
        for (const auto& request : server().received()) {
            const auto sent = sessionCookiesSent(request.header("Cookie"));
            EXPECT_LE(sent.size(), 1u) << request.header("Cookie");
            for (const auto& value : sent) {
                EXPECT_NE(value, "PLANTED");
            }
        }
        ASSERT_EQ(iface_get_session_token(sessionFolder().c_str(), token), 0);
        EXPECT_EQ(std::string(token).find("PLANTED"), std::string::npos) << token;
    }
    useServer(server());
}

TEST_F(TransportSession, NoPostSendsTwoCookiesOfOneName) {
    ASSERT_EQ(post("5").status, 200);
    // The service moves its session cookie to another path: the new one replaces the old.
    standin::Override moved;
    moved.setCookie = "JSESSIONID=MOVED; Path=/tcpbus";
    server().setOverride("5", moved);
    ASSERT_EQ(post("5").status, 200);
    server().clearOverrides();
    server().clearReceived();
    ASSERT_EQ(post("5").status, 200);
    ASSERT_EQ(server().received().size(), 1u);
    EXPECT_EQ(sessionCookiesSent(server().received()[0].header("Cookie")),
              std::vector<std::string>{"MOVED"});
}

// Posts take the handles of earlier posts: each still sends exactly the session's cookies
// of its scheme, after a post over the other scheme, a session end and a failed post.
TEST_F(TransportSession, KeptHandlesSendOnlyTheSessionsCookies) {
    auto cookieSent = [](const char* code) -> std::string {
        server().clearReceived();
        EXPECT_EQ(post(code).status, 200);
        const auto got = server().received();
        return got.size() == 1 ? got[0].header("Cookie") : "<not one request>";
    };
    ASSERT_EQ(post("5").status, 200);  // the answer starts a session
    const std::string first = cookieSent("5");
    ASSERT_EQ(sessionCookiesSent(first).size(), 1u) << first;
    const std::string firstSession = sessionCookiesSent(first)[0];
    EXPECT_EQ(cookieSent("57").find(firstSession), std::string::npos);
    EXPECT_EQ(cookieSent("5"), first);

    iface_reset_session();
    EXPECT_EQ(cookieSent("5"), "");  // the answer starts another session
    const std::string second = cookieSent("5");
    ASSERT_EQ(sessionCookiesSent(second).size(), 1u) << second;
    EXPECT_NE(sessionCookiesSent(second)[0], firstSession);

    iface_set_endpoints("https://localhost:1/tcpbus/mobile", nullptr, nullptr);
    EXPECT_EQ(post("5").status, CURLE_COULDNT_CONNECT);
    useServer(server());
    EXPECT_EQ(cookieSent("5"), second);
}

// Once answers stop setting cookies the posts stop reading the handle's cookies back; a cookie
// set later still replaces the stored one, and a ticket still comes in.
TEST_F(TransportSession, SettledSessionStillTakesNewCookiesAndTickets) {
    ASSERT_EQ(post("5").status, 200);
    ASSERT_EQ(post("5").status, 200);
    ASSERT_EQ(post("5").status, 200);  // the session's lines came back as sent
    standin::Override ticketOnly;
    ticketOnly.ticketId = 4242;
    server().setOverride("5", ticketOnly);
    ASSERT_EQ(post("5").status, 200);
    EXPECT_EQ(readFile(ticketFile()), "4242");

    // A cookie set again with another value, once the lines carrying the first one settled.
    for (const char* value : {"pref=A; Path=/", "pref=B; Path=/"}) {
        standin::Override setting;
        setting.setCookie = value;
        server().setOverride("5", setting);
        ASSERT_EQ(post("5").status, 200);
        server().clearOverrides();
        ASSERT_EQ(post("5").status, 200);
        ASSERT_EQ(post("5").status, 200);
    }
    server().clearReceived();
    ASSERT_EQ(post("5").status, 200);
    ASSERT_EQ(server().received().size(), 1u);
    const std::string sent = server().received()[0].header("Cookie");
    EXPECT_NE(sent.find("pref=B"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("pref=A"), std::string::npos) << sent;
}

// The expiry (seconds since the epoch) of the cookie `name` in the cookie file; 0 when the file
// holds no such cookie or it has no expiry.
long long storedCookieExpiry(const std::filesystem::path& file, const std::string& name) {
    const std::string text = readFile(file);
    const std::size_t at = text.find("\t" + name + "\t");
    if (at == std::string::npos) return 0;
    const std::size_t begin =
        text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
    std::string line = text.substr(begin, text.find('\n', at) - begin);
    // Fields: domain, subdomains, path, secure, expires, name, value.
    for (int skip = 0; skip < 4; ++skip) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) return 0;
        line.erase(0, tab + 1);
    }
    return std::atoll(line.substr(0, line.find('\t')).c_str());
}

// A cookie whose lifetime runs out while the session holds it leaves the session and its file,
// though the session's lines had settled before (its posts no longer read the handle's cookies
// back when the answer sets none): a cookie that may expire while a post runs keeps the posts
// reading them back. The cookie is given a short life, long enough for the posts that settle
// the session to end before it (a slow machine gets a longer one), and the case waits for the
// clock to pass its expiry.
TEST_F(TransportSession, HeldCookieWhoseLifetimeRunsOutLeavesASettledSession) {
    ASSERT_EQ(post("5").status, 200);  // the answer starts a session
    long long expires = 0;
    for (int age = 2;; age *= 4) {
        SCOPED_TRACE("a life of " + std::to_string(age) + " s");
        standin::Override brief;
        brief.setCookie = "brief=1; Path=/; Max-Age=" + std::to_string(age);
        server().setOverride("5", brief);
        ASSERT_EQ(post("5").status, 200);
        server().clearOverrides();
        expires = storedCookieExpiry(cookieFile(), "brief");
        ASSERT_GT(expires, 0) << readFile(cookieFile());
        // The handle gives the lines back as they were sent: from now on they are settled.
        ASSERT_EQ(post("5").status, 200);
        ASSERT_EQ(post("5").status, 200);
        if (std::time(nullptr) <= expires) break;  // settled while the cookie still lived
        ASSERT_LT(age, 128) << "the posts never ended within the cookie's life";
    }
    ASSERT_NE(readFile(cookieFile()).find("\tbrief\t"), std::string::npos);
    // The cookie's end: the clock passes its expiry.
    while (std::time(nullptr) <= expires)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));

    server().clearReceived();
    ASSERT_EQ(post("5").status, 200);
    ASSERT_EQ(server().received().size(), 1u);
    const std::string sent = server().received()[0].header("Cookie");
    EXPECT_EQ(sent.find("brief"), std::string::npos) << sent;
    EXPECT_NE(sent.find("JSESSIONID"), std::string::npos) << sent;
    EXPECT_EQ(readFile(cookieFile()).find("\tbrief\t"), std::string::npos);
    EXPECT_NE(readFile(cookieFile()).find("JSESSIONID"), std::string::npos);
}

// Starts a post of `code` on its own thread and waits until the server has it.
std::thread postInBackground(standin::Server& server, const char* code, PostResult& result) {
    const std::size_t before = server.received().size();
    std::thread worker([code, &result] { result = post(code); });
    EXPECT_TRUE(waitUntil([&] { return server.received().size() > before; }));
    return worker;
}

standin::Override overrideOf(std::optional<int> rspCode, std::optional<int> ticketId = {}) {
    standin::Override o;
    o.rspCode = rspCode;
    o.ticketId = ticketId;
    return o;
}

TEST_F(TransportSession, LateSessionEndOfAReplacedSessionLeavesTheNewOneAlone) {
    enum class Between { Nothing, Logout, SessionEnd };
    struct Case {
        const char* name;
        bool sessionBefore;  // the slow post carries a session
        Between between;     // what ends that session while the slow post runs
    };
    const std::vector<Case> cases = {
        {"logout, then a new login", true, Between::Logout},
        {"another post's session end, then the automatic re-login", true, Between::SessionEnd},
        {"a post without a session, then a login", false, Between::Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(iface_setup(cacheRoot().c_str(), sessionFolder().c_str(), 0), 0);
        server().clearOverrides();
        if (c.sessionBefore) {
            ASSERT_EQ(post("5").status, 200);
        }
        // Held until the new session is in place, however slow the machine.
        standin::Override ended = overrideOf(3);
        ended.delay = std::chrono::seconds(120);
        server().setOverride("13", ended);
        server().setOverride("14", overrideOf(3));
        PostResult late;
        std::thread slow = postInBackground(server(), "13", late);
        if (c.between == Between::Logout) iface_reset_session();
        if (c.between == Between::SessionEnd) {
            ASSERT_EQ(post("14").status, kStatusSessionTimedOut);
        }
        ASSERT_EQ(post("5").status, 200);  // the new session
        const std::string cookie = readFile(cookieFile());
        const std::string ticket = readFile(ticketFile());
        server().releaseDelayed();
        slow.join();
        EXPECT_EQ(late.status, kStatusSessionTimedOut);
        ASSERT_TRUE(fileExists(cookieFile()));
        ASSERT_TRUE(fileExists(ticketFile()));
        EXPECT_EQ(readFile(cookieFile()), cookie);
        EXPECT_EQ(readFile(ticketFile()), ticket);
    }
    // A plain-HTTP answer never carried the HTTPS session, so it cannot end it either.
    server().setOverride("52", overrideOf(3));
    EXPECT_EQ(post("52").status, kStatusSessionTimedOut);
    EXPECT_TRUE(fileExists(cookieFile()));
    EXPECT_TRUE(fileExists(ticketFile()));

    // The session the post carried is still the stored one: its end is taken.
    server().setOverride("13", overrideOf(3));
    EXPECT_EQ(post("13").status, kStatusSessionTimedOut);
    EXPECT_FALSE(fileExists(cookieFile()));
    EXPECT_FALSE(fileExists(ticketFile()));
}

TEST_F(TransportSession, TicketOfAnotherSessionIsNotTaken) {
    // Two posts go out without a session; the slow one's answer gives a ticket but no cookie
    // of its own, and arrives after the other post made its session the stored one.
    standin::Override slowTicket;
    slowTicket.delay = std::chrono::seconds(120);  // held until the other post is answered
    slowTicket.ticketId = 4711;
    slowTicket.setCookie.emplace();  // an empty Set-Cookie: no cookie of its own
    server().setOverride("13", slowTicket);
    PostResult late;
    std::thread slow = postInBackground(server(), "13", late);
    ASSERT_EQ(post("5").status, 200);
    const std::string cookie = readFile(cookieFile());
    const std::string ticket = readFile(ticketFile());
    server().releaseDelayed();
    slow.join();
    EXPECT_EQ(readFile(cookieFile()), cookie);
    EXPECT_EQ(readFile(ticketFile()), ticket);
    EXPECT_NE(ticket, "4711");

    // An answer in the session it carried still renews the ticket.
    server().setOverride("13", overrideOf(std::nullopt, 4712));
    post("13");
    EXPECT_EQ(readFile(ticketFile()), "4712");
    EXPECT_EQ(readFile(cookieFile()), cookie);
}

}  // namespace
}  // namespace transport_test
