// The recharge page: the summary, the tabs and the number choice, the input rules, the quick
// amounts, card recharge with its refusals, the contact picker and the hand-over to the web
// payment page, against the stand-in.
#include "tests/shell/KitChecks.h"
#include "tests/places/FailureAnswers.h"
#include "queries/pay/PayViewController.h"

#include "platform/core/Config.h"
#include "platform/core/Background.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebViewRecordingEngine.h"
#include "platform/ui/Window.h"
#include "tests/shell/LoginStandInFixture.h"

namespace {

using namespace std::chrono_literals;
using dataflow::CommonClass;
using queries::PayViewController;

class PayViewControllerTest : public shelltest::LoginStandInFixture {
  protected:
    void SetUp() override {
        LoginStandInFixture::SetUp();
        launchToHome();
        screen = std::make_shared<PayViewController>();
        screen->view()->setFrame({0, 0, 774, 748});
    }
    void TearDown() override {
        screen.reset();
        LoginStandInFixture::TearDown();
    }
    void signIn() {
        serviceLogin("13800138000", "123456");
        ASSERT_TRUE(pump([] { return !CommonClass::isGuest(); }, 60s));
        idle();
        server->clearReceived();
    }
    bool idle() {
        return pump([] { return dataflow::RequestData::inFlight() == 0; }, 60s);
    }
    void appearWithSummary() {
        screen->viewWillAppear(false);
        ASSERT_TRUE(pump([&] { return screen->isOKForRequest_(); }, 60s));
    }
    // Types `text` into `field` through its delegate, as the keyboard does.
    static std::string typed(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
        field->becomeFirstResponder();
        ui::testing::typeText(text);
        return field->text();
    }
    std::string alertText() {
        auto a = waitForAlert();
        return a ? a->message() : "";
    }
    std::shared_ptr<PayViewController> screen;
};

TEST_F(PayViewControllerTest, RotationGivesThePanelsAndThePayButtonTheirTableFrames) {
    shelltest::expectLayoutFollowsRotation(*screen);
}

// The page's background picture lies over the section's own (15, 15, 742 wide) and is as high
// as it in each orientation, so that no part of the section's picture shows below the page's.
TEST_F(PayViewControllerTest, PageBackgroundIsAsHighAsTheSectionsInBothOrientations) {
    using O = ui::InterfaceOrientation;
    const struct {
        O orientation;
        double height;
    } cases[] = {{O::Portrait, 925}, {O::LandscapeLeft, 672}, {O::PortraitUpsideDown, 925},
                 {O::LandscapeRight, 672}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ui::toInt(c.orientation));
        ui::Application::shared().setStatusBarOrientation(c.orientation);
        screen->dispatchWillAnimateRotation(c.orientation, 0);
        std::shared_ptr<ui::ImageView> background;
        for (const auto& v : screen->view()->subviews())
            if (auto picture = std::dynamic_pointer_cast<ui::ImageView>(v);
                picture && picture->frame().origin == ui::Point(15, 15))
                background = picture;
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->frame(), ui::Rect(15, 15, 742, c.height));
    }
}

// The web payment page is laid over the screen without a controller of its own in the tree:
// the recharge page turns its view, its background and its web view.
TEST_F(PayViewControllerTest, RotationTurnsTheWebPaymentPageWithTheScreen) {
    using O = ui::InterfaceOrientation;
    struct Case {
        O orientation;
        ui::Rect page, background, web;
    };
    const Case cases[] = {
        {O::Portrait, {0, 0, 768, 965}, {15, 15, 742, 928}, {30, 94, 710, 846}},
        {O::LandscapeRight, {0, 0, 800, 700}, {15, 15, 742, 672}, {30, 94, 710, 590}},
        {O::PortraitUpsideDown, {0, 0, 768, 965}, {15, 15, 742, 928}, {30, 94, 710, 846}},
        {O::LandscapeLeft, {0, 0, 800, 700}, {15, 15, 742, 672}, {30, 94, 710, 590}},
    };
    auto page = screen->payActionView_();
    for (const Case& c : cases) {
        SCOPED_TRACE(ui::toInt(c.orientation));
        ui::Application::shared().setStatusBarOrientation(c.orientation);
        screen->dispatchWillAnimateRotation(c.orientation, 0);
        EXPECT_EQ(page->view()->frame(), c.page);
        EXPECT_EQ(page->backgroundImgView()->frame(), c.background);
        EXPECT_EQ(page->payWebView_()->frame(), c.web);
    }
}

