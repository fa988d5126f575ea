// The "more" section's requests through the real request road against the stand-in server
// in this process: the password change (2501) with its success and its refusal.
#include "MoreStandInFixture.h"

#include "shell/login/ChangePasswordViewController.h"

namespace shelltest {
namespace {

class MoreAgainstStandIn : public MoreStandInFixture {
  protected:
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
    const auto sent = receivedWithCode("2501");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find("<NEW_PSWD>246802</NEW_PSWD>"), std::string::npos);
    EXPECT_NE(sent[0].body.find("<OLD_PSWD>123456</OLD_PSWD>"), std::string::npos);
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
    // The server's refusal clears no field: the user corrects what was typed.
    for (const auto& field : {page->oldPwdField(), page->textNewPswd_(), page->confirmPwdField()})
        EXPECT_FALSE(field->text().empty());
}

}  // namespace
}  // namespace shelltest
