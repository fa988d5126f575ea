// The mall home in the running client against the stand-in, as a guest: the menu, the login
// prompt of a login-bound entry, a placeholder entry, and the help centre with one answer open;
// shots in both orientations.
#include "tests/app/EndToEnd.h"
#include "tests/shell/StandInAnswers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MallHomeEndToEnd, GuestMenuLoginPromptPlaceholderAndHelpCentre) {
    e2e::Client client("mallhome-e2e");
    ASSERT_TRUE(client.start()) << client.server().lastError();
    standin::Override noUpdate;
    noUpdate.body = shelltest::startAnswer("2");
    client.server().setOverride("1", noUpdate);

    EXPECT_EQ(client.play("mallhome.script"), 0);
    for (const char* shot : {"mallhome-home-landscape.png", "mallhome-home-portrait.png",
                             "mallhome-login-alert-landscape.png", "mallhome-advert-landscape.png",
                             "mallhome-help-landscape.png", "mallhome-help-portrait.png"}) {
        SCOPED_TRACE(shot);
        EXPECT_TRUE(client.hasShot(shot));
    }
    // The first advertisement's page was fetched from the stand-in's own web host.
    bool fetched = false;
    for (const auto& r : client.server().received()) fetched |= r.path == "/ware/W0001.html";
    EXPECT_TRUE(fetched);
}

}  // namespace
