// The roaming pages driven through every kind of failed answer: the hot ranking (86), the
// server's destinations (72) and the keyword search (71) each show the failure alert, never
// their usual list or their "nothing found" text.
#include "tests/places/FailureAnswers.h"
#include "tests/places/PlacesFixture.h"

#include "places/roaming/RoamHotPointViewController.h"
#include "places/roaming/internationalRoamingViewController.h"

namespace placestest {
namespace {

using places::roaming::internationalRoamingViewController;
using places::roaming::RoamHotPointViewController;

class RoamingFailures : public PlacesFixture {};

TEST_F(RoamingFailures, HotRankingShowsTheFailureAlertAndNoRows) {
    for (const auto& c : failuretest::failedAnswers()) {
        SCOPED_TRACE(c.name);
        server->setOverride("86", c.answer);
        auto page = std::make_shared<RoamHotPointViewController>();
        show(page);
        ASSERT_TRUE(pump([] { return ui::testing::topAlert() != nullptr; }, 60s));
        EXPECT_TRUE(failuretest::failureAlertShown());
        EXPECT_EQ(page->numberOfSections(*page->tableView()), 0);
        EXPECT_FALSE(page->isLoading());
        page->view()->removeFromSuperview();
    }
}

TEST_F(RoamingFailures, DestinationsAndSearchShowTheFailureAlert) {
    for (const auto& c : failuretest::failedAnswers()) {
        SCOPED_TRACE(c.name);
        server->setOverride("72", c.answer);
        server->setOverride("71", c.answer);
        auto page = std::make_shared<internationalRoamingViewController>();
        show(page);
        ASSERT_TRUE(pump([] { return ui::testing::topAlert() != nullptr; }, 60s));
        EXPECT_TRUE(failuretest::failureAlertShown());
        EXPECT_NE(CommonClass::getLocCommonDict().get("roamingOK").asString(), "1");

        // The search's answer requires no element: an empty one is "nothing found".
        if (std::string(c.name) != "elements missing") {
            page->keyField()->setText("日本");
            page->searchPress();
            ASSERT_TRUE(pump([] { return ui::testing::topAlert() != nullptr; }, 60s));
            EXPECT_TRUE(failuretest::failureAlertShown());
            EXPECT_TRUE(page->intelligentableView_()->isHidden());
        }
        page->view()->removeFromSuperview();
    }
}

}  // namespace
}  // namespace placestest
