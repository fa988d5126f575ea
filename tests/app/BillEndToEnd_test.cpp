// The monthly bill in the running client against the stand-in: reached through the side
// panel's query section and the query menu's tab after the login, its current month, a month
// without bill data and an unfolded fee category, in both orientations; the current month raised
// to its end, "充值交费" opens the recharge section from its right end.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(BillEndToEnd, MonthlyBillAfterTheLoginInBothOrientations) {
    e2e::Client client("bill-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("bill.script"), 0);
    client.expectShots({"bill-portrait.png", "bill-nodata-portrait.png",
                        "bill-unfolded-portrait.png", "bill-unfolded-landscape.png",
                        "bill-landscape.png", "bill-raised-landscape.png"});
    const std::string portrait = testsupport::readFile(client.output() / "bill-portrait.txt");
    EXPECT_NE(portrait.find("Window (0, 0, 768, 1024)"), std::string::npos);
    EXPECT_NE(portrait.find("13600136000"), std::string::npos);
    const std::string landscape =
        testsupport::readFile(client.output() / "bill-unfolded-landscape.txt");
    EXPECT_NE(landscape.find("Window (0, 0, 1024, 768)"), std::string::npos);
    // The current month, the month without data and the unfolded month: three bill requests.
    size_t bills = 0;
    for (const auto& r : client.server().received()) bills += r.header("Code") == "1101" ? 1 : 0;
    EXPECT_EQ(bills, 3u);
}

}  // namespace
