// A guest's web advert on the home page end to end: the demo's advert loads its page in the
// detail page, the busy frame shown at once, and an address that cannot load ends its load in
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

// The demo's own advert answer: the guest's list of three, the web advert first. Its detail
// page shows the busy frame at once, as the process's first web page, then the page.
TEST(WebAdvertEndToEnd, GuestsWebAdvertLoadsItsPage) {
    e2e::Client client("webadvert-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("guestwebadvert.script"), 0);
    client.expectShots({"guestwebadvert-loading.png", "guestwebadvert.png"});
    const std::string loading =
        testsupport::readFile(client.output() / "guestwebadvert-loading.txt");
    EXPECT_NE(loading.find("\"加载中...\""), std::string::npos) << loading;
    EXPECT_NE(e2e::webViewLine(loading).find("/pages/winter.html"), std::string::npos)
        << loading;
    const std::string line =
        e2e::webViewLine(testsupport::readFile(client.output() / "guestwebadvert.txt"));
    EXPECT_NE(line.find("/pages/winter.html loaded"), std::string::npos) << line;
    bool served = false;
    for (const auto& r : client.server().received()) served = served || r.path == "/pages/winter.html";
    EXPECT_TRUE(served);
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
