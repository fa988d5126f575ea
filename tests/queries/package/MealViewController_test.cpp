// The allowance page: the demo package through the request road, the refusals, the tabs,
// rows, header warnings, the reminder switch and the WLAN offer.
#include "PackageFixture.h"

#include "queries/package/MealCustomCell.h"
#include "queries/package/MealViewController.h"

#include <ctime>

namespace packagetest {
namespace {

using queries::package::MealCustomCell;
using queries::package::MealViewController;

core::Value row(const char* total, const char* used, const char* left, const char* unit = "99",
                core::Value subItems = core::Value::array()) {
    return core::Value::dictionary({{"MealFreeResources", total},
                                    {"UsageAmount", used},
                                    {"SuRplus", left},
                                    {"Unit", unit},
                                    {"Expand", "1"},
                                    {"SecResourceList", subItems}});
}

// An answer of 2801 with the rows of each tab in one group each (null: no group).
core::Value package(std::vector<std::optional<std::vector<core::Value>>> tabs,
                    const char* time = "2026-12-12 10:20:30") {
    // The order is that of the tabs: index k here is tabs()[k], while selectTab() counts from 1,
    // so the GPRS list is tab 2 and the SMS list tab 4.
    const char* keys[] = {"ResourceInfoVoiceList", "ResourceInfoGPRSList", "ResourceInfoWLANList",
                          "ResourceInfoSMSList", "ResourceInfoMMSList"};
    core::Value data = core::Value::dictionary({{"OprTime", time}});
    for (size_t k = 0; k < 5; ++k) {
        core::Value groups = core::Value::array();
        // A list shorter than five leaves the remaining categories without a group, just as
        // nullopt does, and their tabs are hidden. An empty vector is different: it makes a group
        // with no rows, whose tab stays shown with a "not ordered" text.
        if (k < tabs.size() && tabs[k]) {
            core::Value rows = core::Value::array();
            for (const auto& r : *tabs[k]) rows.push(r);
            groups.push(
                core::Value::dictionary({{"ResourceCode", "01"}, {"ResourceInfoChildList", rows}}));
        }
        data.set(keys[k], groups);
    }
    return data;
}

// The page is in the window before each test body starts but has not been told to appear; a test
// that wants the page's own request calls show() for it.
class MealPage : public PackageFixture {
  protected:
    void SetUp() override {
        PackageFixture::SetUp();
        makePage();
    }
    void makePage() {
        page = std::make_shared<MealViewController>();
        ui::Application::shared().keyWindow()->addSubview(page->view());
    }
    // The page given an answer directly, as its callback receives it.
    void receive(const core::Value& data) { page->receiveData(answer(0, data)); }
    // Asks the page, not the table, so the cell is filled from the page's present data without any
    // layout pass. Fetch it again after a change of state. A cell of another class comes back as
    // null.
    std::shared_ptr<MealCustomCell> rowCell(int r) {
        return std::dynamic_pointer_cast<MealCustomCell>(
            page->cellForRow(*page->infoTableView_(), {0, r}));
    }
    std::shared_ptr<MealViewController> page;
};

TEST_F(MealPage, ShowsTheDemoPackageOnceAndAsksNoMore) {
    show(page);
    // The view is hidden while the request is under way and is revealed only with its answer, so
    // this check has to come before the pump.
    EXPECT_TRUE(page->view()->isHidden());
    // isLoading() turns 1 once an answer has been shown; after a refusal that only alerts it stays
    // 0.
    ASSERT_TRUE(pump([&] { return page->isLoading() == 1; }, 60s));
    EXPECT_FALSE(page->view()->isHidden());
    // The usage is of the time it was asked: today.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char today[16];
    std::strftime(today, sizeof today, "%Y-%m-%d", &local);
    EXPECT_EQ(page->endTime().substr(0, 10), today);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(page->tabs()[size_t(k)]->isHidden());
        EXPECT_FALSE(page->busArray_()[size_t(k)].empty());
    }
    EXPECT_EQ(page->selectTab(), 1);
    EXPECT_TRUE(page->tabs()[0]->isSelected());
    ASSERT_GE(page->infoTableView_()->numberOfRows(0), 1);
    auto first = rowCell(0);
    EXPECT_EQ(first->itemTotal_->text(), "140分钟/400分钟");
    // 140 of 400 minutes is 35%.
    EXPECT_EQ(first->percentLabel_->text(), "35%");

