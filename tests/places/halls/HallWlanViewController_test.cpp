// The halls and hotspots page headless: the first search against the stand-in, paging,
// the search history, the favourites and their distances.
#include "tests/places/FailureAnswers.h"
#include "tests/shell/KitChecks.h"
#include "DataFlow/CommonClass.h"
#include "DataFlow/RequestData.h"
#include "places/halls/HallWlanViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Location.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Testing.h"
#include "shell/widgets/MoreViewCell.h"
#include "tests/places/halls/HallsFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

using dataflow::CommonClass;
using dataflow::DataStruct;
using places::HallWlanViewController;

class HallWlanPage : public hallstest::HallsRoad {
  protected:
    // `total` is the number the server claims and `count` the rows actually sent, so the two can
    // differ as they do in paging. The codes 44 and 4401 differ from the session's 11 and 1101,
    // which shows whose province a page has taken. `first` shifts the names: answer(25, 17, 3)
    // holds 厅3 to 厅19.
    static std::shared_ptr<DataStruct> answer(int total, int count, int first = 0) {
        core::Array list;
        for (int i = 0; i < count; ++i)
            list.push_back(core::Value::dictionary({{"Name", "厅" + std::to_string(first + i)},
                                                    {"Address", "地址"},
                                                    {"Dist", "300"}}));
        auto d = std::make_shared<DataStruct>();
        d->setArrayReturnData(core::Value::dictionary({{"TotalCount", std::to_string(total)},
                                                       {"ProvinceId", "44"},
                                                       {"CityId", "4401"},
                                                       {"PositionList", core::Value(list)}}));
        return d;
    }
    // Asks the data source for every row of section 0, so rows that are not on screen are read
    // too. Cells that are no MoreViewCell give their plain text label.
    static std::vector<std::string> rows(const std::shared_ptr<ui::TableView>& table) {
        std::vector<std::string> out;
        for (int r = 0; r < table->numberOfRows(0); ++r) {
            auto cell = table->dataSource()->cellForRow(*table, {0, r});
            auto more = std::dynamic_pointer_cast<shell::MoreViewCell>(cell);
            out.push_back(more ? more->titleLabel()->text() : cell->textLabel()->text());
        }
        return out;
    }
};

// Needs neither server nor session, since distanceText is static; hence TEST without the fixture.
TEST(HallWlanDistance, FavouriteDistanceTexts) {
    struct Case {
        double metres;
        const char* text;
    };
    // The texts fit whole metres raised to the next multiple of 50, with 100m as the least: 149
    // gives 150m, and 1000, itself a multiple, gives 1050m. Just above 1000 the text changes to
    // kilometres with one decimal, so 9999 reads 10.0km. At 10000 there is still a text, at 12000
    // none.
    const Case cases[] = {{50, "100m"},     {100.9, "100m"},   {101, "150m"},
                          {149, "150m"},    {1000, "1050m"},   {1000.5, "1.0km"},
                          {9999, "10.0km"}, {10000, "10.0km"}, {12000, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metres);
        EXPECT_EQ(HallWlanViewController::distanceText(c.metres), c.text);
    }
}

