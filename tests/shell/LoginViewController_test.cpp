// The login page without a server: its input rules, the checks before a login is sent, the
// two switches and their confirmations, the texts kept per mode, the countdown of the SMS
// password, the remembered account it fills in, the answer it applies, and the login
// messages it stores and announces; each control tapped, and the frames after each rotation.
#include "ShellFixture.h"

#include "DataFlow/MessageStore.h"
#include "DataFlow/RequestData.h"
#include "DataFlow/SettingType.h"
#include "shell/login/LoginViewController.h"

#include <functional>
#include <set>

namespace shelltest {
namespace {

using shell::LoginViewController;

// Puts a fresh login page into the key window for each test, then drives it by typing, tapping or
// calling its handlers directly, with answers and notices built by hand. Results are read from the
// page's fields, switches and frames, from the top alert, and from state outside the page:
// CommonClass's dictionaries, the message store and the scheduled local notifications. The clock
// is shared as well, so a test that fixes it resets it at its end. Several tests walk a table of
// cases on one page, where order counts: the mode is set before the texts, and a raised alert is
// answered before the next case.
class LoginPage : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        page = std::make_shared<LoginViewController>();
        // Asking for the view loads it, so every test starts with a page whose controls exist and
        // can be tapped or take the focus.
        ui::Application::shared().keyWindow()->addSubview(page->view());
    }
    void TearDown() override {
        // The page goes before the base fixture is taken down, the reverse of the order in SetUp.
        page.reset();
        ShellFixture::TearDown();
    }
    // Types one character at a time into `field`; returns the field's text.
    std::string type(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
        // typeText names no field: the characters go to whichever field has the focus, so the
        // focus must be set first.
        field->becomeFirstResponder();
        ui::testing::typeText(text);
        return field->text();
    }
    // Uses the page's own mode methods, which also swap the texts of the fields. A test that wants
    // certain texts must therefore set them after this call.
    void showMode(bool sms) {
        if (sms)
            page->smsPwdLogin();
        else
            page->servPwdLogin();
    }
    // Gives an empty text when no alert is up, so a missing alert fails the caller's comparison
    // instead of dereferencing null.
    std::string alertText() {
        auto a = ui::testing::topAlert();
        return a ? a->message() : "";
    }
    // Writes the two records that initLoginData reads back: the last number under "F001-1", and
    // that number's settings. Both flags are the texts "YES" or "NO", not booleans. The page is
    // not told, so the caller has to make it read them.
    void rememberAccount(const std::string& number, const std::string& password,
                         const char* autoLogin, const char* remember) {
        CommonClass::setKeyWords(number, "F001-1");
        // The settings are nested by number, then "F001", then the single fields. The password
        // goes in through storedPasswordForm, yet the page is expected to show it in its plain
        // form again.
        CommonClass::settingValued(
            core::Value::dictionary(
                {{number, core::Value::dictionary(
                              {{"F001", core::Value::dictionary(
                                            {{"MobileNo", number},
                                             {"F001-3", CommonClass::storedPasswordForm(password)},
                                             {"F001-4", autoLogin},
                                             {"F001-5", remember}})}})}}),
            dataflow::SettingClientList);
    }
    std::shared_ptr<LoginViewController> page;
};