TEST_F(PayViewControllerTest, GuestAppearanceSendsNothing) {
    screen->viewWillAppear(false);
    idle();
    EXPECT_FALSE(received("4701"));
}

TEST_F(PayViewControllerTest, SummaryShowsPaymentTypeAndAmount) {
    signIn();
    appearWithSummary();
    EXPECT_EQ(screen->phoneNumLabel()->text(), "13800138000");
    EXPECT_EQ(screen->payTypeLabel()->text(), "后付费用户");
    EXPECT_EQ(screen->amountTextLabel()->text(), "应交总金额:");
    EXPECT_EQ(screen->payAmountLabel()->text(), "88.00元");
    // A postpaid amount due of 10 or more prefills the empty amount field.
    EXPECT_EQ(screen->textField_()->text(), "88.00");
    EXPECT_EQ(screen->currView(), screen->backgroundView());
    // Later appearances ask nothing.
    server->clearReceived();
    screen->viewWillAppear(false);
    idle();
    EXPECT_FALSE(received("4701"));
}

// Every kind of failed summary answer, once the user has pressed "pay" while it was on its
// way, is the failure alert; the payment page never opens on it.
TEST_F(PayViewControllerTest, FailedSummaryShowsTheFailureAlertToAPayPress) {
    signIn();
    for (const auto& c : failuretest::failedAnswers()) {
        SCOPED_TRACE(c.name);
        standin::Override o = c.answer;
        o.delay = 300ms;
        server->setOverride("4701", o);
        screen = std::make_shared<PayViewController>();
        screen->view()->setFrame({0, 0, 774, 748});
        screen->viewWillAppear(false);
        screen->textField_()->setText("50");
        screen->payBtnPressed();
        ASSERT_TRUE(waitForAlert());
        EXPECT_TRUE(failuretest::failureAlertShown());
        EXPECT_FALSE(screen->isOKForRequest_());
        EXPECT_EQ(screen->payActionView_()->view()->superview(), nullptr);
        idle();
    }
}

