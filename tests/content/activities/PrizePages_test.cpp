// The prize list and the prize detail: the list and its empty state, the claim and the gift
// through the dialog, the answers of the claim, and every control's effect, against the
// stand-in.
#include "tests/content/activities/ActivitiesFixture.h"

#include "content/activities/ActivityDetailViewController.h"
#include "content/activities/DetailListViewController.h"
#include "shell/FeatureScreens.h"
#include "tests/shell/KitChecks.h"

namespace activitiestest {
namespace {

using content::activities::ActivityDetailViewController;
using content::activities::DetailListViewController;
using content::activities::DialogboxViewController;

// Drives both prize pages as a user would. A test opens a page under the fixture's parent, pumps
// the run loop until the server's answer has changed the page, then taps controls and reads back
// labels, images, frames and the requests sent. Where a particular answer is needed, it is built
// by hand and passed to receiveDataCallBack. The number given to signIn selects the account whose
// answers the test expects, so signing in comes before opening the page. Whether the table or the
// main view has a superview tells if content has arrived.
class PrizeList : public ActivitiesFixture {
  protected:
    // Returns as soon as the page is entered, before its answer is handled, so a caller that needs
    // rows has to pump first.
    std::shared_ptr<DetailListViewController> open() {
        auto page = std::make_shared<DetailListViewController>();
        page->enterFromFather(parent);
        return page;
    }
};

TEST_F(PrizeList, ListsThePrizesAndARowOpensItsDetail) {
    auto page = open();
    EXPECT_EQ(page->titleLabel_()->text(), "中奖详情列表");
    // The table joins the view only when there are prizes to list, so its superview is the sign to
    // wait for.
    ASSERT_TRUE(pump([&] { return page->tableView_()->superview() != nullptr; }, 60s));
    auto& table = *page->tableView_();
    ASSERT_EQ(page->numberOfRows(table, 0), 2);
    EXPECT_EQ(page->heightForRow(table, {0, 0}), 85);
    auto cell = page->cellForRow(table, {0, 1});
    EXPECT_EQ(cell->textLabel()->text(), "12月抽奖：100M流量包");
    EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
    EXPECT_TRUE(page->noDataLabel()->isHidden());

    // Row 0 is the November prize while the cell read above was row 1, December. The two ids below
    // therefore prove that the tapped row's own ids reach the detail page.
    page->didSelectRow(table, {0, 0});
    auto detail = shownOver<ActivityDetailViewController>(parent);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->productId(), "L2026-11");
    EXPECT_EQ(detail->activityId(), "A2026-11");
}

TEST_F(PrizeList, EmptyOrMissingListShowsTheNoPrizeLine) {
    // The list of this account is refused, so no rows from the server can fill the page before the
    // handmade answer does.
    signIn("13600136000");
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "missing" : "empty");
        auto page = open();
        // The refusal has to be over, with its alert answered and the loop settled, before the
        // handmade answer goes in. Otherwise the two would mix.
        ASSERT_TRUE(alertAfter());
        ui::testing::answerAlert(0);
        settle();
        core::Value data = core::Value::dictionary();
        // The first pass hands over an empty dataArray, the second a dictionary without that key.
        // Both must end in the same empty state.
        if (!missing) data.set("dataArray", core::Value::array());
        page->receiveDataCallBack(answer(0, data));
        EXPECT_FALSE(page->noDataLabel()->isHidden());
        EXPECT_EQ(page->noDataLabel()->text(), "您尚无中奖记录");
        EXPECT_EQ(page->tableView_()->superview(), nullptr);
        // Leaves this page before the next pass opens another one under the same parent.
        page->goBack();
    }
    // The demo subscriber without prizes.
    signIn("13912345678");
    // Reaches the same line through a real answer of the server instead of a handmade one.
    auto page = open();
    ASSERT_TRUE(pump([&] { return !page->noDataLabel()->isHidden(); }, 60s));
}

TEST_F(PrizeList, RefusedListShowsTheAlertOnly) {
    signIn("13600136000");
    auto page = open();
    ASSERT_TRUE(alertAfter());
    ui::testing::answerAlert(0);
    // A refusal does not say that there are no prizes, so the no-prize line has to stay hidden
    // here, unlike after an empty list.
    EXPECT_TRUE(page->noDataLabel()->isHidden());
    EXPECT_EQ(page->tableView_()->superview(), nullptr);
}

TEST_F(PrizeList, ShareAndBackButtonsAndRotation) {
    auto page = open();
    settle();
    ASSERT_TRUE(ui::testing::tap(page->shareButton()));
    // The list shares under code 107, the detail page under 105. The whole vector is compared, so
    // a second share from one tap would fail too.
    EXPECT_EQ(share->codes, std::vector<int>{107});
    closeShare();
    shelltest::expectLayoutFollowsRotation(*page);
    // Puts the device into a known orientation before the tap, whatever the layout check ended
    // with.
    ui::testing::rotate(ui::InterfaceOrientation::LandscapeLeft);
    ASSERT_TRUE(ui::testing::tap(page->goBackBtn()));
    EXPECT_TRUE(pump([&] { return page->parentViewController() == nullptr; }));
}

