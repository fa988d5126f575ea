// The "more" section's requests through the real request road against the stand-in server
// in this process: the password change (2501) with its success and its refusal.
#include "MoreSectionFixture.h"

#include "DataFlow/RequestData.h"
#include "shell/ChangePasswordViewController.h"
#include "standin/Server.h"

namespace shelltest {
namespace {

class MoreAgainstStandIn : public MoreSectionFixture {
  protected:
    void beforeLaunch() override {
        standin::Server::Options options;
        options.dataDir = (dir_.path() / "standin").string();
        options.httpsPort = 0;
        options.httpPort = 0;
        server = std::make_unique<standin::Server>(options);
        ASSERT_TRUE(server->start()) << server->lastError();
        auto& config = core::Config::shared();
        config.set(core::Config::kServicePort, server->httpsPort());
        config.set(core::Config::kBehaviourPort, server->httpPort());
        config.set(core::Config::kCABundle, server->caCertPath());
    }
    void TearDown() override {
        pump([] { return dataflow::RequestData::inFlight() == 0; }, 10000ms);
        MoreSectionFixture::TearDown();
        if (server) server->stop();
    }
    // The demo subscriber signed in with the service password, remembered with auto-login.
    std::shared_ptr<shell::ChangePasswordViewController> openPasswordChange() {
        signIn("13800138000");
        CommonClass::setKeyWords("13800138000", "F001-1");
        CommonClass::settingValued(
            core::Value::dictionary(
                {{"13800138000",
                  core::Value::dictionary(
                      {{"F001", core::Value::dictionary(
                                    {{"F001-3", CommonClass::storedPasswordForm("123456")},
                                     {"F001-4", "YES"}})},
                       {"lastLoginTime", "2026-12-12 09:00"}})}}),
            dataflow::SettingClientList);
        auto page = shell::ChangePasswordViewController::initWithDefaultNib();
        page->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
        root()->presentModal(page, false);
        page->oldPwdField()->setText("123456");
        page->textNewPswd_()->setText("246802");
        page->confirmPwdField()->setText("246802");
        return page;
    }
    std::unique_ptr<standin::Server> server;
};

TEST_F(MoreAgainstStandIn, ChangedPasswordIsForgottenAndTheUserSignedOut) {
    auto page = openPasswordChange();
    ASSERT_TRUE(ui::testing::tap(page->commitBtn()));
    EXPECT_EQ(page->loadingView_()->superview(), page->view());
    auto alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "尊敬的用户，密码已修改成功！");
    EXPECT_EQ(page->loadingView_()->superview(), nullptr);
    ui::testing::answerAlert(0);
    const core::Value accounts = CommonClass::settingsForType(dataflow::SettingClientList);
    EXPECT_FALSE(accounts["13800138000"].contains("F001"));
    EXPECT_EQ(accounts["13800138000"]["lastLoginTime"].toString(), "2026-12-12 09:00");
    EXPECT_EQ(panel->switchUsers, 1);
    ASSERT_TRUE(ui::testing::finishAnimations());
    EXPECT_EQ(root()->presentedViewController(), nullptr);
    // What the server received: the two passwords of the form.
    bool seen = false;
    for (const auto& r : server->received())
        if (r.header("Code") == "2501") {
            seen = true;
            EXPECT_NE(r.body.find("<NEW_PSWD>246802</NEW_PSWD>"), std::string::npos);
            EXPECT_NE(r.body.find("<OLD_PSWD>123456</OLD_PSWD>"), std::string::npos);
        }
    EXPECT_TRUE(seen);
}

TEST_F(MoreAgainstStandIn, RefusedChangeKeepsThePasswordAndThePage) {
    standin::Override refuse;
    refuse.rspCode = 1;
    refuse.messageCode = "7215";
    server->setOverride("2501", refuse);
    auto page = openPasswordChange();
    ASSERT_TRUE(ui::testing::tap(page->commitBtn()));
    auto alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_NE(alert->message(), "尊敬的用户，密码已修改成功！");
    ui::testing::answerAlert(0);
    const core::Value accounts = CommonClass::settingsForType(dataflow::SettingClientList);
    EXPECT_TRUE(accounts["13800138000"].contains("F001"));
    EXPECT_EQ(panel->switchUsers, 0);
    EXPECT_EQ(root()->presentedViewController(), page);
}

}  // namespace
}  // namespace shelltest
