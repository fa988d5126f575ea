// The number home location in the running client against the stand-in: a demo number looked
// up on the query menu's "号码归属地" page, in both orientations.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NumbersEndToEnd, LooksUpTheHomeLocationOfANumber) {
    e2e::Client client("numbers-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("numbers.script"), 0);
    client.expectShots({"numbers-landscape.png", "numbers-portrait.png"});
    const std::string dump = testsupport::readFile(client.output() / "numbers-landscape.txt");
    EXPECT_NE(dump.find("所属省份：江苏"), std::string::npos);
}

}  // namespace
