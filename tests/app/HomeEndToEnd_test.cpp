// The home page end to end: the client against the stand-in shows the nationwide adverts and
// tiles, the province panel, and after Beijing is chosen that province's adverts and tiles,
// in both orientations.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using e2e::requested;

TEST(HomeEndToEnd, AdvertsAndTilesOfTheNationwideAndAChosenProvince) {
    e2e::Client client("home-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("home.script"), 0);
    client.expectShots({"home-landscape.png", "home-portrait.png", "province-panel.png",
                        "home-beijing-landscape.png", "home-beijing-portrait.png"});
    const std::string nationwide = testsupport::readFile(client.output() / "home-landscape.txt");
    for (const char* tile : {"我的账单", "详单查询", "特色专区", "个人信息", "短信营业厅"})
        EXPECT_NE(nationwide.find(tile), std::string::npos) << tile;
    EXPECT_EQ(nationwide.find("幸运抽奖"), std::string::npos);
    const std::string beijing =
        testsupport::readFile(client.output() / "home-beijing-portrait.txt");
    EXPECT_NE(beijing.find("Window (0, 0, 768, 1024)"), std::string::npos);
    for (const char* tile : {"实名登记", "幸运抽奖", "详单查询", "特色专区"})
        EXPECT_NE(beijing.find(tile), std::string::npos) << tile;

    // The adverts were asked for the nationwide province and then for Beijing; the province
    // list once; the pictures came from the stand-in.
    const auto adverts = requested(client.server(), "97");
    ASSERT_EQ(adverts.size(), 2u);
    EXPECT_NE(adverts[0].find("<LOC_PROVINCE>9999</LOC_PROVINCE>"), std::string::npos);
    EXPECT_NE(adverts[1].find("<LOC_PROVINCE>11</LOC_PROVINCE>"), std::string::npos);
    EXPECT_EQ(requested(client.server(), "98").size(), 1u);
    bool picture = false;
    for (const auto& r : client.server().received())
        picture = picture || r.path.find("/pictures/ad-home-") == 0;
    EXPECT_TRUE(picture);
}

TEST(HomeEndToEnd, CardRechargeTileOpensTheRechargeCardTab) {
    e2e::Client client("paycard-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("paycard.script"), 0);
    for (const char* orientation : {"landscape", "portrait"}) {
        SCOPED_TRACE(orientation);
        const std::string name = std::string("paycard-") + orientation;
        EXPECT_TRUE(client.hasShot(name + ".png"));
        const std::string dump = testsupport::readFile(client.output() / (name + ".txt"));
        // The card tab (its panel carries the tab's tag 3) with its hint.
        EXPECT_NE(dump.find("充值卡充值业务会有10分钟左右的延时"), std::string::npos);
    }
}

}  // namespace
