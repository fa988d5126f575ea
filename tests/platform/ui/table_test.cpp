#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Testing.h"

namespace ui::test {
namespace {

using TableTest = UiFixture;

// A list of 2 sections x 30 rows that makes its cells the usual way (dequeue, else new).
struct Rows : TableViewDataSource, TableViewDelegate {
    int numberOfSections(TableView&) override { return 2; }
    int numberOfRows(TableView&, int) override { return 30; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& t, const IndexPath& ip) override {
        auto cell = t.dequeueReusableCell("row");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "row");
            ++made;
        }
        cell->textLabel()->setText(std::to_string(ip.section) + "-" + std::to_string(ip.row));
        return cell;
    }
    std::optional<std::string> titleForHeader(TableView&, int s) override {
        return "Section " + std::to_string(s);
    }
    double heightForRow(TableView&, const IndexPath& ip) override {
        return ip.section == 0 && ip.row == 0 ? 100 : 50;
    }
    void didSelectRow(TableView&, const IndexPath& ip) override { selected.push_back(ip); }
    void didDeselectRow(TableView&, const IndexPath& ip) override { deselected.push_back(ip); }
    int made = 0;
    std::vector<IndexPath> selected, deselected;
};

TEST_F(TableTest, LaysOutOnlyVisibleRowsAndReusesCellsThatScrolledAway) {
    auto rows = std::make_shared<Rows>();
    auto table = std::make_shared<TableView>(Rect(0, 0, 400, 300));
    table->setDataSource(rows);
    table->setTableDelegate(rows);
    window->addSubview(table);
    window->layoutIfNeeded();

    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRows(1), 30);
    // Header 22, row 0 at 22..122, then rows of 50: rows 0 to 4 meet 0..300.
    EXPECT_EQ(table->rectForRow({0, 0}), Rect(0, 22, 400, 100));
    EXPECT_EQ(table->rectForRow({0, 1}), Rect(0, 122, 400, 50));
    auto visible = table->indexPathsForVisibleRows();
    ASSERT_EQ(visible.size(), 5u);
    EXPECT_EQ(visible.back(), (IndexPath{0, 4}));
    EXPECT_EQ(rows->made, 5);
    EXPECT_EQ(table->contentSize().height, 22 + 100 + 29 * 50 + 22 + 30 * 50);
    ASSERT_NE(table->headerViewForSection(0), nullptr);
    EXPECT_EQ(testing::textOf(*table->headerViewForSection(0)), "Section 0");

    auto firstCell = table->cellForRow({0, 0});
    ASSERT_NE(firstCell, nullptr);
    table->setContentOffset({0, 500});
    EXPECT_EQ(table->cellForRow({0, 0}), nullptr);
    // The cells that left were handed back out for the rows that came in.
    EXPECT_EQ(rows->made, 7);  // 7 rows now visible: the 5 old cells plus 2 new
    bool reused = false;
    for (auto& c : table->visibleCells()) reused = reused || c == firstCell;
    EXPECT_TRUE(reused);
    auto ip = table->indexPathForCell(*firstCell);
    ASSERT_TRUE(ip.has_value());
    EXPECT_EQ(firstCell->textLabel()->text(),
              std::to_string(ip->section) + "-" + std::to_string(ip->row));
    EXPECT_EQ(firstCell->superview(), table);
    EXPECT_EQ(table->reusePoolSize("row"), 0u);
}

TEST_F(TableTest, TapSelectsTheRowUnderTheFinger) {
    auto rows = std::make_shared<Rows>();
    auto table = std::make_shared<TableView>(Rect(100, 100, 400, 300));
    table->setDataSource(rows);
    table->setTableDelegate(rows);
    window->addSubview(table);
    testing::tapAt({200, 100 + 22 + 100 + 10});  // row 1
    ASSERT_EQ(rows->selected, (std::vector<IndexPath>{{0, 1}}));
    EXPECT_TRUE(table->cellForRow({0, 1})->isSelected());
    ASSERT_TRUE(testing::tap(testing::findByText("0-2", table)));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_EQ(rows->deselected, (std::vector<IndexPath>{{0, 1}}));
    EXPECT_FALSE(table->cellForRow({0, 1})->isSelected());
    table->deselectRow({0, 2});
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
    EXPECT_EQ(rows->selected.size(), 2u);  // programmatic changes tell nobody
}

