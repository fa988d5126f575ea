// My orders in the running client against the stand-in: the signed-in subscriber lists the
// half year and the year, opens an order, resends a card secret and reopens the order during
// the countdown. Shots of the list and the detail in both orientations.
#include "tests/app/EndToEnd.h"
#include "standin/MallService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

TEST(OrdersEndToEnd, ListByRangeOpenAnOrderAndResendACardSecret) {
    e2e::Client client("orders-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("orders.script"), 0);
    client.expectShots({"orders-list-halfyear-landscape.png", "orders-list-year-landscape.png",
                        "orders-list-year-portrait.png", "orders-detail-landscape.png",
                        "orders-detail-counting-landscape.png",
                        "orders-detail-counting-portrait.png"});
    std::vector<std::string> sent, ranges;
    for (const auto& r : client.server().received()) {
        if (r.path != "/mPhoneServer/httpReceiver") continue;
        auto bean = nlohmann::json::parse(standin::mallFormField(r.body, "paramdata").value_or(""), nullptr, false);
        if (!bean.is_object()) continue;
        const std::string name = bean.value("busicode", "");
        if (name == "ddcx") ranges.push_back(bean.value("timePrior", ""));
        if (name == "ddxq" || name == "fskmjk") {
            sent.push_back(name);
            EXPECT_EQ(bean.value("ordSeq", ""), "D202611130001");
        }
    }
    EXPECT_EQ(ranges, (std::vector<std::string>{"180", "360"}));
    EXPECT_EQ(sent, (std::vector<std::string>{"ddxq", "fskmjk", "ddxq"}));
}

}  // namespace
