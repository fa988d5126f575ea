// The feature-screen base: failed requests, the session time-out road, re-layout on appear.
#include "FakeScreens.h"
#include "ShellFixture.h"

namespace shelltest {
namespace {

// A feature screen with an alert of its own, recording its layouts.
class Screen : public shell::OverTimeViewController {
  public:
    // Notes the orientation and the duration it is given and moves nothing, so a test can read
    // what viewWillAppear asked for.
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o, double d) override {
        layouts.push_back({o, d});
    }
    // The base is called first, as it is the base that turns an answered time-out alert into a
    // logout. An override that kept the call to itself would lose that. Tag 7 is the one the test
    // below gives its own alert, so the base's alerts do not add to ownAlerts.
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override {
        shell::OverTimeViewController::alertViewClickedButtonAtIndex(alert, index);
        if (alert.tag() == 7) ++ownAlerts;
    }
    std::vector<std::pair<ui::InterfaceOrientation, double>> layouts;
    int ownAlerts = 0;
};

class FeatureScreenBase : public ShellFixture {
  protected:
    // The fake side panel is registered before launch(), so the started client finds it, and its
    // switchUsers count then stands for the logouts asked for.
    void SetUp() override {
        ShellFixture::SetUp();
        shell::ShellScreens::shared().sidePanel = [this] { return panel; };
        notFirstRun();
        answers[1] = [] { return answer(0, startData()); };
        launch();
        ASSERT_TRUE(waitForHome());
    }
    std::shared_ptr<FakeSidePanel> panel = std::make_shared<FakeSidePanel>();
    std::shared_ptr<Screen> screen = std::make_shared<Screen>();
};

TEST_F(FeatureScreenBase, OnlyTheTimeOutAlertLogsOut) {
    struct Case {
        int intReturn;
        const char* message;
        int switchUsers;
    } cases[] = {{-1, "尊敬的用户，业务办理失败", 0},
                 {-4, "尊敬的用户，网络异常", 0},
                 {-3, "尊敬的用户，您的登录已超时，请重新登录", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intReturn);
        // Both traces of a logout are cleared for each round, so that a round is judged by its own
        // alert and not by what an earlier one left.
        panel->switchUsers = 0;
        CommonClass::getLocCommonDict().remove("overtime");
        screen->showErrorAlert(*answer(c.intReturn, core::Value::dictionary(), c.message));
        auto alert = ui::testing::topAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "");
        EXPECT_EQ(alert->message(), c.message);
        ASSERT_EQ(alert->numberOfButtons(), 1);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
        // The logout hangs on the answer to the alert, not on showing it: button 0 is the single
        // "确定".
        ui::testing::answerAlert(0);
        EXPECT_EQ(panel->switchUsers, c.switchUsers);
        EXPECT_EQ(CommonClass::getLocCommonDict().contains("overtime"), c.switchUsers == 1);
    }
    // The last round was the time-out (-3), so the key is still there, with the value "0".
    EXPECT_EQ(CommonClass::getLocCommonDict().string("overtime"), "0");
}

TEST_F(FeatureScreenBase, ScreenWithAlertsOfItsOwnStillLogsOutThroughTheBase) {
    // The screen is the delegate of this alert and also takes the answer to the base's error
    // alert, so both come through the same override. The first must count in ownAlerts alone, the
    // second must reach switchUser.
    auto own = ui::AlertView::create(
        "", "自己的提示", std::static_pointer_cast<ui::AlertViewDelegate>(screen), "确定");
    own->setTag(7);
    own->show();
    ui::testing::answerAlert(0);
    EXPECT_EQ(screen->ownAlerts, 1);
    EXPECT_EQ(panel->switchUsers, 0);
    screen->showErrorAlert(*answer(-3, core::Value::dictionary(), "超时"));
    ui::testing::answerAlert(0);
    EXPECT_EQ(panel->switchUsers, 1);
}

TEST_F(FeatureScreenBase, ScreenIsLaidOutForTheCurrentOrientationWhenShown) {
    ASSERT_TRUE(ui::testing::rotate(ui::InterfaceOrientation::Portrait));
    screen->viewWillAppear(false);
    // Stops here when nothing was recorded, since back() on an empty vector is undefined.
    ASSERT_FALSE(screen->layouts.empty());
    EXPECT_EQ(screen->layouts.back().first, ui::InterfaceOrientation::Portrait);
    EXPECT_EQ(screen->layouts.back().second, 0);
    // Turned back while the screen was hidden: the next appearance lays it out for landscape.
    ASSERT_TRUE(ui::testing::rotate(ui::InterfaceOrientation::LandscapeRight));
    screen->viewWillAppear(false);
    EXPECT_EQ(screen->layouts.back().first, ui::InterfaceOrientation::LandscapeRight);
}

}  // namespace
}  // namespace shelltest
