// The exchange confirmation in the running client against the stand-in: a signed-in subscriber
// favourites a gift and goes into the favourites, then exchanges a physical and a virtual gift
// up to the order confirmation, typing a quantity on the physical one; and a failure that
// arrives while the add form lies on the confirmation shows once the form has closed. Shots in
// both orientations.
#include "tests/app/EndToEnd.h"
#include "standin/MallService.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string confirmParamdata(const std::string& body) {
    const std::string head = "paramdata=";
    if (body.rfind(head, 0) != 0) return {};
    std::string out;
    for (size_t i = head.size(); i < body.size() && body[i] != '&'; ++i) {
        if (body[i] == '+') {
            out += ' ';
        } else if (body[i] == '%' && i + 2 < body.size()) {
            out += static_cast<char>(std::stoi(body.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += body[i];
        }
    }
    return out;
}

TEST(ConfirmEndToEnd, FavouriteAndExchangeUpToTheConfirmation) {
    e2e::Client client("confirm-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();

    EXPECT_EQ(client.play("confirm.script"), 0);
    client.expectShots({"confirm-gift-landscape.png", "confirm-favourite-landscape.png",
                        "confirm-favourites-landscape.png", "confirm-notice-landscape.png",
                        "confirm-physical-landscape.png", "confirm-physical-portrait.png",
                        "confirm-quantity-landscape.png", "confirm-virtual-landscape.png",
                        "confirm-virtual-portrait.png"});
    std::vector<nlohmann::json> collects, checks;
    for (const auto& r : client.server().received()) {
        if (r.path != "/mPhoneServer/httpReceiver") continue;
        auto bean = nlohmann::json::parse(confirmParamdata(r.body), nullptr, false);
        if (bean.is_object() && bean.value("busicode", "") == "tjsc") collects.push_back(bean);
        if (bean.is_object() && bean.value("busicode", "") == "zjdh") checks.push_back(bean);
    }
    ASSERT_EQ(collects.size(), 1u);
    EXPECT_EQ(collects[0].value("wareId", ""), "W0001");
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[0].value("wareId", ""), "W0001");
    EXPECT_EQ(checks[1].value("wareId", ""), "W0005");
}

// The SMS code's failure comes while the add form is on top: kept there, shown on the
// confirmation when the form closes, and its button closes the confirmation.
TEST(ConfirmEndToEnd, FailureUnderTheAddFormShowsWhenTheFormCloses) {
    e2e::Client client("confirmkept-e2e");
    ASSERT_TRUE(client.startWithoutUpdate()) << client.server().lastError();
    // The pre-check finds no delivery address for the physical gift, so the address row opens
    // the add form.
    standin::MallOverride noAddress;
    noAddress.body = nlohmann::json{
        {"isSuccess", "1"},
        {"isLogin", "ok"},
        {"retInfo",
         {{"isLogicWare", 1},
          {"needWriteAddr", 1},
          {"isExistPLWare", false},
          {"intergralValue", 10},
          {"lessType", "0"},
          {"sessionKey", "SKW00018000"},
          {"wareInfo", {{"wareId", "W0001"}, {"wareName", "充电宝 1号"}}},
          {"userCurAddr",
           ""}}}}.dump();
    client.server().mall().setOverride("zjdh", noAddress);
    standin::MallOverride failed;
    failed.retCode = "1001";
    failed.msg = "短信验证码发送失败";
    // Held until the add form is up (its first shot taken) and the request has come, then
    // released: the failure arrives under the form however long the form took to open.
    failed.delay = std::chrono::minutes(10);
    client.server().mall().setOverride("fsdxqrm", failed);
    std::atomic<bool> played{false};
    std::atomic<bool> releasedUnderTheForm{false};
    const auto formDump = client.output() / "confirmkept-form.txt";
    std::thread releaser([&] {
        while (!played && !(client.hasShot("confirmkept-form-landscape.png") &&
                            !e2e::mallBeans(client.server(), {"fsdxqrm"}).empty()))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The form is up (its shot taken) and the screen under it not yet recorded.
        releasedUnderTheForm = !played && !std::filesystem::exists(formDump);
        client.server().releaseDelayed();
    });

    EXPECT_EQ(client.play("confirmkept.script"), 0);
    played = true;
    releaser.join();
    // The failure was let go while the form was on top, and once its request had ended (the
    // script's expect-idle) the form still lay on top with no alert over it.
    EXPECT_TRUE(releasedUnderTheForm);
    const std::string dump = testsupport::readFile(formDump);
    EXPECT_NE(dump.find("所在地区："), std::string::npos) << dump;
    EXPECT_EQ(dump.find("短信验证码发送失败"), std::string::npos) << dump;
    client.expectShots({"confirmkept-form-landscape.png", "confirmkept-form-portrait.png",
                        "confirmkept-alert-landscape.png", "confirmkept-alert-portrait.png",
                        "confirmkept-closed-landscape.png"});
    EXPECT_EQ(e2e::mallBeans(client.server(), {"fsdxqrm"}).size(), 1u);
}

}  // namespace
