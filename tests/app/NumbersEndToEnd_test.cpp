// The number home location in the running client against the stand-in: a demo number looked
// up on the query menu's "号码归属地" page, in both orientations.
#include "tests/app/EndToEnd.h"
#include "tests/shell/StandInAnswers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NumbersEndToEnd, LooksUpTheHomeLocationOfANumber) {
    e2e::Client client("numbers-e2e");
    ASSERT_TRUE(client.start()) << client.server().lastError();
    standin::Override noUpdate;
    noUpdate.body = shelltest::startAnswer("2");
    client.server().setOverride("1", noUpdate);

    EXPECT_EQ(client.play("numbers.script"), 0);
    for (const char* shot : {"numbers-landscape.png", "numbers-portrait.png"}) {
        SCOPED_TRACE(shot);
        EXPECT_TRUE(client.hasShot(shot));
    }
    const std::string dump = testsupport::readFile(client.output() / "numbers-landscape.txt");
    EXPECT_NE(dump.find("所属省份：江苏"), std::string::npos);
}

}  // namespace
