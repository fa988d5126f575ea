// The account pages in the running client against the stand-in, reached through the side
// panel's query section and the query menu's tabs, in both orientations.
#include "tests/app/EndToEnd.h"
#include "tests/shell/StandInAnswers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BillEndToEnd, QuerySectionIsReachedInBothOrientations) {
    e2e::Client client("bill-e2e");
    ASSERT_TRUE(client.start()) << client.server().lastError();
    standin::Override noUpdate;
    noUpdate.body = shelltest::startAnswer("2");
    client.server().setOverride("1", noUpdate);

    EXPECT_EQ(client.play("bill.script"), 0);
    for (const char* shot : {"bill-query-landscape.png", "bill-query-portrait.png"}) {
        SCOPED_TRACE(shot);
        EXPECT_TRUE(client.hasShot(shot));
    }
    const std::string landscape =
        testsupport::readFile(client.output() / "bill-query-landscape.txt");
    EXPECT_NE(landscape.find("Window (0, 0, 1024, 768)"), std::string::npos);
    const std::string portrait = testsupport::readFile(client.output() / "bill-query-portrait.txt");
    EXPECT_NE(portrait.find("Window (0, 0, 768, 1024)"), std::string::npos);
    // A guest asks the server for no account data.
    for (const auto& r : client.server().received())
        for (const char* code : {"1101", "1301", "1401"}) EXPECT_NE(r.header("Code"), code);
}

}  // namespace
