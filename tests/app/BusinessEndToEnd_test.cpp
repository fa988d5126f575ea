// The catalogue and recharge sections end to end: the client against the stand-in orders a
// demo product, recharges by card and opens the signed web payment page in the real web view.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(BusinessEndToEnd, OrderRechargeByCardAndOpenThePaymentPage) {
    e2e::Client client("business-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("business.script"), 0);
    std::filesystem::create_directories("/tmp/i22shots");
    for (const auto& e : std::filesystem::directory_iterator(client.output()))
        if (e.path().extension() == ".png" || e.path().extension() == ".txt")
            std::filesystem::copy_file(e.path(), "/tmp/i22shots" / e.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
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

}  // namespace
