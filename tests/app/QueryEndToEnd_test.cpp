// The query menu in the running client against the stand-in: opened from the side panel in
// landscape, a page without login, portrait, and its login gate for a guest: closed, then
// filled in.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QueryEndToEnd, QueryMenuOpensItsPagesInBothOrientations) {
    e2e::Client client("query-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("query.script"), 0);
    client.expectShots({"query-landscape.png", "query-belonging-landscape.png",
                        "query-portrait.png", "query-hall-portrait.png",
                        "query-gate-login-landscape.png", "query-gate-closed-landscape.png",
                        "query-gate-login-portrait.png", "query-gate-open-portrait.png",
                        "query-gate-open-landscape.png"});
    const std::string landscape = testsupport::readFile(client.output() / "query-landscape.txt");
    for (const char* title : {"国际及港澳台漫游", "套餐余量", "常用号码"})
        EXPECT_NE(landscape.find(title), std::string::npos) << title;
    // The stand-in's nationwide functions offer the itemised bill, so the home page gives the
    // menu its fifteenth tab.
    EXPECT_NE(landscape.find("详单查询"), std::string::npos) << "fifteen tabs";
    const std::string portrait = testsupport::readFile(client.output() / "query-portrait.txt");
    EXPECT_NE(portrait.find("Window (0, 0, 768, 1024)"), std::string::npos);
    // The login gate: the page shows, its close button takes it away, and after the login the
    // tab that asked for it shows the subscriber's allowances.
    const std::string gate =
        testsupport::readFile(client.output() / "query-gate-login-landscape.txt");
    EXPECT_NE(gate.find("服务密码登录"), std::string::npos);
    const std::string closed =
        testsupport::readFile(client.output() / "query-gate-closed-landscape.txt");
    EXPECT_EQ(closed.find("服务密码登录"), std::string::npos);
    const std::string opened =
        testsupport::readFile(client.output() / "query-gate-open-portrait.txt");
    EXPECT_NE(opened.find("月末余量提醒"), std::string::npos);
}

}  // namespace
