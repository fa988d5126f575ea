// The password-change page's checks, in their order, before anything is sent; its input
// filter and its weak-password rules.
#include "MoreSectionFixture.h"
#include "shell/login/ChangePasswordViewController.h"
#include "KitChecks.h"

namespace shelltest {
namespace {

// Checks the refusals of the password-change page, the filter on its fields, the weak-password
// rule and the page's registration by class name. The fixture signs a number in and stores the
// form of its password in the settings before the page is presented; the table test then fills the
// three fields, commits and reads the alert. The rule is tested as a static function of password
// and number, without a page.
class PasswordChange : public MoreSectionFixture {
  protected:
    void SetUp() override {
        MoreSectionFixture::SetUp();
        signIn("13800138000");
        CommonClass::setKeyWords("13800138000", "F001-1");
        // Stored by number, then F001, then F001-3. With 135790 kept here, a row whose old
        // password is 135790 gets past the check of the old password and reaches the later ones.
        CommonClass::settingValued(
            core::Value::dictionary(
                {{"13800138000",
                  core::Value::dictionary(
                      {{"F001", core::Value::dictionary(
                                    {{"F001-3", CommonClass::storedPasswordForm("135790")}})}})}}),
            dataflow::SettingClientList);
        page = shell::ChangePasswordViewController::initWithDefaultNib();
        page->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
        root()->presentModal(page, false);
        ASSERT_TRUE(ui::testing::finishAnimations());
    }
    std::shared_ptr<shell::ChangePasswordViewController> page;
};

TEST_F(PasswordChange, ChecksRunInOrderAndClearTheirFields) {
    struct Case {
        const char *arrears, *oldPwd, *newPwd, *again, *message;
        // newCleared covers the new password and its repetition, which are emptied together.
        bool oldCleared, newCleared;
    };
    // Some rows break a later rule too, which fixes the order: 13579 is both short and wrong but
    // gets the length message, and 38001380 has eight digits against the old six yet is refused as
    // weak, being the second to ninth digits of 13800138000.
    const Case cases[] = {
        {"OWE", "135790", "246802", "246802", "尊敬的用户，您的账户已经欠费，无法修改密码", true,
         true},
        {"", "13579", "246802", "246802", "对不起,原密码应为6位或8位,谢谢", true, false},
        {"", "135791", "246802", "246802", "对不起，原服务密码不正确，谢谢。", true, false},
        {"", "135790", "123456", "123456", "尊敬的用户，为了账户安全，不建议设置简单重复的密码",
         true, true},
        {"", "135790", "38001380", "38001380", "尊敬的用户，为了账户安全，不建议设置简单重复的密码",
         true, true},
        {"", "135790", "24680246", "24680246", "对不起,新密码应和原密码位数保持一致,谢谢", false,
         true},
        {"", "135790", "246802", "246803", "对不起，两次输入新密码不一致，请重新输入，谢谢", false,
         true},
        {"", "135790", "135790", "135790", "对不起，新密码不能和原密码一致", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Set anew in each row, or the arrears of the first row would refuse the later ones as
        // well.
        CommonClass::settingValued(c.arrears, dataflow::SettingIsArrearage);
        page->oldPwdField()->setText(c.oldPwd);
        page->textNewPswd_()->setText(c.newPwd);
        page->confirmPwdField()->setText(c.again);
        ASSERT_TRUE(ui::testing::tap(page->commitBtn()));
        auto alert = ui::testing::topAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->message(), c.message);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "知道了");
        EXPECT_EQ(alert->tag(), shell::ChangePasswordViewController::kRefusalTag);
        ui::testing::answerAlert(0);
        EXPECT_EQ(page->oldPwdField()->text().empty(), c.oldCleared);
        EXPECT_EQ(page->textNewPswd_()->text().empty(), c.newCleared);
        EXPECT_EQ(page->confirmPwdField()->text().empty(), c.newCleared);
        // Nothing was sent: the page's busy panel never appeared.
        EXPECT_EQ(page->loadingView_(), nullptr);
    }
}

TEST(PasswordRules, WeakPasswords) {
    const std::string number = "13800138000";
    struct Case {
        std::string password;
        bool weak;
    };
    std::vector<Case> cases = {{"123456", true},   {"12345678", true}, {"000000", true},
                               {"99999999", true}, {"654321", true},   {"1234567", false},
                               {"246802", false},  {"1123456", false}, {"01234567", true}};
    // Each run of six digits of the number is weak: eleven digits give six runs, from 138001 to
    // 138000. Writing at + 6 <= size avoids an unsigned subtraction, which would wrap for a short
    // number.
    for (size_t at = 0; at + 6 <= number.size(); ++at)
        cases.push_back({number.substr(at, 6), true});
    for (size_t at = 0; at + 8 <= number.size(); ++at)
        cases.push_back({number.substr(at, 8), true});
    cases.push_back({"9" + number.substr(1, 6), false});  // contains a run, but is not one
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        EXPECT_EQ(shell::ChangePasswordViewController::isWeakPassword(c.password, number), c.weak);
    }
    // A short number has only the runs it has.
    EXPECT_FALSE(shell::ChangePasswordViewController::isWeakPassword("13800", "13800"));
}

TEST_F(PasswordChange, FieldsTakeAtMostEightDigits) {
    auto field = page->textNewPswd_();
    ASSERT_TRUE(ui::testing::tap(field));
    // The letter is dropped and the digits after the eighth are refused, so 9 and 0 do not arrive.
    ASSERT_TRUE(ui::testing::typeText("12a34567890"));
    EXPECT_EQ(field->text(), "12345678");
    ASSERT_TRUE(ui::testing::deleteBackward(2));
    EXPECT_EQ(field->text(), "123456");
    EXPECT_EQ(field->frame().height(), shell::CustomTextField::kHeight);
    EXPECT_TRUE(field->isSecureTextEntry());
    expectLayoutFollowsRotation(*page);
}

}  // namespace
}  // namespace shelltest

// The account page opens the password change by class name, as the "more" page does.
#include "shell/FeatureScreens.h"
#include "shell/ShellScreensRegistry.h"

namespace shelltest {
namespace {

TEST(PasswordChangeByName, IsRegisteredForEveryOpener) {
    core::RunLoop::main();
    // The registry is shared between tests; emptied first, it can give the page only if
    // registerShellScreens puts it there.
    shell::FeatureScreens::reset();
    shell::registerShellScreens();
    auto page = shell::FeatureScreens::make("ChangePasswordViewController");
    ASSERT_TRUE(std::dynamic_pointer_cast<shell::ChangePasswordViewController>(page));
    shell::FeatureScreens::reset();
}

}  // namespace
}  // namespace shelltest
