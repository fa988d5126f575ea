// The favourites, the gift pictures pager and the parameters page in the running client against
// the stand-in: the subscriber's favourites loaded page by page, two deleted, a gift's pictures
// paged and its parameters asked for. Shots in both orientations.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

TEST(GiftPicturesEndToEnd, FavouritesPagerAndParameters) {
    e2e::Client client("giftpics-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("giftpics.script"), 0);
    client.expectShots({"giftpics-favourites-landscape.png", "giftpics-favourites-portrait.png",
                        "giftpics-favourites-second-page-landscape.png",
                        "giftpics-favourites-editing-landscape.png",
                        "giftpics-favourites-deleted-landscape.png", "giftpics-gift-landscape.png",
                        "giftpics-pager-landscape.png", "giftpics-pager-portrait.png",
                        "giftpics-parameters-landscape.png", "giftpics-parameters-portrait.png"});
    const auto lists = e2e::mallBeans(client.server(), {"sclb"});
    const auto deletions = e2e::mallBeans(client.server(), {"scsclp"});
    std::vector<nlohmann::json> parameters;
    for (auto& bean : e2e::mallBeans(client.server(), {"lpxqym"}))
        if (bean.value("switchPara", 0) == 2) parameters.push_back(std::move(bean));
    ASSERT_GE(lists.size(), 3u);
    EXPECT_EQ(lists[0]["pageNo"], 1);
    EXPECT_EQ(lists[1]["pageNo"], 2);
    EXPECT_EQ(lists.back()["pageNo"], 1);  // asked again after the deletion
    ASSERT_EQ(deletions.size(), 1u);
    EXPECT_EQ(deletions[0]["wareIds"], nlohmann::json::array({"W0019", "W0018"}));
    ASSERT_EQ(parameters.size(), 1u);
    EXPECT_EQ(parameters[0]["wareId"], "W0002");
}

}  // namespace
