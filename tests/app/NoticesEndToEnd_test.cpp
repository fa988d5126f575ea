// The notices, the promotions and the common SMS instructions in the running client against
// the stand-in, signed in: reached from the home page's search, its "更多优惠" button and its
// "短信营业厅" tile, in both orientations; an instruction is sent through the SMS composer.
#include "tests/app/EndToEnd.h"
#include "platform/core/Plist.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>

namespace {

TEST(NoticesEndToEnd, NoticesPromotionsAndSmsInstructionsFromTheirOpeners) {
    e2e::Client client("notices-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    // The search finds nothing for the script's text, so its row opens the notices.
    e2e::searchFindsNothing(client);

    EXPECT_EQ(client.play("notices.script"), 0);
    client.expectShots({"notices-search.png", "notices-landscape.png", "notices-portrait.png",
                        "notices-detail-portrait.png", "promotions-landscape.png",
                        "promotions-portrait.png", "promotions-second-page-landscape.png",
                        "promotions-detail-landscape.png", "sms-landscape.png", "sms-portrait.png",
                        "sms-composer.png", "sms-sent-portrait.png"});
    // The notices' first two pages, the promotions' first page and both details were asked.
    std::map<std::string, int> asked;
    for (const auto& r : client.server().received()) ++asked[r.header("Code")];
    EXPECT_GE(asked["31"], 2);
    EXPECT_GE(asked["32"], 1);
    EXPECT_EQ(asked["35"], 1);
    // The promotion opened is the tile the script saw come in: the second page's first.
    const auto promotion = e2e::requested(client.server(), "36");
    ASSERT_EQ(promotion.size(), 1u);
    EXPECT_NE(promotion[0].find("<PRODUCT_ID>F32011</PRODUCT_ID>"), std::string::npos)
        << promotion[0];
    EXPECT_GE(asked["49"], 1);
    // The notice's body: its page loaded and the web view as high as its page (beside the
    // picture it was left 1 point high before).
    const std::string detail =
        testsupport::readFile(client.output() / "notices-detail-portrait.txt");
    std::smatch m;
    EXPECT_TRUE(std::regex_search(
        detail, m,
        std::regex(
            R"(WebView \([-\d.]+, [-\d.]+, [-\d.]+, ([\d.]+)\).* loaded page=[\d.]+x([\d.]+))")))
        << detail;
    if (!m.empty()) {
        EXPECT_EQ(std::stod(m[1]), std::stod(m[2]));
        EXPECT_GT(std::stod(m[1]), 20);
    }
    const std::string promotions =
        testsupport::readFile(client.output() / "promotions-landscape.txt");
    EXPECT_NE(promotions.find("积分换话费"), std::string::npos);
    // The first instruction went to the outbox, addressed to the service number.
    std::vector<core::Value> sent;
    for (const auto& f : std::filesystem::directory_iterator(client.home() / "Outbox"))
        if (auto m = core::Plist::readFile(f.path())) sent.push_back(*m);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["recipients"], core::Value::array({"40517"}));
    EXPECT_EQ(sent[0]["body"], core::Value("CXHF"));
}

}  // namespace
