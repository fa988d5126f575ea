// The lottery page: the state answer and its flags, the retry line, the draw and its result
// alert, the description page, and every control's effect, against the stand-in.
#include "tests/content/activities/ActivitiesFixture.h"

#include "content/activities/ActivityDetailViewController.h"
#include "content/activities/DetailListViewController.h"
#include "content/activities/LotteryViewController.h"
#include "platform/ui/WebViewRecordingEngine.h"
#include "shell/FeatureScreens.h"
#include "tests/shell/KitChecks.h"

namespace activitiestest {
namespace {

using content::activities::ActivityDetailViewController;
using content::activities::DetailListViewController;
using content::activities::LotteryViewController;

class LotteryPage : public ActivitiesFixture {
  protected:
    // The page as the home page opens it: registered by class name, over `parent`.
    std::shared_ptr<LotteryViewController> open() {
        // The name is found because the fixture's SetUp has registered the activity screens; an
        // unknown name or another class would give null here.
        auto page = std::dynamic_pointer_cast<LotteryViewController>(
            shell::FeatureScreens::make("LotteryViewController"));
        // An EXPECT, since the fatal macros return without a value and cannot be used in a
        // function that returns one. The null check below keeps the helper itself from using a
        // missing page.
        EXPECT_TRUE(page);
        if (page) page->enterFromFather(parent);
        return page;
    }
    // The label stays hidden while the page loads and appears with the state answer, so its
    // showing marks the end of loading. Tests that refuse the state request use open() and wait
    // for the alert.
    std::shared_ptr<LotteryViewController> openAndWait() {
        auto page = open();
        EXPECT_TRUE(pump([&] { return !page->isUsedLable()->isHidden(); }, 60s));
        return page;
    }
    static core::Value state(const char* flag) {
        return core::Value::dictionary({{"StatFlag", flag},
                                        {"StatDesc", "本月可抽奖"},
                                        {"ActiveDesc", "<p>说明</p>"},
                                        {"ProdId", "P1"}});
    }
    // Takes the newest load, so a test can feed several answers and check each in turn. Failures
    // come back as readable texts in angle brackets, which then show up in the failed comparison.
    // A load with a base address counts as a failure.
    static std::string lastPage(LotteryViewController& page) {
        auto* engine = ui::WebViewRecordingEngine::of(*page.activityInfo());
        if (!engine || engine->loads().empty()) return "<nothing loaded>";
        const auto& load = engine->loads().back();
        return load.html && load.url.empty() ? load.content : "<not an HTML text>";
    }
};

TEST_F(LotteryPage, LoadingShowsOnlyTheEmptyDescription) {
    // Nothing runs the loop between opening and the checks, so the page is seen before its state
    // answer is handled.
    auto page = open();
    EXPECT_EQ(page->titleLabel_()->text(), "活动专区");
    for (const ui::ViewPtr& v :
         {ui::ViewPtr(page->refreshLable()), ui::ViewPtr(page->refreshButton()),
          ui::ViewPtr(page->isUsedLable()), ui::ViewPtr(page->lotteryButton()),
          ui::ViewPtr(page->lotteryInfoImageView()), ui::ViewPtr(page->detailListButton())})
        EXPECT_TRUE(v->isHidden()) << ui::testing::describe(*v);
    EXPECT_FALSE(page->activityInfo()->isHidden());
    EXPECT_EQ(page->lotteryButton()->frame(), ui::Rect(291, 120, 160, 180));
}

TEST_F(LotteryPage, EveryStateRequestCarriesTheLastProductId) {
    auto page = openAndWait();
    ASSERT_TRUE(waitForCode("103"));
    // The first request goes out before any product id is known. The element helper gives the same
    // empty string for an absent and an empty element, so this accepts either.
    EXPECT_EQ(element("103", 0, "PROD_ID"), "");
    EXPECT_EQ(page->productId(), "L2026-12");
    page->refreshBtnClick();
    ASSERT_TRUE(waitForCode("103", 2));
    EXPECT_EQ(element("103", 1, "PROD_ID"), "L2026-12");
    // Lets the second state answer come in first, so that the draw is sent from a page at rest.
    pump([&] { return dataflow::RequestData::inFlight() == 0; }, 10000ms);
    page->prizeBtnClick();
    ASSERT_TRUE(waitForCode("104"));
    EXPECT_EQ(element("104", 0, "PROD_ID"), "L2026-12");
}

TEST_F(LotteryPage, StateFlagDecidesTheDrawButtonAndTheHint) {
    struct Case {
        const char* flag;
        bool usable;
    };
    // Only "1" blocks the draw. An empty flag and the unknown "2" leave it open just as "0" does,
    // and the hint picture is shown exactly when the button can be used.
    for (const Case& c : {Case{"1", false}, Case{"0", true}, Case{"", true}, Case{"2", true}}) {
        SCOPED_TRACE(std::string("StatFlag \"") + c.flag + "\"");
        auto page = open();
        // Handed over directly and checked before the loop runs again, so the answer to the page's
        // own request cannot overwrite this state.
        page->receiveDataCallBack(answer(0, state(c.flag)));
        EXPECT_FALSE(page->lotteryButton()->isHidden());
        EXPECT_EQ(page->lotteryButton()->isUserInteractionEnabled(), c.usable);
        EXPECT_EQ(page->lotteryInfoImageView()->isHidden(), !c.usable);
        EXPECT_FALSE(page->detailListButton()->isHidden());
        EXPECT_FALSE(page->isUsedLable()->isHidden());
        EXPECT_EQ(page->isUsedLable()->text(), "本月可抽奖");
        EXPECT_TRUE(page->refreshLable()->isHidden());
        page->goBack();
    }
}

TEST_F(LotteryPage, FailedStateShowsTheRetryLineAndASuccessfulRetryHidesIt) {
    refuse("103");
    auto page = open();
    auto alert = alertAfter();
    ASSERT_TRUE(alert);
    ui::testing::answerAlert(0);
    EXPECT_FALSE(page->refreshLable()->isHidden());
    EXPECT_EQ(page->refreshLable()->text(), "数据加载失败，请点击按钮重试");
    EXPECT_FALSE(page->refreshButton()->isHidden());
    EXPECT_FALSE(page->lotteryButton()->isHidden());
    // After a failure the draw button is visible but inert: without a state the page does not
    // allow a draw.
    EXPECT_FALSE(page->lotteryButton()->isUserInteractionEnabled());
    EXPECT_FALSE(page->detailListButton()->isHidden());
    EXPECT_EQ(lastPage(*page), LotteryViewController::descriptionPage(std::nullopt));

    // The demo subscriber's lottery is used up ("1"): the retry line goes all the same.
    server->clearOverrides();
    // The number is changed before the retry, so the new request is answered for this subscriber.
    signIn("13600136000");
    ASSERT_TRUE(ui::testing::tap(page->refreshButton()));
    ASSERT_TRUE(pump([&] { return page->refreshLable()->isHidden(); }, 60s));
    EXPECT_TRUE(page->refreshButton()->isHidden());
    EXPECT_EQ(page->statFlag(), "1");
    EXPECT_FALSE(page->lotteryButton()->isUserInteractionEnabled());
    EXPECT_EQ(page->isUsedLable()->text(), "您本月已参与过抽奖，下月再来吧");
}

TEST_F(LotteryPage, WinningDrawOffersThePrizeDetailOverTheOpener) {
    auto page = openAndWait();
    ASSERT_TRUE(page->lotteryButton()->isUserInteractionEnabled());
    ASSERT_TRUE(ui::testing::tap(page->lotteryButton()));
    auto alert = alertAfter();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), "恭喜您抽中100M流量包，可在中奖详情中领取或赠送好友。");
    // The tag tells the two result alerts apart: this one leads to the prize detail when answered,
    // the one with kOkTag merely closes.
    EXPECT_EQ(alert->tag(), LotteryViewController::kShowDetailTag);
    ASSERT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "查看详情");
    // The page after the draw: the draw button replaced by the inert result picture.
    EXPECT_EQ(page->lotteryButton()->frame(), ui::Rect(251, 80, 240, 260));
    EXPECT_FALSE(page->lotteryButton()->isUserInteractionEnabled());
    EXPECT_TRUE(page->isUsedLable()->isHidden());
    EXPECT_TRUE(page->lotteryInfoImageView()->isHidden());
    EXPECT_EQ(page->activityId(), "A2026-12");
    EXPECT_EQ(page->prizeId(), "3");
    EXPECT_EQ(page->prizeName(), "100M流量包");

    ui::testing::answerAlert(0);
    // The detail page becomes a child of the opener, not of the lottery page, and so is looked for
    // under parent.
    auto detail = shownOver<ActivityDetailViewController>(parent);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->productId(), "L2026-12");
    EXPECT_EQ(detail->activityId(), "A2026-12");
    // The detail page asks for its data by itself, with the activity id from the draw and the
    // product id from the state answer.
    ASSERT_TRUE(waitForCode("105"));
    EXPECT_EQ(element("105", 0, "ACTIVE_ID"), "A2026-12");
    EXPECT_EQ(element("105", 0, "PROD_ID"), "L2026-12");
}

