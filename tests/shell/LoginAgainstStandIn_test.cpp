// The login road against the stand-in: a demo subscriber logs in through the login page,
// the side panel shows the signed-in state and the account figures, and logs out again.
#include "LoginStandInFixture.h"

#include "DataFlow/SettingType.h"
#include "platform/core/Background.h"
#include "shell/query/QueryViewController.h"
#include "shell/ShellScreensRegistry.h"

namespace shelltest {
namespace {

using LoginAgainstStandIn = LoginStandInFixture;

TEST_F(LoginAgainstStandIn, ServicePasswordLoginShowsTheSignedInPanelWithItsFigures) {
    launchToHome();
    serviceLogin("13800138000", "123456");
    // The login is answered on the run loop, so the test pumps it until the session has a number;
    // the panel is read only after that.
    ASSERT_TRUE(pump([] { return !CommonClass::isGuest(); }, 60s));
    EXPECT_FALSE(pageShown());
    EXPECT_EQ(CommonClass::getLocCommonDict().string("loginType"), "1");
    auto p = panel();
    EXPECT_EQ(p->userPhoneNumber_()->text(), "13800138000");
    EXPECT_EQ(p->userName_()->text(), "张明");
    EXPECT_FALSE(p->dataView()->isHidden());
    EXPECT_EQ(p->remindView()->frame(), ui::Rect(0, 0, 250, 130));
    // Balance and points come by requests of their own after the login. State 2 means loaded, and
    // before it the labels need not hold the figures.
    ASSERT_TRUE(pump([&] { return p->balanceIsLoad() == 2 && p->pointIsLoad() == 2; }, 60s));
    EXPECT_EQ(p->balanceTextLabel()->text(), "86.50");
    EXPECT_EQ(p->pointTextLabel()->text(), "3280");
}

TEST_F(LoginAgainstStandIn, LoginExpiresAfterTheIdleTimeWithASessionTimeOut) {
    launchToHome();
    serviceLogin("13800138000", "123456");
    ASSERT_TRUE(pump([] { return !CommonClass::isGuest(); }, 60s));
    // Lets the login's own follow-up requests finish. One still under way when the idle time drops
    // to zero could meet the expired session first and take the -3 awaited below.
    pump([] { return dataflow::RequestData::inFlight() == 0; }, 10000ms);

    // With no idle time allowed, the signed-in session has already expired when the next request
    // arrives.
    server->setLoginIdleTimeout(0ms);
    std::shared_ptr<DataStruct> expired;
    CommonClass::dataRequest(701, nullptr, [&](std::shared_ptr<DataStruct> r) { expired = r; });
    ASSERT_TRUE(pump([&] { return expired != nullptr; }, 60s));
    EXPECT_EQ(expired->intReturn(), -3);

    // The expired session is gone: the next request starts a new one, not signed in, which
    // does not expire.
    std::shared_ptr<DataStruct> next;
    // The idle time is still zero here, so an answer other than -3 shows that the limit does not
    // touch a session without a login.
    CommonClass::dataRequest(701, nullptr, [&](std::shared_ptr<DataStruct> r) { next = r; });
    ASSERT_TRUE(pump([&] { return next != nullptr; }, 60s));
    EXPECT_NE(next->intReturn(), -3);
}

TEST_F(LoginAgainstStandIn, FirstLoginIsRememberedAndStartsTheFollowUpsASecondLoginDoesNot) {
    launchToHome();
    serviceLogin("13800138000", "123456");
    ASSERT_TRUE(pump([] { return !CommonClass::isGuest(); }, 60s));
    // The follow-ups run on workers of their own, so they arrive in any order.
    EXPECT_TRUE(
        pump([&] { return received("53") && received("55") && received("56") && received("69"); },
             60s));

    // The saved clients are keyed by phone number, and F001 within the record holds the login's
    // own data.
    const core::Value record =
        CommonClass::settingsForType(dataflow::SettingClientList)["13800138000"];
    // Both stay "NO" after a login that left the page's options alone. The automatic login at the
    // start is tested with both set to "YES".
    EXPECT_EQ(record["F001"]["F001-4"].toString(), "NO");
    EXPECT_EQ(record["F001"]["F001-5"].toString(), "NO");
    // The password is stored in a form that can be turned back, because the automatic login has to
    // send it again; the next check makes sure it is not kept as typed.
    EXPECT_EQ(CommonClass::passwordFromStoredForm(record["F001"]["F001-3"].toString()), "123456");
    EXPECT_NE(record["F001"]["F001-3"].toString(), "123456");
    EXPECT_FALSE(record["lastLoginTime"].toString().empty());
    EXPECT_EQ(CommonClass::getCommonDict().get("ServiceLoginList"),
              core::Value::array({"13800138000"}));
    // The number remembered under F001-1 is the one the next start looks up for an automatic
    // login.
    EXPECT_EQ(CommonClass::getCommonDict().string("F001-1"), "13800138000");

    // A second login (confirming with the service password while signed in).
    pump([] { return dataflow::RequestData::inFlight() == 0; }, 10000ms);
    // Cleared only once nothing is in flight; a late follow-up of the first login would otherwise
    // be counted against the second.
    server->clearReceived();
    // Makes the session look like an SMS login while its number stays, which is the state in which
    // a user confirms with the service password.
    CommonClass::getLocCommonDict().set("loginType", "2");
    panel()->goLoginView(-1);
    ASSERT_TRUE(pageShown());
    EXPECT_EQ(page()->userNumbers()->text(), "13800138000");
    typeInto(page()->userPwd(), "123456");
    page()->loginPressed();
    // The user is signed in throughout, so isGuest cannot show the end of this login; the closing
    // of the page does.
    ASSERT_TRUE(pump([&] { return !pageShown(); }, 60s));
    pump([] { return dataflow::RequestData::inFlight() == 0; }, 10000ms);
    EXPECT_TRUE(panel()->isSecondLogin_());
    // The absence is checked after the requests have drained, so a follow-up that was merely slow
    // would have been seen.
    for (const char* code : {"53", "55", "56", "69", "701"}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(received(code));
    }
}

TEST_F(LoginAgainstStandIn, RefusedLoginShowsTheServersMessageAndKeepsThePageOpen) {
    launchToHome();
    serviceLogin("13800138000", "654321");
    ASSERT_TRUE(pump([] { return ui::testing::topAlert() != nullptr; }, 60s));
    EXPECT_FALSE(ui::testing::topAlert()->message().empty());
    EXPECT_TRUE(pageShown());
    EXPECT_TRUE(CommonClass::isGuest());
    // The page leaves its loading state and keeps the typed password, so the user can correct it
    // and try again.
    EXPECT_FALSE(page()->isLoading_());
    EXPECT_EQ(page()->userPwd()->text(), "654321");
    // Request 69 is sent after a refused login too, not just after a successful one.
    EXPECT_TRUE(pump([&] { return received("69"); }, 60s));
}

// Without a thread for the login's request, nor for the login report that follows its failure,
// the login ends as a failed login: the failure alert, the page open and idle, nothing sent.
TEST_F(LoginAgainstStandIn, LoginWithoutAThreadForItsRequestShowsTheFailureAlert) {
    launchToHome();
    // Set up after the launch, so the start's own background runs are not the ones that fail. The
    // destructor takes the count back to 0 even when an ASSERT leaves the test early.
    struct NoThreads {
        // Two runs fail: the login's request, then the report that follows its failure.
        NoThreads() { core::background::failNextRunsForTesting(2); }
        ~NoThreads() { core::background::failNextRunsForTesting(0); }
    } noThreads;
    serviceLogin("13800138000", "123456");
    ASSERT_TRUE(pump([] { return ui::testing::topAlert() != nullptr; }, 60s));
    EXPECT_EQ(ui::testing::topAlert()->message(),
              "尊敬的用户，由于系统或网络原因，当前操作暂不可用，对您造成的不便敬请谅解");
    EXPECT_TRUE(pageShown());
    EXPECT_TRUE(CommonClass::isGuest());
    EXPECT_FALSE(page()->isLoading_());
    EXPECT_TRUE(page()->userNumbers()->isUserInteractionEnabled());
    EXPECT_TRUE(server->received().empty());
}

TEST_F(LoginAgainstStandIn, SmsPasswordLoginAndItsLogoutPostsNoMallLogout) {
    launchToHome();
    panel()->goLoginView(-1);
    ASSERT_TRUE(pageShown());
    page()->smsPwdLogin();
    typeInto(page()->userNumbers(), "13800138000");
    page()->checkCodePressed();
    // The countdown starts with the press, before any answer, and blocks a second request for a
    // code meanwhile.
    EXPECT_EQ(page()->currentTime_(), 59);
    EXPECT_FALSE(page()->checkCodeButton()->isEnabled());
    const auto codeFile = dir_.path() / "standin" / "sms" / "13800138000.txt";
    ASSERT_TRUE(pump([&] { return std::filesystem::exists(codeFile); }, 60s));
    // The countdown's titles, second by second (its timer may have ticked meanwhile), down
    // to "重新获取" after the tick that shows 0.
    int left = page()->currentTime_();
    ASSERT_GT(left, 0);
    ASSERT_LE(left, 59);
    // Each call shows the current number and then lowers it: at 59 the title reads "59秒后再次获取" and
    // 58 is left. The run loop is not pumped here, so the page's own timer cannot tick in between.
    for (; left >= 1; --left) {
        page()->timeToRefresh();
        EXPECT_EQ(ui::testing::textOf(*page()->checkCodeButton()),
                  std::to_string(left) + "秒后再次获取");
        EXPECT_FALSE(page()->checkCodeButton()->isEnabled());
    }
    // The count is 0 now. This call frees the button and leaves -1, which marks that no countdown
    // is running.
    page()->timeToRefresh();
    EXPECT_EQ(ui::testing::textOf(*page()->checkCodeButton()), "重新获取");
    EXPECT_TRUE(page()->checkCodeButton()->isEnabled());
    EXPECT_EQ(page()->currentTime_(), -1);

    typeInto(page()->userPwd(), testsupport::readFile(codeFile));
    page()->loginPressed();
    ASSERT_TRUE(pump([] { return !CommonClass::isGuest(); }, 60s));
    EXPECT_EQ(CommonClass::getLocCommonDict().string("loginType"), "2");
    // SMS logins are remembered in a list apart from the ServiceLoginList of the service-password
    // logins.
    EXPECT_EQ(CommonClass::getCommonDict().get("SMSLoginList"),
              core::Value::array({"13800138000"}));

    int logouts = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        "logout", nullptr, [&](const core::Notification&) { ++logouts; });
    panel()->switchUser();
    EXPECT_EQ(logouts, 0);
    EXPECT_TRUE(CommonClass::isGuest());
    // Back to "1" after the logout, so the type of the ended SMS login does not carry over to the
    // next user.
    EXPECT_EQ(CommonClass::getLocCommonDict().string("loginType"), "1");
    EXPECT_TRUE(pageShown());
    EXPECT_TRUE(panel()->dataView()->isHidden());
}

TEST_F(LoginAgainstStandIn, GuestPressingRechargeLogsInFirstAndThenGetsTheRechargeSection) {
    launchToHome();
    panel()->tabPressed(4);
    ASSERT_TRUE(pageShown());
    // The guest's press does not switch yet: the section stays 1 while the login page is open, and
    // 4 is only recorded for afterwards.
    EXPECT_EQ(panel()->currentSection(), 1);
    page()->viewControlPressed();
    typeInto(page()->userNumbers(), "13800138000");
    typeInto(page()->userPwd(), "123456");
    page()->loginPressed();
    ASSERT_TRUE(pump([] { return !CommonClass::isGuest(); }, 60s));
    EXPECT_EQ(panel()->currentSection(), 4);
    // The recorded section is cleared once it has been opened, so a later login does not lead to
    // it again.
    EXPECT_EQ(panel()->loginGridCount_(), 0);

    // Signed in, the service-password logout tells the mall.
    int logouts = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        "logout", nullptr, [&](const core::Notification&) { ++logouts; });
    panel()->switchUser();
    EXPECT_EQ(logouts, 1);
    // Section 4 needs a login, so the logout takes the panel back to the home section.
    EXPECT_EQ(panel()->currentSection(), 1);
}

