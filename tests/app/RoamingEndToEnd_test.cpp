// The roaming countries in the running client against the stand-in: the hot ranking and the
// destinations by letter on the query menu's first page, in both orientations.
#include "tests/app/EndToEnd.h"
#include "tests/shell/StandInAnswers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RoamingEndToEnd, ShowsTheHotRankingAndTheDestinationsByLetter) {
    e2e::Client client("roaming-e2e");
    ASSERT_TRUE(client.start()) << client.server().lastError();
    standin::Override noUpdate;
    noUpdate.body = shelltest::startAnswer("2");
    client.server().setOverride("1", noUpdate);

    EXPECT_EQ(client.play("roaming.script"), 0);
    for (const char* shot :
         {"roaming-hot-landscape.png", "roaming-landscape.png", "roaming-portrait.png"}) {
        SCOPED_TRACE(shot);
        EXPECT_TRUE(client.hasShot(shot));
    }
    const std::string dump = testsupport::readFile(client.output() / "roaming-landscape.txt");
    EXPECT_NE(dump.find("Argentina"), std::string::npos);
}

}  // namespace