// Opens the detail page for the December prize and supplies the steps its tests share: waiting for
// the content, building an answer, finding the dialog's overlay and sending a gift.
class PrizeDetail : public ActivitiesFixture {
  protected:
    // Makes the page by its registered name and fills it through string keys, so a renamed screen
    // or key shows up here. Both ids are set before the page is entered, because its request
    // carries them.
    std::shared_ptr<ActivityDetailViewController> open(const char* activity = "A2026-12") {
        auto page = std::dynamic_pointer_cast<ActivityDetailViewController>(
            shell::FeatureScreens::make("ActivityDetailViewController"));
        EXPECT_TRUE(page);
        page->setValueForKey("productId", core::Value("L2026-12"));
        page->setValueForKey("activityId", core::Value(activity));
        page->enterFromFather(parent);
        return page;
    }
    // Waits until the main view is attached, which happens with the answer. It uses EXPECT because
    // gtest's ASSERT macros only work in functions that return void.
    std::shared_ptr<ActivityDetailViewController> openAndWait() {
        auto page = open();
        EXPECT_TRUE(pump([&] { return page->mainView()->superview() != nullptr; }, 60s));
        return page;
    }
    // Only ActiveFlag varies, so a difference between two such answers can come from nothing else.
    static core::Value prize(const char* flag) {
        return core::Value::dictionary({{"PrizeDesc", "奖品"},
                                        {"ActiveFlag", flag},
                                        {"PrizeId", "9"},
                                        {"ResultDesc", "状态"}});
    }
    // Searches the key window rather than the page's own view. Without a key window the result is
    // false.
    bool overlayShown() const {
        return ui::Application::shared().keyWindow() &&
               findTag(ui::Application::shared().keyWindow(),
                       ActivityDetailViewController::kOverlayTag);
    }
    // Depth first, starting with the view itself, and ending at the first match.
    static bool findTag(const ui::ViewPtr& v, int tag) {
        if (v->tag() == tag) return true;
        for (const auto& s : v->subviews())
            if (findTag(s, tag)) return true;
        return false;
    }
    // Returns once OK is tapped, without waiting for the answer. A failed ASSERT leaves only this
    // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    void giveTo(const std::shared_ptr<ActivityDetailViewController>& page,
                const std::string& number) {
        ASSERT_TRUE(ui::testing::tap(page->giveButton()));
        auto dialog = page->dialog();
        ASSERT_TRUE(dialog);
        dialog->userIphoneTel()->setText(number);
        ASSERT_TRUE(ui::testing::tap(dialog->okButton())) << ui::testing::dump(dialog->view());
    }
};

TEST_F(PrizeDetail, ShowsThePrizeWithoutContentUntilItsAnswer) {
    auto page = open();
    EXPECT_EQ(page->titleLabel_()->text(), "中奖详情");
    // Read right after opening, before the test pumps the loop: an unanswered page must not show
    // blank labels.
    EXPECT_EQ(page->mainView()->superview(), nullptr);
    ASSERT_TRUE(pump([&] { return page->mainView()->superview() != nullptr; }, 60s));
    EXPECT_EQ(page->prizeDescLable()->text(), "100M流量包");
    EXPECT_EQ(page->resultDescLable()->text(), "奖品尚未领取，请在本月内领取或赠送好友");
    EXPECT_EQ(page->prizeId(), "3");
    // The ids differ in their first letter, A for the activity and L for the product, so swapped
    // elements would be noticed.
    EXPECT_EQ(element("105", 0, "ACTIVE_ID"), "A2026-12");
    EXPECT_EQ(element("105", 0, "PROD_ID"), "L2026-12");
}

TEST_F(PrizeDetail, ActivityFlagDecidesTheButtons) {
    // Only "1" makes the buttons usable. "0", an empty flag and the unknown "2" all leave them
    // grey.
    for (const char* flag : {"1", "0", "", "2"}) {
        SCOPED_TRACE(std::string("ActiveFlag \"") + flag + "\"");
        auto page = open();
        // Lets the page's own request finish first, or its late answer would overwrite the
        // handmade one.
        pump([&] { return dataflow::RequestData::inFlight() == 0; }, 10000ms);
        page->receiveDataCallBack(answer(0, prize(flag)));
        const bool usable = std::string(flag) == "1";
        for (const auto& b : {page->receiveButton(), page->giveButton()}) {
            EXPECT_EQ(b->isUserInteractionEnabled(), usable);
            auto normal = b->backgroundImageForState(ui::StateNormal);
            auto pressed = b->backgroundImageForState(ui::StateHighlighted);
            ASSERT_TRUE(normal && pressed);
            EXPECT_EQ(normal->name(), usable ? "button_blue.png" : "button_grey.png");
            // A disabled button has the same grey image for both states, so pressing it shows no
            // change.
            EXPECT_EQ(pressed->name(), usable ? "button_blue_select.png" : "button_grey.png");
        }
        page->goBack();
    }
}

