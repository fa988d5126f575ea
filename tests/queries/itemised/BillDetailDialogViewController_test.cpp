// The access check of the itemised bill against the stand-in: what the two fields take, the
// checks made before anything is sent, the SMS code and its countdown, the verification
// that hands the record types to the page, the failures and the panel's place.
#include "ItemisedFixture.h"

#include "queries/itemised/BillDetailDialogViewController.h"

namespace itemisedtest {
namespace {

using queries::BillDetailDialogViewController;

// Keeps a copy of each list the dialog hands over, in order, so a test can tell from an empty
// `lists` that no record types have been passed on.
struct Recorder : queries::BillDialogboxViewDelegate {
    void dialogResponseData(const core::Value& list) override { lists.push_back(list); }
    std::vector<core::Value> lists;
};

class AccessCheck : public ItemisedFixture {
  protected:
    void SetUp() override {
        ItemisedFixture::SetUp();
        dialog = std::make_shared<BillDetailDialogViewController>();
        recorder = std::make_shared<Recorder>();
        dialog->setSelDelegate(recorder);
        host()->addSubview(dialog->view());
    }
    bool isFocused(const std::shared_ptr<ui::TextField>& f) const {
        return ui::Application::shared().firstResponder() == f;
    }
    // Asks for a code and waits until the stand-in has sent it.
    std::string askForCode() {
        // The click also starts the countdown, so the button is held afterwards. The result of the
        // wait is not checked here; a caller that depends on the code checks its length itself.
        dialog->getCodeBtnClick();
        pump([] { return dataflow::RequestData::inFlight() == 0; });
        return sentCode();
    }
    // Takes the password first and the code second. Both are strings, so swapped arguments still
    // compile. The texts are set directly instead of being typed, which needs no focus.
    void query(const std::string& password, const std::string& code) {
        dialog->_passWordText->setText(password);
        dialog->_codeText->setText(code);
        dialog->sureBtnClick();
    }

