// Real-name registration end to end: the home page's entry opens the status page, which asks
// the stand-in for the registration state. Without a login page in the running client the
// page asks as a guest and shows the stand-in's refusal with its photo buttons disabled; it
// is shot in both orientations, asks again with its refresh button and closes with its back
// button. (The photos and the upload are covered against the stand-in by the shell's tests.)
#include "tests/app/EndToEnd.h"
#include "tests/shell/StandInAnswers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(RealnameEndToEnd, StatusPageAsksTheStandInAndShowsItsRefusal) {
    e2e::Client client("realname-e2e");
    ASSERT_TRUE(client.start()) << client.server().lastError();
    standin::Override noUpdate;
    noUpdate.body = shelltest::startAnswer("2");
    client.server().setOverride("1", noUpdate);

    EXPECT_EQ(client.play("realname.script"), 0);
    std::filesystem::remove_all("/tmp/realname-e2e-out");
    std::filesystem::copy(client.output(), "/tmp/realname-e2e-out", std::filesystem::copy_options::recursive);
    for (const char* shot : {"realname-refused.png", "realname-landscape.png",
                             "realname-portrait.png", "home-after.png"}) {
        SCOPED_TRACE(shot);
        EXPECT_TRUE(client.hasShot(shot));
    }
    const std::string landscape = testsupport::readFile(client.output() / "realname-landscape.txt");
    EXPECT_NE(landscape.find("\"--\""), std::string::npos) << landscape;
    // The content view is 925 points high in portrait.
    const std::string portrait = testsupport::readFile(client.output() / "realname-portrait.txt");
    EXPECT_NE(portrait.find("742, 925"), std::string::npos) << portrait;
    const std::string after = testsupport::readFile(client.output() / "home-after.txt");
    EXPECT_EQ(after.find("登记状态："), std::string::npos) << after;

    const auto received = client.server().received();
    EXPECT_EQ(std::count_if(received.begin(), received.end(),
                            [](const auto& r) { return r.header("Code") == "81"; }),
              2);
    EXPECT_EQ(std::count_if(received.begin(), received.end(),
                            [](const auto& r) { return r.path == "/Authentication/work"; }),
              0);
}

}  // namespace
