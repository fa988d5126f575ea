// The gift detail in the running client against the stand-in: a guest opens a demo gift in the
// mall section with the mall picture setting off and holds its main picture; signed in, the
// page request carries the user's number. Shots in both orientations.
#include "tests/app/EndToEnd.h"
#include "standin/MallService.h"

#include "platform/core/AppPaths.h"
#include "platform/core/UserDefaults.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

TEST(GiftDetailEndToEnd, GuestHoldsAPictureAndSignedInUserOpensAGift) {
    e2e::Client client("giftdetail-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    // Mall pictures only from the cache: the main picture waits for a hold.
    core::AppPaths::setHomeForTesting(client.home());
    core::UserDefaults::standard().setInteger("mallImageMode", 0);
    core::UserDefaults::standard().synchronize();
    core::AppPaths::setHomeForTesting({});

    EXPECT_EQ(client.play("giftdetail.script"), 0);
    client.expectShots({"giftdetail-guest-landscape.png", "giftdetail-held-landscape.png",
                        "giftdetail-guest-portrait.png", "giftdetail-picker-landscape.png",
                        "giftdetail-fee-landscape.png", "giftdetail-picker-portrait.png",
                        "giftdetail-signedin-landscape.png", "giftdetail-signedin-portrait.png"});
    std::vector<std::string> pictures;
    std::vector<nlohmann::json> pages, fees;
    for (const auto& r : client.server().received()) {
        if (r.path.rfind("/pic/ware/", 0) == 0) pictures.push_back(r.path);
        if (r.path != "/mPhoneServer/httpReceiver") continue;
        auto bean = nlohmann::json::parse(standin::mallFormField(r.body, "paramdata").value_or(""), nullptr, false);
        if (bean.is_object() && bean.value("busicode", "") == "lpxqym") pages.push_back(bean);
        if (bean.is_object() && bean.value("busicode", "") == "yfcx") fees.push_back(bean);
    }
    // The hold loaded the held picture in both sizes; the other thumbnails stayed unfetched (the
    // mall home's tiles fetch their 240-pixel pictures whatever the setting says).
    auto fetched = [&](const std::string& path) {
        return std::find(pictures.begin(), pictures.end(), path) != pictures.end();
    };
    EXPECT_TRUE(fetched("/pic/ware/ware02_240.jpg"));
    EXPECT_TRUE(fetched("/pic/ware/ware02_110.jpg"));
    EXPECT_FALSE(fetched("/pic/ware/ware04_110.jpg"));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].value("wareId", ""), "W0002");
    EXPECT_FALSE(pages[0].contains("mobilePhone"));
    EXPECT_EQ(pages[1].value("wareId", ""), "W0003");
    EXPECT_EQ(pages[1].value("mobilePhone", ""), "13800138000");
    // One fee request, for the region picked in the chooser.
    ASSERT_EQ(fees.size(), 1u);
    EXPECT_EQ(fees[0].value("wareId", ""), "W0002");
    EXPECT_EQ(fees[0].value("provinceCode", ""), "44");
    EXPECT_EQ(fees[0].value("cityCode", ""), "4401");
    EXPECT_EQ(fees[0].value("districtCode", ""), "440103");
}

}  // namespace