TEST_F(LoginPage, InputRulesRefuseLettersAndDigitsBeyondEachFieldsLength) {
    struct Case {
        const char* name;
        bool sms;
        bool numberField;
        std::string typed;
        std::string kept;
    };
    // A refused character is dropped alone and typing goes on: of "13a8" the "a" is lost and the
    // "8" still arrives, giving "138". The password limit depends on the mode, 8 digits for the
    // service password and 6 for the SMS one; the number holds 11.
    const Case cases[] = {
        {"letter in the number", false, true, "13a8", "138"},
        {"letter in the password", false, false, "1x2", "12"},
        {"ninth service digit", false, false, "123456789", "12345678"},
        {"seventh SMS digit", true, false, "1234567", "123456"},
        {"twelfth number digit", false, true, "138001380001", "13800138000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showMode(c.sms);
        auto field = c.numberField ? page->userNumbers() : page->userPwd();
        // The cases share one page. A "138" left by the first case would use up three of the
        // eleven places in the last one.
        field->setText("");
        EXPECT_EQ(type(field, c.typed), c.kept);
    }
}

TEST_F(LoginPage, EditingTheNumberEmptiesThePasswordAndTurnsBothSwitchesOff) {
    rememberAccount("13800138000", "123456", "YES", "YES");
    page->initLoginData();
    // Both the switch and the password must be set at this point, or the expectations below would
    // hold without the edit having done anything.
    ASSERT_TRUE(page->isAutoLogin());
    ASSERT_EQ(page->userPwd()->text(), "123456");
    // Cut to ten digits so that the typed "0" is the eleventh and is accepted. Typed after a full
    // number it would be the twelfth, which the input rule refuses.
    page->userNumbers()->setText("1380013800");
    type(page->userNumbers(), "0");
    EXPECT_EQ(page->userPwd()->text(), "");
    EXPECT_FALSE(page->isAutoLogin());
    EXPECT_FALSE(page->isRememberPswd());
}

TEST_F(LoginPage, ChecksBeforeSendingShowTheirAlertAndEmptyTheField) {
    struct Case {
        const char* name;
        bool sms;
        std::string number, password, alert;
        bool numberEmptied;
    };
    // The first two numbers fail for different reasons: one is a digit short, the other has all
    // eleven digits but is not the operator's. Five and seven password digits get the same text.
    // The number is emptied only where it is itself at fault, while the password is emptied in all
    // five cases.
    const Case cases[] = {
        {"ten digits", false, "1380013800", "123456", "对不起,请您输入11位澜川手机号码,谢谢", true},
        {"not the operator's", false, "12345678901", "123456",
         "对不起，您输入的号码不是澜川手机号码", true},
        {"five digits", false, "13800138000", "12345", "对不起，服务密码不能为空", false},
        {"seven digits", false, "13800138000", "1234567", "对不起，服务密码不能为空", false},
        {"empty SMS password", true, "13800138000", "",
         "对不起，您输入的随机短信密码为空，请检查后重新输入", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        showMode(c.sms);
        // Set after showMode, because changing the mode replaces both texts with those kept for
        // that mode.
        page->userNumbers()->setText(c.number);
        page->userPwd()->setText(c.password);
        page->loginPressed();
        EXPECT_EQ(alertText(), c.alert);
        // Still not loading means that the press ended at the check and no login was begun.
        EXPECT_FALSE(page->isLoading_());
        EXPECT_EQ(page->userPwd()->text(), "");
        EXPECT_EQ(page->userNumbers()->text(), c.numberEmptied ? "" : c.number);
        // Takes the alert away, so that the next case's topAlert is its own.
        ui::testing::answerAlert(0);
    }
}

TEST_F(LoginPage, SwitchesNeedAConfirmationAndAutoLoginCarriesRememberPassword) {
    ASSERT_TRUE(ui::testing::tap(page->BT_RememberPswd_()));
    ASSERT_TRUE(ui::testing::topAlert());
    EXPECT_EQ(ui::testing::topAlert()->tag(), LoginViewController::kRememberAlertTag);
    ui::testing::answerAlert(0);  // "取消"
    EXPECT_FALSE(page->isRememberPswd());

    ASSERT_TRUE(ui::testing::tap(page->BT_AutoLogin_()));
    EXPECT_EQ(ui::testing::topAlert()->tag(), LoginViewController::kAutoLoginAlertTag);
    ui::testing::answerAlert(1);  // "确定"
    // Remember password was declined just before, so its being on here comes from the auto login
    // confirmation alone.
    EXPECT_TRUE(page->isAutoLogin());
    EXPECT_TRUE(page->isRememberPswd());

    // Turning remember password off takes auto login with it, without asking.
    ASSERT_TRUE(ui::testing::tap(page->BT_RememberPswd_()));
    EXPECT_EQ(ui::testing::topAlert(), nullptr);
    EXPECT_FALSE(page->isRememberPswd());
    EXPECT_FALSE(page->isAutoLogin());
}

TEST_F(LoginPage, EachModeKeepsItsOwnNumber) {
    page->servPwdLogin();
    page->userNumbers()->setText("13800138000");
    page->userPwd()->setText("123456");
    // The SMS mode has had no texts yet, so both fields come up empty rather than carrying over
    // what was entered for the service password.
    page->smsPwdLogin();
    EXPECT_EQ(page->userNumbers()->text(), "");
    EXPECT_TRUE(page->userPwd()->text().empty());
    page->userNumbers()->setText("13912345678");
    // Going back brings the service number and its password together; the number typed in SMS mode
    // meanwhile must not have overwritten them.
    page->servPwdLogin();
    EXPECT_EQ(page->userNumbers()->text(), "13800138000");
    EXPECT_EQ(page->userPwd()->text(), "123456");
    page->smsPwdLogin();
    EXPECT_EQ(page->userNumbers()->text(), "13912345678");
}

TEST_F(LoginPage, CountdownOfTheSmsPasswordGoesOnAfterTheViewIsLoadedAgain) {
    // The clock is held still so that the time taken here and the one the page reads are the same.
    // A second passing in between would turn the expected 50 into 49.
    core::Clock::setForTesting(core::Clock::now());
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(core::Clock::now().time_since_epoch())
            .count();
    struct Case {
        const char* name;
        std::int64_t askedAgo;
        std::string title;
        int left;
        bool enabled;
    };
    // Asked 10 seconds ago, the counter stands at 50, the rest of a minute, and the title shows
    // one more, 51. After 70 seconds the minute is over: the counter is -1, not -10, and the
    // button can be pressed again.
    const Case cases[] = {
        {"ten seconds ago", 10, "51秒后再次获取", 50, false},
        {"seventy seconds ago", 70, "点击获取", -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::UserDefaults::standard().setInteger("passWordTime", now - c.askedAgo);
        // A new page is needed because the countdown is picked up while the view loads, and the
        // fixture's page was loaded before "passWordTime" was written.
        auto fresh = std::make_shared<LoginViewController>();
        fresh->view();
        EXPECT_EQ(ui::testing::textOf(*fresh->checkCodeButton()), c.title);
        EXPECT_EQ(fresh->currentTime_(), c.left);
        EXPECT_EQ(fresh->checkCodeButton()->isEnabled(), c.enabled);
    }
    // The fixed time is global and would otherwise stay in force for the tests that follow.
    core::Clock::reset();
}

TEST_F(LoginPage, RememberedAccountFillsThePageOnlyWhenThePasswordWasToBeRemembered) {
    rememberAccount("13800138000", "123456", "NO", "YES");
    page->initLoginData();
    EXPECT_EQ(page->userNumbers()->text(), "13800138000");
    EXPECT_EQ(page->userPwd()->text(), "123456");
    EXPECT_TRUE(page->isRememberPswd());
    EXPECT_FALSE(page->isAutoLogin());

    // With remember set to "NO" the number is not filled in either, although it is still stored
    // under "F001-1". As the page was filled by the first half, this also shows that initLoginData
    // empties fields and not just fills them.
    rememberAccount("13800138000", "123456", "NO", "NO");
    page->initLoginData();
    EXPECT_EQ(page->userNumbers()->text(), "");
    EXPECT_EQ(page->userPwd()->text(), "");
    EXPECT_FALSE(page->isRememberPswd());
}

TEST_F(LoginPage, DeletingARecentNumberStoresTheShortenedListAndEndsAutoLogin) {
    CommonClass::setKeyWords(core::Value::array({"13800138000", "13912345678"}),
                             "ServiceLoginList");
    // The remembered account is the first number of the list, the one deleted below. That is why
    // the deletion must also clear "F001-1" and end auto login.
    rememberAccount("13800138000", "123456", "YES", "YES");
    page->servPwdLogin();
    // The list must hold both entries before index 0 is removed.
    ASSERT_EQ(page->ddList()._resultList().size(), 2u);
    // ddList() hands out a const reference, so the cast is needed to delete an entry as the user
    // would.
    const_cast<shell::DDList&>(page->ddList()).remove(0);
    EXPECT_EQ(CommonClass::getCommonDict().get("ServiceLoginList"),
              core::Value::array({"13912345678"}));
    EXPECT_EQ(CommonClass::getCommonDict().string("F001-1"), "");
    EXPECT_FALSE(CommonClass::isAutoLogin());
}

TEST_F(LoginPage, SecondLoginAnswerFillsTheSessionWithoutFollowUps) {
    // A number is already logged on when the answer arrives, which makes this a second login. The
    // check for zero requests in flight shows that the answer starts none of its own.
    CommonClass::setLogOnNumber("13800138000");
    struct Case {
        const char* name;
        bool sms;
        std::string curTime, loginType;
    };
    const Case cases[] = {
        {"service password", false, "2013-07-05 09:30:12", "1"},
        {"SMS password", true, "2013-07-05 09:30:12", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer says nothing about the kind of login: the page's current mode decides whether
        // "loginType" becomes "1" or "2".
        showMode(c.sms);
        page->userNumbers()->setText("13800138000");
        page->userPwd()->setText("123456");
        page->receiveLoginData(answer(0, core::Value::dictionary({{"B003-1", "张明"},
                                                                  {"B003-2", "02"},
                                                                  {"CurTime", c.curTime},
                                                                  {"LocProvince", "11"}})));
        auto& session = CommonClass::getLocCommonDict();
        EXPECT_EQ(session.string("loginType"), c.loginType);
        // The server's "2013-07-05 09:30:12" loses its year, its seconds and the leading zeros of
        // month and day, leaving "7月5日 09:30".
        EXPECT_EQ(session.string("lastLoginTime"), "7月5日 09:30");
        // The code "02" is replaced by its name under "B003-2", and the code itself stays
        // available under "mealCode".
        EXPECT_EQ(session.string("B003-2"), "四方行");
        EXPECT_EQ(session.string("mealCode"), "02");
        EXPECT_EQ(session.string("LocProvince"), "11");
        EXPECT_EQ(dataflow::RequestData::inFlight(), 0);
    }
    // A server time of 15 characters or fewer is replaced by the device's.
    page->receiveLoginData(answer(0, core::Value::dictionary({{"CurTime", "2013-07-05 09:3"}})));
    // "2013-07-05 09:3" has exactly 15 characters, the longest that is still replaced. 19 is the
    // length of a full date and time such as "2013-07-05 09:30:12".
    EXPECT_EQ(CommonClass::getLocCommonDict().string("CurTime").size(), 19u);
}

TEST_F(LoginPage, LoginMessagesAreStoredOncePerPushIdAndAnnouncedSixSecondsApart) {
    CommonClass::setLogOnNumber("13800138000");
    // With the clock held, the fire dates below can be compared to the second with the moment of
    // the answer.
    core::Clock::setForTesting(core::Clock::now());
    const auto answered = core::Clock::now();
    // Puts one message into the store beforehand, so that the "old" in the answer meets an entry
    // with the same PushId.
    dataflow::MessageStore::update([](core::Dictionary& store) {
        core::Array list;
        list.push_back(core::Value::dictionary({{"PushId", "old"}}));
        store.set("13800138000", core::Value(list));
        return true;
    });
    auto item = [](const char* id) {
        return core::Value::dictionary({{"PushId", id},
                                        {"PushInfo", std::string("消息") + id},
                                        {"PushType", "1"},
                                        {"PushFlag", "0"}});
    };
    page->pushInfoProcess({item("a"), item("old"), item("b")});
    // Storing happens on a background worker, so the store may be read only after the worker has
    // finished.
    ASSERT_TRUE(core::background::drain(std::chrono::minutes(1)));

    const auto list = dataflow::MessageStore::list("13800138000");
    ASSERT_EQ(list.size(), 3u);
    // Each new message goes to the front, so the last of the answer, "b", leads. "old" is not
    // added again, which leaves three entries and not four.
    EXPECT_EQ(list[0]["PushId"].toString(), "b");
    EXPECT_EQ(list[1]["PushId"].toString(), "a");
    // The items carried neither "PushKind" nor "ReadStaus"; the page adds both when storing. The
    // second key is spelled this way in the store, so readers must use the same spelling.
    EXPECT_EQ(list[0]["PushKind"].toString(), "loginPush");
    EXPECT_EQ(list[0]["ReadStaus"].toString(), "0");
    std::vector<std::int64_t> offsets;
    for (const auto& n : core::LocalNotifications::shared().scheduled())
        offsets.push_back(
            std::chrono::duration_cast<std::chrono::seconds>(n.fireDate - answered).count());
    // The delay is 3 seconds plus 6 for each place in the answer: "a" at place 0 gives 3, "b" at
    // place 2 gives 15. The known "old" at place 1 is not announced, but its slot at 9 seconds
    // stays empty.
    EXPECT_EQ(offsets, (std::vector<std::int64_t>{3, 15}));
    core::Clock::reset();
}

TEST_F(LoginPage, MessageStoreKeepsFiftyEntriesPerNumberAndOnlyThoseAreAnnounced) {
    CommonClass::setLogOnNumber("13800138000");
    for (int count : {55, 1000}) {
        SCOPED_TRACE(count);
        // Announcements of the first count would otherwise be gathered with those of the second.
        core::LocalNotifications::shared().cancelAll();
        // Both counts use ids from "0" upwards, so entries left by the first run would be taken
        // for duplicates in the second.
        dataflow::MessageStore::update([](core::Dictionary& store) {
            store = core::Dictionary{};
            return true;
        });
        core::Array items;
        for (int i = 0; i < count; ++i)
            items.push_back(core::Value::dictionary({{"PushId", std::to_string(i)}}));
        page->pushInfoProcess(items);
        // The list is stored on a worker: the main thread is free meanwhile.
        ASSERT_TRUE(core::background::drain(std::chrono::minutes(1)));
        const auto list = dataflow::MessageStore::list("13800138000");
        ASSERT_EQ(list.size(), 50u);
        // The newest entries survive, newest first: of 55 the ids 54 down to 5, of 1000 the ids
        // 999 down to 950.
        EXPECT_EQ(list.front()["PushId"].toString(), std::to_string(count - 1));
        EXPECT_EQ(list.back()["PushId"].toString(), std::to_string(count - 50));
        std::set<std::string> announced;
        for (const auto& n : core::LocalNotifications::shared().scheduled())
            announced.insert(n.userInfo["PushId"].toString());
        std::set<std::string> kept;
        for (const auto& e : list) kept.insert(e["PushId"].toString());
        // Compared as sets, since the question is which messages are announced and not when. A
        // message that fell out of the fifty must have no announcement, and none of the fifty may
        // lack one.
        EXPECT_EQ(announced, kept);
    }
}

TEST_F(LoginPage, ForgottenPasswordAnswerShowsTheServersMessageOnlyWithFlagT) {
    struct Case {
        const char* flag;
        std::string shown;
    };
    // Each answer carries the same server message, so the flag alone makes the difference. An
    // empty flag counts like "F".
    const Case cases[] = {
        {"T", "密码已发送"},
        {"F", shell::GetPassword::kHotlineText},
        {"", shell::GetPassword::kHotlineText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        auto get = std::make_shared<shell::GetPassword>();
        get->receivePassword(
            answer(0, core::Value::dictionary({{"Flag", c.flag}, {"Message", "密码已发送"}})));
        EXPECT_EQ(alertText(), c.shown);
        EXPECT_EQ(get->message(), c.shown);
        int focus = 0;
        // Added once the alert is already up, so the count covers just what answering it posts.
        // The notice name is matched as a text and must keep this spelling.
        auto token = core::NotificationCenter::defaultCenter().addObserver(
            "becomeFirstResponser", nullptr, [&](const core::Notification&) { ++focus; });
        ui::testing::answerAlert(0);
        EXPECT_EQ(focus, 1);
    }
}

TEST_F(LoginPage, GuestForgettingThePasswordGetsTheHotline) {
    page->forgetPswdPressed();
    auto alert = ui::testing::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), LoginViewController::kForgetAlertTag);
    EXPECT_EQ(alert->message(), "尊敬的用户，您可以拨打40517，根据语音提示进行密码重置，谢谢");
    ui::testing::answerAlert(0);
    // Closing the alert puts the focus into the password field, ready for another try.
    EXPECT_TRUE(page->userPwd()->isFirstResponder());
}

TEST_F(LoginPage, TouchAboveAndLeftOfTheCardEndsEditing) {
    page->setFrame(1);  // the card at (245, 224) in landscape
    struct Case {
        const char* where;
        ui::Point point;
        bool ends;
    };
    // Both conditions must hold: (40, 40) is left of 245 and above 224. (40, 400) is left but too
    // low, and (500, 40) is above but too far right, so the field keeps its focus for those two.
    const Case cases[] = {
        {"above and left", {40, 40}, true},
        {"left only", {40, 400}, false},
        {"above only", {500, 40}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // The first case takes the focus away, so each case sets it anew.
        page->userNumbers()->becomeFirstResponder();
        ASSERT_TRUE(page->userNumbers()->isFirstResponder());
        ui::testing::tapAt(c.point);
        EXPECT_EQ(page->userNumbers()->isFirstResponder(), !c.ends);
    }
}

TEST_F(LoginPage, ClosedPageNoLongerFollowsTheRotationNotice) {
    // The observer calls are reached through the page's base class. It needs the shell:: prefix
    // because the fixture here is also named LoginPage.
    shell::LoginPage& asPage = *page;
    asPage.setRotationObserver(core::NotificationCenter::defaultCenter().addObserver(
        "RotationHappen", nullptr, [](const core::Notification&) {}));
    ASSERT_TRUE(asPage.observesRotation());
    page->backToMainView();
    EXPECT_FALSE(asPage.observesRotation());
    // The first way of closing has already dropped the observer, so a new one is set to test the
    // second way by itself.
    asPage.setRotationObserver(core::NotificationCenter::defaultCenter().addObserver(
        "RotationHappen", nullptr, [](const core::Notification&) {}));
    page->backToMainViewFunction();
    EXPECT_FALSE(asPage.observesRotation());
}

TEST_F(LoginPage, FramesFollowTheRotationInEachModeWhileEditingAndForASecondLogin) {
    // Editing lifts the landscape card by 150 (224 to 74, 277 to 127) and makes it 55 taller; in
    // portrait nothing moves. For a second login the card starts 53 lower and is 53 shorter, so
    // its bottom edge stays put: 224 + 355 = 277 + 302 = 579. The cancel button's top is 11 above
    // the card's in each row.
    struct Case {
        const char* name;
        bool sms, editing, secondLogin;
        // The card's picture and the cancel button in landscape; in portrait.
        ui::Rect landscapeCard, landscapeCancel, portraitCard, portraitCancel;
    };
    // clang-format off
    const Case cases[] = {
        {"service", false, false, false,
         {245, 224, 529, 355}, {737, 213, 44, 44}, {119, 254, 529, 355}, {609, 243, 44, 44}},
        {"SMS, editing", true, true, false,
         {245, 74, 529, 410}, {737, 63, 44, 44}, {119, 254, 529, 355}, {609, 243, 44, 44}},
        {"second login", false, false, true,
         {245, 277, 529, 302}, {737, 266, 44, 44}, {119, 307, 529, 302}, {609, 296, 44, 44}},
        {"second login, editing", false, true, true,
         {245, 127, 529, 357}, {737, 116, 44, 44}, {119, 307, 529, 302}, {609, 296, 44, 44}},
    };
    // clang-format on
    const shell::LoginPageParts parts = page->parts();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Hiding the mode buttons is all it takes to get the second login's frames here.
        parts.chooseBtnView->setHidden(c.secondLogin);
        showMode(c.sms);
        if (c.editing)
            page->userPwd()->becomeFirstResponder();
        else
            page->userNumbers()->resignFirstResponder();
        // Landscape comes last, so each case leaves the page in the orientation that the check
        // after the loop expects.
        for (const char* key : {"UP OR DOWN", "LEFT OR RIGHT"}) {
            SCOPED_TRACE(key);
            const bool portrait = std::string(key) == "UP OR DOWN";
            // The notice is handed to the page directly, so no observer has to be registered.
            page->receiveMsg({"RotationHappen", nullptr, core::Value::dictionary({{"key", key}})});
            const auto o = portrait ? ui::InterfaceOrientation::Portrait
                                    : ui::InterfaceOrientation::LandscapeRight;
            EXPECT_EQ(ui::testing::layoutMismatches(*page, o), std::vector<std::string>{});
            EXPECT_EQ(parts.backgroundImgView->frame(),
                      portrait ? c.portraitCard : c.landscapeCard);
            EXPECT_EQ(parts.BT_CancelLogin->frame(),
                      portrait ? c.portraitCancel : c.landscapeCancel);
            // The login button's place depends on the mode only, 30 higher for SMS; neither
            // rotation, editing nor a second login moves it.
            EXPECT_EQ(page->BT_Login_()->frame(),
                      c.sms ? ui::Rect(186, 209, 312, 44) : ui::Rect(186, 239, 312, 44));
            EXPECT_EQ(page->view()->frame().width(), portrait ? 768 : 1024);
        }
        // Ending the edit puts the card back where the orientation has it.
        page->userPwd()->resignFirstResponder();
        EXPECT_EQ(ui::testing::layoutMismatches(*page, ui::InterfaceOrientation::LandscapeRight),
                  std::vector<std::string>{});
    }
    // Puts the mode buttons back, as the last case left them hidden.
    parts.chooseBtnView->setHidden(false);
}

TEST_F(LoginPage, EveryControlDoesItsActionWhenTapped) {
    const shell::LoginPageParts parts = page->parts();
    // The guide is added by hand, so that the first case has something to tap away.
    page->view()->addSubview(parts.modalViewControl);
    // The alert a tap raised (its tag, and its text unless empty), answered with its first
    // button.
    auto alertRaised = [](int tag, const std::string& text) {
        // The alert is judged first and then answered even if it is the wrong one, so that a
        // failed case leaves nothing over the next. The first button declines the switches'
        // questions, so both stay off.
        auto alert = ui::testing::topAlert();
        const bool raised =
            alert && alert->tag() == tag && (text.empty() || alert->message() == text);
        if (alert) ui::testing::answerAlert(0);
        return raised;
    };
    // The control is a function, so it is looked up when its turn comes and not while the table is
    // built.
    struct Case {
        const char* name;
        std::function<ui::ViewPtr()> control;
        std::function<bool()> effect;
    };
    // The order matters. The guide goes first, the code button is tapped while SMS mode shows it,
    // and cancel comes last because it takes the page out of the window.
    const Case cases[] = {
        {"the guide goes", [&] { return parts.modalViewControl; },
         [&] { return !parts.modalViewControl->superview(); }},
        {"SMS mode", [&] { return ui::ViewPtr(page->BT_SmsPwdLogin()); },
         [&] { return page->isSMSLoginPressed() && !page->checkCodeButton()->isHidden(); }},
        {"code asked without a number", [&] { return ui::ViewPtr(page->checkCodeButton()); },
         [&] { return alertRaised(0, "对不起,请您输入11位澜川手机号码,谢谢"); }},
        {"service mode", [&] { return ui::ViewPtr(page->BT_ServPwdLogin()); },
         [&] { return !page->isSMSLoginPressed() && page->checkCodeButton()->isHidden(); }},
        {"remember password asks", [&] { return ui::ViewPtr(page->BT_RememberPswd_()); },
         [&] { return alertRaised(LoginViewController::kRememberAlertTag, ""); }},
        {"auto login asks", [&] { return ui::ViewPtr(page->BT_AutoLogin_()); },
         [&] { return alertRaised(LoginViewController::kAutoLoginAlertTag, ""); }},
        {"forgotten password of a guest",
         [&] { return ui::testing::findByText("忘记密码?", page->view()); },
         [&] {
             return alertRaised(LoginViewController::kForgetAlertTag,
                                "尊敬的用户，您可以拨打40517，根据语音提示进行密码重置，谢谢");
         }},
        {"login without a number", [&] { return ui::ViewPtr(page->BT_Login_()); },
         [&] { return alertRaised(0, "对不起,请您输入11位澜川手机号码,谢谢"); }},
        {"cancel closes the page", [&] { return ui::ViewPtr(page->BT_CancelLogin()); },
         [&] { return !page->view()->superview(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A control that cannot be tapped ends the test, since the later cases build on the state
        // this one leaves.
        ASSERT_TRUE(ui::testing::tap(c.control()));
        EXPECT_TRUE(c.effect());
    }
}

}  // namespace
}  // namespace shelltest
