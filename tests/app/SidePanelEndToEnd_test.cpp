// The side panel end to end: a guest's and a signed-in subscriber's panel shot in landscape
// and in the portrait popover, with the query section highlighted once signed in.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SidePanelEndToEnd, GuestAndSubscriberPanelInBothOrientations) {
    e2e::Client client("sidepanel-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    ASSERT_EQ(client.play("sidepanel.script"), 0);
    client.expectShots({"panel-guest-landscape.png", "panel-guest-portrait.png",
                        "panel-signed-in-landscape.png", "panel-signed-in-portrait.png"});
    // In the popover the panel shows all six sections, as a guest and signed in.
    for (const char* dump : {"panel-guest-portrait.txt", "panel-signed-in-portrait.txt"}) {
        SCOPED_TRACE(dump);
        const std::string tree = testsupport::readFile(client.output() / dump);
        for (const char* title : {"首页", "查询", "办理", "充值", "积分", "更多"})
            EXPECT_NE(tree.find(std::string("\"") + title + "\""), std::string::npos) << title;
    }
}

}  // namespace
