// The activity screens in both orientations, in their fullest state: every visible control
// sized, inside its parent and not covered, and every part at its layout table's frame.
#include "tests/content/activities/ActivitiesFixture.h"

#include "content/activities/ActivityDetailViewController.h"
#include "content/activities/DetailListViewController.h"
#include "content/activities/LotteryViewController.h"
#include "shell/DetailBaseViewController.h"

namespace activitiestest {
namespace {

using namespace content::activities;

// Opens an activity page over the shared parent, waits until its content is there, and checks it
// in portrait and then in landscape. Each test chooses the page and passes the condition that
// tells when the wanted state is reached; expectSound does the rest. Whatever shapes that state,
// such as a refusal or an activity id, has to be set before the call, because the call enters the
// page.
class ActivitiesLayout : public ActivitiesFixture {
  protected:
    void expectSound(const std::shared_ptr<shell::DetailBaseViewController>& page,
                     const std::function<bool()>& ready) {
        page->enterFromFather(parent);
        ASSERT_TRUE(pump(ready, 60s));
        while (ui::testing::topAlert()) ui::testing::answerAlert(0);
        using O = ui::InterfaceOrientation;
        for (O o : {O::Portrait, O::LandscapeLeft}) {
            SCOPED_TRACE(ui::isPortrait(o) ? "portrait" : "landscape");
            ui::testing::rotate(o);
            parent->view()->setFrame(ui::Application::shared().keyWindow()->bounds());
            // The fixture adds just the parent's view to the screen, not its controller to a
            // container, so the page is handed the rotation directly, after the parent has its new
            // size.
            page->dispatchWillAnimateRotation(o, 0);
            ui::testing::finishAnimations();
            EXPECT_EQ(ui::testing::layoutMismatches(*page, o), std::vector<std::string>{});
            EXPECT_EQ(controlFaults(page->view()), std::vector<std::string>{});
        }
    }
};

TEST_F(ActivitiesLayout, Lottery) {
    auto page = std::make_shared<LotteryViewController>();
    expectSound(page, [&] { return !page->isUsedLable()->isHidden(); });
}

TEST_F(ActivitiesLayout, LotteryWithTheRetryLine) {
    refuse("103");
    auto page = std::make_shared<LotteryViewController>();
    expectSound(page, [&] { return !page->refreshButton()->isHidden(); });
}

TEST_F(ActivitiesLayout, PrizeList) {
    auto page = std::make_shared<DetailListViewController>();
    expectSound(page, [&] { return page->tableView_()->superview() != nullptr; });
}

// expectSound leaves the screen in landscape, so the dialog is opened there. It did not exist
// during those checks and gets its own pass through both orientations, limited to the controls
// under its view.
TEST_F(ActivitiesLayout, PrizeDetailWithTheDialog) {
    auto page = std::make_shared<ActivityDetailViewController>();
    page->setActivityId("A2026-12");
    expectSound(page, [&] { return page->mainView()->superview() != nullptr; });
    ASSERT_TRUE(ui::testing::tap(page->giveButton()));
    auto dialog = page->dialog();
    ASSERT_TRUE(dialog);
    for (bool portrait : {true, false}) {
        SCOPED_TRACE(portrait ? "portrait" : "landscape");
        ui::testing::rotate(portrait ? ui::InterfaceOrientation::Portrait
                                     : ui::InterfaceOrientation::LandscapeLeft);
        page->dispatchWillAnimateRotation(ui::Application::shared().statusBarOrientation(), 0);
        EXPECT_EQ(controlFaults(dialog->view()), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace activitiestest