TEST_F(PrizeDetail, ClaimSendsFlagZeroAndASuccessAsksTheStateAgain) {
    auto page = openAndWait();
    ASSERT_TRUE(ui::testing::tap(page->receiveButton()));
    ASSERT_TRUE(waitForCode("106"));
    EXPECT_EQ(element("106", 0, "ACTIVE_FLAG"), "0");
    // No gift was tried on this page, so the number is empty. After a gift it would still hold the
    // friend's number.
    EXPECT_EQ(element("106", 0, "PRESENT_NO"), "");
    // This id comes from the answer to 105, while the activity and product ids are those the page
    // was opened with.
    EXPECT_EQ(element("106", 0, "PRIZE_ID"), "3");
    EXPECT_EQ(element("106", 0, "ACTIVE_ID"), "A2026-12");
    EXPECT_EQ(element("106", 0, "PROD_ID"), "L2026-12");
    auto alert = alertAfter();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "领取成功，流量将在24小时内到账。");
    EXPECT_EQ(alert->message(), "");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
    // The first 105 was sent on opening, the second asks for the state after the claim. The alert
    // has not been answered yet, so the renewal does not wait for the user.
    ASSERT_TRUE(waitForCode("105", 2));
    // A request seen by the server is not yet an answer shown on the page, so the flag is awaited
    // before the button and the text are read.
    ASSERT_TRUE(pump([&] { return page->activityFlag() == "0"; }, 60s));
    EXPECT_FALSE(page->receiveButton()->isUserInteractionEnabled());
    EXPECT_EQ(page->resultDescLable()->text(), "奖品已领取或已赠送");
    // Type "1" goes with asking the state again. The next test gets "0" and stays at one 105.
    EXPECT_EQ(page->prizeResultType(), "1");
}

TEST_F(PrizeDetail, OtherResultTypeOnlyShowsItsText) {
    signIn("13912345678");
    auto page = openAndWait();
    page->receiveBtnClick();
    auto alert = alertAfter();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "您的申请已受理，请稍后查看");
    ui::testing::answerAlert(0);
    // The condition never holds, so this is a fixed wait of 300 ms that gives an unwanted second
    // 105 time to go out.
    core::RunLoop::main().runUntil([] { return false; }, 300ms);
    EXPECT_EQ(sent("105"), 1u);
    EXPECT_TRUE(page->receiveButton()->isUserInteractionEnabled());
    EXPECT_EQ(page->prizeResultType(), "0");
}

TEST_F(PrizeDetail, GiveThroughTheDialogSendsTheNumber) {
    auto page = openAndWait();
    ASSERT_TRUE(ui::testing::tap(page->giveButton()));
    // The flag turns to "1" when the dialog opens, before any number is confirmed.
    EXPECT_EQ(page->flag(), "1");
    EXPECT_TRUE(overlayShown());
    auto dialog = page->dialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->frameFlag(), 0);
    EXPECT_EQ(dialog->dialogView()->frame(), ui::Rect(404, 262, 465, 310));
    dialog->userIphoneTel()->setText("13912345678");
    ASSERT_TRUE(ui::testing::tap(dialog->okButton()));
    // Dialog and overlay go with the tap on OK, before the answer to the gift has been awaited.
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(dialog->view()->superview(), nullptr);
    ASSERT_TRUE(waitForCode("106"));
    EXPECT_EQ(element("106", 0, "ACTIVE_FLAG"), "1");
    EXPECT_EQ(element("106", 0, "PRESENT_NO"), "13912345678");
    auto alert = alertAfter();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "赠送成功，您的好友13912345678将收到赠送的流量。");
}

TEST_F(PrizeDetail, CancelSendsNothing) {
    auto page = openAndWait();
    ASSERT_TRUE(ui::testing::tap(page->giveButton()));
    ASSERT_TRUE(ui::testing::tap(page->dialog()->cancelButton()));
    EXPECT_FALSE(overlayShown());
    // A fixed wait again: a request sent by mistake would need some time to arrive.
    core::RunLoop::main().runUntil([] { return false; }, 300ms);
    EXPECT_EQ(sent("106"), 0u);
    // The dialog is kept: a second gift shows the same one with the text typed before.
    page->dialog()->userIphoneTel()->setText("138");
    auto first = page->dialog();
    ASSERT_TRUE(ui::testing::tap(page->giveButton()));
    EXPECT_EQ(page->dialog(), first);
    EXPECT_EQ(first->userIphoneTel()->text(), "138");
}

