// The itemised bill end to end: the client program against the stand-in in this process,
// driven by tests/app/itemised.script under a virtual display.
#include "tests/app/EndToEnd.h"
#include "tests/shell/StandInAnswers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ItemisedEndToEnd, SignedInUserReachesTheQuerySectionInBothOrientations) {
    e2e::Client client("itemised-e2e");
    ASSERT_TRUE(client.start()) << client.server().lastError();
    standin::Override noUpdate;
    noUpdate.body = shelltest::startAnswer("2");
    client.server().setOverride("1", noUpdate);

    EXPECT_EQ(client.play("itemised.script"), 0);
    for (const char* shot : {"itemised-query-landscape.png", "itemised-query-portrait.png"}) {
        SCOPED_TRACE(shot);
        EXPECT_TRUE(client.hasShot(shot));
    }
    // The query menu is shown: its share button carries the tag it publishes for its pages.
    const std::string dump =
        testsupport::readFile(client.output() / "itemised-query-landscape.txt");
    EXPECT_NE(dump.find("tag=4321"), std::string::npos) << dump;
    bool loggedIn = false;
    for (const auto& r : client.server().received())
        loggedIn = loggedIn || r.header("Code") == "291";
    EXPECT_TRUE(loggedIn);
}

}  // namespace
