/*
 * Runs tables and scroll views in a test window, with sizes chosen so that each expected offset,
 * row and cell count can be worked out by hand. A test connects a data source, puts the view into
 * the window, lays it out or acts on it, and then reads the view together with what the data
 * source or delegate recorded. One data source also acts back on its table, laying it out in the
 * middle of a reload. The tests of plain scroll views pin down the range of offsets that a
 * scrolled table depends on too.
 */
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "UiFixture.h"
#include "platform/ui/Testing.h"
#include "platform/ui/TextField.h"

namespace ui::test {
namespace {

using TableTest = UiFixture;

// A list of 2 sections x 30 rows that makes its cells the usual way (dequeue, else new).
struct Rows : TableViewDataSource, TableViewDelegate {
    int numberOfSections(TableView&) override { return 2; }
    int numberOfRows(TableView&, int) override { return 30; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& t, const IndexPath& ip) override {
        // The pool is asked first, so made counts just the cells it could not supply. The name
        // must match the one new cells are built with, or nothing could be handed back.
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
        // One taller row makes the positions uneven: row 1 starts at 122, where a lookup that took
        // 50 for each row would put it at 72.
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
    // The view now covers 500..800 of the content. Rows from 1 on start at 122 and are 50 apart,
    // so row 8 at 472..522 is the first to meet it and row 14 at 772..822 the last: 7 rows, none
    // of them among the 5 shown before.
    table->setContentOffset({0, 500});
    EXPECT_EQ(table->cellForRow({0, 0}), nullptr);
    // The cells that left were handed back out for the rows that came in.
    EXPECT_EQ(rows->made, 7);  // 7 rows now visible: the 5 old cells plus 2 new
    bool reused = false;
    // Compared by identity, whatever row the cell serves now. That row depends on the order in
    // which the pool hands cells out, so it is looked up below and not fixed.
    for (auto& c : table->visibleCells()) reused = reused || c == firstCell;
    EXPECT_TRUE(reused);
    auto ip = table->indexPathForCell(*firstCell);
    ASSERT_TRUE(ip.has_value());
    EXPECT_EQ(firstCell->textLabel()->text(),
              std::to_string(ip->section) + "-" + std::to_string(ip->row));
    EXPECT_EQ(firstCell->superview(), table);
    EXPECT_EQ(table->reusePoolSize("row"), 0u);
}

// Rows whose cells each hold a text field; the field being edited, when it ends (as its cell
// leaves the table), lays the table out again, as a form does that sizes itself from what was
// typed.
struct FieldRows : TableViewDataSource, TextFieldDelegate {
    int numberOfSections(TableView&) override { return 1; }
    int numberOfRows(TableView&, int) override { return rows; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& t, const IndexPath& ip) override {
        auto cell = t.dequeueReusableCell("field");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "field");
            auto field = std::make_shared<TextField>(Rect(10, 5, 200, 30));
            field->setTag(1);
            cell->contentView()->addSubview(field);
        }
        // Found by tag for new and reused cells alike. The cast is unchecked and holds because tag
        // 1 is given to a TextField; another kind of view with that tag would make it undefined.
        auto field = std::static_pointer_cast<TextField>(cell->contentView()->viewWithTag(1));
        // self must be set before the first layout, as cells are made then. From an empty pointer
        // the field would get no delegate, and the end of editing would go unheard.
        field->setDelegate(self);
        field->setText(std::to_string(ip.row));
        return cell;
    }
    void textFieldDidEndEditing(TextField&) override {
        // Runs inside whatever call ended the editing. The lock holds the table for the length of
        // the layout and makes this do nothing once the table is gone.
        if (auto t = table.lock()) t->layoutIfNeeded();
    }
    int rows = 5;
    std::weak_ptr<TableView> table;
    // Weak, because a strong pointer to itself would keep the object alive for good.
    std::weak_ptr<FieldRows> self;
};

// A reload that drops the rows from the one being edited on: that row's field ends as its cell
// leaves, and its delegate lays the table out in the middle of the reload (the rows that went
// leave the lists there too). Every cell ends up listed once under the table, each serving one
// row, and no cell of the old rows stays behind.
TEST_F(TableTest, AReloadWhoseFieldLaysTheTableOutLeavesEachCellOnce) {
    auto rows = std::make_shared<FieldRows>();
    rows->self = rows;
    auto table = std::make_shared<TableView>(Rect(0, 0, 400, 300));
    rows->table = table;
    table->setDataSource(rows);
    window->addSubview(table);
    window->layoutIfNeeded();
    // The last of 5 rows is edited because the count of 3 set below removes it. A row out of view
    // gives null, so the lookup also checks that row 4 is on show.
    auto editing = table->cellForRow({0, 4});
    ASSERT_TRUE(editing);
    ASSERT_TRUE(editing->contentView()->viewWithTag(1)->becomeFirstResponder());

    rows->rows = 3;
    table->reloadData();
    window->layoutIfNeeded();

    std::vector<const View*> cells;
    // Walks the subview list itself, since a leftover cell could still be there without counting
    // as visible. Headers and other subviews fail the cast and are passed over.
    for (const auto& v : table->subviews()) {
        auto cell = std::dynamic_pointer_cast<TableViewCell>(v);
        if (!cell) continue;
        EXPECT_EQ(std::count(cells.begin(), cells.end(), cell.get()), 0) << "a cell listed twice";
        cells.push_back(cell.get());
        EXPECT_TRUE(table->indexPathForCell(*cell).has_value()) << "a cell of no row stays";
    }
    EXPECT_EQ(cells.size(), 3u);
    EXPECT_EQ(table->visibleCells().size(), 3u);
    for (int r = 0; r < 3; ++r) {
        auto cell = table->cellForRow({0, r});
        ASSERT_TRUE(cell);
        EXPECT_EQ(testing::textOf(*cell->contentView()->viewWithTag(1)), std::to_string(r));
    }
}

TEST_F(TableTest, TapSelectsTheRowUnderTheFinger) {
    auto rows = std::make_shared<Rows>();
    // Set away from the window's corner so that a mix-up of coordinates shows: the tap at window y
    // 232 is 132 within the table, inside row 1 at 122..172.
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
    // Section 0 ends at 22 + 100 + 29 * 50 = 1572 and the next header takes 22, so this row starts
    // at 1594. Enough content follows for it to reach the top edge.
    Rect r = table->rectForRow({1, 0});
    EXPECT_EQ(table->contentOffset().y, r.y());
    EXPECT_NE(table->cellForRow({1, 0}), nullptr);
    // Never past the end of the content.
    table->scrollToRow({1, 29}, TableViewScrollPosition::Top, false);
    // Row 29 starts at 3044, but the content ends at 3094, so the offset stops at 3094 - 300 =
    // 2794 and the row stays below the top.
    EXPECT_EQ(table->contentOffset().y, table->contentSize().height - 300);
}

// A table with a tall first section (header, footer, a row of no height), an empty section
// and a short last one: the rows on show and the row under a point, in every band.
struct UnevenRows : TableViewDataSource, TableViewDelegate {
    int numberOfSections(TableView&) override { return 3; }
    int numberOfRows(TableView&, int s) override { return s == 0 ? 200 : s == 1 ? 0 : 3; }
    std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath&) override {
        return std::make_shared<TableViewCell>(TableViewCellStyle::Default, "");
    }
    double heightForRow(TableView&, const IndexPath& ip) override {
        // Row 2 starts at 100 just as row 3 does, so a search by position meets two candidates
        // there and has to tell them apart.
        return ip.section == 0 && ip.row == 2 ? 0 : 40;
    }
    double heightForHeader(TableView&, int s) override { return s == 2 ? 0 : 20; }
    double heightForFooter(TableView&, int s) override { return s == 0 ? 30 : 0; }
};

