// The monthly bill in the running client against the stand-in: reached through the side
// panel's query section and the query menu's tab after the login, its current month, a month
// without bill data and an unfolded fee category, in both orientations; the current month's
// "充值交费", 470 points wide, opens the recharge section from its right end, with the query
// section's share button in the top bar; then the account page with its gold VIP card and
// rows. The first demo subscriber's bill names its fee categories.
#include "tests/app/AccountPage.h"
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
                        "bill-landscape.png", "bill-account-portrait.png",
                        "bill-account-landscape.png"});
    const std::string portrait = testsupport::readFile(client.output() / "bill-portrait.txt");
    EXPECT_NE(portrait.find("Window (0, 0, 768, 1024)"), std::string::npos);
    EXPECT_NE(portrait.find("13600136000"), std::string::npos);
    const std::string landscape =
        testsupport::readFile(client.output() / "bill-unfolded-landscape.txt");
    EXPECT_NE(landscape.find("Window (0, 0, 1024, 768)"), std::string::npos);
    // The current month's "充值交费" at its full width, the share button in the top bar.
    const std::string current = testsupport::readFile(client.output() / "bill-landscape.txt");
    EXPECT_NE(current.find("Button (522, 705, 470, 44) \"充值交费\"\n"), std::string::npos)
        << current;
    EXPECT_NE(current.find(e2e::shareButtonInTheBar(current)), std::string::npos);
    // The current month, the month without data and the unfolded month: three bill requests.
    size_t bills = 0;
    for (const auto& r : client.server().received()) bills += r.header("Code") == "1101" ? 1 : 0;
    EXPECT_EQ(bills, 3u);
    for (const char* dump : {"bill-account-portrait.txt", "bill-account-landscape.txt"}) {
        SCOPED_TRACE(dump);
        e2e::expectAccountPage(testsupport::readFile(client.output() / dump),
                               e2e::kWangFangAccount);
    }
}

// The stand-in sends each bill entry's category as its code; the page names it, in the
// current month and in an unfolded past month, and no entry falls to "其他费用".
TEST(BillEndToEnd, FirstDemoSubscriberSeesTheFeeCategoriesByName) {
    e2e::Client client("billnames-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("billnames.script"), 0);
    client.expectShots({"billnames-portrait.png", "billnames-landscape.png",
                        "billnames-unfolded-portrait.png", "billnames-unfolded-landscape.png"});
    for (const char* name : {"billnames-portrait.txt", "billnames-unfolded-portrait.txt",
                             "billnames-unfolded-landscape.txt"}) {
        SCOPED_TRACE(name);
        const std::string dump = testsupport::readFile(client.output() / name);
        for (const char* category : {"\"固定费用\"", "\"语音通信费\"", "\"上网费\""})
            EXPECT_NE(dump.find(category), std::string::npos) << category;
        EXPECT_EQ(dump.find("其他费用"), std::string::npos);
    }
    const std::string unfolded =
        testsupport::readFile(client.output() / "billnames-unfolded-landscape.txt");
    for (const char* item : {"\"基本套餐费\"", "\"来电显示\""})
        EXPECT_NE(unfolded.find(item), std::string::npos) << item;
    // The current month and the month before it.
    EXPECT_EQ(e2e::requested(client.server(), "1101").size(), 2u);
}

}  // namespace
