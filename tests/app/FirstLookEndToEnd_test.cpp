// Four screens as a new user first meets them, in the running client against the stand-in:
// the feedback form's unread badge, the monthly bill turned to landscape, the business-hall
// list under the query menu's share button and the mall's category overlay. Shots in both
// orientations; the dumps show the places checked here.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FirstLookEndToEnd, FeedbackBillHallsAndCategories) {
    e2e::Client client("firstlook-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("firstlook.script"), 0);
    client.expectShots({"firstlook-feedback-landscape.png", "firstlook-feedback-portrait.png",
                        "firstlook-bill-portrait.png", "firstlook-bill-landscape.png",
                        "firstlook-halls-landscape.png", "firstlook-halls-portrait.png",
                        "firstlook-category-landscape.png", "firstlook-category-portrait.png"});
    // Turned to landscape, the query menu's column still shows the bill's tab "我的账单".
    const std::string dump =
        testsupport::readFile(client.output() / "firstlook-bill-landscape.txt");
    const auto at = dump.find("\"我的账单\"");
    ASSERT_NE(at, std::string::npos) << dump;
    const std::string line = dump.substr(at, dump.find('\n', at) - at);
    EXPECT_EQ(line.find("[off-screen]"), std::string::npos) << line;
}

}  // namespace