    page->viewWillAppear(false);
    core::RunLoop::main().runUntil([] { return false; }, 400ms);
    EXPECT_EQ(pageCodes(), std::vector<std::string>{"2801"});
}

TEST_F(MealPage, RefusalsEitherAlertOrOfferTheWlanPackage) {
    // The override has to be in place before show(), because appearing is what sends the request.
    refuse("2801", "7201");
    show(page);
    auto alert = waitForAlert();
    ASSERT_TRUE(alert);
    // Staying at 0 is what lets the next viewWillAppear ask again; after a loaded answer the page
    // would keep quiet, as the test above checks.
    EXPECT_EQ(page->isLoading(), 0);
    EXPECT_TRUE(page->view()->isHidden());
    ui::testing::answerAlert(0);

    // A "no data" refusal is shown in place of the page, with the WLAN offer.
    refuse("2801", "7223");
    page->viewWillAppear(false);
    // Message code 7223 counts as a loaded answer, unlike 7201, so the page is revealed instead of
    // alerting.
    ASSERT_TRUE(pump([&] { return page->isLoading() == 1; }, 60s));
    EXPECT_TRUE(visibleText("尊敬的用户，您好！您的品牌不支持套餐资源查询"));
    EXPECT_TRUE(visibleText("WLAN上网套餐"));
    // Both views must be out of the view tree, not just hidden, since the offer takes their place.
    EXPECT_FALSE(page->totalView()->superview());
    EXPECT_FALSE(page->infoTableView_()->superview());
}

TEST_F(MealPage, TabsOfEmptyCategoriesAreHiddenAndTheRestShareTheStrip) {
    // Voice and WLAN have no group and lose their tabs; SMS has a group without rows and keeps its
    // own. That leaves three tabs: data, SMS and MMS.
    receive(
        package({std::nullopt, std::vector<core::Value>{row("100", "20", "80")}, std::nullopt,
                 std::vector<core::Value>{}, std::vector<core::Value>{row("10", "1", "9", "02")}}));
    const auto& tabs = page->tabs();
    EXPECT_TRUE(tabs[0]->isHidden());
    EXPECT_TRUE(tabs[2]->isHidden());
    // The strip is 482 wide and starts at 1: a third of it, cut to a whole number, is 160, so the
    // tabs begin at 1, 161 and 321.
    EXPECT_EQ(tabs[1]->frame(), ui::Rect(1, 1, 160, 49));
    EXPECT_EQ(tabs[3]->frame(), ui::Rect(161, 1, 160, 49));
    EXPECT_EQ(tabs[4]->frame(), ui::Rect(321, 1, 160, 49));
    // The first tab that is shown gets selected, here the data tab, because voice is hidden.
    EXPECT_EQ(page->selectTab(), 2);

    // A tab whose group has no rows says so in place of the table.
    ui::testing::tap(tabs[3]);
    EXPECT_EQ(page->selectTab(), 4);
    EXPECT_TRUE(page->infoTableView_()->isHidden());
    EXPECT_TRUE(visibleText("尊敬的用户，您好，您暂未订购短信套餐"));
    ui::testing::tap(tabs[4]);
    EXPECT_FALSE(page->infoTableView_()->isHidden());
    // findByText also finds hidden views, as the header link test below relies on, so this demands
    // that no view carries the text any more.
    EXPECT_FALSE(ui::testing::findByText("尊敬的用户，您好，您暂未订购短信套餐"));
    EXPECT_FALSE(tabs[3]->isSelected());
    EXPECT_TRUE(tabs[4]->isSelected());
}

TEST_F(MealPage, NoGroupAtAllOffersTheWlanPackage) {
    receive(package({}));
    // An answer without any group is still a loaded one; the offer is the page's content, not a
    // failure.
    EXPECT_EQ(page->isLoading(), 1);
    EXPECT_TRUE(visibleText(MealViewController::kNoPackageText));
}

TEST_F(MealPage, BarsAndHeaderFollowTheUsage) {
    struct Case {
        int tab;
        core::Value r;
        const char* percent;
        const char* bar;
        // 75 makes room for a warning and 45 is the plain header. Voice at 95% gets the tall
        // header although it has no warning text, so the height cannot be derived from the text.
        double headerHeight;
        const char* warning;  // "" none
        bool link;
    } cases[] = {
        {2, row("100", "95", "5"), "95%", "meal_orangePoint9.png", 75,
         "温馨提醒:您的余量不足，请节约使用", false},
        {2, row("100", "120", "0"), "120%", "meal_redPoint9.png", 75,
         "温馨提示：您的流量目前已超出，请谨慎使用，超出部分请前往", true},
        {1, row("100", "95", "5", "01"), "95%", "meal_orangePoint9.png", 75, "", false},
        {2, row("N", "30", "5"), "0%", "meal_bluePoint9.png", 45, "", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.percent);
        std::vector<std::optional<std::vector<core::Value>>> tabs(5);
        // Only this category has a group, so its tab is the one selected and rowCell(0) is the
        // case's row.
        tabs[size_t(c.tab - 1)] = std::vector<core::Value>{c.r};
        // A new page for each case keeps the selected tab and open rows of the last one from
        // leaking in.
        makePage();
        receive(package(tabs));
        auto cell = rowCell(0);
        EXPECT_EQ(cell->percentLabel_->text(), c.percent);
        ASSERT_TRUE(cell->bar);
        EXPECT_EQ(cell->bar->image() ? cell->bar->image()->name() : "", c.bar);
        // The bar is as long as the percentage of its track, overuse running past it.
        const double track = cell->imageTotal_->frame().width();
        // atoi stops at the percent sign, so "95%" reads as 95. The full length is the track less
        // 5, and at 120% the bar is 1.2 times that.
        EXPECT_DOUBLE_EQ(cell->bar->frame().width(), std::atoi(c.percent) * (track - 5) / 100);
        auto& table = *page->infoTableView_();
        EXPECT_EQ(page->heightForHeader(table, 1), c.headerHeight);
        auto header = page->viewForHeader(table, 1);
        ui::Application::shared().keyWindow()->addSubview(header);
        if (*c.warning) {
            EXPECT_TRUE(visibleText(c.warning, header));
        }
        auto link = ui::testing::findByText("流量查询", header);
        // The link exists in every header and only its hidden flag changes, so it must be found
        // even where no link is expected.
        ASSERT_TRUE(link);
        EXPECT_EQ(!link->isHidden(), c.link);
        if (c.link) {
            // The table widens its header views; alone the link lies past the header's edge.
            header->setFrame({0, 0, 480, c.headerHeight});
            EXPECT_TRUE(ui::testing::tap(link));
            // Only the overused data case taps the link, and the fixture's counter starts at 0 for
            // each test, so one opening is the total.
            EXPECT_EQ(dataUsageOpenings, 1);
        }
        header->removeFromSuperview();
    }
}

TEST_F(MealPage, HeaderShowsTheQueryTimeOrNowForAShortTime) {
    // "2026-12" is too short to hold a date and minute, so the header falls back to the present
    // time.
    receive(package({std::vector<core::Value>{row("100", "1", "99")}}, "2026-12"));
    auto header = page->viewForHeader(*page->infoTableView_(), 1);
    const std::string now = CommonClass::getCurrentTime().substr(0, 16);
    EXPECT_TRUE(ui::testing::findByText(
        std::string("以上信息为澜川用户") + kNumber + "截止至" + now + "的查询结果", header));
}

TEST_F(MealPage, TappingARowOpensAndClosesItsSubItems) {
    auto subs = core::Value::array();
    subs.push(core::Value::dictionary({{"MealName", "全球通58元套餐"},
                                       {"SecResName", "主叫"},
                                       {"MealFreeResources", "300"},
                                       {"UsageAmount", "120"},
                                       {"SuRplus", "N"},
                                       {"Unit", "01"}}));
    subs.push(core::Value::dictionary({{"MealName", "亲情"},
                                       {"SecResName", "通话"},
                                       {"MealFreeResources", "100"},
                                       {"UsageAmount", "20"},
                                       {"SuRplus", "80"},
                                       {"Unit", "01"}}));
    receive(package({std::vector<core::Value>{row("400", "140", "260", "01", subs)}}));
    auto& table = *page->infoTableView_();
    // Rows with sub-items start open: 105 for each of the two and 110 for the rest make 320. The
    // panel begins at 100 and is 220 high, so it ends exactly at the row's lower edge.
    EXPECT_EQ(page->heightForRow(table, {0, 0}), 2 * 105 + 110);
    auto open = rowCell(0);
    EXPECT_FALSE(open->subView_->isHidden());
    EXPECT_EQ(open->subView_->frame(), ui::Rect(-30, 100, 485, 2 * 105 + 10));
    EXPECT_TRUE(ui::testing::findByText("120分钟/300分钟", open->subView_));

    page->didSelectRow(table, {0, 0});
    EXPECT_EQ(page->heightForRow(table, {0, 0}), 90);
    // The cell is asked for anew, since the one held in open was filled while the row was open.
    // The next tap on the row opens it again.
    EXPECT_TRUE(rowCell(0)->subView_->isHidden());
    page->didSelectRow(table, {0, 0});
    EXPECT_EQ(page->heightForRow(table, {0, 0}), 2 * 105 + 110);
}

core::Value subItem(const char* name, const char* total, const char* used, const char* left,
                    const char* unit) {
    return core::Value::dictionary({{"MealName", "套餐"},
                                    {"SecResName", name},
                                    {"MealFreeResources", total},
                                    {"UsageAmount", used},
                                    {"SuRplus", left},
                                    {"Unit", unit}});
}

// Every row of a tab, open or closed, holds its parts inside its own height in either
// orientation: an open row's sub-item panel and the separator never reach into the next row.
// A megabyte figure shown in a row and in its only sub-item reads the same.
TEST_F(MealPage, RowsHoldTheirSubItemsAndShowOneFigureOneWay) {
    // The WLAN tab as the interface library delivers it: by time, then by volume.
    receive(package(
        {std::nullopt, std::nullopt,
         std::vector<core::Value>{
             row("600", "30", "570", "01",
                 core::Value::array({subItem("WLAN时长", "600", "30", "570", "01")})),
             row("2048.00", "100.50", "1947.50", "99",
                 core::Value::array({subItem("WLAN流量", "2048", "100.5", "1947.5", "99")}))}}));
    // WLAN is the only category with a group, so it is selected as tab 3.
    ASSERT_EQ(page->selectTab(), 3);
    auto& table = *page->infoTableView_();
    using O = ui::InterfaceOrientation;
    for (O o : {O::LandscapeLeft, O::Portrait}) {
        SCOPED_TRACE(ui::toInt(o));
        page->willAnimateRotationToInterfaceOrientation(o, 0);
        // The order matters: rows start open, and the taps at the end of each pass flip them. The
        // second pass therefore sees them closed and leaves them open again for the next
        // orientation and for the checks after the loops.
        for (bool open : {true, false}) {
            SCOPED_TRACE(open ? "open" : "closed");
            // Here the cells come from the table itself, so it has to reload and lay out after
            // each rotation or tap before its row rectangles and cells can be compared.
            table.reloadData();
            table.layoutSubviews();
            for (int r = 0; r < 2; ++r) {
                SCOPED_TRACE(r);
                auto cell = std::dynamic_pointer_cast<MealCustomCell>(table.cellForRow({0, r}));
                ASSERT_TRUE(cell);
                const ui::Rect rowRect = table.rectForRow({0, r});
                EXPECT_EQ(cell->frame().height(), rowRect.height());
                for (const ui::ViewPtr& part :
                     std::initializer_list<ui::ViewPtr>{cell->subView_, cell->segView_}) {
                    if (part->isHidden()) continue;
                    // The part's bounds are converted to the cell's coordinates, so the comparison
                    // holds however deeply the part is nested.
                    const ui::Rect inRow = part->convertRectTo(part->bounds(), cell.get());
                    EXPECT_LE(inRow.y() + inRow.height(), rowRect.height())
                        << part->className() << " ends below its row";
                }
                if (r == 0) {
                    EXPECT_LE(rowRect.y() + rowRect.height(), table.rectForRow({0, 1}).y());
                }
            }
            for (int r = 0; r < 2; ++r) page->didSelectRow(table, {0, r});
        }
    }
    table.reloadData();
    table.layoutSubviews();
    auto volume = std::dynamic_pointer_cast<MealCustomCell>(table.cellForRow({0, 1}));
    ASSERT_TRUE(volume);
    // The row was sent "100.50" and "2048.00" but its sub-item "100.5" and "2048"; both must read
    // with two decimals.
    EXPECT_EQ(volume->itemTotal_->text(), "100.50MB/2048.00MB");
    EXPECT_TRUE(ui::testing::findByText("100.50MB/2048.00MB", volume->subView_));
    EXPECT_TRUE(ui::testing::findByText("1947.50", volume->subView_));
}

TEST_F(MealPage, TurningTheReminderOffAsksFirst) {
    receive(package({std::vector<core::Value>{row("100", "1", "99")}}));
    auto cell = page->cellForRow(*page->infoTableView_(), {1, 0});
    auto toggle = std::dynamic_pointer_cast<ui::Switch>(cell->contentView()->viewWithTag(4));
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->isOn());

