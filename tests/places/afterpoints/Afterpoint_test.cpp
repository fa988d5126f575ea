// The after-sales service points headless: the list against the stand-in, its paging, kind
// tabs, picker and empty city, and the point's detail rows.
#include "tests/shell/KitChecks.h"
#include "tests/places/FailureAnswers.h"
#include "DataFlow/CommonClass.h"
#include "DataFlow/RequestData.h"
#include "places/afterpoints/Aftercell.h"
#include "places/afterpoints/AfterpointDetailViewController.h"
#include "places/afterpoints/AfterpointViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Testing.h"
#include "tests/DataFlow/RequestRoadFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

using dataflow::CommonClass;
using dataflow::DataStruct;
using places::AfterpointDetailViewController;
using places::AfterpointViewController;

// Drives the service point list and its detail page without a window, calling buttons, table
// delegate and picker delegate by hand. SetUp puts a province, a city and a number into the shared
// session, which the pages read when they are made. Rows reach a page in two ways: from the
// server, as code 88 requests run the main loop until settled() sees none in flight, or straight
// through receivePersonalListData() with rows from points(). Checks then look at the page's state
// and at the request bodies the server received, 88 for the list and 89 for a point.
class Afterpoints : public dataflow::testing::RequestRoad {
  protected:
    void SetUp() override {
        RequestRoad::SetUp();
        ui::Application::shared().reset();
        CommonClass::getLocCommonDict().set("LocProvince", "11");
        CommonClass::getLocCommonDict().set("LocCity", "1101");
        // With a number set the session is no guest's, so the page keeps the session's province
        // even when it is not in the table.
        CommonClass::setLogOnNumber("13600136000");
    }
    void TearDown() override {
        RequestRoad::TearDown();
        ui::Application::shared().reset();
    }
    static bool settled() {
        // The loop has to run for answers to arrive, so tests call this before they check rows,
        // alerts or received requests. The wait is bounded at 30 seconds.
        return core::RunLoop::main().runUntil([] { return dataflow::RequestData::inFlight() == 0; },
                                              std::chrono::seconds(30));
    }
    // Creates the page, builds its view and makes it appear, then waits for the first answer. An
    // override meant for that first request must therefore be set before this call.
    static std::shared_ptr<AfterpointViewController> shownList() {
        auto page = AfterpointViewController::create();
        page->view();
        page->viewWillAppear(false);
        EXPECT_TRUE(settled());
        return page;
    }
    // `total` is what the answer claims to exist, `count` the rows it carries: points(45, 20) is
    // one page of 20 out of 45. IDs start at 0 in each call, so two pages made here repeat them,
    // and the list still has to count every row.
    static std::shared_ptr<DataStruct> points(int total, int count) {
        core::Array list;
        for (int i = 0; i < count; ++i)
            list.push_back(core::Value::dictionary({{"ID", std::to_string(i)},
                                                    {"Name", "点" + std::to_string(i)},
                                                    {"HotTel", "10086"}}));
        auto d = std::make_shared<DataStruct>();
        d->setArrayReturnData(core::Value::dictionary(
            {{"TotalCount", std::to_string(total)}, {"List", core::Value(list)}}));
        return d;
    }
    // Tells the delegate that the last row is about to be displayed, which is what makes the page
    // ask for more. The list needs at least one row, since with none `last` would be -1.
    static void showLastRow(const std::shared_ptr<AfterpointViewController>& page) {
        auto table = page->listview();
        const int last = table->numberOfRows(0) - 1;
        auto cell = table->dataSource()->cellForRow(*table, {0, last});
        table->tableDelegate()->willDisplayCell(*table, *cell, {0, last});
    }
    // Lists the page numbers of the 88 requests in the order the server holds them; a body without
    // the tag is left out.
    std::vector<std::string> pagesAsked() const {
        std::vector<std::string> out;
        for (const auto& r : receivedWithCode("88")) {
            const auto at = r.body.find("<PAGE>");
            if (at != std::string::npos)
                out.push_back(r.body.substr(at + 6, r.body.find("</PAGE>") - at - 6));
        }
        return out;
    }
};