TEST_F(PayViewControllerTest, InputRulesByField) {
    signIn();
    appearWithSummary();
    screen->textField_()->setText("");
    struct Case {
        const char* what;
        std::shared_ptr<ui::TextField> field;
        std::string typed;
        std::string kept;
    };
    screen->switchView(screen->payCardPayBtn_());
    screen->choseTouch(113);
    const Case cases[] = {
        {"number: digits only, at most 11", screen->phoneNumTextField_(), "138a.0013800099", "13800138000"},
        {"card password: digits only, at most 18", screen->cardPwdTextField_(),
         "1234567890.12345678901", "123456789012345678"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.field->setText("");
        EXPECT_EQ(typed(c.field, c.typed), c.kept);
    }
    screen->switchView(screen->payFeesBtn_());
    const std::pair<const char*, const char*> amounts[] = {
        {"12.345", "12.34"}, {"1.2.3", "1.23"}, {"5a0", "50"}, {"100", "100"}};
    for (const auto& [input, kept] : amounts) {
        SCOPED_TRACE(input);
        screen->textField_()->setText("");
        EXPECT_EQ(typed(screen->textField_(), input), kept);
    }
}

TEST_F(PayViewControllerTest, QuickAmountsFollowTheAmountField) {
    signIn();
    appearWithSummary();
    screen->textField_()->setText("");
    const auto fifty = screen->amountButtons()[1];
    screen->pricePressed(fifty);
    EXPECT_EQ(screen->textField_()->text(), "50");
    EXPECT_TRUE(screen->isAlwaysThisBtn());
    // Pressing it again deselects it and empties the field.
    screen->pricePressed(fifty);
    EXPECT_FALSE(screen->isAlwaysThisBtn());
    EXPECT_EQ(screen->textField_()->text(), "");
    // Typing a button's value selects it; anything else deselects.
    typed(screen->textField_(), "100");
    EXPECT_TRUE(screen->isAlwaysThisBtn());
    typed(screen->textField_(), "1");
    EXPECT_FALSE(screen->isAlwaysThisBtn());
}

TEST_F(PayViewControllerTest, AmountMustLieBetweenTenAndFiveHundred) {
    signIn();
    appearWithSummary();
    for (const char* amount : {"9.99", "500.01", ""}) {
        SCOPED_TRACE(amount);
        screen->textField_()->setText(amount);
        screen->payBtnPressed();
        EXPECT_EQ(alertText(), "对不起，请输入10到500之间的充值金额。");
        ui::testing::answerAlert(0);
    }
    // 500 is accepted: the payment page opens with the amount in two decimals.
    screen->textField_()->setText("500");
    screen->payBtnPressed();
    auto page = screen->payActionView_();
    EXPECT_EQ(page->view()->superview(), screen->view());
    EXPECT_EQ(page->payMoney_(), "500.00");
    EXPECT_EQ(page->mobailNumber_(), "13800138000");
    ASSERT_TRUE(pump([&] {
        auto* e = ui::WebViewRecordingEngine::of(*page->payWebView_());
        return e && !e->loads().empty() &&
               e->loads().back().content.find("请确认充值信息") != std::string::npos;
    }, 60s));
}

TEST_F(PayViewControllerTest, OtherNumberIsCheckedBeforeAnything) {
    signIn();
    appearWithSummary();
    screen->choseTouch(113);
    EXPECT_TRUE(screen->backgroundView()->isHidden());
    EXPECT_FALSE(screen->addressBookBtn_()->isHidden());
    EXPECT_EQ(screen->cardPwdTextField_()->tag(), PayViewController::kOtherAmountTag);
    const std::pair<const char*, const char*> cases[] = {
        {"1380013800", "对不起,请您输入11位澜川手机号码,谢谢"},
        {"12345678901", "对不起，您输入的号码不是澜川手机号码"},
    };
    for (const auto& [number, message] : cases) {
        SCOPED_TRACE(number);
        screen->phoneNumTextField_()->setText(number);
        screen->payBtnPressed();
        EXPECT_EQ(alertText(), message);
        ui::testing::answerAlert(0);
    }
}

TEST_F(PayViewControllerTest, CardRechargeAcceptedAndRefused) {
    signIn();
    appearWithSummary();
    screen->switchView(screen->payCardPayBtn_());
    EXPECT_EQ(screen->currView(), screen->payChannelView());
    EXPECT_FALSE(screen->tipTextView_()->isHidden());
    EXPECT_EQ(screen->phoneNumTextField_()->text(), "13800138000");
    struct Case {
        const char* password;
        const char* message;
    };
    const Case cases[] = {
        {"12345", "请输入18位充值卡密码"},
        {"123456789012345678", "尊敬的用户，您好，您的充值卡充值业务已经受理成功"},
        {"000000000000000000", "尊敬的用户，您好，由于您的充值卡不存在、密码错误、充值卡过期等原因不能完成充值"},
        {"999000000000000001", "尊敬的用户，您好，特殊时期暂不受理充值卡充值"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        screen->cardPwdTextField_()->setText(c.password);
        screen->payBtnPressed();
        EXPECT_EQ(alertText(), c.message);
        ui::testing::answerAlert(0);
    }
}

TEST_F(PayViewControllerTest, ContactNumberArrivesWithoutDashes) {
    signIn();
    appearWithSummary();
    screen->switchView(screen->payCardPayBtn_());
    screen->choseTouch(113);
    ui::PeoplePickerController picker;
    ui::Person person;
    person.phones = {{"mobile", "138-0013-8000"}};
    EXPECT_FALSE(screen->shouldContinueAfterSelectingProperty(picker, person,
                                                              ui::PersonProperty::Phone, 0));
    EXPECT_EQ(screen->phoneNumTextField_()->text(), "13800138000");
    // Another detail changes nothing.
    screen->phoneNumTextField_()->setText("");
    EXPECT_FALSE(screen->shouldContinueAfterSelectingProperty(picker, person,
                                                              ui::PersonProperty::Email, 0));
    EXPECT_EQ(screen->phoneNumTextField_()->text(), "");
}

TEST_F(PayViewControllerTest, PayBeforeTheSummaryWaitsForIt) {
    signIn();
    standin::Override slow;
    slow.delay = 800ms;
    server->setOverride("4701", slow);
    screen->viewWillAppear(false);
    screen->textField_()->setText("50");
    screen->payBtnPressed();
    EXPECT_TRUE(screen->isRequestPay_());
    // The summary's answer repeats the press: the payment page opens.
    ASSERT_TRUE(pump([&] { return screen->payActionView_()->view()->superview() != nullptr; },
                     60s));
    EXPECT_FALSE(screen->isRequestPay_());
}

// Without a thread for the hand-over, the payment page still asks for its serial number, from
// the main loop.
TEST_F(PayViewControllerTest, PayWithoutAThreadForTheHandOverStillAsksForTheSerialNumber) {
    signIn();
    appearWithSummary();
    server->clearReceived();
    screen->textField_()->setText("50");
    core::background::failNextRunsForTesting(1);
    screen->payBtnPressed();
    core::background::failNextRunsForTesting(0);
    ASSERT_EQ(screen->payActionView_()->view()->superview(), screen->view());
    EXPECT_TRUE(pump([&] { return received("4701"); }, 60s));
}

TEST_F(PayViewControllerTest, TabMarkersFollowTheTabShown) {
    signIn();
    appearWithSummary();
    EXPECT_TRUE(screen->normalPayBtn()->isSelected());
    EXPECT_FALSE(screen->cardPayBtn()->isSelected());
    screen->switchView(screen->payCardPayBtn_());
    EXPECT_FALSE(screen->normalPayBtn()->isSelected());
    EXPECT_TRUE(screen->cardPayBtn()->isSelected());
    screen->switchView(screen->payFeesBtn_());
    EXPECT_TRUE(screen->normalPayBtn()->isSelected());
    EXPECT_FALSE(screen->cardPayBtn()->isSelected());
}

// In landscape the page's rows rise by 315 points while the amount is typed, inside the page's
// own frame, which stays where the section put it and cuts what rises above its top: nothing of
// the page reaches the top bar over the section. A touch beside the controls ends the editing
// and brings the rows down, a touch on a quick amount does not.
TEST_F(PayViewControllerTest, AmountEditingRaisesTheRowsInsideThePage) {
    signIn();
    auto window = ui::Application::shared().keyWindow();
    // The section under a top bar of 64 points, as the window lays it out.
    auto section = ui::View::make(ui::Rect(250, 64, 774, 704));
    window->addSubview(section);
    section->addSubview(screen->view());
    screen->view()->setFrame({0, 0, 774, 704});
    appearWithSummary();
    const ui::Rect fieldBefore = screen->textField_()->frameInWindow();
    screen->textField_()->becomeFirstResponder();
    ASSERT_TRUE(screen->textField_()->isFirstResponder());
    EXPECT_EQ(screen->view()->frame(), ui::Rect(0, 0, 774, 704));
    EXPECT_EQ(screen->view()->frameInWindow().y(), 64);
    EXPECT_TRUE(screen->view()->clipsToBounds());
    EXPECT_EQ(screen->textField_()->frameInWindow().y(), fieldBefore.y() - 315);
    EXPECT_GE(screen->textField_()->frameInWindow().y(), 64);

    const ui::Rect amount = screen->amountButtons()[1]->frameInWindow();
    ui::Application::shared().tap({amount.x() + 5, amount.y() + 5});
    EXPECT_TRUE(screen->textField_()->isFirstResponder());

    // The page's margin beside its panels.
    ui::Application::shared().tap({255, 400});
    EXPECT_FALSE(screen->textField_()->isFirstResponder());
    EXPECT_EQ(screen->textField_()->frameInWindow(), fieldBefore);
    EXPECT_EQ(screen->view()->frame(), ui::Rect(0, 0, 774, 704));

    // Turned to portrait while the amount is typed, the rows come down.
    screen->textField_()->becomeFirstResponder();
    ASSERT_FALSE(screen->textField_()->frameInWindow() == fieldBefore);
    screen->willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation::Portrait, 0);
    EXPECT_EQ(screen->view()->bounds().y(), 0);
}

// The contact picker leaves the bar and the orientation as it found them (a system of version 7
// or later, where the picker changes the bar's look).
TEST_F(PayViewControllerTest, ContactPickerRestoresOrientationAndBarLook) {
    core::Config::shared().set(core::Config::kSystemVersion, "7.0");
    signIn();
    appearWithSummary();
    auto& app = ui::Application::shared();
    ASSERT_EQ(app.statusBarOrientation(), ui::InterfaceOrientation::LandscapeRight);
    screen->switchView(screen->payCardPayBtn_());
    screen->choseTouch(113);
    screen->selectFromAddressPressed();
    auto bar = ui::findSubview<ui::NavigationBar>(app.keyWindow());
    ASSERT_TRUE(bar);
    EXPECT_EQ(app.statusBarStyle(), ui::StatusBarStyle::Default);
    app.rotateTo(ui::InterfaceOrientation::Portrait);

    ui::PeoplePickerController picker;
    screen->didCancel(picker);
    EXPECT_EQ(app.statusBarStyle(), ui::StatusBarStyle::LightContent);
    ASSERT_TRUE(bar->backgroundImage());
    EXPECT_EQ(bar->backgroundImage()->name(), "nav_bar_ios7.png");
    EXPECT_EQ(app.deviceOrientation(), ui::InterfaceOrientation::LandscapeRight);
}

}  // namespace
