// The home page end to end: the client against the stand-in shows the nationwide adverts and
// tiles, the province panel, and after Beijing is chosen that province's adverts and tiles,
// in both orientations.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <sstream>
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

// The line of a dump that shows the home banner's badge, or "" when there is none.
std::string homeBadgeLine(const std::string& dump) {
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);)
        if (line.find("Button (962, 64, 30, 22)") != std::string::npos) return line;
    return "";
}

// A first login on a fresh home: the one unread login notice it stores shows on the badge at
// once and after the home page is left and chosen again.
TEST(HomeEndToEnd, FirstLoginShowsItsUnreadNoticeOnTheBadge) {
    e2e::Client client("homebadge-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("homebadge.script"), 0);
    client.expectShots({"homebadge-first-login.png"});
    for (const char* name : {"homebadge-first-login.txt", "homebadge-back-home.txt"}) {
        SCOPED_TRACE(name);
        const std::string dump = testsupport::readFile(client.output() / name);
        const std::string badge = homeBadgeLine(dump);
        EXPECT_NE(badge.find("\"1\""), std::string::npos) << dump;
        EXPECT_EQ(badge.find("[hidden]"), std::string::npos) << badge;
    }
    // The notice came with the first login's answer of code 53.
    EXPECT_EQ(requested(client.server(), "53").size(), 1u);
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
