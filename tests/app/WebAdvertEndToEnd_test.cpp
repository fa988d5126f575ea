// A guest's web advert on the home page end to end: its page loads in the detail page over
// HTTPS from a host of the configured CA, and an address that cannot load ends its load in
// failure, the loading frame gone (the script's `expect-idle` waits for it).
#include "tests/app/EndToEnd.h"
#include "tests/support/ClosedPort.h"

#include <gtest/gtest.h>

#include <string>

namespace {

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
    offerOneWebAdvert(client,
                      "https://localhost:" + std::to_string(testsupport::closedLoopbackPort()) +
                          "/ad/winter.html");

    EXPECT_EQ(client.play("webadvert.script"), 0);
    const std::string line =
        e2e::webViewLine(testsupport::readFile(client.output() / "webadvert.txt"));
    EXPECT_NE(line.find(" failed"), std::string::npos) << line;
}

}  // namespace
