// The share panel in the running client against the stand-in: opened from the query menu's
// share button in both orientations, its compose panel from the microblog row, and the
// QR-code page from its row.
#include "tests/app/EndToEnd.h"
#include "tests/shell/StandInAnswers.h"

#include <gtest/gtest.h>

namespace {

TEST(ShareEndToEnd, PanelFromTheQueryMenuComposeAndQrPage) {
    e2e::Client client("share-e2e");
    ASSERT_TRUE(client.start()) << client.server().lastError();
    standin::Override noUpdate;
    noUpdate.body = shelltest::startAnswer("2");
    client.server().setOverride("1", noUpdate);

    EXPECT_EQ(client.play("share.script"), 0);
    for (const char* shot :
         {"share-landscape.png", "share-portrait.png", "share-compose-portrait.png",
          "share-compose-landscape.png", "share-qr-landscape.png"}) {
        SCOPED_TRACE(shot);
        EXPECT_TRUE(client.hasShot(shot));
    }
    const std::string panel = testsupport::readFile(client.output() / "share-landscape.txt");
    for (const char* title : {"腾讯微博", "新浪微博", "微信朋友圈", "微信好友", "二维码", "邮件"})
        EXPECT_NE(panel.find(title), std::string::npos) << title;
}

}  // namespace
