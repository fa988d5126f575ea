// The roaming countries in the running client against the stand-in: the hot ranking, the
// tariff page of its first destination and the destinations by letter on the query menu's
// first page, in both orientations.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RoamingEndToEnd, ShowsTheHotRankingAndTheDestinationsByLetter) {
    e2e::Client client("roaming-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("roaming.script"), 0);
    client.expectShots({"roaming-hot-landscape.png", "roaming-tariff-landscape.png",
                        "roaming-tariff-portrait.png", "roaming-landscape.png",
                        "roaming-portrait.png"});
    const std::string dump = testsupport::readFile(client.output() / "roaming-landscape.txt");
    EXPECT_NE(dump.find("Argentina"), std::string::npos);
    // The tariff page asked for the chosen destination.
    bool tariffs = false;
    for (const auto& r : client.server().received())
        tariffs |= r.header("Code") == "75" && r.body.find("<CNTYID>1001</CNTYID>") != std::string::npos;
    EXPECT_TRUE(tariffs);
}

}  // namespace
