// The special zone asked for by a subscriber logged in with an SMS password, end to end in both
// orientations (specialzonelogin-*.script): after the second login the zone is open over the
// home page, once; after 切换账号 the next subscriber's login shows her home page with nothing
// opened over it.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(SpecialZoneLoginEndToEnd, TheSecondLoginOpensTheZoneAndTheNextUserGetsOnlyHerHomePage) {
    for (const std::string orientation : {"landscape", "portrait"}) {
        SCOPED_TRACE(orientation);
        testsupport::StandIn::Options options;
        options.smsCode = "135246";
        e2e::Client client("specialzonelogin-e2e", options);
        ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
        EXPECT_EQ(client.play("specialzonelogin-" + orientation + ".script"), 0);
        for (const std::string shot : {"zone", "next"})
            EXPECT_TRUE(client.hasShot("specialzonelogin-" + shot + "-" + orientation + ".png"))
                << shot;

        const std::string zone = testsupport::readFile(
            client.output() / ("specialzonelogin-zone-" + orientation + ".txt"));
        EXPECT_NE(zone.find("\"手机阅读\""), std::string::npos) << "the zone's entries";
        EXPECT_EQ(zone.find("\"登录\""), std::string::npos) << "the login page";
        const std::string next = testsupport::readFile(
            client.output() / ("specialzonelogin-next-" + orientation + ".txt"));
        // Her card: in the side panel at the left in landscape, in its popover in portrait.
        const std::string card =
            orientation == "landscape"
                ? next
                : testsupport::readFile(client.output() / "specialzonelogin-panel-portrait.txt");
        EXPECT_NE(card.find("\"王芳\""), std::string::npos);
        EXPECT_EQ(next.find("手机阅读"), std::string::npos);
        EXPECT_NE(next.find("\"充值卡充值\""), std::string::npos) << "the home page's tiles";
        // The zone opened once, for the subscriber who asked for it: its list's first page was
        // asked for once (a taller screen asks for the next page too).
        const auto pages = e2e::requested(client.server(), "91");
        EXPECT_EQ(std::count_if(pages.begin(), pages.end(),
                                [](const std::string& body) {
                                    return body.find("<PAGE>1</PAGE>") != std::string::npos;
                                }),
                  1)
            << ::testing::PrintToString(pages);
    }
}

}  // namespace
