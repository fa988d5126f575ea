// The demo as a new user meets it, end to end: a signed-in user's home advert opens its
// detail, the search answers by the text asked, and each web payment comes with a serial of
// its own; a guest's web advert loads the stand-in's page.
#include "tests/app/EndToEnd.h"

#include "standin/DispatchService.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using e2e::requested;

// The value of `key` in the query of a request target ("" when absent).
std::string demoQueryValue(const std::string& target, const std::string& key) {
    const auto query = target.find('?');
    if (query == std::string::npos) return {};
    for (auto at = query + 1; at < target.size();) {
        auto end = target.find('&', at);
        if (end == std::string::npos) end = target.size();
        const std::string pair = target.substr(at, end - at);
        if (pair.rfind(key + "=", 0) == 0) return pair.substr(key.size() + 1);
        at = end + 1;
    }
    return {};
}

TEST(DemoEndToEnd, SignedInAdvertShowsItsDetail) {
    e2e::Client client("demoadvert-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("demoadvert.script"), 0);
    client.expectShots({"demoadvert-landscape.png", "demoadvert-portrait.png"});
    // The advert's detail was asked by its code and answered, not refused.
    std::vector<std::string> asked;
    for (const char* code : {"35", "36"})
        for (const std::string& body : requested(client.server(), code)) asked.push_back(body);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].find("<PRODUCT_ID>AD1101</PRODUCT_ID>") != std::string::npos ||
                asked[0].find("<PRODUCT_ID>AD1102</PRODUCT_ID>") != std::string::npos)
        << asked[0];
    const std::string dump = testsupport::readFile(client.output() / "demoadvert-landscape.txt");
    EXPECT_EQ(dump.find("未能成功受理"), std::string::npos);
    EXPECT_NE(e2e::webViewLine(dump).find(" loaded"), std::string::npos) << dump;
}

TEST(DemoEndToEnd, SearchForATextNoTitleHoldsFindsNothing) {
    e2e::Client client("demosearchnone-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("demosearchnone.script"), 0);
    client.expectShots({"demosearch-none-landscape.png"});
    const auto searches = requested(client.server(), "80");
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_NE(searches[0].find("<KEY_NAME>zzzz</KEY_NAME>"), std::string::npos);
    const std::string dump =
        testsupport::readFile(client.output() / "demosearch-none-landscape.txt");
    for (const char* row : {"优惠信息", "澜川公告", "充值交费", "套餐办理", "我的账单"})
        EXPECT_NE(dump.find(row), std::string::npos) << row;
    EXPECT_NE(dump.find("共搜到0条结果"), std::string::npos);
}

TEST(DemoEndToEnd, SearchForATitleWordFindsItsRow) {
    e2e::Client client("demosearchword-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("demosearchword.script"), 0);
    client.expectShots({"demosearch-word-landscape.png", "demosearch-detail-landscape.png"});
    const std::string found =
        testsupport::readFile(client.output() / "demosearch-word-landscape.txt");
    for (const char* row : {"夜间流量包", "夜间流量特惠", "夜间流量包正式上线"})
        EXPECT_NE(found.find(row), std::string::npos) << row;
    EXPECT_EQ(found.find("推荐您使用功能"), std::string::npos);
    // The business row opened its detail (code 70 by its id), answered.
    const auto detail = requested(client.server(), "70");
    ASSERT_EQ(detail.size(), 1u);
    EXPECT_NE(detail[0].find("<PCTID>1007</PCTID>"), std::string::npos) << detail[0];
    const std::string opened =
        testsupport::readFile(client.output() / "demosearch-detail-landscape.txt");
    EXPECT_EQ(opened.find("未能成功受理"), std::string::npos);
}

TEST(DemoEndToEnd, TwoPaymentsShowTwoSerials) {
    e2e::Client client("demopay-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("demopay.script"), 0);
    client.expectShots({"demopay-paid-landscape.png", "demopay-second-landscape.png"});
    std::vector<std::string> pages, paid;
    for (const auto& r : client.server().received()) {
        if (r.path == "/payment/wuxian_center.jsp") pages.push_back(demoQueryValue(r.target, "sn"));
        // The payment form posts its fields.
        if (r.path == standin::DispatchService::kPaidPath && r.method == "POST")
            paid.push_back(demoQueryValue("?" + r.body, "sn"));
    }
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_FALSE(pages[0].empty());
    EXPECT_EQ(paid[0], pages[0]);
    EXPECT_NE(pages[1], pages[0]);
    EXPECT_FALSE(pages[1].empty());
}

// The guest's home page as the demo gives it: the carousel is moved to the nationwide web
// advert of the demo's own advert answer, which opens the stand-in's page.
TEST(DemoEndToEnd, GuestWebAdvertLoadsItsPage) {
    e2e::Client client("demowebadvert-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    std::ifstream in(std::string(SELFSERVICE_E2E_DIR) +
                     "/../../standin/data/interface/home/home.json");
    const nlohmann::json home = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(home.is_object());
    nlohmann::json web;
    for (const auto& ad : home["adverts"]["9999"])
        if (ad.value("visit", "") == "1") web = ad;
    ASSERT_TRUE(web.is_object());
    std::string url = web.value("url", "");
    const std::string marker = "${PAGES}";
    ASSERT_EQ(url.rfind(marker, 0), 0u) << url;
    url = client.server().httpRoot() + "/pages/" + url.substr(marker.size());

    EXPECT_EQ(client.play("demowebadvert.script"), 0);
    client.expectShots({"demowebadvert-landscape.png"});
    bool served = false;
    for (const auto& r : client.server().received())
        served = served || r.path == "/pages/" + url.substr(url.rfind('/') + 1);
    EXPECT_TRUE(served);
    const std::string line =
        e2e::webViewLine(testsupport::readFile(client.output() / "demowebadvert-landscape.txt"));
    EXPECT_NE(line.find(url), std::string::npos) << line;
    EXPECT_NE(line.find(" loaded"), std::string::npos) << line;
}


}  // namespace
