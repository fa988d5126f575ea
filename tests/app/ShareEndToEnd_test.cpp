// The share panel in the running client against the stand-in: opened from the query menu's
// share button in both orientations, the compose panel of microblog 2, microblog 1 through
// the stand-in's authorisation page to a post, and the QR-code page from its row; the client
// shared by mail from the "more" section, with a link the stand-in answers. The
// authorisation page is a real web page over the window: what it did is read from the
// stand-in's request log.
#include "tests/app/EndToEnd.h"
#include "platform/core/Plist.h"
#include "standin/DispatchService.h"
#include "tests/standin/PlainRequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

TEST(ShareEndToEnd, PanelFromTheQueryMenuComposeAndQrPage) {
    e2e::Client client("share-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    // The microblog authorisation page on the stand-in, granting by itself after 2 s
    // (ui::MicroblogKit::kAuthorizeURLKey; this suite does not link the toolkit).
    client.server().dispatch().setAuthorizeGrantsAfter(2);
    core::AppPaths::setHomeForTesting(client.home());
    auto& config = core::Config::shared();
    config.reload();
    config.set("MicroblogOneAuthorizeURL", client.server().httpsRoot() + "/2/oauth2/authorize");
    core::AppPaths::setHomeForTesting({});

    EXPECT_EQ(client.play("share.script"), 0);
    client.expectShots({"share-landscape.png", "share-portrait.png", "share-compose-portrait.png",
                        "share-compose-landscape.png", "share-sina-authorize.png",
                        "share-sina-compose.png", "share-sina-posted.png",
                        "share-qr-landscape.png"});
    const std::string panel = testsupport::readFile(client.output() / "share-landscape.txt");
    for (const char* title : {"腾讯微博", "新浪微博", "微信朋友圈", "微信好友", "二维码", "邮件"})
        EXPECT_NE(panel.find(title), std::string::npos) << title;
    // One share text asked per opening, with the page's share function code; the
    // authorisation page asked with the kit's parameters.
    int shareTexts = 0;
    bool authorize = false;
    for (const auto& r : client.server().received()) {
        shareTexts += r.header("Code") == "101";
        authorize = authorize || (r.path == "/2/oauth2/authorize" &&
                                  r.target.find("response_type=code") != std::string::npos);
    }
    EXPECT_EQ(shareTexts, 2);
    EXPECT_TRUE(authorize);
    // The QR-code page is open.
    const std::string qr = testsupport::readFile(client.output() / "share-qr-landscape.txt");
    EXPECT_NE(qr.find("扫描上方二维码"), std::string::npos);
}

// "分享本应用" by mail: the mail sent holds the share text, whose link is the client page at
// the stand-in's configured plain-HTTP port, and the stand-in answers that page.
TEST(ShareEndToEnd, ClientSharedByMailLinksToAPageTheStandInAnswers) {
    e2e::Client client("sharemail-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("sharemail.script"), 0);
    client.expectShots({"sharemail-panel-landscape.png", "sharemail-composer-landscape.png",
                        "sharemail-sent-landscape.png"});
    std::vector<core::Value> sent;
    for (const auto& f : std::filesystem::directory_iterator(client.home() / "Outbox"))
        if (auto m = core::Plist::readFile(f.path())) sent.push_back(*m);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["to"], core::Value::array({"friend@example.com"}));
    const std::string body = sent[0]["body"].toString();
    EXPECT_EQ(body.rfind("我正在使用#澜川通信随身服务站#", 0), 0u) << body;
    const std::string link = client.server().httpRoot() + "/vetcclient/";
    ASSERT_EQ(body.substr(body.size() - std::min(body.size(), link.size())), link) << body;

    const auto page = standintest::plainRequest(link);
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("澜川通信随身服务站HD"), std::string::npos);
}

}  // namespace