TEST_F(TableTest, FindsTheRowsOnShowAndUnderAPointAcrossSections) {
    auto rows = std::make_shared<UnevenRows>();
    auto table = std::make_shared<TableView>(Rect(0, 0, 400, 100));
    table->setDataSource(rows);
    table->setTableDelegate(rows);
    window->addSubview(table);
    window->layoutIfNeeded();
    // Section 0: header 0..20, rows 0 and 1 at 20..100, row 2 empty at 100, row 3 at
    // 100..140, ..., row 199 at 7940..7980, footer ..8010; section 1: header 8010..8030;
    // section 2: rows at 8030, 8070, 8110..8150.
    EXPECT_EQ(table->contentSize().height, 8150);
    EXPECT_EQ(table->rectForRow({0, 3}), Rect(0, 100, 400, 40));
    EXPECT_EQ(table->rectForRow({0, 2}), Rect(0, 100, 400, 0));
    EXPECT_EQ(table->rectForSection(1), Rect(0, 8010, 400, 20));

    struct Case {
        double offset;
        std::vector<IndexPath> shown;
    };
    // A row that merely touches an edge of the 100 points on show does not count. At offset 0 the
    // view ends at 100, where rows 2 and 3 begin, and both are left out; at offset 1 it ends at
    // 101 and both are in, the empty row 2 included. At 7970 the view reaches across the footer
    // and the empty section to 8070, where row 1 of section 2 just begins.
    const Case cases[] = {
        {0, {{0, 0}, {0, 1}}},
        {1, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
        {100, {{0, 3}, {0, 4}, {0, 5}}},
        {7900, {{0, 198}, {0, 199}}},
        {7970, {{0, 199}, {2, 0}}},
        {8050, {{2, 0}, {2, 1}, {2, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        table->setContentOffset({0, c.offset});
        EXPECT_EQ(table->indexPathsForVisibleRows(), c.shown);
    }

    struct PointCase {
        double y;
        std::optional<IndexPath> row;
    };
    // A row owns its start but not its end: 99.5 is still row 1, 100 belongs to row 3 as the empty
    // row 2 holds no point, and 8150 is past the last row. Headers and footers give no row, as at
    // 10, 7990 and 8020.
    const PointCase points[] = {
        {-1, std::nullopt},      {10, std::nullopt},      {20, IndexPath{0, 0}},
        {99.5, IndexPath{0, 1}}, {100, IndexPath{0, 3}},  {7979, IndexPath{0, 199}},
        {7990, std::nullopt},    {8020, std::nullopt},    {8030, IndexPath{2, 0}},
        {8149, IndexPath{2, 2}}, {8150, std::nullopt},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.y);
        // These are positions in the content, not in the view: the loop above left the offset at
        // 8050, yet y 20 still finds the first row.
        EXPECT_EQ(table->indexPathForRowAtPoint({10, p.y}), p.row);
    }
}

struct ScrollLog : ScrollViewDelegate {
    void scrollViewWillBeginDragging(ScrollView&) override {
        events.push_back("willBeginDragging");
    }
    void scrollViewDidScroll(ScrollView&) override {
        // A run of scroll calls is kept as one entry, so the expected lists do not depend on how
        // many steps a drag or a deceleration takes.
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
    // Pages are 500 wide and each drag starts at 500. Without speed the nearest page wins: -100
    // ends at 600 and goes back to page 1, -300 ends at 800 and goes on to page 2. With speed the
    // direction decides, so 560 goes on to page 2 and 440 back to page 0. The last drag ends at
    // 1400, nearest to page 3, but may move one page at most.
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
        // The slow drag that stays on its page still has to travel from 600 back to 500, so it too
        // ends with a deceleration that must be waited for.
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
    // No didScroll is expected: the pull would lead to -100 but is held at 0, so the offset never
    // changes.
    EXPECT_EQ(log->events, (std::vector<std::string>{"willBeginDragging", "didEndDragging"}));
    testing::drag(sv, {0, -200});
    EXPECT_EQ(sv->contentOffset().y, 200);
    EXPECT_FALSE(sv->isDecelerating());
}

using ScrollViewTest = UiFixture;

// Rotations, reloads and inset changes never leave the offset past the content's end.
TEST_F(ScrollViewTest, KeepsItsOffsetWithinTheContentWhenSizesChange) {
    const Rect landscape(0, 0, 1024, 600), portrait(0, 0, 768, 900);
    struct Step {
        enum Kind { Frame, Content, Inset } kind;
        Rect frame;
        Size content;
        EdgeInsets inset;
        Point expected;
    };
    auto frame = [](Rect r, Point p) { return Step{Step::Frame, r, {}, {}, p}; };
    auto content = [](Size s, Point p) { return Step{Step::Content, {}, s, {}, p}; };
    auto inset = [](EdgeInsets e, Point p) { return Step{Step::Inset, {}, {}, e, p}; };
    struct Case {
        const char* name;
        Size content;
        EdgeInsets inset;
        Point start;
        std::vector<Step> steps;
    };
    // The offset may run from minus the top inset to the content's length plus the bottom inset
    // minus the view's length. From 2000 - 600 = 1400, portrait brings it to 2000 - 900 = 1100,
    // and going back leaves 1100, as that is still in range. A bottom inset of 100 puts the end at
    // 1500. Content of 300 in a view of 600 leaves just 0. Widths work alike: 2048 - 1536 = 512.
    const Case cases[] = {
        {"at the end, to portrait and back",
         {1024, 2000},
         {},
         {0, 1400},
         {frame(portrait, {0, 1100}), frame(landscape, {0, 1100})}},
        {"in the middle, to portrait and back",
         {1024, 2000},
         {},
         {0, 500},
         {frame(portrait, {0, 500}), frame(landscape, {0, 500})}},
        {"content shortened under the offset",
         {1024, 2000},
         {},
         {0, 1400},
         {content({1024, 1000}, {0, 400}), content({1024, 300}, {0, 0})}},
        {"content grown keeps the offset",
         {1024, 2000},
         {},
         {0, 1400},
         {content({1024, 5000}, {0, 1400})}},
        {"bottom inset taken away",
         {1024, 2000},
         {0, 0, 100, 0},
         {0, 1500},
         {inset({}, {0, 1400})}},
        {"top inset keeps its room until taken away",
         {1024, 2000},
         {60, 0, 0, 0},
         {0, -60},
         {frame(portrait, {0, -60}), inset({}, {0, 0})}},
        {"wide content at its right end",
         {2048, 600},
         {},
         {1024, 0},
         {frame(Rect(0, 0, 1536, 600), {512, 0}), frame(landscape, {512, 0})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sv = std::make_shared<ScrollView>(landscape);
        window->addSubview(sv);
        sv->setContentSize(c.content);
        sv->setContentInset(c.inset);
        sv->setContentOffset(c.start);
        // The content size and insets go in first, as starts such as 1500 and -60 are in range
        // only with their insets. A start that moved would make the steps below meaningless, so
        // the test stops here.
        ASSERT_EQ(sv->contentOffset(), c.start);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& s = c.steps[i];
            if (s.kind == Step::Frame) sv->setFrame(s.frame);
            if (s.kind == Step::Content) sv->setContentSize(s.content);
            if (s.kind == Step::Inset) sv->setContentInset(s.inset);
            EXPECT_EQ(sv->contentOffset(), s.expected);
        }
        sv->removeFromSuperview();
    }
}

// A finger pulling past the end is left alone by a size change; the release brings it in.
TEST_F(ScrollViewTest, LeavesADraggedOffsetToTheFinger) {
    auto sv = std::make_shared<ScrollView>(Rect(0, 0, 300, 300));
    sv->setContentSize({300, 1000});
    window->addSubview(sv);
    sv->setContentOffset({0, 700});
    sv->panBegan();
    sv->panMoved({0, -100});
    // How far the pull gets is left open; it just has to pass 700, the end for a height of 300. At
    // a height of 400 the end moves to 600, so a correction made during the drag would show.
    const Point pulled = sv->contentOffset();
    ASSERT_GT(pulled.y, 700);
    sv->setFrame(Rect(0, 0, 300, 400));
    EXPECT_EQ(sv->contentOffset(), pulled);
    sv->panEnded();
    ASSERT_TRUE(testing::pumpUntil([&] { return !sv->isDecelerating(); }));
    EXPECT_EQ(sv->contentOffset().y, 600);
}

// A table scrolled to its end and made taller shows its last rows down to its bottom edge.
TEST_F(TableTest, ScrolledToTheEndAndRotatedShowsRowsToTheBottom) {
    auto rows = std::make_shared<Rows>();
    auto table = std::make_shared<TableView>(Rect(0, 0, 1024, 600));
    table->setDataSource(rows);
    table->setTableDelegate(rows);
    window->addSubview(table);
    table->scrollToRow({1, 29}, TableViewScrollPosition::Bottom, false);
    const double content = table->contentSize().height;
    ASSERT_EQ(table->contentOffset().y, content - 600);
    table->setFrame(Rect(0, 0, 768, 900));
    // Left at 3094 - 600 = 2494, the offset would show 300 empty points below the last row. It has
    // to drop to 2194, exactly where row 12 of section 1 starts (1594 + 12 * 50); row 11 ends
    // there and does not count.
    EXPECT_EQ(table->contentOffset().y, content - 900);
    // The last 18 rows of 50 points fill the 900 points.
    auto shown = table->indexPathsForVisibleRows();
    ASSERT_EQ(shown.size(), 18u);
    EXPECT_EQ(shown.front(), (IndexPath{1, 12}));
    EXPECT_EQ(shown.back(), (IndexPath{1, 29}));
}

}  // namespace
}  // namespace ui::test
