// The itemised bill end to end: the client program against the stand-in in this process,
// driven by tests/app/itemised.script under a virtual display.
#include "tests/app/EndToEnd.h"
#include "tests/shell/StandInAnswers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ItemisedEndToEnd, QuerySectionIsReachedInBothOrientations) {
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
}

}  // namespace
