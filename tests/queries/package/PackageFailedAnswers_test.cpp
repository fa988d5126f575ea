// The package family driven through every kind of failed answer: the allowance page (2801), the
// data usage (68) and the subscribed services (2701) each show the failure alert and stay
// hidden, never their empty tabs, their beyond-amount dial or their "nothing ordered" offer.
#include "tests/places/FailureAnswers.h"
#include "tests/queries/package/PackageFixture.h"
#include "tests/shell/KitChecks.h"

#include "queries/package/GPRSDemandViewController.h"
#include "queries/package/M3UserBussinessViewController.h"
#include "queries/package/MealViewController.h"

namespace packagetest {
namespace {

using queries::package::GPRSDemandViewController;
using queries::package::M3UserBussinessViewController;
using queries::package::MealViewController;

class PackageFailures : public PackageFixture {
  protected:
    template <class Page>
    void expectFailureAlert(const std::string& code, const char* pageName,
                            std::string refusedBody = "<ROOT></ROOT>") {
        for (const auto& c : failuretest::failedAnswers(refusedBody)) {
            SCOPED_TRACE(std::string(pageName) + ": " + c.name);
            server->setOverride(code, c.answer);
            auto page = std::make_shared<Page>();
            show(page);
            ASSERT_TRUE(pump([] { return ui::testing::topAlert() != nullptr; }, 60s));
            EXPECT_TRUE(failuretest::failureAlertShown());
            EXPECT_TRUE(page->view()->isHidden());
            page->view()->removeFromSuperview();
        }
    }
};

TEST_F(PackageFailures, RotationGivesEachPageItsTableFrames) {
    auto meal = std::make_shared<MealViewController>();
    auto usage = std::make_shared<GPRSDemandViewController>();
    auto services = std::make_shared<M3UserBussinessViewController>();
    show(meal);
    show(usage);
    show(services);
    ASSERT_TRUE(pump([] { return dataflow::RequestData::inFlight() == 0; }, 60s));
    shelltest::expectLayoutFollowsRotation(*meal);
    shelltest::expectLayoutFollowsRotation(*usage);
    shelltest::expectLayoutFollowsRotation(*services);
}

TEST_F(PackageFailures, EachPageShowsTheFailureAlertAndStaysHidden) {
    // The allowance reader takes an answer without its usage root as no package at all.
    expectFailureAlert<MealViewController>(
        "2801", "allowance",
        "<QryInfoRsp><MealInfoIn><MealName>M</MealName></MealInfoIn></QryInfoRsp>");
    expectFailureAlert<GPRSDemandViewController>("68", "data usage");
    expectFailureAlert<M3UserBussinessViewController>("2701", "services");
}

}  // namespace
}  // namespace packagetest