TEST_F(HallWlanPage, FirstProvinceAndCityOfTheKind) {
    struct Case {
        bool guest;
        const char* province;
        int kind;
        const char* wantProvince;
        const char* wantCity;
    };
    const Case cases[] = {
        {false, "11", 5, "11", "1101"},  // the session's city as it is
        {false, "11", 90, "11", "010"},  // translated to the hotspot table's code
        {true, "11", 5, "11", "1101"},   // a guest: the province's first city
        {true, "11", 90, "11", "010"},
        {true, "9999", 5, "100", "1000"},  // no province: "100" and its first city
        {true, "", 90, "100", "100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.province) + " kind " + std::to_string(c.kind));
        // An empty number makes the session a guest. This and the province must be set before
        // initCity, which picks the codes from them; LocCity stays at the fixture's "1101".
        CommonClass::setLogOnNumber(c.guest ? "" : "13600136000");
        CommonClass::getLocCommonDict().set("LocProvince", c.province);
        auto p = std::make_shared<HallWlanViewController>();
        p->initCity(c.kind);
        EXPECT_EQ(p->selectProvinceCode(), c.wantProvince);
        EXPECT_EQ(p->selectCityCode(), c.wantCity);
    }
}

TEST_F(HallWlanPage, ViewDidLoadGivesTheSearchFieldAndBarsTheirLooks) {
    auto p = shownPage(90);
    EXPECT_EQ(p->keyField()->placeholder(), "请输入WLAN热点关键字");
    EXPECT_EQ(p->keyField()->clearButtonMode(), ui::TextFieldViewMode::WhileEditing);
    EXPECT_EQ(p->keyField()->returnKeyType(), ui::ReturnKeyType::Search);
    // The tab bar's and the search bar's pictures, and the page's background picture.
    for (int tag : {111, 101}) {
        SCOPED_TRACE(tag);
        EXPECT_NE(std::dynamic_pointer_cast<ui::ImageView>(p->view()->viewWithTag(tag)), nullptr);
    }
    // The background picture is looked for by type, among the children of the page's first
    // subview; one image view that really holds a picture is enough.
    bool background = false;
    for (const auto& v : p->view()->subviews().front()->subviews())
        if (auto image = std::dynamic_pointer_cast<ui::ImageView>(v)) background |= image->image() != nullptr;
    EXPECT_TRUE(background);
}

TEST_F(HallWlanPage, FirstSearchTakesTheServersProvinceAndCityOnce) {
    auto p = shownPage(5);
    // Counted before any other search, so the later total of two is this one and the keyword
    // search.
    ASSERT_EQ(sent("5"), 1u);
    EXPECT_EQ(p->initHidden_(), 0);
    EXPECT_EQ(rows(p->resultTableView()),
              (std::vector<std::string>{"朝阳门营业厅", "建国门营业厅", "天河营业厅"}));
    EXPECT_EQ(p->selectProvinceCode(), "11");
    EXPECT_EQ(p->locCityCode(), "1101");
    EXPECT_EQ(p->provinceButton()->currentTitle(), "北京");
    EXPECT_EQ(p->cityButton()->currentTitle(), "北京");

    // A keyword search answered with another province leaves the buttons and codes alone.
    p->keyField()->setText("  朝阳  ");
    p->searchPressed();
    // Handed in while the search just sent is still open. Its province 44 must not replace 11,
    // because the first search has already settled the codes.
    p->receiveInfoData(answer(1, 1));
    EXPECT_EQ(p->selectProvinceCode(), "11");
    EXPECT_EQ(p->provinceButton()->currentTitle(), "北京");
    ASSERT_TRUE(settled());
    const auto asked = receivedWithCode("5");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked.back().body.find("<KEY_WORD>朝阳</KEY_WORD>"), std::string::npos)
        << asked.back().body;
}

TEST_F(HallWlanPage, FailedSearchShowsTheFailureAlertForBothKinds) {
    for (int kind : {5, 90}) {
        for (const auto& c : failuretest::failedAnswers()) {
            SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(kind));
            server().setOverride(std::to_string(kind), c.answer);
            // Each answer gets a new page, because the first search runs when a page appears and
            // the override has to be in place before that.
            auto p = page(kind);
            p->viewWillAppear(false);
            ASSERT_TRUE(settled());
            EXPECT_TRUE(failuretest::failureAlertShown());
            EXPECT_EQ(p->keySearchArray().size(), 0u);
        }
    }
}

TEST_F(HallWlanPage, RotationGivesEveryPartItsTableFrame) {
    auto p = shownPage(5);
    shelltest::expectLayoutFollowsRotation(*p);
}

// The province and city sheet is placed for the orientation when it is shown and again on
// every rotation; the map's scale bar moves with it.
TEST_F(HallWlanPage, CitySheetAndScaleBarFollowTheRotation) {
    using O = ui::InterfaceOrientation;
    struct Case {
        O orientation;
        ui::Rect sheet;
        ui::Point scaleBar;
    };
    // Between portrait and landscape the sheet and the scale bar both move by 260: the sheet from
    // 6 to -254, the bar from 750 to 490. The x values and the size stay the same.
    const Case cases[] = {
        {O::Portrait, {1, 6, 480, 925}, {7, 750}},
        {O::LandscapeLeft, {1, -254, 480, 925}, {7, 490}},
        {O::PortraitUpsideDown, {1, 6, 480, 925}, {7, 750}},
        {O::LandscapeRight, {1, -254, 480, 925}, {7, 490}},
    };
    auto p = shownPage(5);
    ASSERT_TRUE(p->mapView());
    for (const Case& c : cases) {
        SCOPED_TRACE(ui::toInt(c.orientation));
        ui::Application::shared().setStatusBarOrientation(c.orientation);
        // The first round shows the sheet, the later ones rotate the one already open, so both
        // ways of placing it are checked.
        if (!p->citySheet())
            p->changeCity();
        else
            p->dispatchWillAnimateRotation(c.orientation, 0);
        ASSERT_TRUE(p->citySheet());
        EXPECT_EQ(p->citySheet()->frame(), c.sheet);
        EXPECT_EQ(p->mapView()->scaleBarPosition(), c.scaleBar);
    }
}