TEST_F(LotteryPage, LosingDrawOnlyConfirms) {
    signIn("13912345678");
    auto page = openAndWait();
    page->prizeBtnClick();
    auto alert = alertAfter();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "很遗憾，您本次没有中奖，下月再来吧。");
    EXPECT_EQ(alert->tag(), LotteryViewController::kOkTag);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
    ui::testing::answerAlert(0);
    EXPECT_FALSE(shownOver<ActivityDetailViewController>(parent));
}

TEST_F(LotteryPage, FailedDrawLeavesThePageAsItWas) {
    signIn("13600136000");
    auto page = open();
    // The real state answer, "1" for this subscriber, has to be in before the made-up one. If it
    // came later it would block the button again.
    settle();
    page->receiveDataCallBack(answer(0, state("0")));
    page->prizeBtnClick();
    auto alert = alertAfter();
    ASSERT_TRUE(alert);
    EXPECT_NE(alert->message(), "");
    ui::testing::answerAlert(0);
    EXPECT_TRUE(page->lotteryButton()->isUserInteractionEnabled());
    // This is the frame from before a draw. A win would have changed it to 251, 80, 240, 260,
    // which is larger around the same centre: 291 + 80 and 251 + 120 both give 371, and 120 + 90
    // and 80 + 130 both give 210.
    EXPECT_EQ(page->lotteryButton()->frame(), ui::Rect(291, 120, 160, 180));
    EXPECT_FALSE(page->isUsedLable()->isHidden());
    EXPECT_FALSE(shownOver<ActivityDetailViewController>(parent));
}

