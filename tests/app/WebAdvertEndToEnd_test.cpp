// A guest's web advert on the home page end to end: its page loads in the detail page over
// HTTPS from a host of the configured CA, and an address that cannot load ends its load in
// failure, the loading frame gone (the script's `expect-idle` waits for it).
#include "tests/app/EndToEnd.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace {

// A loopback port nothing listens on (one the system just gave and took back).
int webAdvertClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

// The nationwide advert list with one advert, opened as a web page at `url`.
void offerOneWebAdvert(e2e::Client& client, const std::string& url) {
    standin::Override adverts;
    adverts.body = "<ROOT>\n<ADDLIST>\n<ITEM>\n<ADD_CODE>AD9001</ADD_CODE>\n<ADD_URL>" +
                   client.server().httpRoot() +
                   "/pictures/ad-home-1.png</ADD_URL>\n<ADD_TYPE>1</ADD_TYPE>\n"
                   "<ADD_NAME>冬季流量狂欢</ADD_NAME>\n<VISIT_TYPE>1</VISIT_TYPE>\n<VISIT_URL>" +
                   url + "</VISIT_URL>\n</ITEM>\n</ADDLIST>\n</ROOT>\n";
    client.server().setOverride("97", adverts);
}

TEST(WebAdvertEndToEnd, GuestsWebAdvertLoadsItsPage) {
    e2e::Client client("webadvert-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    offerOneWebAdvert(client, client.server().httpsRoot() + "/pages/probe.html");

    EXPECT_EQ(client.play("webadvert.script"), 0);
    client.expectShots({"webadvert.png"});
    const std::string line =
        e2e::webViewLine(testsupport::readFile(client.output() / "webadvert.txt"));
    EXPECT_NE(line.find("/pages/probe.html loaded"), std::string::npos) << line;
    // The tap was counted.
    EXPECT_EQ(e2e::requested(client.server(), "102").size(), 1u);
}

// The advert's address has nothing behind it: the load fails, and with it the loading frame
// goes.
TEST(WebAdvertEndToEnd, GuestsWebAdvertThatCannotLoadEndsInFailure) {
    e2e::Client client("webadvert-failed-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    offerOneWebAdvert(
        client, "https://localhost:" + std::to_string(webAdvertClosedPort()) + "/ad/winter.html");

    EXPECT_EQ(client.play("webadvert.script"), 0);
    const std::string line =
        e2e::webViewLine(testsupport::readFile(client.output() / "webadvert.txt"));
    EXPECT_NE(line.find(" failed"), std::string::npos) << line;
}

}  // namespace