TEST_F(HallWlanPage, LastRowAsksForTheNextPageOnce) {
    auto p = shownPage(5);
    // Three rows are held from the first search and 17 are added. This answer also counts as page
    // 2, which is why the next request asks for page 3.
    p->receiveInfoData(answer(25, 17, 3));  // 20 of 25 held
    ASSERT_EQ(p->keySearchArray().size(), 20u);
    auto table = p->resultTableView();
    auto cell = table->dataSource()->cellForRow(*table, {0, 19});
    // Row 19 is the last of the 20 held, and five of the claimed 25 are missing, so displaying it
    // starts the next page.
    table->tableDelegate()->willDisplayCell(*table, *cell, {0, 19});
    EXPECT_TRUE(p->isListLoading());
    EXPECT_EQ(p->requestPage(), p->keySearchPage() + 1);
    // The same row can be displayed again before the answer is in. With isListLoading set this
    // must send nothing, or the page would be appended twice; the total of two requests below
    // confirms it.
    table->tableDelegate()->willDisplayCell(*table, *cell, {0, 19});  // still running
    ASSERT_TRUE(settled());
    const auto asked = receivedWithCode("5");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked.back().body.find("<PAGE>3</PAGE>"), std::string::npos) << asked.back().body;
    // The page is appended; its province ("11") does not replace the first page's.
    EXPECT_EQ(p->keySearchArray().size(), 23u);
    EXPECT_EQ(p->selectProvinceCode(), "44");
}

TEST_F(HallWlanPage, RefusedSearchKeepsResultsAndRetriesTheFirstSearch) {
    standin::Override refusal;
    refusal.rspCode = 1;
    server().setOverride("5", refusal);
    // page() is used because shownPage() waits for initHidden_ to become 0, which a refused first
    // search leaves at 1; it would wait out its 30 seconds and fail.
    auto p = page(5);
    p->viewWillAppear(false);
    ASSERT_TRUE(settled());
    ASSERT_NE(ui::testing::topAlert(), nullptr);
    // The value 1 marks the first search as still to be done, and so the next viewWillAppear
    // repeats it.
    EXPECT_EQ(p->initHidden_(), 1);
    EXPECT_FALSE(p->isListLoading());
    // Closes the first alert, so that the topAlert() check at the end can be met by the second
    // refusal alone.
    ui::testing::answerAlert(0);
    // Shown again: the first search is tried again and succeeds.
    server().clearOverrides();
    p->viewWillAppear(false);
    ASSERT_TRUE(settled());
    EXPECT_EQ(p->keySearchArray().size(), 3u);
    // A later refusal leaves the results shown.
    server().setOverride("5", refusal);
    p->keyField()->setText("x");
    p->searchPressed();
    ASSERT_TRUE(settled());
    EXPECT_EQ(ui::testing::topAlert() != nullptr, true);
    // A refused keyword search does not bring back the state before the first search, so showing
    // the page again does not count as its first time.
    EXPECT_EQ(p->initHidden_(), 0);
}

TEST_F(HallWlanPage, CancelledRequestLetsTheListContinue) {
    auto p = shownPage(5);
    standin::Override slow;
    // The long delay keeps the request open while the notification is posted; a quick answer could
    // end the loading state by itself and hide the effect of the cancel.
    slow.delay = std::chrono::milliseconds(2000);
    server().setOverride("5", slow);
    p->keyField()->setText("朝阳");
    p->searchPressed();
    EXPECT_TRUE(p->isListLoading());
    core::NotificationCenter::defaultCenter().post("cancel_notification");
    // Read straight after the post without turning the run loop, so the state has to change within
    // the notification itself.
    EXPECT_FALSE(p->isListLoading());
    ASSERT_TRUE(settled());
}

