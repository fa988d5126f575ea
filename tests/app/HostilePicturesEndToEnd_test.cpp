// Gift pages whose picture host turns hostile, in the running client against the stand-in:
// 900 pictures of 4096 x 4096 in small files, and pictures that are never answered; and a mall
// home whose advertisement answer names 100,000 pictures. (The client's peak memory with hostile
// pictures is measured by bench/shell/bench_gift_pictures on the release client.)
#include "tests/app/EndToEnd.h"
#include "standin/MallService.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

namespace {

int picturesAsked(standin::Server& server, const std::string& prefix) {
    int n = 0;
    for (const auto& r : server.received()) n += r.path.rfind(prefix, 0) == 0;
    return n;
}

TEST(HostilePicturesEndToEnd, AGiftOf900HugePicturesShows) {
    e2e::Client client("hugepictures-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    client.server().mall().setGiftPictureTrial("huge", 900);

    EXPECT_EQ(client.play("hugepictures.script"), 0);
    client.expectShots({"hugepictures-mall-landscape.png", "hugepictures-gift-landscape.png",
                        "hugepictures-gift-portrait.png"});
    EXPECT_GT(picturesAsked(client.server(), "/pic/ware/huge-"), 6);
}

// Without the page's downloads ending, the ranking's pictures would wait behind the stalled
// ones for their time-out, long after the script has ended.
TEST(HostilePicturesEndToEnd, AGiftListAfterAPageOfStalledPicturesShowsItsPictures) {
    e2e::Client client("stalledpictures-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    client.server().mall().setGiftPictureTrial("stall", 12);

    EXPECT_EQ(client.play("stalledpictures.script"), 0);
    client.expectShots(
        {"stalledpictures-gift-landscape.png", "stalledpictures-ranking-landscape.png"});
    EXPECT_GE(picturesAsked(client.server(), "/pic/ware/stall-"), 6);
    // The ranking's own pictures, asked after the stalled page had gone.
    bool stalledSeen = false;
    int askedAfter = 0;
    for (const auto& r : client.server().received()) {
        if (r.path.rfind("/pic/ware/stall-", 0) == 0)
            stalledSeen = true;
        else if (stalledSeen && r.path.rfind("/pic/ware/ware", 0) == 0)
            ++askedAfter;
    }
    EXPECT_GT(askedAfter, 0);
}

TEST(HostilePicturesEndToEnd, AHomeAnswerOf100000AdvertisementsIsRefusedAndTheHomeStaysUsable) {
    e2e::Client client("manyadverts-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    nlohmann::json names = nlohmann::json::array();
    nlohmann::json links = nlohmann::json::array();
    for (int i = 0; i < 100000; ++i) {
        names.push_back("advert-" + std::to_string(i) + ".jpg");
        links.push_back("http://127.0.0.1/" + std::to_string(i));
    }
    standin::MallOverride adverts;
    adverts.body = nlohmann::json{{"isSuccess", "1"},
                                  {"retInfo", {{"adFileNames", names}, {"adUrls", links}}}}
                       .dump();
    client.server().mall().setOverride("sygg", adverts);

    EXPECT_EQ(client.play("manyadverts.script"), 0);
    client.expectShots({"manyadverts-alert-landscape.png", "manyadverts-home-landscape.png",
                        "manyadverts-home-portrait.png"});
    EXPECT_EQ(picturesAsked(client.server(), "/pic/market/"), 0);
}

}  // namespace
