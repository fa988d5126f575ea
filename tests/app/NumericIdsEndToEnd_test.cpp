// Ids sent as JSON numbers, in the running client against the stand-in: a gift whose "wareId"
// is a number is opened, collected and exchanged, and an address whose "addressId" is a number
// is chosen on the order confirmation; every request sends the ids back as numbers.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

TEST(NumericIdsEndToEnd, GiftAndAddressWithNumericIds) {
    e2e::Client client("numericids-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("numericids.script"), 0);
    client.expectShots({"numericid-gift-landscape.png", "numericid-favourite-landscape.png",
                        "numericid-picker-landscape.png", "numericid-confirm-landscape.png",
                        "numericid-confirm-portrait.png", "numericid-success-landscape.png"});
    const auto beans =
        e2e::mallBeans(client.server(), {"lpxqym", "tjsc", "zjdh", "xgshdz", "ddqr"});
    std::vector<std::string> names;
    for (const auto& b : beans) names.push_back(b.value("busicode", ""));
    EXPECT_EQ(names,
              (std::vector<std::string>{"lpxqym", "tjsc", "zjdh", "xgshdz", "zjdh", "ddqr"}));
    for (const auto& b : beans) {
        SCOPED_TRACE(b.dump());
        if (b.contains("wareId")) {
            EXPECT_EQ(b["wareId"], 37);
            EXPECT_TRUE(b["wareId"].is_number_integer());
        }
        if (b.contains("addressId")) {
            EXPECT_EQ(b["addressId"], 1003);
            EXPECT_TRUE(b["addressId"].is_number_integer());
        }
    }
    ASSERT_EQ(beans.size(), 6u);
    EXPECT_TRUE(beans[3].contains("addressId"));
    EXPECT_TRUE(beans[5].contains("wareId"));
    EXPECT_TRUE(beans[5].contains("addressId"));
}

}  // namespace
