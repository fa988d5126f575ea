// The lottery end to end: opened from the home page after login, a winning draw followed to
// the prize, the prize given to a number taken from the demo's address book, and the prizes
// won; shots in both orientations.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using e2e::requested;

TEST(ActivitiesEndToEnd, DrawFollowThePrizeAndGiveItToAContact) {
    e2e::Client client("activities-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    // The demo's address book, put in the home as scripts/run.sh puts it in a fresh one.
    std::filesystem::create_directories(client.home());
    std::filesystem::copy_file(
        std::string(SELFSERVICE_E2E_DIR) + "/../../standin/data/AddressBook.plist",
        client.home() / "AddressBook.plist");

    EXPECT_EQ(client.play("activities.script"), 0);
    client.expectShots({"lottery-landscape.png", "lottery-portrait.png", "lottery-drawn.png",
                        "prize-landscape.png", "dialog-landscape.png", "picker.png",
                        "dialog-portrait.png", "gift-result.png", "prize-portrait.png",
                        "lottery-after.png", "prizes-landscape.png", "prizes-portrait.png"});
    // The draw carried the product of the state answer; the gift the chosen number without
    // its dashes; the prize was asked again after the gift.
    const auto draws = requested(client.server(), "104");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(draws[0].find("<PROD_ID>L2026-12</PROD_ID>"), std::string::npos);
    const auto gifts = requested(client.server(), "106");
    ASSERT_EQ(gifts.size(), 1u);
    EXPECT_NE(gifts[0].find("<PRESENT_NO>13912345678</PRESENT_NO>"), std::string::npos);
    EXPECT_NE(gifts[0].find("<ACTIVE_FLAG>1</ACTIVE_FLAG>"), std::string::npos);
    EXPECT_EQ(requested(client.server(), "105").size(), 2u);
    EXPECT_EQ(requested(client.server(), "107").size(), 1u);
}

}  // namespace
