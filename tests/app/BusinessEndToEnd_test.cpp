// The catalogue and recharge sections end to end: the client against the stand-in orders a
// demo product, recharges by card and opens the signed web payment page in the real web view;
// paid there, the payment site's page says the payment was received.
#include "tests/app/EndToEnd.h"

#include "standin/DispatchService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(BusinessEndToEnd, OrderRechargeByCardAndOpenThePaymentPage) {
    e2e::Client client("business-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("business.script"), 0);
    client.expectShots({"business-catalogue-landscape.png", "business-catalogue-portrait.png",
                        "business-ordered-landscape.png", "pay-summary-landscape.png",
                        "pay-card-landscape.png", "pay-web-landscape.png", "pay-web-portrait.png"});
    std::vector<std::string> codes;
    for (const auto& r : client.server().received()) codes.push_back(r.header("Code"));
    for (const char* code : {"30", "70", "2001", "62", "4701"}) {
        SCOPED_TRACE(code);
        EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end());
    }
}

// "确认支付" on the payment site's page sends the payment the client signed; the site's
// answer, shown in the same web view, says it was received.
TEST(BusinessEndToEnd, WebPaymentEndsOnThePaidPage) {
    e2e::Client client("webpay-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("webpay.script"), 0);
    client.expectShots(
        {"webpay-page-landscape.png", "webpay-paid-landscape.png", "webpay-paid-portrait.png"});
    // The form was posted once, with its body: the payment site's certificate (of the
    // configured CA) was allowed before the post, which went through at its first attempt.
    std::vector<standin::HttpRequest> paid;
    for (const auto& r : client.server().received())
        if (r.path == standin::DispatchService::kPaidPath) paid.push_back(r);
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].method, "POST");
    for (const char* field :
         {"mobile=13800138000", "money=50.00", "merc=427163058416370", "sn=P800001", "ha="}) {
        EXPECT_NE(paid[0].body.find(field), std::string::npos) << field << " in " << paid[0].body;
    }
    for (const char* name : {"webpay-paid-landscape.txt", "webpay-paid-portrait.txt"}) {
        const std::string line = e2e::webViewLine(testsupport::readFile(client.output() / name));
        EXPECT_NE(line.find(standin::DispatchService::kPaidPath), std::string::npos)
            << name << ": " << line;
    }
}

}  // namespace
