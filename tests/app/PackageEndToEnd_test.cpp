// The way to the package pages end to end: the client against the stand-in reaches the
// query section in both orientations; no page request goes out before a page is shown.
#include "tests/app/EndToEnd.h"
#include "tests/shell/StandInAnswers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PackageEndToEnd, ClientReachesTheQuerySection) {
    e2e::Client client("package-e2e");
    ASSERT_TRUE(client.start()) << client.server().lastError();
    standin::Override noUpdate;
    noUpdate.body = shelltest::startAnswer("2");
    client.server().setOverride("1", noUpdate);

    EXPECT_EQ(client.play("package.script"), 0);
    for (const char* shot : {"package-query-landscape.png", "package-query-portrait.png"}) {
        SCOPED_TRACE(shot);
        EXPECT_TRUE(client.hasShot(shot));
    }
    for (const auto& r : client.server().received()) {
        const std::string code = r.header("Code");
        EXPECT_TRUE(code != "2801" && code != "68" && code != "2701") << code;
    }
    const std::string portrait =
        testsupport::readFile(client.output() / "package-query-portrait.txt");
    EXPECT_NE(portrait.find("Window (0, 0, 768, 1024)"), std::string::npos) << portrait;
}

}  // namespace
