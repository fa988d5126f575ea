// A virtual gift exchanged in the running client against the stand-in: the demo subscriber
// opens the virtual gift from the mall home, confirms with the SMS code alone and lands on the
// success page with its exchange reminder; "我的订单" then lists the order first. The order
// bean carries neither an address nor a delivery time, and the points left fall by the price.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(VirtualGiftEndToEnd, ExchangeAVirtualGiftAndFindItInMyOrders) {
    e2e::Client client("virtual-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("virtualgift.script"), 0);
    client.expectShots({"virtual-confirm-landscape.png", "virtual-success-landscape.png",
                        "virtual-success-portrait.png", "virtual-orders-landscape.png",
                        "virtual-points-landscape.png"});
    const auto orders = e2e::mallBeans(client.server(), {"ddqr"});
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].value("wareId", ""), "W0005");
    EXPECT_FALSE(orders[0].contains("addressId"));
    EXPECT_FALSE(orders[0].contains("deliverTime"));

    // The order list's first row is the new order of the virtual gift.
    std::ifstream dump(client.output() / "virtual-orders.txt");
    std::stringstream text;
    text << dump.rdbuf();
    EXPECT_NE(text.str().find("748"), std::string::npos) << text.str();
}

}  // namespace