    toggle->setOn(false);
    // The test sets the switch and then calls the handler itself, in the order a user's touch
    // would bring about.
    page->switchValueChange(*toggle);
    auto alert = ui::testing::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), MealViewController::kSwitchOffAlertTag);
    // Button 0 cancels: the switch goes back on and the stored setting stays "1". Button 1 below
    // confirms and stores "0".
    ui::testing::answerAlert(0);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(CommonClass::settingsForType(3).toString(), "1");

    toggle->setOn(false);
    page->switchValueChange(*toggle);
    ui::testing::answerAlert(1);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(CommonClass::settingsForType(3).toString(), "0");
    toggle->setOn(true);
    // Turning the reminder on is stored at once, with no alert to answer.
    page->switchValueChange(*toggle);
    EXPECT_EQ(CommonClass::settingsForType(3).toString(), "1");
}

TEST_F(MealPage, WlanOfferAsksForTheRecommendationOnce) {
    show(page);
    receive(package({}));
    ui::testing::tap(ui::testing::findByText("WLAN上网套餐"));
    ASSERT_TRUE(pump([&] { return !catalogueCodes.empty(); }, 60s));
    EXPECT_EQ(catalogueCodes.back(), std::optional<std::string>("P1001"));
    EXPECT_EQ(CommonClass::getLocCommonDict().string("interActCode"), "wlan");

    // The code is kept for the session: the second offer goes straight to the catalogue.
    page->entryWlan();
    // Checked without pumping: the code must be recorded within the call itself, which a new
    // request could not manage.
    EXPECT_EQ(catalogueCodes.size(), 2u);
    core::RunLoop::main().runUntil([] { return false; }, 400ms);
    const auto codes = pageCodes();
    // The 203s are counted instead of comparing the whole list, because show() may have sent a
    // 2801 as well.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "203"), 1);
}

TEST_F(MealPage, RefusedRecommendationLeavesThePageAsItWas) {
    refuse("203", "7201");
    show(page);
    receive(package({}));
    page->entryWlan();
    ASSERT_TRUE(waitForAlert());
    // A refused 203 gives no product code, so the catalogue must not open, and the offer stays for
    // another try.
    EXPECT_TRUE(catalogueCodes.empty());
    EXPECT_TRUE(visibleText("WLAN上网套餐"));
}

}  // namespace
}  // namespace packagetest
