// The subscribed-service page: the demo services through the request road sorted onto
// their tabs, the rows' slots and heights, and the cancellation with its refusal.
#include "PackageFixture.h"

#include "platform/ui/TextMetrics.h"
#include "queries/package/M3UserBussinessViewController.h"
#include "shell/widgets/BussinessQueryCell.h"

namespace packagetest {
namespace {

using queries::package::M3UserBussinessViewController;
using shell::BussinessQueryCell;

// An empty string stands for a detail the service lacks. The three times and the fee follow each
// other as plain text, so their order at the call matters.
core::Value service(const std::string& name, const char* order, const char* start, const char* end,
                    const char* fee) {
    return core::Value::dictionary({{"BusName", name},
                                    {"BusOrderTime", order},
                                    {"BusStartTime", start},
                                    {"BusEndTime", end},
                                    {"BusTraffic", fee},
                                    {"BusId", "P9"}});
}

// An answer of 2701 with one group per (type, rows).
core::Value services(std::vector<std::pair<const char*, std::vector<core::Value>>> groups) {
    // ProductType "01" to "04" lead to tabs 1 to 4. A type may be given twice or with no rows, and
    // tests below rely on both.
    core::Value list = core::Value::array();
    for (auto& [type, rows] : groups) {
        core::Value items = core::Value::array();
        for (auto& r : rows) items.push(r);
        list.push(core::Value::dictionary({{"ProductType", type}, {"ExistBusinessList", items}}));
    }
    return core::Value::dictionary({{"List", list}, {"OprTime", "2026-12-01 09:30:00"}});
}

// As with the data-usage page, a test either calls show and waits for the demo answer or feeds its
// own groups through receive.
class ServicesPage : public PackageFixture {
  protected:
    void SetUp() override {
        PackageFixture::SetUp();
        page = std::make_shared<M3UserBussinessViewController>();
        ui::Application::shared().keyWindow()->addSubview(page->view());
    }
    void receive(const core::Value& data) { page->receiveUseBusinessData(answer(0, data)); }
    // Asks the page to make the cell for a row of the selected tab, which suits checks of text and
    // frames. Taps and button states need shownCell, the cell the table holds.
    std::shared_ptr<BussinessQueryCell> cell(int row) {
        return std::dynamic_pointer_cast<BussinessQueryCell>(
            page->cellForRow(*page->infoTableView_(), {0, row}));
    }
    std::shared_ptr<BussinessQueryCell> shownCell(int row) {
        return std::dynamic_pointer_cast<BussinessQueryCell>(
            page->infoTableView_()->cellForRow({0, row}));
    }
    // A row for which the table has no cell counts as having no button.
    bool buttonShown(int row) {
        auto c = shownCell(row);
        return c && !c->button()->isHidden();
    }
    // A failed ASSERT in here leaves this helper and not the test that called it.
    void showDemoValueAdded() {
        show(page);
        ASSERT_TRUE(pump([&] { return page->isLoadingData() == 1; }, 60s));
        ASSERT_TRUE(ui::testing::tap(page->tabs()[1]));
        ASSERT_EQ(page->selectTab(), 2);
        // Lays the table out at once, so that shownCell finds the rows of the new tab.
        page->infoTableView_()->layoutSubviews();
    }
    std::shared_ptr<M3UserBussinessViewController> page;
};

TEST_F(ServicesPage, SortsTheDemoServicesOntoTheirTabs) {
    show(page);
    EXPECT_TRUE(page->view()->isHidden());
    ASSERT_TRUE(pump([&] { return page->isLoadingData() == 1; }, 60s));
    EXPECT_FALSE(page->view()->isHidden());
    // Four product types: every tab keeps its place, the packages come first.
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(page->tabs()[size_t(k)]->isHidden()) << k;
    EXPECT_EQ(page->selectTab(), 1);
    EXPECT_EQ(page->tabRows(2).size(), 2u);
    EXPECT_EQ(page->tabRows(3).size(), 1u);
    // The query's time is the stand-in's answer time, to the minute.
    ASSERT_GE(page->endTime_().size(), 16u);
    // The first 16 characters reach to the minute: "2026-12-01 09:30:00" becomes "2026-12-01
    // 09:30".
    const std::string until = page->endTime_().substr(0, 16);
    EXPECT_TRUE(visibleText(std::string("以上信息为澜川用户") + kNumber + "截止" + until +
                            "的查询结果，套餐类业务不在此处进行退订"));
    // The end of the line changes with the tab: packages cannot be cancelled here, value-added
    // services can by swiping left.
    ui::testing::tap(page->tabs()[1]);
    EXPECT_TRUE(visibleText(std::string("以上信息为澜川用户") + kNumber + "截止" + until +
                            "的查询结果，增值业务可以向左滑动进行退订"));
    auto header = page->viewForHeader(*page->infoTableView_(), 0);
    EXPECT_EQ(ui::testing::textOf(*header), "  您当前已订购业务");
}

// The query-time line, made with the answer, turns with the page as a part of its table.
TEST_F(ServicesPage, QueryTimeLineFollowsTheRotation) {
    using O = ui::InterfaceOrientation;
    show(page);
    ASSERT_TRUE(pump([&] { return page->isLoadingData() == 1; }, 60s));
    auto line = page->view()->viewWithTag(M3UserBussinessViewController::kQueryTimeTag);
    ASSERT_TRUE(line);
    const std::pair<O, ui::Rect> cases[] = {
        {O::Portrait, {10, 835, 470, 35}},
        {O::LandscapeLeft, {10, 560, 470, 35}},
        {O::PortraitUpsideDown, {10, 835, 470, 35}},
        {O::LandscapeRight, {10, 560, 470, 35}},
    };
    for (const auto& [o, frame] : cases) {
        SCOPED_TRACE(ui::toInt(o));
        // The orientation is set before the hook runs, so both the argument and the application's
        // state name the new one.
        ui::Application::shared().setStatusBarOrientation(o);
        page->dispatchWillAnimateRotation(o, 0);
        EXPECT_EQ(line->frame(), frame);
    }
    // Each appearance lays it out for the orientation of the moment too.
    page->viewWillAppear(false);
    // The loop ended in LandscapeRight, so the landscape frame is expected.
    EXPECT_EQ(line->frame(), ui::Rect(10, 560, 470, 35));
}

TEST_F(ServicesPage, TwoTypesShareTheStripAndEmptyOnesAreHidden) {
    receive(services({{"03", {service("来电显示", "2024-08-01", "2024-08-01", "", "免费")}},
                      {"04", {service("亲情号码", "", "2025-07-01", "", "10元/月")}}}));
    const auto& tabs = page->tabs();
    EXPECT_TRUE(tabs[0]->isHidden());
    EXPECT_TRUE(tabs[1]->isHidden());
    // The two tabs left divide the strip: each is 241 wide, the first at 1 and the second at 1 +
    // 241 = 242. They also take the images for the left and right ends, although they are tabs 3
    // and 4.
    EXPECT_EQ(tabs[2]->frame(), ui::Rect(1, 1, 241, 49));
    EXPECT_EQ(tabs[3]->frame(), ui::Rect(242, 1, 241, 49));
    EXPECT_EQ(page->selectTab(), 3);
    EXPECT_EQ(tabs[2]->backgroundImageForState(ui::StateSelected)->name(), "tab-left-selected.png");
    EXPECT_EQ(tabs[3]->backgroundImageForState(ui::StateSelected)->name(),
              "tab-right-selected.png");
}

TEST_F(ServicesPage, FirstTabShownIsTheLowestWithAGroup) {
    // Four groups, one type twice: tab 1 keeps its place without a group of its own.
    receive(services({{"02", {service("业务", "", "b", "", "")}},
                      {"03", {service("来电显示", "2024-08-01", "2024-08-01", "", "免费")}},
                      {"04", {service("其他", "", "b", "", "")}},
                      {"02", {service("彩铃", "", "b", "", "")}}}));
    EXPECT_FALSE(page->tabs()[0]->isHidden());
    // Tab 1 is visible but has no group, so the selection goes to tab 2.
    EXPECT_EQ(page->selectTab(), 2);
    EXPECT_FALSE(page->infoTableView_()->isHidden());
    // The two groups of type "02" hold a row each, yet one row remains: groups of the same type
    // are not joined.
    EXPECT_EQ(page->tabRows(2).size(), 1u);
}

TEST_F(ServicesPage, NothingOrderedOffersTheBusinessSection) {
    // A group without rows counts as nothing ordered, just as no group would leave nothing to
    // list.
    receive(services({{"01", {}}}));
    EXPECT_FALSE(page->totalView()->superview());
    EXPECT_FALSE(page->moreBusinessBtn()->superview());
    EXPECT_TRUE(visibleText("尊敬的用户，您好，您暂无订购任何业务或套餐"));
    ASSERT_TRUE(ui::testing::tap(ui::testing::findByText("更多业务办理", nullptr, true)));
    EXPECT_EQ(businessSections, 1);
}

TEST_F(ServicesPage, EmptyTabSaysSoInPlaceOfTheList) {
    receive(services({{"01", {service("套餐", "a", "b", "c", "d")}},
                      {"02", {service("业务", "", "b", "", "")}},
                      {"03", {}},
                      {"04", {service("其他", "", "b", "", "")}}}));
    // With four groups an empty type still hides its tab.
    EXPECT_TRUE(page->tabs()[2]->isHidden());
    // A hidden tab is not there to be tapped, so the page's handler is called directly to reach
    // the empty state.
    page->refreshView(*page->tabs()[2]);
    EXPECT_TRUE(page->infoTableView_()->isHidden());
    EXPECT_TRUE(visibleText("尊敬的用户，您好！您暂无开通功能。"));
}

TEST_F(ServicesPage, DetailsTakeTheNextFreeSlot) {
    receive(services(
        {{"01", {service("58元畅聊套餐", "2025-03-01", "2025-03-02", "2099-12-31", "58元/月")}},
         {"02", {service("手机报", "2026-01-10", "2026-01-10", "2099-12-31", "3元/月")}}}));
    {
        SCOPED_TRACE("package with three times and a fee");
        auto c = cell(0);
        const double y1 = 38, y2 = 63;
        EXPECT_EQ(c->labelTitleName()->frame(), ui::Rect(10, 1, 400, 37));
        EXPECT_EQ(c->labelTitleDate()->text(), "订购时间：");
        EXPECT_EQ(c->dLineLabel_top()->frame(), ui::Rect(75, y1, 200, 15));
        EXPECT_EQ(c->teleNumLabel()->text(), "生效时间：");
        EXPECT_EQ(c->dLineLabel()->frame(), ui::Rect(225, y1, 200, 15));
        EXPECT_EQ(c->otherLabel()->text(), "2099-12-31");
        EXPECT_EQ(c->otherLabel()->frame(), ui::Rect(75, y2, 200, 15));
        EXPECT_EQ(c->fourthLabel_()->text(), "资费标准： 58元/月");
        EXPECT_EQ(c->fourthLabel_()->frame(), ui::Rect(160, y2, 200, 15));
        EXPECT_TRUE(c->button()->isHidden());
    }
    {
        SCOPED_TRACE("value-added service: start time and fee only");
        // Switches to tab 2 by calling the handler, so cell(0) now builds the value-added row. Its
        // order and end times are in the answer but are not shown.
        page->refreshView(*page->tabs()[1]);
        auto c = cell(0);
        EXPECT_EQ(c->labelTitleDate()->text(), "生效时间：");
        EXPECT_EQ(c->dLineLabel_top()->text(), "2026-01-10");
        EXPECT_EQ(c->teleNumLabel()->text(), "资费标准： 3元/月");
        EXPECT_EQ(c->teleNumLabel()->frame(), ui::Rect(10, 63, 200, 15));
        EXPECT_TRUE(c->dLineLabel()->isHidden());
        EXPECT_TRUE(c->labelTitleDispose()->isHidden());
        // Two detail lines of 25 between fixed parts of 21 and 15, 86 in all.
        EXPECT_EQ(page->heightForRow(*page->infoTableView_(), {0, 0}), 21 + 50 + 15);
    }
}

TEST_F(ServicesPage, LongNamesPushTheDetailsDown) {
    const auto& metrics = ui::TextMetrics::current();
    const ui::Font font = ui::Font::systemFont(18);
    // Grows the name by whole characters until it is at least 800 wide, two full lines of the
    // 400-wide label, so it needs a third. Measuring instead of fixing a length keeps the test
    // independent of the font's real widths.
    std::string name;
    while (metrics.widthOf(name, font) < 800) name += "长";
    // From 1200 on a fourth line would begin and the heights below would no longer hold.
    ASSERT_LT(metrics.widthOf(name, font), 1200);
    receive(services({{"01", {service(name, "2025-03-01", "", "", "")}}}));
    auto c = cell(0);
    // Two extra lines of 19 each: the label grows from 37 to 75, and the first detail moves from
    // 38 to 76.
    EXPECT_EQ(c->labelTitleName()->frame().height(), 75);
    EXPECT_EQ(c->dLineLabel_top()->frame().y(), 76);
    // The last row of the list: 19 × (3 − 1) + 63 for one filled slot, its line below.
    EXPECT_EQ(c->frame().height(), 19 * 2 + 63);
    // The table's row height counts the two extra lines by the font's own line height instead of
    // 19, and adds 25 for the single detail line.
    EXPECT_EQ(page->heightForRow(*page->infoTableView_(), {0, 0}),
              metrics.lineHeight(font) * 2 + 21 + 25 + 15);
}

// selectCount_ is the index of the row whose cancel button is out, or -1 for none. Tapping the
// same row again puts the button away; tapping another row moves it there, so two rows do not show
// it together.
TEST_F(ServicesPage, TappingValueAddedRowsMovesTheCancelButton) {
    showDemoValueAdded();
    auto& table = *page->infoTableView_();
    page->didSelectRow(table, {0, 0});
    EXPECT_TRUE(buttonShown(0));
    EXPECT_EQ(page->selectCount_(), 0);
    page->didSelectRow(table, {0, 0});
    EXPECT_FALSE(buttonShown(0));
    EXPECT_EQ(page->selectCount_(), -1);
    page->didSelectRow(table, {0, 0});
    page->didSelectRow(table, {0, 1});
    EXPECT_FALSE(buttonShown(0));
    EXPECT_TRUE(buttonShown(1));
    EXPECT_EQ(page->selectCount_(), 1);
}

TEST_F(ServicesPage, CancellationIsConfirmedSentAndAcknowledged) {
    showDemoValueAdded();
    page->didSelectRow(*page->infoTableView_(), {0, 0});
    ASSERT_TRUE(ui::testing::tap(shownCell(0)->button()));
    auto confirm = ui::testing::topAlert();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->message(), "尊敬的用户，您将退订手机报业务，确定吗？");
    // Button 0 backs out. The 400 ms that follow give a request time to go out by mistake, and the
    // row keeps its button, so the user can try again.
    ui::testing::answerAlert(0);
    core::RunLoop::main().runUntil([] { return false; }, 400ms);
    const auto codes = pageCodes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "2301"), 0);
    EXPECT_TRUE(buttonShown(0));

    ui::testing::tap(shownCell(0)->button());
    // Button 1 confirms, and this time the request is sent.
    ui::testing::answerAlert(1);
    ASSERT_TRUE(waitForCode("2301"));
    const std::string body = server->received().back().body;
    EXPECT_NE(body.find("<PRODUCT_ID>P2001</PRODUCT_ID>"), std::string::npos) << body;
    EXPECT_EQ(CommonClass::getLocCommonDict().string("SecondBackName"), "手机报");
    // Waits for the wording and not for just any alert; topAlert can be null while the answer is
    // on its way, hence the check first.
    ASSERT_TRUE(pump(
        [] {
            auto a = ui::testing::topAlert();
            return a && a->message().find("退订已成功受理") != std::string::npos;
        },
        60s));
    auto done = ui::testing::topAlert();
    EXPECT_EQ(done->message(), "尊敬的用户，您的手机报退订已成功受理，您可以稍后刷新查看");
    EXPECT_EQ(done->buttonTitleAtIndex(0), "知道了");
    // The selection is cleared once the answer is in, so the button goes although the service is
    // still listed.
    EXPECT_EQ(page->selectCount_(), -1);
    EXPECT_FALSE(buttonShown(0));
    // The list is not asked for again; the service stays until the page is made anew.
    EXPECT_EQ(page->tabRows(2).size(), 2u);
}