    std::shared_ptr<BillDetailDialogViewController> dialog;
    std::shared_ptr<Recorder> recorder;
};

TEST_F(AccessCheck, FieldsTakeDigitsUpToTheirLength) {
    struct Case {
        bool codeField;
        // In the first case the seventh digit finds six already there and is dropped, which leaves
        // "123456". The last two cases are single pastes into the password field: "1ab" goes in
        // whole, "a12" leaves the field empty.
        std::vector<std::string> inserts;  // each one insertion (a paste when longer)
        std::string expected;
    } cases[] = {
        {true, {"1", "2", "3", "4", "5", "6", "7"}, "123456"},
        {false, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, "12345678"},
        {true, {"1", "a", "2"}, "12"},
        {false, {"1ab"}, "1ab"},
        {false, {"a12"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        auto field = c.codeField ? dialog->_codeText : dialog->_passWordText;
        field->setText("");
        // insertText takes no field and goes to the first responder, so the field must hold the
        // focus before anything is typed.
        ASSERT_TRUE(field->becomeFirstResponder());
        for (const auto& text : c.inserts) ui::Application::shared().insertText(text);
        EXPECT_EQ(field->text(), c.expected);
        // A field filled to its limit must still accept a deletion: "123456" goes from 6 to 5
        // characters. The empty case is treated apart because 0 minus 1 would wrap round in an
        // unsigned size.
        ui::testing::deleteBackward(1);
        EXPECT_EQ(field->text().size(), c.expected.empty() ? 0u : c.expected.size() - 1);
        field->resignFirstResponder();
    }
}

TEST_F(AccessCheck, ChecksBeforeSendingInOrder) {
    // With both fields empty the alert is about the code, which proves that the code is checked
    // before the password. Seven digits lie between the two accepted lengths, six and eight. Only
    // that last case shows that the dialog clears a rejected password, as the others start with an
    // empty one.
    struct Case {
        std::string code, password, message;
        bool focusCode;
        std::string passwordAfter;
    } cases[] = {
        {"", "", "对不起，动态验证码不能为空", true, ""},
        {"123456", "", "对不起，服务密码不能为空", false, ""},
        {"123456", "1234567", "对不起，您输入的手机号码和服务密码不匹配，请检查后重新输入", false,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        query(c.password, c.code);
        auto alert = ui::testing::topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "");
        EXPECT_EQ(alert->message(), c.message);
        ASSERT_EQ(alert->numberOfButtons(), 1);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "知道了");
        EXPECT_TRUE(isFocused(c.focusCode ? dialog->_codeText : dialog->_passWordText));
        EXPECT_EQ(dialog->_passWordText->text(), c.passwordAfter);
        // Dismissed so that topAlert in the next round finds the new alert and not this one.
        ui::testing::answerAlert(0);
    }
    // Both checks are needed: a request still under way might not yet be in the server's record.
    EXPECT_EQ(dataflow::RequestData::inFlight(), 0);
    EXPECT_TRUE(receivedWithCode("64").empty());
}

TEST_F(AccessCheck, SixAndEightDigitPasswordsAreSentWithTheCode) {
    for (const std::string password : {"123456", "12345678"}) {
        SCOPED_TRACE(password);
        // Forgets the previous password's request, so that the count of one below belongs to this
        // round.
        server().clearReceived();
        query(password, "654321");
        // The alert comes with the server's answer, so by then the request has been recorded and
        // can be read.
        ASSERT_TRUE(waitForAlert());  // the demo server takes neither
        ui::testing::answerAlert(0);
        const auto sent = receivedWithCode("64");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(element(sent[0].body, "PS"), password);
        EXPECT_EQ(element(sent[0].body, "SCRTCD"), "654321");
        EXPECT_EQ(element(sent[0].body, "BIZ_CODE"), "63");
    }
}

TEST_F(AccessCheck, PasswordAndSmsCodeHandTheRecordTypesToThePage) {
    const std::string code = askForCode();
    ASSERT_EQ(code.size(), 6u);
    EXPECT_GT(core::UserDefaults::standard().integerForKey("BillCodeTime"), 0);
    query(kPassword, code);
    // The handover to the delegate is the sign of success; the dialog must keep the same list and
    // show no alert.
    ASSERT_TRUE(pump([&] { return !recorder->lists.empty(); }));
    const core::Value& types = recorder->lists[0];
    ASSERT_EQ(types.size(), 7u);
    EXPECT_EQ(types[std::size_t{0}]["Code"].toString(), "01");
    EXPECT_EQ(types[std::size_t{1}]["Name"].toString(), "通话详单");
    EXPECT_EQ(dialog->listValue(), types);
    EXPECT_EQ(ui::testing::topAlert(), nullptr);
}

TEST_F(AccessCheck, RefusedCheckShowsTheServersTextAndFocusesThePassword) {
    const std::string code = askForCode();
    // Picks a well-formed code that is certain to differ from the one sent: "000000", or "111111"
    // if "000000" happens to be the real one.
    query(kPassword, code == "000000" ? "111111" : "000000");
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_FALSE(alert->message().empty());
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "知道了");
    EXPECT_NE(alert->tag(), BillDetailDialogViewController::kTimeOutTag);
    EXPECT_TRUE(isFocused(dialog->_passWordText));
    EXPECT_TRUE(recorder->lists.empty());
}

TEST_F(AccessCheck, SessionTimeOutAlertLeadsToTheLogout) {
    // The refusal is set up before the query, whose password and code are well formed so that the
    // dialog's own checks let it through to the server.
    refuse("64", 3);
    query(kPassword, "123456");
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), BillDetailDialogViewController::kTimeOutTag);
    ui::testing::answerAlert(0);
    EXPECT_EQ(CommonClass::getLocCommonDict().string("overtime"), "0");
}