TEST_F(Afterpoints, FirstPageAtCreationWithTheSessionsCity) {
    auto page = shownList();
    ASSERT_EQ(page->listdata().size(), 2u);
    EXPECT_EQ(page->provinceButton()->currentTitle(), "北京");
    EXPECT_EQ(page->cityButton()->currentTitle(), "北京");
    auto table = page->listview();
    auto cell = std::dynamic_pointer_cast<places::Aftercell>(
        table->dataSource()->cellForRow(*table, {0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->uplabel->text(), "西单售后服务点");
    EXPECT_EQ(cell->downlabel->text(), "服务热线: 010-66001234");
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1"}));
}

TEST_F(Afterpoints, GuestAndUnknownProvincesStayOffTheTable) {
    struct Case {
        const char* number;
        const char* province;
        const char* wantProvince;
        const char* wantCity;
    };
    // Only a guest with an unknown province falls back to 100 and 1000. A guest in province 11
    // keeps 11 and 1101, and a session with a number keeps even 9999.
    const Case cases[] = {{"", "", "100", "1000"},
                          {"", "9999", "100", "1000"},
                          {"", "11", "11", "1101"},
                          {"13600136000", "9999", "9999", "1101"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number) + "/" + c.province);
        CommonClass::setLogOnNumber(c.number);
        CommonClass::getLocCommonDict().set("LocProvince", c.province);
        auto page = std::make_shared<AfterpointViewController>();
        // Both codes are checked before view() is called, so they must be settled without the
        // page's views.
        EXPECT_EQ(page->ProvCode(), c.wantProvince);
        EXPECT_EQ(page->CityCode(), c.wantCity);
        page->view();  // positions past the table show nothing rather than fail
        // A guest's province and city are named on their buttons.
        if (std::string(c.wantProvince) == "100") {
            auto province = std::dynamic_pointer_cast<ui::Button>(page->view()->viewWithTag(3));
            auto city = std::dynamic_pointer_cast<ui::Button>(page->view()->viewWithTag(4));
            ASSERT_TRUE(province && city);
            EXPECT_EQ(province->currentTitle(), "全国");
            EXPECT_EQ(city->currentTitle(), "全国");
        }
    }
}

TEST_F(Afterpoints, PagesFollowTheLastRowUntilAllAreLoaded) {
    auto page = shownList();
    // The page still stands at its first page, so these 20 rows replace the 2 that the server
    // gave.
    page->receivePersonalListData(points(45, 20));
    standin::Override refusal;
    refusal.rspCode = 1;
    // Refusing the real requests keeps the server's own rows out of the list, so the sums below
    // come from the hand-fed rows alone: 20, then 20 + 20 = 40, then 45.
    server().setOverride("88", refusal);
    showLastRow(page);
    ASSERT_TRUE(settled());
    ui::testing::answerAlert(0);
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2"}));
    page->receivePersonalListData(points(45, 20));  // stands for page 2
    EXPECT_EQ(page->listdata().size(), 40u);
    showLastRow(page);
    ASSERT_TRUE(settled());
    ui::testing::answerAlert(0);
    page->receivePersonalListData(points(45, 5));  // stands for page 3
    EXPECT_EQ(page->listdata().size(), 45u);
    // All 45 of 45 rows are loaded, so showing the last row must send nothing and the pages asked
    // stay at 1, 2 and 3.
    showLastRow(page);
    ASSERT_TRUE(settled());
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(Afterpoints, LastRowShownTwiceBeforeItsAnswerAsksTwice) {
    auto page = shownList();
    page->receivePersonalListData(points(45, 20));
    standin::Override slow;
    // The delay keeps the first request in flight while the last row is shown again. The refusal
    // adds no rows when the answers come.
    slow.delay = std::chrono::milliseconds(300);
    slow.rspCode = 1;
    server().setOverride("88", slow);
    showLastRow(page);
    showLastRow(page);  // the first is still on its way: the next page is asked too
    EXPECT_TRUE(page->isLoading());
    ASSERT_TRUE(settled());
    auto asked = pagesAsked();  // the two run side by side and may arrive in either order
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"1", "2", "3"}));
    while (ui::testing::topAlert()) ui::testing::answerAlert(0);
    EXPECT_FALSE(page->isLoading());
}

TEST_F(Afterpoints, RefusedOrCancelledPageIsAskedAgain) {
    auto page = shownList();
    page->receivePersonalListData(points(45, 20));
    standin::Override refusal;
    refusal.rspCode = 1;
    server().setOverride("88", refusal);
    showLastRow(page);
    ASSERT_TRUE(settled());
    ASSERT_NE(ui::testing::topAlert(), nullptr);
    ui::testing::answerAlert(0);
    EXPECT_EQ(page->listdata().size(), 20u);
    standin::Override slow;
    // Long enough that the request is still under way when the cancel notification is posted right
    // after it.
    slow.delay = std::chrono::milliseconds(1500);
    server().setOverride("88", slow);
    showLastRow(page);
    core::NotificationCenter::defaultCenter().post("cancel_notification");
    // Cancelling ends the loading state at once, before the delayed answer could have come.
    EXPECT_FALSE(page->isLoading());
    ASSERT_TRUE(settled());
    server().clearOverrides();
    showLastRow(page);
    ASSERT_TRUE(settled());
    // Page 2 again (the abandoned one may never have reached the server), now appended.
    const auto asked = pagesAsked();
    EXPECT_EQ(asked.back(), "2");
    // Every request but the first must be for page 2, however many arrived: 2 of 3 if the
    // abandoned one never did, 3 of 4 if it did.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "2"), static_cast<long>(asked.size()) - 1);
    // The 20 hand-fed rows plus the server's 2. Had the cancelled answer been appended as well,
    // there would be 24.
    EXPECT_EQ(page->listdata().size(), 22u);
}

