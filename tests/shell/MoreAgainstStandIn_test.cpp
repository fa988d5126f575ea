// The "more" section's requests through the real request road against the stand-in server
// in this process: the password change (2501) with its success and its refusal; the shared
// client page, which the stand-in configured for the client answers.
#include "MoreStandInFixture.h"
#include "FakeScreens.h"

#include "platform/net/HttpClient.h"
#include "shell/ShellScreens.h"
#include "shell/login/ChangePasswordViewController.h"
#include "shell/more/MoreViewController.h"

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

// "分享本应用" links to the client page on the dispatch server the configuration names (here
// the stand-in on its own port, not the default one), and that page answers.
TEST_F(MoreAgainstStandIn, SharedClientPageIsOnTheConfiguredServerAndAnswers) {
    auto share = std::make_shared<FakeSharePanel>();
    shell::ShellScreens::shared().sharePanel = [share] { return share; };
    auto more = std::make_shared<shell::MoreViewController>();
    show(more);
    select(*more->moreTableView(), 1, 2);
    ASSERT_EQ(share->codes, std::vector<int>{-1});
    const std::string content = CommonClass::getLocCommonDict().string("shareContent");
    const auto at = content.find("http");
    ASSERT_NE(at, std::string::npos) << content;
    const std::string link = content.substr(at);
    EXPECT_EQ(link, server->httpRoot() + "/vetcclient/");

    std::optional<net::HttpResult> fetched;
    net::HttpClient::shared().start(net::HttpRequest::get(link),
                                    [&fetched](net::HttpResult& r) { fetched = std::move(r); });
    ASSERT_TRUE(pump([&] { return fetched.has_value(); }, 60s));
    EXPECT_TRUE(fetched->ok()) << fetched->errorMessage;
    EXPECT_EQ(fetched->response.status, 200);
    EXPECT_NE(fetched->response.body.find("<html"), std::string::npos);
}

}  // namespace
}  // namespace shelltest