TEST_F(AccessCheck, CountdownHoldsTheButtonForSixtySeconds) {
    dialog->getCodeBtnClick();
    EXPECT_FALSE(dialog->_getCodeButton->isUserInteractionEnabled());
    // The title changes only with the first tick, though the button is already held.
    EXPECT_EQ(dialog->_getCodeButton->currentTitle(), "点击获取");
    // The timer's first tick, a second later.
    ASSERT_TRUE(
        pump([&] { return dialog->_getCodeButton->currentTitle() == "59秒后再次获取"; }, 60s));
    // time() is the number the next tick will show, so it is read before the tick. Calling the
    // ticks directly spares the test a minute of waiting. The last round shows 1 and leaves time()
    // at 0, and the tick after the loop frees the button.
    while (dialog->time() > 0) {
        const int shown = dialog->time();
        dialog->timeToRefresh();
        EXPECT_EQ(dialog->_getCodeButton->currentTitle(), std::to_string(shown) + "秒后再次获取");
        EXPECT_FALSE(dialog->_getCodeButton->isUserInteractionEnabled());
    }
    dialog->timeToRefresh();  // the tick that shows 0
    EXPECT_EQ(dialog->_getCodeButton->currentTitle(), "重新获取");
    EXPECT_TRUE(dialog->_getCodeButton->isUserInteractionEnabled());
    EXPECT_EQ(dialog->time(), -1);
    EXPECT_FALSE(dialog->countdown());
}

TEST_F(AccessCheck, FailedCodeRequestEndsTheCountdownAtOnce) {
    // A failed request must leave the same state as a countdown that has run out, with time() at
    // -1 and no timer, so that the user can ask again at once.
    refuse("61");
    dialog->getCodeBtnClick();
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_FALSE(alert->message().empty());
    EXPECT_EQ(dialog->_getCodeButton->currentTitle(), "重新获取");
    EXPECT_TRUE(dialog->_getCodeButton->isUserInteractionEnabled());
    EXPECT_EQ(dialog->time(), -1);
    EXPECT_FALSE(dialog->countdown());
}

TEST_F(AccessCheck, ClosingKeepsTextsAndTheRunningCountdown) {
    dialog->getCodeBtnClick();
    dialog->_passWordText->setText("1234");
    dialog->closeBtnClick();
    EXPECT_EQ(dialog->view()->superview(), nullptr);
    // Closing only takes the view off its parent. The countdown goes on, so reopening the panel
    // does not free the button early.
    EXPECT_TRUE(dialog->countdown());
    EXPECT_EQ(dialog->_passWordText->text(), "1234");
    host()->addSubview(dialog->view());
    EXPECT_FALSE(dialog->_getCodeButton->isUserInteractionEnabled());
}

TEST_F(AccessCheck, PanelFollowsRotationAndTyping) {
    // Stands in for the shell by posting the rotation notification with the key the dialog reads.
    auto rotate = [](const char* key) {
        core::NotificationCenter::defaultCenter().post("RotationHappen", nullptr,
                                                       core::Value::dictionary({{"key", key}}));
    };
    auto origin = [&] { return dialog->_dialogView->frame().origin; };
    EXPECT_EQ(origin(), (ui::Point{300, 220}));  // loaded in landscape
    dialog->_codeText->becomeFirstResponder();
    EXPECT_TRUE(dialog->isKeyBoardOpen());
    // In landscape the keyboard lifts the panel by 150 points, from 220 to 70. In portrait it
    // stays at 220 even with the keyboard open, and turning back lifts it again, so the place
    // depends on orientation and keyboard together.
    EXPECT_EQ(origin(), (ui::Point{300, 70}));
    rotate("UP OR DOWN");
    EXPECT_EQ(origin(), (ui::Point{149, 220}));
    rotate("LEFT OR RIGHT");
    EXPECT_EQ(origin(), (ui::Point{300, 70}));
    dialog->_codeText->resignFirstResponder();
    EXPECT_FALSE(dialog->isKeyBoardOpen());
    EXPECT_EQ(origin(), (ui::Point{300, 220}));
    EXPECT_EQ(dialog->_dialogView->frame().size, (ui::Size{470, 360}));
}

}  // namespace
}  // namespace itemisedtest