TEST_F(Afterpoints, KindTabAndCityChoiceStartAgainAtPageOne) {
    auto page = shownList();
    page->receivePersonalListData(points(45, 20));
    page->dobutton(2);
    // The old kind's rows go as soon as the tab is tapped, before the new answer is in.
    EXPECT_TRUE(page->listdata().empty());
    EXPECT_EQ(page->Type(), "1");
    ASSERT_TRUE(settled());
    EXPECT_NE(receivedWithCode("88").back().body.find("<TYPE>1</TYPE>"), std::string::npos);

    // The picker: another province resets the city column; "取消" keeps everything.
    page->dobutton(3);
    auto picker = page->pickview();
    ASSERT_NE(page->cityActionSheet()->superview(), nullptr);
    picker->selectRow(1, 0);
    // The delegate is called by hand after selectRow(), as the page resets the city column in its
    // answer to this call.
    picker->delegate()->didSelectRow(*picker, 1, 0);
    EXPECT_EQ(picker->selectedRowInComponent(1), 0);
    // Button 5 closes the picker without taking the choice, so the province stays 11 although
    // another row is selected.
    page->dobutton(5);
    EXPECT_EQ(page->ProvCode(), "11");
    EXPECT_EQ(page->cityActionSheet()->superview(), nullptr);

    page->dobutton(3);
    picker->selectRow(1, 0);
    picker->delegate()->didSelectRow(*picker, 1, 0);
    // The same choice again, this time taken with button 6: the province code and the button's
    // title change, and the list is back at page 1.
    page->dobutton(6);
    EXPECT_NE(page->ProvCode(), "11");
    EXPECT_EQ(page->Page(), 1);
    EXPECT_EQ(page->provinceButton()->currentTitle(), picker->titleForRow(1, 0));
    ASSERT_TRUE(settled());
}

TEST_F(Afterpoints, EmptyCityShowsTheNotice) {
    auto page = shownList();
    // A successful answer with a total of 0 and no rows, unlike the failed answers further down,
    // which must not bring up this notice.
    page->receivePersonalListData(points(0, 0));
    ASSERT_NE(page->noneView(), nullptr);
    EXPECT_FALSE(page->noneView()->isHidden());
    EXPECT_TRUE(page->listview()->isHidden());
    EXPECT_NE(ui::testing::findByText(AfterpointViewController::kNoPointsText, page->noneView()),
              nullptr);
}

TEST_F(Afterpoints, FailedAnswersShowTheFailureAlertNotTheNoPointsNotice) {
    for (const auto& c : failuretest::failedAnswers()) {
        SCOPED_TRACE(c.name);
        // Set before the page is made, because its first request goes out during shownList().
        server().setOverride("88", c.answer);
        auto page = shownList();
        // This also dismisses the alert, so the next case can only find its own.
        EXPECT_TRUE(failuretest::failureAlertShown());
        // The notice view may not exist yet, which counts as not shown.
        EXPECT_TRUE(page->noneView() == nullptr || page->noneView()->isHidden());
        EXPECT_TRUE(page->listdata().empty());
    }
}

TEST_F(Afterpoints, TabsAndPlaceButtonsWearTheirTabPictures) {
    auto page = shownList();
    for (int tag : {1, 2, 3, 4}) {
        SCOPED_TRACE(tag);
        auto button = page->view()->viewWithTag(tag);
        ASSERT_NE(button, nullptr);
        // The picture is worn as the pattern of the background colour, so that is where it is
        // looked for.
        EXPECT_NE(button->backgroundColor().patternImage(), nullptr);
    }
}

TEST_F(Afterpoints, RotationGivesListAndDetailTheirTableFrames) {
    auto page = shownList();
    shelltest::expectLayoutFollowsRotation(*page);
    auto detail = std::make_shared<AfterpointDetailViewController>();
    detail->view();
    ASSERT_TRUE(settled());
    shelltest::expectLayoutFollowsRotation(*detail);
}

