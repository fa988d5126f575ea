// The registration status page against the stand-in: each registration state and what it
// allows, a refused query, the two ways into the photo screen, and closing with it.
#include "KitChecks.h"
#include "RealnameFixture.h"

#include "shell/realname/TakePhotoViewController.h"

namespace shelltest {
namespace {

using shell::RealnameRegisterViewController;

class RealnameRegister : public RealnameFixture {};

TEST_F(RealnameRegister, EachStateShowsItsTextCauseAndButtons) {
    struct Case {
        const char* number;
        const char* text;
        const char* cause;
        bool mayTakePhotos;
    } cases[] = {
        {"13800138000", "未登记", "", true},
        {"13800000001", "登记中", "", false},
        {"13912345678", "登记失败", "失败原因:身份证照片不清晰，请重新拍摄", true},
        {"13800000002", "登记通过", "", false},
        // Failed the "O" way: the reason as for "F", but no new pictures.
        {"13800000003", "登记失败", "失败原因:证件信息与登记资料不符，请携带身份证到营业厅办理",
         false},
        {"13800000004", "--", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        auto page = openRegistration(c.number);
        EXPECT_EQ(page->regreshStateLabel()->text(), c.text);
        EXPECT_EQ(page->stateTextView()->text(), c.cause);
        EXPECT_EQ(page->isGetImgOK(), c.mayTakePhotos ? 1 : 0);
        for (const auto& button : {page->takePhotoBtn(), page->fromAlbumBtn()}) {
            EXPECT_EQ(button->isEnabled(), c.mayTakePhotos);
            EXPECT_EQ(button->backgroundImageForState(ui::StateNormal)->name(),
                      c.mayTakePhotos ? "cancelBt.png" : "cancelBt_pressed.png");
        }
        // An unknown or failed state is still an ordinary answer: it changes the label and buttons
        // but raises no alert.
        EXPECT_EQ(ui::testing::topAlert(), nullptr);
        page->goBack();
    }
    // Each row opens one page and each page asks once, so six rows make six requests with Code 81.
    // A new row needs this count raised too.
    const auto received = server->received();
    EXPECT_EQ(std::count_if(received.begin(), received.end(),
                            [](const auto& r) { return r.header("Code") == "81"; }),
              6);
}

TEST_F(RealnameRegister, RefusedQueryShowsTheMessageAndKeepsTheButtonsDisabled) {
    auto page = openRegistration("13700000000");
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    EXPECT_FALSE(alert->message().empty());
    // "--" is also what the last row of the state table shows, so it is the alert that tells a
    // refusal from such a state.
    EXPECT_EQ(page->regreshStateLabel()->text(), "--");
    EXPECT_FALSE(page->takePhotoBtn()->isEnabled());
    EXPECT_FALSE(page->fromAlbumBtn()->isEnabled());
}

TEST_F(RealnameRegister, FailedRequestKeepsWhatThePageShowed) {
    auto page = openRegistration("13800138000");
    ASSERT_EQ(page->regreshStateLabel()->text(), "未登记");
    // The override is set only after the first answer has arrived, so the page has a good state to
    // keep when the second query is refused.
    standin::Override refused;
    refused.rspCode = 1;
    server->setOverride("81", refused);
    page->realnameRequestData();
    // The label and button already hold the expected values before the request goes out; without
    // waiting for the alert the checks below would pass before the refusal arrived.
    ASSERT_TRUE(waitForAlert());
    EXPECT_EQ(page->regreshStateLabel()->text(), "未登记");
    EXPECT_TRUE(page->takePhotoBtn()->isEnabled());
}

TEST_F(RealnameRegister, DisabledOrUnansweredButtonsOpenNothing) {
    // The page is built by hand because openRegistration would already have asked for the state.
    CommonClass::setLogOnNumber("13800000001");
    auto page = std::make_shared<RealnameRegisterViewController>();
    page->enterFromFather(home);
    // Before any answer the buttons are disabled, and pressing them by code opens nothing.
    EXPECT_FALSE(page->takePhotoBtn()->isEnabled());
    page->takephotoPressed(*page->takePhotoBtn());
    // The one child is the registration page itself; a photo screen would make it two.
    EXPECT_EQ(home->childViewControllers().size(), 1u);
    page->realnameRequestData();
    ASSERT_TRUE(waitForState(page, "登记中")) << page->regreshStateLabel()->text();
    page->takephotoPressed(*page->fromAlbumBtn());
    EXPECT_EQ(home->childViewControllers().size(), 1u);
}

TEST_F(RealnameRegister, PhotoButtonsOpenThePhotoScreenOverTheHomePageByTitle) {
    auto page = openRegistration("13800138000");
    struct Case {
        std::shared_ptr<ui::Button> button;
        const char* title;
    } cases[] = {{page->takePhotoBtn(), "拍照"}, {page->fromAlbumBtn(), "从相册选择"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(ui::testing::tap(c.button));
        auto photos = std::dynamic_pointer_cast<shell::TakePhotoViewController>(
            home->childViewControllers().back());
        // Had nothing opened, the last child would be the registration page and the cast would
        // give null.
        ASSERT_TRUE(photos);
        EXPECT_EQ(photos->superViewController(), home);
        EXPECT_EQ(photos->title(), c.title);
        EXPECT_EQ(photos->titleLabel_()->text(), c.title);
        photos->goBack();
    }
}

TEST_F(RealnameRegister, GoBackToMainClosesThePage) {
    auto page = openRegistration("13800138000");
    ASSERT_TRUE(shown(page));
    expectLayoutFollowsRotation(*page);
    // Nothing is pumped after the post, so the page has to close within the call.
    core::NotificationCenter::defaultCenter().post("goBackTomain");
    EXPECT_FALSE(shown(page));
    EXPECT_TRUE(home->childViewControllers().empty());
}

}  // namespace
}  // namespace shelltest
