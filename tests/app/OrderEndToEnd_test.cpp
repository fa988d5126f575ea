// The order placement in the running client against the stand-in: a signed-in subscriber
// exchanges a physical gift, choosing another address in the picker, a delivery time and
// typing the SMS code, and lands on the order-success page; shots of the picker and the
// success page in both orientations. The requests show the address choice, the pre-check
// asked again for quantity 1 and the order with the chosen address and delivery time.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

TEST(OrderEndToEnd, ExchangeAPhysicalGiftAndPlaceTheOrder) {
    e2e::Client client("order-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("order.script"), 0);
    client.expectShots({"order-picker-landscape.png", "order-picker-portrait.png",
                        "order-success-landscape.png", "order-success-portrait.png"});
    const auto beans =
        e2e::mallBeans(client.server(), {"cxshdz", "xgshdz", "zjdh", "fsdxqrm", "ddqr"});
    std::vector<std::string> names;
    for (const auto& b : beans) names.push_back(b.value("busicode", ""));
    EXPECT_EQ(names, (std::vector<std::string>{"zjdh", "cxshdz", "xgshdz", "zjdh", "fsdxqrm", "ddqr"}));
    ASSERT_EQ(beans.size(), 6u);
    EXPECT_EQ(beans[2].value("addressId", ""), "A1002");
    EXPECT_EQ(beans[3]["amount"], 1);
    EXPECT_EQ(beans[5].value("addressId", ""), "A1002");
    EXPECT_EQ(beans[5].value("deliverTime", ""), "03");
    EXPECT_EQ(beans[5].value("wareId", ""), "W0001");
    EXPECT_EQ(beans[5].value("amount", ""), "1");
}

}  // namespace