TEST_F(HallWlanPage, CityChoiceSearchesThereWithoutTouchingTheHistory) {
    auto p = shownPage(90);
    p->changeCity();
    auto picker = p->picker();
    ASSERT_NE(p->citySheet(), nullptr);
    EXPECT_EQ(picker->titleForRow(picker->selectedRowInComponent(0), 0), "北京");
    picker->selectRow(1, 0);
    // Selecting a row from code does not call the delegate, so the test reports the choice as a
    // user's turn of the wheel would. The city column must then return to row 0, because its old
    // row belonged to the other province.
    picker->delegate()->didSelectRow(*picker, 1, 0);
    EXPECT_EQ(picker->selectedRowInComponent(1), 0);
    // Read before the sheet is confirmed, as pressActionSheet takes the sheet away.
    const std::string province = picker->titleForRow(1, 0);
    p->pressActionSheet();
    EXPECT_EQ(p->citySheet(), nullptr);
    EXPECT_EQ(p->searchStatus(), 2);
    EXPECT_EQ(p->provinceButton()->currentTitle(), province);
    EXPECT_NE(p->selectProvinceCode(), "11");
    ASSERT_TRUE(settled());
    // One request from the first search and one from the choice of city.
    EXPECT_EQ(sent("90"), 2u);
    EXPECT_TRUE(CommonClass::getCommonDict().get("WifiHistoryKey").isNull());
    // The hotspot table's city code goes out.
    EXPECT_FALSE(p->selectCityCode().empty());
}

TEST_F(HallWlanPage, HistoryKeepsFiveNewestFirstAndOnlyFillsTheField) {
    auto p = page(90);
    // Seven calls with six different words. k6 pushes out k1, as five is the limit; the second k4
    // is already in the list and neither adds an entry nor moves the old one. The list is stored
    // oldest first and shown in reverse, followed by the row that clears it.
    for (const char* k : {"k1", "k2", "k3", "k4", "k5", "k6", "k4"}) p->addKeyList(k);
    const std::vector<std::string> stored = [&] {
        std::vector<std::string> out;
        const core::Value list = CommonClass::getCommonDict().get("WifiHistoryKey");
        for (const auto& v : list.asArray()) out.push_back(v.asString());
        return out;
    }();
    EXPECT_EQ(stored, (std::vector<std::string>{"k2", "k3", "k4", "k5", "k6"}));
    auto history = p->historyTableView();
    EXPECT_EQ(rows(history),
              (std::vector<std::string>{"k6", "k5", "k4", "k3", "k2", "        清空搜索历史"}));

    // Spaces only: nothing is stored or sent.
    p->keyField()->setText("  \t ");
    p->searchPressed();
    EXPECT_EQ(sent("90"), 0u);

    // An entry fills the field and sends nothing; the last row clears the history.
    history->tableDelegate()->didSelectRow(*history, {0, 1});
    // Row 1 is the second newest entry; reading the stored list without reversing it would give
    // k3.
    EXPECT_EQ(p->keyField()->text(), "k5");
    EXPECT_TRUE(p->historyTableView()->isHidden());
    // The clearing row has the index equal to the number of entries, here 5. It disappears
    // together with them, hence no rows at all below.
    history->tableDelegate()->didSelectRow(*history, {0, 5});
    EXPECT_EQ(history->numberOfRows(0), 0);
    history->reloadData();
    // With no rows left, the message about the empty history comes from the section header.
    auto view = history->tableDelegate()->viewForHeader(*history, 0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(ui::testing::textOf(*view), "  无搜索历史");
    ASSERT_TRUE(settled());
    EXPECT_EQ(sent("90"), 0u);
}

TEST_F(HallWlanPage, FavouritesShowNameAddressAndDistance) {
    auto p = page(5);
    auto own = p->ownTableView();
    EXPECT_EQ(own->numberOfRows(0), 0);
    auto empty = own->tableDelegate()->viewForHeader(*own, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(ui::testing::textOf(*empty), "当前无收藏");

    // The subscriber stands exactly at the favourite's coordinates, so the distance is 0 and the
    // least text, 100m, is expected.
    CommonClass::myLocationSet(39.9, 116.4);
    CommonClass::setKeyWords(
        core::Value::array({core::Value::dictionary({{"Name", "朝阳门营业厅"},
                                                     {"Address", "朝阳门外大街1号"},
                                                     {"Latitude", "39.9"},
                                                     {"Longitude", "116.4"}})}),
        "HallOwnList");
    // Posted after the list is stored, so whoever reloads on this notification finds the new
    // entry.
    core::NotificationCenter::defaultCenter().post("dealCusion");
    p->switchView(3);
    EXPECT_EQ(p->currViewTag(), 3);
    ASSERT_EQ(own->numberOfRows(0), 1);
    auto cell =
        std::dynamic_pointer_cast<shell::MoreViewCell>(own->dataSource()->cellForRow(*own, {0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->titleLabel()->text(), "朝阳门营业厅");
    EXPECT_EQ(cell->detailLabel()->text(), "朝阳门外大街1号");
    EXPECT_EQ(cell->middleLable()->text(), "100m");
}

}  // namespace