TEST_F(TableTest, ScrollToRowBringsItIntoView) {
    auto rows = std::make_shared<Rows>();
    auto table = std::make_shared<TableView>(Rect(0, 0, 400, 300));
    table->setDataSource(rows);
    table->setTableDelegate(rows);
    window->addSubview(table);
    table->scrollToRow({1, 0}, TableViewScrollPosition::Top, false);
    Rect r = table->rectForRow({1, 0});
    EXPECT_EQ(table->contentOffset().y, r.y());
    EXPECT_NE(table->cellForRow({1, 0}), nullptr);
    // Never past the end of the content.
    table->scrollToRow({1, 29}, TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->contentOffset().y, table->contentSize().height - 300);
}

struct ScrollLog : ScrollViewDelegate {
    void scrollViewWillBeginDragging(ScrollView&) override {
        events.push_back("willBeginDragging");
    }
    void scrollViewDidScroll(ScrollView&) override {
        if (events.empty() || events.back() != "didScroll") events.push_back("didScroll");
    }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        events.push_back(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override {
        events.push_back("willBeginDecelerating");
    }
    void scrollViewDidEndDecelerating(ScrollView&) override {
        events.push_back("didEndDecelerating");
    }
    std::vector<std::string> events;
};

TEST_F(TableTest, PagingScrollViewSnapsToPagesInDelegateOrder) {
    auto log = std::make_shared<ScrollLog>();
    auto pager = std::make_shared<ScrollView>(Rect(0, 0, 500, 300));
    pager->setContentSize({2000, 300});
    pager->setPagingEnabled(true);
    pager->setDelegate(log);
    window->addSubview(pager);

    struct Case {
        const char* name;
        Point translation, velocity;
        double page;  // expected page after the drag, from page 1
    };
    const Case cases[] = {
        {"short slow drag stays", {-100, 0}, {0, 0}, 1},
        {"past half the page moves on", {-300, 0}, {0, 0}, 2},
        {"short flick moves on", {-60, 0}, {-800, 0}, 2},
        {"flick back", {60, 0}, {800, 0}, 0},
        {"long fast drag moves only one page", {-900, 0}, {-3000, 0}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pager->setContentOffset({500, 0});
        log->events.clear();
        testing::drag(pager, c.translation, 4, c.velocity);
        ASSERT_TRUE(testing::pumpUntil([&] { return !pager->isDecelerating(); }));
        EXPECT_EQ(pager->contentOffset().x, c.page * 500);
        EXPECT_EQ(log->events, (std::vector<std::string>{
                                   "willBeginDragging", "didScroll", "didEndDragging(decelerate)",
                                   "willBeginDecelerating", "didScroll", "didEndDecelerating"}));
    }
}

TEST_F(TableTest, DragWithoutBouncesStaysInsideTheContent) {
    auto log = std::make_shared<ScrollLog>();
    auto sv = std::make_shared<ScrollView>(Rect(0, 0, 300, 300));
    sv->setContentSize({300, 1000});
    sv->setBounces(false);
    sv->setDelegate(log);
    window->addSubview(sv);
    testing::drag(sv, {0, 100});  // pulling down at the top
    EXPECT_EQ(sv->contentOffset().y, 0);
    EXPECT_EQ(log->events, (std::vector<std::string>{"willBeginDragging", "didEndDragging"}));
    testing::drag(sv, {0, -200});
    EXPECT_EQ(sv->contentOffset().y, 200);
    EXPECT_FALSE(sv->isDecelerating());
}

}  // namespace
}  // namespace ui::test