TEST_F(LotteryPage, DescriptionIsTheServersHtmlWithoutBaseAddress) {
    auto page = open();
    page->receiveDataCallBack(answer(0, state("0")));
    const std::string given = lastPage(*page);
    EXPECT_EQ(given, LotteryViewController::descriptionPage(std::string("<p>说明</p>")));
    EXPECT_NE(given.find("body { font-size: 16; color: rgb(51,51,51);}"), std::string::npos);
    EXPECT_NE(given.find("<body style=\"background-color: transparent\"><p>说明</p></body>"),
              std::string::npos);
    EXPECT_FALSE(page->activityInfo()->isOpaque());

    core::Value missing = state("0");
    // With the description missing the page still loads its HTML frame, with an empty body.
    missing.remove("ActiveDesc");
    page->receiveDataCallBack(answer(0, missing));
    EXPECT_NE(lastPage(*page).find("<body style=\"background-color: transparent\"></body>"),
              std::string::npos);
}

TEST_F(LotteryPage, EveryControlHasItsEffect) {
    auto page = openAndWait();
    settle();
    struct Row {
        const char* control;
        std::function<ui::ViewPtr()> view;
        std::function<bool()> effect;
        std::function<void()> undo;
    };
    // Compared again after the rows, to show that none of these controls sends another state
    // request.
    const size_t before = sent("103");
    // The order counts. The draw makes its button inert, and "back" takes the page away, so it
    // must be last. The 104 in the share row is the code given to the share panel, while the draw
    // row counts requests with code 104.
    const std::vector<Row> rows = {
        {"share", [&] { return page->shareButton(); },
         [&] { return share->codes == std::vector<int>{104}; }, [&] { closeShare(); }},
        {"中奖详情", [&] { return page->detailListButton(); },
         [&] { return shownOver<DetailListViewController>(parent) != nullptr; },
         [&] { shownOver<DetailListViewController>(parent)->goBack(); }},
        {"draw", [&] { return page->lotteryButton(); },
         [&] { return sent("104") == 1 && ui::testing::topAlert() != nullptr; },
         [&] {
             while (ui::testing::topAlert()) ui::testing::answerAlert(0);
             // Answering the winning alert opens the prize detail on top; it has to go before the
             // back button below it can be tapped.
             if (auto detail = shownOver<ActivityDetailViewController>(parent)) detail->goBack();
         }},
        {"back", [&] { return page->goBackBtn(); },
         [&] { return page->parentViewController() == nullptr; }, [] {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        ASSERT_TRUE(ui::testing::tap(row.view())) << ui::testing::dump(row.view());
        EXPECT_TRUE(pump(row.effect, 60s));
        // Lets requests and animations end before the effect is undone, and again afterwards, so
        // that the next tap meets a page at rest.
        settle();
        row.undo();
        settle();
    }
    EXPECT_EQ(sent("103"), before);

    // The retry button, shown after a failed state request.
    refuse("103");
    // A new page is needed, since the last row has closed the first one.
    auto again = open();
    ASSERT_TRUE(alertAfter());
    ui::testing::answerAlert(0);
    server->clearOverrides();
    settle();
    ASSERT_TRUE(ui::testing::tap(again->refreshButton()));
    EXPECT_TRUE(pump([&] { return again->refreshLable()->isHidden(); }, 60s));
}

TEST_F(LotteryPage, RotationGivesTheContentItsTableFrames) {
    auto page = openAndWait();
    shelltest::expectLayoutFollowsRotation(*page);
    // Checked in the orientation the helper leaves behind. The turn to portrait below changes only
    // the height, from 594 to 847.
    EXPECT_EQ(page->mainView()->frame(), ui::Rect(15, 93, 742, 594));
    ui::testing::rotate(ui::InterfaceOrientation::Portrait);
    page->dispatchWillAnimateRotation(ui::InterfaceOrientation::Portrait, 0);
    EXPECT_EQ(page->mainView()->frame(), ui::Rect(15, 93, 742, 847));
}

TEST_F(LotteryPage, CancelledStateRequestCallsNothingBack) {
    auto page = open();
    core::NotificationCenter::defaultCenter().post("cancel_notification");
    // The condition is never true, so the loop runs for the full 500 ms and a late callback would
    // have time to arrive. The used label would betray a success, the retry line or an alert a
    // failure.
    core::RunLoop::main().runUntil([] { return false; }, 500ms);
    EXPECT_TRUE(page->isUsedLable()->isHidden());
    EXPECT_TRUE(page->refreshLable()->isHidden());
    EXPECT_FALSE(ui::testing::topAlert());
}

}  // namespace
}  // namespace activitiestest
