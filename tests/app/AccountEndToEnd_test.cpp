// The demo subscriber no other end-to-end script signs in, 李华 (Guangdong), against the
// stand-in: the payment history with its payments and the account page with the silver VIP
// card and every row, in both orientations, with the query section's share button in the top
// bar. (张明's account page is in the screens script,
// 王芳's in the bill script.)
#include "tests/app/AccountPage.h"
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AccountEndToEnd, GuangdongVipSeesPaymentsAndTheCardInBothOrientations) {
    e2e::Client client("account-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    ASSERT_EQ(client.play("account.script"), 0);
    client.expectShots({"account-payments-landscape.png", "account-landscape.png",
                        "account-portrait.png", "account-payments-portrait.png"});
    for (const char* dump : {"account-payments-landscape.txt", "account-payments-portrait.txt"}) {
        SCOPED_TRACE(dump);
        const std::string payments = testsupport::readFile(client.output() / dump);
        for (const char* shown :
             {"\"随身服务站\"", "\"30.00\"", "\"网上营业厅\"", "\"短信营业厅\""})
            EXPECT_NE(payments.find(shown), std::string::npos) << shown << "\n" << payments;
        // "充值交费" 470 points wide, the share button in the top bar.
        EXPECT_NE(payments.find(", 470, 44) \"充值交费\"\n"), std::string::npos) << payments;
        EXPECT_NE(payments.find(e2e::shareButtonInTheBar(payments)), std::string::npos);
    }
    for (const char* dump : {"account-landscape.txt", "account-portrait.txt"}) {
        SCOPED_TRACE(dump);
        e2e::expectAccountPage(testsupport::readFile(client.output() / dump), e2e::kLiHuaAccount);
    }
    // Turned, the page keeps the answer it has.
    EXPECT_EQ(e2e::requested(client.server(), "1401").size(), 1u);
}

}  // namespace
