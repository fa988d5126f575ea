// The data-usage page: the demo figures through the request road, the dial, the daily
// averages with the data offer, the parameter panel with copying, and the first-use hint.
#include "PackageFixture.h"

#include "platform/core/UserDefaults.h"
#include "platform/ui/Pasteboard.h"
#include "queries/package/GPRSDemandViewController.h"

#include <cmath>

namespace packagetest {
namespace {

using queries::package::GPRSDemandViewController;

// The amounts are text, as the page receives them. Total, used and left have the same type, so the
// compiler does not notice when a caller swaps them.
core::Value entry(const char* name, const char* total, const char* used, const char* left) {
    return core::Value::dictionary({{"MealName", name},
                                    {"MealFreeResources", total},
                                    {"UsageAmount", used},
                                    {"SuRplus", left},
                                    {"Unit", "99"}});
}

// The order of the entries matters: the page shows the first one when the answer arrives.
core::Value usage(const char* ext, std::vector<core::Value> entries) {
    core::Value list = core::Value::array();
    for (auto& e : entries) list.push(e);
    return core::Value::dictionary({{"ExtData", ext}, {"MealInfoList", list}});
}

// The page is put on the window in SetUp without being asked to load. A test then either calls
// show, which goes through the request road, or hands a made-up answer to receive.
class DataUsagePage : public PackageFixture {
  protected:
    void SetUp() override {
        PackageFixture::SetUp();
        core::UserDefaults::standard().setBool(GPRSDemandViewController::kFirstTouchKey, false);
        CommonClass::getLocCommonDict().set("CurTime", "2026-12-10 09:00:00");
        page = std::make_shared<GPRSDemandViewController>();
        ui::Application::shared().keyWindow()->addSubview(page->view());
    }
    // Passes the answer straight to the page's handler, with no request and no waiting, so the
    // labels can be checked on the next line.
    void receive(const core::Value& data) { page->receiveDetailData(answer(0, data)); }
    // The needle is the view tagged 1 inside the pointer view. It is looked up anew at each call
    // because a rotation replaces the pointer view.
    double needleY() { return page->pointViewY->viewWithTag(1)->frame().y(); }
    std::shared_ptr<GPRSDemandViewController> page;
};

TEST_F(DataUsagePage, ShowsTheDemoFiguresAndStepsThroughTheEntries) {
    // Turns the hint back on after SetUp turned it off; this has to happen before the answer
    // arrives.
    core::UserDefaults::standard().setBool(GPRSDemandViewController::kFirstTouchKey, true);
    show(page);
    ASSERT_TRUE(pump([&] { return page->isFirstLoading() == 1; }, 60s));
    EXPECT_FALSE(page->view()->isHidden());
    EXPECT_EQ(page->titleLabel->text(), "数据流量总量");
    EXPECT_EQ(page->beyondLabel->text(), "0.00");
    const std::string firstTotal = page->totalLabel->text();

    // The first-use hint lies over the window until its button closes it for good.
    ASSERT_TRUE(page->controlView->superview());
    ASSERT_TRUE(ui::testing::tap(page->downBtn));
    EXPECT_FALSE(page->controlView->superview());
    EXPECT_FALSE(
        core::UserDefaults::standard().boolForKey(GPRSDemandViewController::kFirstTouchKey));

    const auto count = page->receiveDic_()["MealInfoList"].size();
    ASSERT_GE(count, 2u);
    // Steps once round the list: with 3 entries the taps lead to 1, 2 and 0, so the last one wraps
    // back to the total.
    for (size_t i = 1; i <= count; ++i) {
        ASSERT_TRUE(ui::testing::tap(page->changeBtn));
        EXPECT_EQ(page->currCount(), int(i % count));
    }
    EXPECT_EQ(page->titleLabel->text(), "数据流量总量");
    EXPECT_EQ(page->totalLabel->text(), firstTotal);
    page->viewWillAppear(false);
    // The condition is never true, so this simply runs the loop for 400 ms and gives a second
    // query time to go out. The single "68" below shows that a page already loaded does not ask
    // again when it reappears.
    core::RunLoop::main().runUntil([] { return false; }, 400ms);
    EXPECT_EQ(pageCodes(), std::vector<std::string>{"68"});
}

TEST_F(DataUsagePage, FirstUseHintGoesWithItsPage) {
    core::UserDefaults::standard().setBool(GPRSDemandViewController::kFirstTouchKey, true);
    show(page);
    ASSERT_TRUE(pump([&] { return page->isFirstLoading() == 1; }, 60s));
    // A weak pointer, so that the test itself does not keep the hint alive past its page.
    std::weak_ptr<ui::View> hint = page->controlView;
    ASSERT_TRUE(hint.lock()->superview());
    // A second answer does not stack a second hint.
    receive(page->receiveDic_());
    auto top = hint.lock()->superview();
    int hints = 0;
    for (const auto& v : top->subviews()) hints += v == hint.lock();
    EXPECT_EQ(hints, 1);

    // The query menu builds a new page: the old one's hint leaves the window with it.
    page->view()->removeFromSuperview();
    // Releases the test's own hold on the page. The hint may then be destroyed or merely off the
    // window; either will do, and expired() is asked first so that a null pointer is not followed.
    page.reset();
    EXPECT_TRUE(hint.expired() || !hint.lock()->superview());
}

TEST_F(DataUsagePage, RefusedQueryAlertsAndAsksAgainNextTime) {
    refuse("68", "7201");
    show(page);
    ASSERT_TRUE(waitForAlert());
    EXPECT_TRUE(page->view()->isHidden());
    ui::testing::answerAlert(0);
    server->clearOverrides();
    page->viewWillAppear(false);
    ASSERT_TRUE(pump([&] { return page->isFirstLoading() == 1; }, 60s));
}

// The pointer sweeps 120 degrees from -60 at 0% to 60 at 100%: 128 of 512 is 25%, and -60 + 0.25 ×
// 120 = -30. A total of 0 rests at 0% like an unused package.
TEST_F(DataUsagePage, DialFollowsTheEntryShown) {
    struct Case {
        const char *total, *used, *percent;
        double degrees, needle;
    } cases[] = {{"512.00", "128.00", "25%", -30, -9},
                 {"100", "100", "100%", 60, -2},
                 {"100", "0", "0%", -60, 3},
                 {"0", "0", "0%", -60, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        receive(usage("0", {entry("总量", c.total, c.used, "0")}));
        EXPECT_EQ(page->percentLabel->text(), c.percent);
        EXPECT_EQ(page->currDegree(), c.degrees);
        // 3.14 and not a more exact pi: at 60 degrees the two differ by about 0.0005 radians, far
        // more than the 1e-9 allowed below.
        const double radians = c.degrees * 3.14 / 180;
        EXPECT_NEAR(page->pointViewY->transform().a, std::cos(radians), 1e-9);
        EXPECT_NEAR(page->pointViewY->transform().b, std::sin(radians), 1e-9);
        EXPECT_EQ(needleY(), page->defaultHeight() + c.needle);
    }
}

// CurTime is the 10th of December. Using 100.00 makes 10.00 a day, equal to the suggested 10.00,
// and gives no warning; 101.00 makes 10.10 and does. The suggested figure fits both 310.00 over 31
// days and 210.00 over the 21 days left.
TEST_F(DataUsagePage, WarnsAndOffersAPackageWhenTheAverageOutrunsTheMonth) {
    struct Case {
        const char* used;
        bool warn;
    } cases[] = {{"100.00", false}, {"101.00", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.used);
        page = std::make_shared<GPRSDemandViewController>();
        ui::Application::shared().keyWindow()->addSubview(page->view());
        // Read before the answer, as the layout below is measured from it. With the offer shown,
        // the table and the notice sit 30 points lower than without it.
        const double offerY = page->recommendGPRSView->frame().y();
        receive(usage("0", {entry("总量", "310.00", c.used, "210.00")}));
        EXPECT_EQ(page->suggestLabel->text(), "10.00");
        EXPECT_EQ(page->recommendGPRSView->isHidden(), !c.warn);
        EXPECT_EQ(page->tableView_->frame().y(), offerY + (c.warn ? 40 : 10));
        EXPECT_EQ(page->alertLabel->frame().y(), offerY + (c.warn ? 80 : 50));
        EXPECT_EQ(page->disTinLabel->frame().y(),
                  page->alertLabel->frame().y() + page->alertLabel->frame().height() + 1);
        EXPECT_EQ(page->alertLabel->text() ==
                      "温馨提示：您的余量不足，请节约使用。具体流量使用以出账账单为准。",
                  c.warn);
    }
    // The page is still that of the last case, 101.00 used in 10 days.
    EXPECT_EQ(page->averageDailyLabel->text(), "10.10");
}

// Without entries the labels hold dashes instead of numbers and the pointer stays at its 0% angle.
TEST_F(DataUsagePage, NoEntriesShowTheBeyondAmountAtRest) {
    receive(usage("Z", {}));
    EXPECT_EQ(page->beyondLabel->text(), "--.--");
    EXPECT_EQ(page->usedLabel->text(), "--.--");
    EXPECT_EQ(page->currDegree(), -60);
    EXPECT_TRUE(page->alertLabel->isHidden());
}

TEST_F(DataUsagePage, ParameterPanelSwapsWithTheDialAndCopies) {
    receive(usage("0", {entry("总量", "100", "10", "90")}));
    auto& table = *page->tableView_;
    EXPECT_EQ(page->heightForRow(table, {0, 0}), 0);
    // Forgets earlier transitions, so that the count of one below belongs to opening the panel.
    page->view()->clearRecordedTransitions();
    page->didSelectRow(table, {0, 1});
    EXPECT_TRUE(page->trafficQuerySettingView->superview());
    EXPECT_TRUE(page->backgroundView->isHidden());
    EXPECT_TRUE(page->changeBtn->isHidden());
    ASSERT_EQ(page->view()->recordedTransitions().size(), 1u);
    EXPECT_EQ(page->view()->recordedTransitions()[0].subtype, ui::Transition::kFromRight);
    EXPECT_EQ(page->view()->recordedTransitions()[0].timingFunction, "easeInEaseOut");

    auto copy = page->trafficQuerySettingView->viewWithTag(33);
    ASSERT_TRUE(ui::testing::tap(copy));
    EXPECT_EQ(ui::Pasteboard::general().string(), page->accessPointName2->text());
    EXPECT_TRUE(ui::testing::findByText("复制成功！"));

    // The way back mirrors the way in: the panel leaves, the dial returns and the transition runs
    // from the left instead of the right.
    ASSERT_TRUE(ui::testing::tap(page->trafficQuerySettingView->viewWithTag(26)));
    EXPECT_FALSE(page->trafficQuerySettingView->superview());
    EXPECT_FALSE(page->backgroundView->isHidden());
    EXPECT_EQ(page->view()->recordedTransitions().back().subtype, ui::Transition::kFromLeft);
}

TEST_F(DataUsagePage, RotationMakesThePointerAgainAtItsAngle) {
    receive(usage("0", {entry("总量", "512.00", "128.00", "384.00")}));
    // Holds on to the old pointer view, so that it can still be examined once the page has
    // replaced it.
    auto before = page->pointViewY;
    ASSERT_TRUE(ui::testing::rotate(ui::InterfaceOrientation::Portrait));
    // As the parent forwards a rotation: the layout table, then the hook.
    page->dispatchWillAnimateRotation(ui::InterfaceOrientation::Portrait, 0);
    EXPECT_NE(page->pointViewY, before);
    EXPECT_FALSE(before->superview());
    // 128 of 512 is 25%, so the new pointer must take the same -30 degrees and needle offset of -9
    // as the dial had before the turn.
    EXPECT_EQ(page->currDegree(), -30);
    EXPECT_EQ(needleY(), page->defaultHeight() - 9);
    EXPECT_EQ(page->view()->frame(), ui::Rect(19, 0, 492, 926));
    EXPECT_EQ(page->controlView->frame(), ui::Rect(0, 0, 768, 1024));
}

TEST_F(DataUsagePage, DataOfferGoesToTheCatalogue) {
    page->goGPRSRecommendView();
    ASSERT_TRUE(pump([&] { return !catalogueCodes.empty(); }, 60s));
    EXPECT_EQ(CommonClass::getLocCommonDict().string("interActCode"), "gprs");
    // The demo recommends no data package: the catalogue opens without one.
    EXPECT_EQ(catalogueCodes.back(), std::nullopt);

    // With a code already in the dictionary the catalogue opens within the call, so nothing is
    // waited for here.
    CommonClass::getLocCommonDict().set("gprsCode", "P2001");
    page->goGPRSRecommendView();
    EXPECT_EQ(catalogueCodes.back(), std::optional<std::string>("P2001"));

    refuse("203", "7201");
    // Without the code the page has to query again. The refusal then ends in an alert, and the
    // number of openings stays at 2.
    CommonClass::getLocCommonDict().remove("gprsCode");
    page->goGPRSRecommendView();
    ASSERT_TRUE(waitForAlert());
    EXPECT_EQ(catalogueCodes.size(), 2u);
}

}  // namespace
}  // namespace packagetest
