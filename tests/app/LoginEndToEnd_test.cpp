// The login road end to end: a demo subscriber logs in through the window with the service
// password, the signed-in side panel is shot in both orientations, and the subscriber logs
// out again (the login page opens and the stand-in's session is dropped).
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(LoginEndToEnd, DemoSubscriberLogsInSeesThePanelAndLogsOut) {
    e2e::Client client("login-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    ASSERT_EQ(client.play("login.script"), 0);
    client.expectShots({"signed-in-landscape.png", "signed-in-portrait.png", "logged-out.png"});
    const std::string signedIn = testsupport::readFile(client.output() / "signed-in-landscape.txt");
    EXPECT_NE(signedIn.find("13800138000"), std::string::npos);
    const std::string loggedOut = testsupport::readFile(client.output() / "logged-out.txt");
    EXPECT_EQ(loggedOut.find("86.50"), std::string::npos);

    std::vector<std::string> codes;
    for (const auto& r : client.server().received()) codes.push_back(r.header("Code"));
    for (const char* code : {"291", "701", "801", "66", "53"}) {
        SCOPED_TRACE(code);
        EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end());
    }
}

}  // namespace