TEST_F(ServicesPage, RefusedCancellationNamesTheServiceAndItsReason) {
    // Set before the page is shown, so the list itself loads normally and the cancellation alone
    // is refused.
    refuse("2301", "7233");
    showDemoValueAdded();
    page->didSelectRow(*page->infoTableView_(), {0, 1});
    // Opens the confirmation without a tap on the row's button; button 1 then confirms as in the
    // accepted case.
    page->dismissPressed(1);
    ui::testing::answerAlert(1);
    ASSERT_TRUE(pump(
        [] {
            auto a = ui::testing::topAlert();
            return a && a->message().find("退订失败") != std::string::npos;
        },
        60s));
    EXPECT_EQ(ui::testing::topAlert()->message(),
              "尊敬的用户，您好，彩铃业务退订失败。原因：产品编码非法");
    // A refusal clears the selection just as a success does, so the user has to tap the row again
    // for another try.
    EXPECT_EQ(page->selectCount_(), -1);
    EXPECT_FALSE(buttonShown(1));
}

TEST_F(ServicesPage, RefusedListAlertsAndAsksAgainNextTime) {
    refuse("2701", "7294");
    show(page);
    ASSERT_TRUE(waitForAlert());
    EXPECT_TRUE(page->view()->isHidden());
    // Still 0 and not 1: the refused answer does not mark the list as loaded, and the page stays
    // hidden behind its alert.
    EXPECT_EQ(page->isLoadingData(), 0);
}

}  // namespace
}  // namespace packagetest