TEST_F(PrizeDetail, FailedGiftFollowedByAClaimSendsTheNumberOfTheGift) {
    // With this account the answer to 106 leaves the buttons usable, which the claim after the
    // gift needs.
    signIn("13912345678");
    auto page = openAndWait();
    ASSERT_NO_FATAL_FAILURE(giveTo(page, "13800138000"));
    ASSERT_TRUE(alertAfter());
    ui::testing::answerAlert(0);
    EXPECT_TRUE(page->giveButton()->isUserInteractionEnabled());
    EXPECT_EQ(page->flag(), "1");
    EXPECT_EQ(page->friendTel(), "13800138000");
    ASSERT_TRUE(ui::testing::tap(page->receiveButton()));
    ASSERT_TRUE(waitForCode("106", 2));
    // Index 1 is the second 106. The claim sets the flag back to "0", but friendTel keeps the
    // number typed for the gift and is sent along.
    EXPECT_EQ(element("106", 1, "ACTIVE_FLAG"), "0");
    EXPECT_EQ(element("106", 1, "PRESENT_NO"), "13800138000");
}

TEST_F(PrizeDetail, RefusedDetailLeavesThePageEmpty) {
    signIn("13600136000");
    auto page = open();
    ASSERT_TRUE(alertAfter());
    ui::testing::answerAlert(0);
    EXPECT_EQ(page->mainView()->superview(), nullptr);
}

TEST_F(PrizeDetail, RotationMovesTheOpenDialog) {
    auto page = openAndWait();
    ASSERT_TRUE(ui::testing::tap(page->giveButton()));
    ui::testing::rotate(ui::InterfaceOrientation::Portrait);
    // The rotation callback is called by hand with duration 0, so the new frames can be read at
    // once.
    page->dispatchWillAnimateRotation(ui::InterfaceOrientation::Portrait, 0);
    EXPECT_EQ(page->dialog()->frameFlag(), 1);
    // Only x differs between the orientations, 152 in portrait and 404 in landscape; y and the
    // size stay the same.
    EXPECT_EQ(page->dialog()->dialogView()->frame(), ui::Rect(152, 262, 465, 310));
    EXPECT_EQ(page->mainView()->frame(), ui::Rect(15, 93, 742, 847));
    ui::testing::rotate(ui::InterfaceOrientation::LandscapeRight);
    page->dispatchWillAnimateRotation(ui::InterfaceOrientation::LandscapeRight, 0);
    EXPECT_EQ(page->dialog()->dialogView()->frame(), ui::Rect(404, 262, 465, 310));
    ASSERT_TRUE(ui::testing::tap(page->dialog()->cancelButton()));
    shelltest::expectLayoutFollowsRotation(*page);
}

TEST_F(PrizeDetail, EveryControlHasItsEffect) {
    auto page = openAndWait();
    struct Row {
        const char* control;
        // A function instead of a view, because the dialog does not exist while the table is being
        // built. It is first there after the row that opens it.
        std::function<ui::ViewPtr()> view;
        std::function<bool()> effect;
    };
    // The order matters: cancel needs the dialog opened by the row before it, and back comes last
    // because it leaves the page.
    const std::vector<Row> rows = {
        {"share", [&] { return page->shareButton(); },
         [&] {
             // The effect is polled, so it returns false until the code arrives and closes the
             // share once, on the poll that succeeds.
             if (share->codes != std::vector<int>{105}) return false;
             closeShare();
             return true;
         }},
        {"领取", [&] { return page->receiveButton(); }, [&] { return sent("106") == 1; }},
        {"赠送", [&] { return page->giveButton(); }, [&] { return overlayShown(); }},
        {"dialog 取消", [&] { return page->dialog()->cancelButton(); },
         [&] { return !overlayShown(); }},
        {"back", [&] { return page->goBackBtn(); },
         [&] { return page->parentViewController() == nullptr; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        while (ui::testing::topAlert()) ui::testing::answerAlert(0);
        settle();
        // A successful claim greys the buttons until the renewed state: wait for it.
        pump([&] { return sent("106") == 0 || sent("105") >= 2; }, 10000ms);
        while (ui::testing::topAlert()) ui::testing::answerAlert(0);
        // The claim two lines of the table earlier has used up the prize and greyed the buttons. A
        // handmade answer with flag "1" makes the give button usable again.
        if (std::string(row.control) == "赠送") page->receiveDataCallBack(answer(0, prize("1")));
        ASSERT_TRUE(ui::testing::tap(row.view())) << ui::testing::dump(row.view());
        EXPECT_TRUE(pump(row.effect, 60s));
    }
}

}  // namespace
}  // namespace activitiestest