TEST_F(LoginAgainstStandIn, QueryTabThatNeedsALoginIsOpenedAfterIt) {
    // Registered before the launch, so that section 2 is made as the real query screen and the
    // cast below finds it.
    shell::registerShellScreens();
    launchToHome();
    panel()->tabPressed(2);
    auto query = std::dynamic_pointer_cast<shell::QueryViewController>(
        root()->detailViewController()->sectionController(2));
    ASSERT_TRUE(query);
    // Tab 8 needs a login, so the press opens the login page and the tab waits until the login is
    // done.
    query->tabPressed(8);
    ASSERT_TRUE(pageShown());
    page()->viewControlPressed();
    typeInto(page()->userNumbers(), "13800138000");
    typeInto(page()->userPwd(), "123456");
    page()->loginPressed();
    ASSERT_TRUE(pump([] { return !CommonClass::isGuest(); }, 60s));
    EXPECT_EQ(panel()->currentSection(), 2);
    ASSERT_TRUE(query->currBt());
    EXPECT_EQ(query->currBt()->tag(), 8);
    EXPECT_TRUE(query->page(8));
}

TEST_F(LoginAgainstStandIn, AutomaticLoginAtStartSignsInTheRememberedNumber) {
    // The remembered number and its record are both stored before the launch, as the start reads
    // them: the number leads to the record, and the record gives the password and the two "YES"
    // settings.
    CommonClass::setKeyWords("13800138000", "F001-1");
    CommonClass::settingValued(
        core::Value::dictionary(
            {{"13800138000",
              core::Value::dictionary(
                  {{"F001",
                    core::Value::dictionary({{"MobileNo", "13800138000"},
                                             {"F001-3", CommonClass::storedPasswordForm("123456")},
                                             {"F001-4", "YES"},
                                             {"F001-5", "YES"}})}})}}),
        dataflow::SettingClientList);
    launchToHome();
    // Nothing is typed or pressed in this test, so the session can get its number only from the
    // stored record.
    ASSERT_TRUE(pump([] { return !CommonClass::isGuest(); }, 60s));
    EXPECT_EQ(CommonClass::getMainMobileNumber(), "13800138000");
    EXPECT_EQ(panel()->userPhoneNumber_()->text(), "13800138000");
    EXPECT_FALSE(pageShown());
    EXPECT_EQ(CommonClass::getLocCommonDict().string("loginType"), "1");
}

}  // namespace
}  // namespace shelltest
