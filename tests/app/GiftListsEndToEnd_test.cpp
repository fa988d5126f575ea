// The gift lists in the running client against the stand-in, signed in: the ranking's tabs,
// the redeemable gifts paged by dragging, and a gift opened; shots in both orientations.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GiftListsEndToEnd, RankingTabsListPagesAndAGift) {
    e2e::Client client("giftlists-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("giftlists.script"), 0);
    client.expectShots({"giftlists-ranking-landscape.png", "giftlists-ranking-portrait.png",
                        "giftlists-list-landscape.png", "giftlists-list-second-page-landscape.png",
                        "giftlists-list-portrait.png", "giftlists-detail-landscape.png",
                        "giftlists-category-list-landscape.png"});
}

}  // namespace
