// The address screens headless: the mall container in the window, a demo subscriber signed in
// at the interface stand-in and handed over to the mall (as the main application's login
// does), the stand-in's addresses back to the demo file for every test.
#pragma once

#include "tests/mall/frame/InterfaceLogin.h"
#include "tests/mall/frame/MallFrameFixture.h"
#include "standin/MallService.h"

#include "interface/iface.h"
#include "mall/frame/protocol/MallServerProtocol.h"
#include "mall/orders/OrdersScreens.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "standin/MallAddressResponders.h"

#include <filesystem>
#include <string>
#include <vector>

namespace mallframetest {

using Json = nlohmann::json;

class AddressFixture : public MallFrameFixture {
  protected:
    void SetUp() override {
        MallFrameFixture::SetUp();
        standin::resetMallAddresses();
        connectInterface(*server_);
        mall::orders::registerScreens();
        showMall();
    }
    void TearDown() override {
        while (ui::testing::topAlert()) ui::testing::answerAlert(0);
        if (mall) navigation()->popToRootViewController(false);
        ui::testing::finishAnimations();
        dataflow::CommonClass::setLogOnNumber(std::nullopt);
        iface_shutdown();
        MallFrameFixture::TearDown();
    }

    // Signs `number` in at the interface stand-in and hands the login over to the mall.
    void signIn(const std::string& number, const std::string& password) {
        signInAtInterface(number, password);
        ROZavuHDUserAuthentication session;
        session.rozavuSetUserPhoneNumberByLogin(core::Value(
            core::Dictionary{{"isAuthenticate", "Authenticate"}, {"userPhoneNumber", number}}));
        server_->clearReceived();
    }

    // Pushes `screen` on the mall navigation and waits until its requests have ended.
    template <class S>
    void push(const std::shared_ptr<S>& screen) {
        navigation()->pushViewController(screen, true);
        ui::testing::finishAnimations();
        settle(screen);
    }
    template <class S>
    void settle(const std::shared_ptr<S>& screen) {
        ASSERT_TRUE(pump([&] {
            return !screen->userAuthentication() ||
                   screen->userAuthentication()->outstandingCount() == 0;
        }));
        ui::testing::finishAnimations();
    }

    // The mall beans received since the last clear, oldest first.
    std::vector<Json> beans() const {
        std::vector<Json> out;
        for (const auto& r : server_->received()) {
            if (r.path != mall::frame::kMallEndpointPath) continue;
            out.push_back(Json::parse(standin::mallFormField(r.body, "paramdata").value_or(""), nullptr, false));
        }
        return out;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& b : beans()) out.push_back(b.value("busicode", ""));
        return out;
    }
    static std::string alertText() {
        auto alert = ui::testing::topAlert();
        return alert ? alert->message() : std::string();
    }
    static int alertTag() {
        auto alert = ui::testing::topAlert();
        return alert ? alert->tag() : 0;
    }
};

}  // namespace mallframetest
