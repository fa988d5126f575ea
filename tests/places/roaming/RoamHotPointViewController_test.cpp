// The roaming hot spots: the first page from the stand-in, folding, the operator rows and
// their heights, paging until "TotalCount", and a failed page that lets the list continue.
#include "tests/shell/KitChecks.h"
#include "tests/places/PlacesFixture.h"

#include "platform/ui/Testing.h"
#include "platform/ui/TextMetrics.h"
#include "places/roaming/RoamHotPointViewController.h"
#include "shell/widgets/BussinessQueryCell.h"

namespace placestest {
namespace {

using places::roaming::RoamHotPointViewController;

// Each pair is an operator's type and its price text. The list may be empty, which gives a
// destination that has only its head row.
core::Value destination(const char* name, std::vector<std::pair<const char*, const char*>> ops) {
    core::Value list = core::Value::array();
    for (auto& [type, description] : ops)
        list.push(core::Value::dictionary({{"type", type}, {"description", description}}));
    return core::Value::dictionary({{"CountryName", name}, {"typeList", list}});
}

core::Value hotSpots(const char* total, const char* remind, std::vector<core::Value> rows) {
    core::Value list = core::Value::array();
    for (auto& r : rows) list.push(r);
    return core::Value::dictionary(
        {{"TotalCount", total}, {"remindInfo", remind}, {"RoamHotList", list}});
}

class HotSpotsPage : public PlacesFixture {
  protected:
    void SetUp() override {
        PlacesFixture::SetUp();
        page = std::make_shared<RoamHotPointViewController>();
        ui::Application::shared().keyWindow()->addSubview(page->view());
    }
    // The section is the destination and row 0 its head; operators start at row 1. As on the
    // numbers page, building a cell of the last section can request the next page.
    std::shared_ptr<shell::BussinessQueryCell> cell(int section, int row) {
        return std::dynamic_pointer_cast<shell::BussinessQueryCell>(
            page->cellForRow(*page->tableView(), {section, row}));
    }
    ui::TableView& table() { return *page->tableView(); }
    std::shared_ptr<RoamHotPointViewController> page;
};

TEST_F(HotSpotsPage, RotationGivesThePageHintAndTableTheirTableFrames) {
    shelltest::expectLayoutFollowsRotation(*page);
}

TEST_F(HotSpotsPage, FirstPageFoldsAndOpensByTouch) {
    page->viewWillAppear(false);
    ASSERT_TRUE(pump([&] { return page->isFirstLoading() == 1; }, 60s));
    ASSERT_EQ(page->numberOfSections(table()), 2);
    EXPECT_EQ(page->remindInfo(), "热门漫游目的地资费（元/分钟）");
    // A folded destination shows its head alone. Opened, it has the head plus its two operators,
    // hence 3 rows below.
    EXPECT_EQ(page->numberOfRows(table(), 0), 1);
    auto head = cell(0, 0);
    EXPECT_EQ(head->labelTitleName()->text(), "日本");
    EXPECT_EQ(ui::testing::textOf(*page->label()), "热门漫游目的地资费（元/分钟）");
    EXPECT_EQ(page->heightForRow(table(), {0, 0}), 65);

    page->didSelectRow(table(), {0, 0});
    // The folding state is kept as the text "YES" or "NO", one entry for each section.
    EXPECT_EQ(page->openedInSectionArr()[0], "YES");
    EXPECT_EQ(page->numberOfRows(table(), 0), 3);
    auto op = cell(0, 2);
    EXPECT_EQ(op->labelTitleName()->text(), "SoftBank");
    EXPECT_EQ(op->labelTitleDate()->text(), "拨打当地1.99，接听1.99");
    // The head is built anew after the touch, because the arrow's turn is applied according to the
    // state at that time.
    auto arrow = cell(0, 0)->contentView()->viewWithTag(RoamHotPointViewController::kArrowTag);
    ASSERT_TRUE(arrow);
    EXPECT_NE(arrow->transform(), ui::AffineTransform::identity());

    // Any row of an open destination folds it.
    page->didSelectRow(table(), {0, 1});
    EXPECT_EQ(page->numberOfRows(table(), 0), 1);

    // Two of two held: a later visit and the last section ask nothing.
    cell(1, 0);
    page->viewWillAppear(false);
    core::RunLoop::main().runUntil([] { return false; }, 300ms);
    EXPECT_EQ(sent("86"), 1u);
}

TEST_F(HotSpotsPage, OperatorRowsGrowWithTheirPriceText) {
    const auto& metrics = ui::TextMetrics::current();
    // Grows the text by measured width, not by a fixed length, until it reaches 900 points. That
    // is more than twice the price column, which is at most 427 wide, so the text has to wrap
    // whatever the font metrics are.
    std::string longText;
    while (metrics.widthOf(longText, ui::Font::systemFont(16)) < 900) longText += "资费说明";
    page->receiveRoamHotPointData(answer(
        0,
        hotSpots("3", "提示",
                 {destination("泰国", {{"AIS", "0.99"}, {"", "无名"}, {"DTAC", longText.c_str()}}),
                  destination("", {})})));
    page->didSelectRow(table(), {0, 0});
    // Row numbers are one ahead of the operator's place in the list, since row 0 is the head. Row
    // 2 is the operator with an empty type, which stays unfilled.
    struct Case {
        int row;
        bool filled;
    } cases[] = {{1, true}, {2, false}, {3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        auto op = cell(0, c.row);
        const double h = page->heightForRow(table(), {0, c.row});
        if (!c.filled) {
            EXPECT_EQ(op->labelTitleName()->text(), "");
            EXPECT_EQ(h, 61);
            continue;
        }
        const ui::Rect price = op->labelTitleDate()->frame();
        // The name's width decides where the price goes: it starts 33 points after it and always
        // ends at 460, since (e + 33) + (427 - e) = 460. For a name 40 wide that is x 73 and width
        // 387.
        const double e = metrics.widthOf(op->labelTitleName()->text(), ui::Font::systemFont(17));
        EXPECT_EQ(price.x(), e + 33);
        EXPECT_EQ(price.width(), 427 - e);
        // The row follows the height of the price label: a label 22 high gives 22 - 5 + 48 = 65.
        // Fractions are rounded down.
        EXPECT_EQ(h, std::floor(price.height() - 5 + 48));
    }
    // The name of a row with a wrapped price text moves down with it.
    EXPECT_GT(cell(0, 3)->labelTitleName()->frame().y(), cell(0, 1)->labelTitleName()->frame().y());
    // A destination without a name leaves its head unfilled but keeps its arrow.
    auto head = cell(1, 0);
    EXPECT_EQ(head->labelTitleName()->text(), "");
    EXPECT_TRUE(head->contentView()->viewWithTag(RoamHotPointViewController::kArrowTag));
}

TEST_F(HotSpotsPage, RowsLeftUnfilledAreSixtyOnePointsHigh) {
    // One missing text is enough: with either the hint or the destination's name empty, the
    // operator row stays blank although the operator itself is complete.
    struct Case {
        const char* remind;
        const char* country;
    } cases[] = {{"", "泰国"}, {"提示", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.remind) + "/" + c.country);
        // A fresh page for each case keeps the rows and folding state of the previous one out. Its
        // view is asked for before the answer is handed over, as the fixture does for its own
        // page.
        page = std::make_shared<RoamHotPointViewController>();
        page->view();
        page->receiveRoamHotPointData(answer(
            0, hotSpots("1", c.remind, {destination(c.country, {{"AIS", "0.99"}})})));
        page->didSelectRow(table(), {0, 0});
        ASSERT_EQ(page->numberOfRows(table(), 0), 2);
        EXPECT_EQ(cell(0, 1)->labelTitleName()->text(), "");
        EXPECT_EQ(page->heightForRow(table(), {0, 1}), 61);
    }
}

TEST_F(HotSpotsPage, PagesUntilTotalAndRetriesAFailedPage) {
    page->receiveRoamHotPointData(
        answer(0, hotSpots("4", "提示", {destination("日本", {}), destination("泰国", {})})));
    // Each destination taken in starts folded. Two of the announced four are held, so page 2 is
    // still due.
    EXPECT_EQ(page->openedInSectionArr(), (std::vector<std::string>{"NO", "NO"}));
    // Must come before the layout below, because the layout itself sends the request that is to
    // fail.
    refuse("86", "6014");
    // Laying the list out builds the last destination's row, which asks for page 2.
    table().layoutSubviews();
    EXPECT_EQ(page->requestPage(), "2");
    ASSERT_TRUE(pump([] { return ui::testing::topAlert() != nullptr; }, 60s));
    ui::testing::answerAlert(0);
    // The failed page frees the list: the last section asks for that same page again and
    // the answer appends.
    EXPECT_EQ(page->isLoading(), 0);
    EXPECT_EQ(page->receiveArray().size(), 2u);
    server->clearOverrides();
    cell(1, 0);
    // Still page 2, not 3: a failed page does not count as fetched, so no entries are skipped.
    EXPECT_EQ(page->requestPage(), "2");
    ASSERT_TRUE(pump([&] { return page->receiveArray().size() == 4; }, 60s));
    // The folding states have to grow with the destinations, as they are looked up by section.
    EXPECT_EQ(page->openedInSectionArr().size(), 4u);
    EXPECT_EQ(page->currentPage(), 2);
    EXPECT_EQ(page->receiveCount(), 2);
}

}  // namespace
}  // namespace placestest