// The city picker's panel slides in to its place for the status bar's orientation, follows
// the rotations while it is shown, and a rotation after it went leaves it where it went.
TEST_F(Afterpoints, PickerPanelSlidesInAndFollowsTheRotation) {
    using O = ui::InterfaceOrientation;
    auto& app = ui::Application::shared();
    auto page = shownList();
    const auto& panel = page->cityActionSheet();
    auto turn = [&](O o) {
        // The status bar comes first, since a panel that slides in later takes its place from that
        // orientation.
        app.setStatusBarOrientation(o);
        page->dispatchWillAnimateRotation(o, 0);
    };
    const std::pair<O, ui::Rect> slidIn[] = {
        {O::Portrait, {1, 657, 480, 250}},
        {O::LandscapeLeft, {1, 406, 480, 250}},
    };
    for (const auto& [o, frame] : slidIn) {
        SCOPED_TRACE(ui::toInt(o));
        turn(o);
        page->dobutton(3);
        ui::testing::finishAnimations();
        EXPECT_EQ(panel->frame(), frame);
        page->dobutton(5);
        ui::testing::finishAnimations();
    }
    // Button 4 brings up the same panel as button 3. The page was left in LandscapeLeft, so each
    // turn below switches between landscape and portrait.
    page->dobutton(4);
    ui::testing::finishAnimations();
    // A turn to portrait puts the panel at y 656, one point above the 657 where it ends after
    // sliding in; in landscape both give 406.
    const std::pair<O, ui::Rect> shown[] = {
        {O::PortraitUpsideDown, {1, 656, 480, 250}},
        {O::LandscapeRight, {1, 406, 480, 250}},
        {O::Portrait, {1, 656, 480, 250}},
    };
    for (const auto& [o, frame] : shown) {
        SCOPED_TRACE(ui::toInt(o));
        turn(o);
        EXPECT_EQ(panel->frame(), frame);
    }
    page->dobutton(5);
    ui::testing::finishAnimations();
    EXPECT_EQ(panel->superview(), nullptr);
    // Closed in portrait, the panel rests at y 910, and the turn that follows must not move it
    // because it is no longer shown.
    EXPECT_EQ(panel->frame(), ui::Rect(1, 910, 480, 250));
    turn(O::LandscapeLeft);
    EXPECT_EQ(panel->frame(), ui::Rect(1, 910, 480, 250));
}

TEST_F(Afterpoints, DetailRowsByKind) {
    struct Case {
        const char* type;
        std::vector<std::string> captions;
        const char* title;
    };
    const Case cases[] = {
        {"0",
         {"网点名称:", "营业时间:", "详细地址:", "网点性质:", "受理品牌:", "服务热线:"},
         "终端售后点"},
        {"1", {"网点名称:", "营业时间:", "详细地址:", "服务热线:"}, "自主品牌终端售后点"},
    };
    auto list = shownList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The tab is tapped only if the list is not already of this kind; the rows must then be in
        // before openPoint(0) can open the first.
        if (list->Type() != c.type) list->dobutton(c.type == std::string("0") ? 1 : 2);
        ASSERT_TRUE(settled());
        list->openPoint(0);
        ASSERT_TRUE(settled());
        auto detail = list->detailPage();
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->titleLabel()->text(), c.title);
        auto table = detail->tableview();
        ASSERT_NE(table->superview(), nullptr);
        std::vector<std::string> captions;
        for (int r = 0; r < table->numberOfRows(0); ++r) {
            auto cell = std::dynamic_pointer_cast<places::Aftercell>(
                table->dataSource()->cellForRow(*table, {0, r}));
            captions.push_back(cell->name->text());
            // Only a terminal point's value rows take their measured frames.
            if (r == 3 && c.type == std::string("1")) {
                // Row 3 is the hotline for kind 1, with a fixed value height of 60. The line under
                // it at y 79 fits the sum used for kind 0 below, 60 + 19.
                EXPECT_EQ(cell->time->frame(), ui::Rect(100, 10, 390, 60));
                EXPECT_EQ(cell->imagedown->frame(), ui::Rect(0, 79, 495, 1));
            } else if (r == 3) {
                EXPECT_EQ(cell->imagedown->frame().y(), cell->time->frame().height() + 19);
            }
            if (captions.back() == "网点性质:") {
                EXPECT_EQ(cell->time->text(), "维修中心");
            }
        }
        EXPECT_EQ(captions, c.captions);
        const auto asked = receivedWithCode("89");
        // The detail request has to carry the kind of the list it was opened from; the last one
        // received belongs to this case.
        EXPECT_NE(asked.back().body.find("<TYPE>" + std::string(c.type) + "</TYPE>"),
                  std::string::npos);
        detail->goBack();
        EXPECT_EQ(detail->view()->superview(), nullptr);
    }
}

// caption() is static, so neither the fixture nor a page is needed. At height 60 the caption gains
// a line break and two spaces, at 30 it gets just the colon; where between them the change falls
// is left open here.
TEST(AfterpointDetail, TallValuesBreakTheirCaption) {
    EXPECT_EQ(AfterpointDetailViewController::caption("受理品牌", 60), "受理品牌:\n  ");
    EXPECT_EQ(AfterpointDetailViewController::caption("受理品牌", 30), "受理品牌:");
}

}  // namespace
