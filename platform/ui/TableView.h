// TableView: a vertical list of sections of rows, drawn by cells that the data source makes
// on demand. Only the rows whose rectangles meet the visible bounds have cells; a cell that
// scrolls out of view goes back to a reuse pool by its identifier and `dequeueReusableCell`
// hands it out again. Row heights, headers and footers come from the delegate (or the
// table's defaults). A tap on a row selects it (delegate willSelect/didSelect); a new
// selection deselects the old unless multiple selection is on. Grouped tables inset their
// rows by 45 points on each side when wider than 400 points (10 otherwise), as the tablet's
// grouped lists did; plain tables use the full width.
// Thread rule: main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

namespace ui {

struct IndexPath {
    int section = 0;
    int row = 0;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

class TableView;

class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView&) { return 1; }
    virtual int numberOfRows(TableView&, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath&) = 0;
    virtual std::optional<std::string> titleForHeader(TableView&, int /*section*/) {
        return std::nullopt;
    }
    virtual std::optional<std::string> titleForFooter(TableView&, int /*section*/) {
        return std::nullopt;
    }
    virtual bool canEditRow(TableView&, const IndexPath&) { return true; }
    virtual void commitEditingStyle(TableView&, TableViewCellEditingStyle, const IndexPath&) {}
    virtual std::vector<std::string> sectionIndexTitles(TableView&) { return {}; }
};

class TableViewDelegate : public ScrollViewDelegate {
  public:
    // Negative: use the table's default.
    virtual double heightForRow(TableView&, const IndexPath&) { return -1; }
    virtual double heightForHeader(TableView&, int /*section*/) { return -1; }
    virtual double heightForFooter(TableView&, int /*section*/) { return -1; }
    virtual ViewPtr viewForHeader(TableView&, int /*section*/) { return nullptr; }
    virtual ViewPtr viewForFooter(TableView&, int /*section*/) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}
    // Return another row to select instead, or nullopt to refuse the selection.
    virtual std::optional<IndexPath> willSelectRow(TableView&, const IndexPath& ip) { return ip; }
    virtual void didSelectRow(TableView&, const IndexPath&) {}
    virtual void didDeselectRow(TableView&, const IndexPath&) {}
    virtual void accessoryButtonTapped(TableView&, const IndexPath&) {}
    virtual TableViewCellEditingStyle editingStyleForRow(TableView&, const IndexPath&) {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::string titleForDeleteConfirmation(TableView&, const IndexPath&) {
        return "Delete";
    }
};

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };

class TableView : public ScrollView {
  public:
    explicit TableView(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;
    const char* className() const override { return "TableView"; }

    TableViewStyle style() const { return style_; }
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> ds);
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }
    // Also the scroll-view delegate.
    void setTableDelegate(std::weak_ptr<TableViewDelegate> d);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h);
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double h);
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double h);
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle s);
    const Color& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const Color& c);
    const ViewPtr& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(ViewPtr v);
    const ViewPtr& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(ViewPtr v);
    const ViewPtr& backgroundView() const { return backgroundView_; }
    void setBackgroundView(ViewPtr v);
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool on) { allowsMultipleSelection_ = on; }
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);

    // Forgets every cell and asks the data source again.
    void reloadData();
    // Row-level updates reload the table (no row animations headless).
    void reloadRows(const std::vector<IndexPath>& rows);
    void reloadSections(const std::vector<int>& sections);
    void insertRows(const std::vector<IndexPath>& rows);
    void deleteRows(const std::vector<IndexPath>& rows);
    void beginUpdates();
    void endUpdates();

    int numberOfSections() const;
    int numberOfRows(int section) const;

    // A cell from the reuse pool for `identifier` (prepared for reuse), or null.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);
    // The cell shown for `ip`, or null when that row is not visible.
    std::shared_ptr<TableViewCell> cellForRow(const IndexPath& ip) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    // The row under `point` (content coordinates).
    std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
    // Header and footer views currently shown for a section (null when not visible).
    ViewPtr headerViewForSection(int section) const;
    ViewPtr footerViewForSection(int section) const;

    // Rectangles in content coordinates.
    Rect rectForRow(const IndexPath& ip) const;
    Rect rectForSection(int section) const;
    Rect rectForHeaderInSection(int section) const;
    Rect rectForFooterInSection(int section) const;

    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    // Programmatic selection: no delegate calls.
    void selectRow(const IndexPath& ip, bool animated = false,
                   TableViewScrollPosition position = TableViewScrollPosition::None);
    void deselectRow(const IndexPath& ip, bool animated = false);
    void scrollToRow(const IndexPath& ip, TableViewScrollPosition position, bool animated);
    // A user's tap on a row: willSelect, select, didSelect.
    void userSelectRow(const IndexPath& ip);
    // A user's delete in editing mode: commitEditingStyle.
    void userCommitDelete(const IndexPath& ip);

    // The number of times the data source was asked for a cell (tests read reuse with it).
    int cellRequests() const { return cellRequests_; }
    size_t reusePoolSize(const std::string& identifier) const;

    bool handleTap(const Touch& touch) override;
    void layoutSubviews() override;
    void setFrame(const Rect& frame) override;

  protected:
    void contentOffsetChanged() override;

  private:
    // Row positions are kept as running sums, so that a row's rectangle is read at once and
    // the rows that meet a band of the content are found by binary search.
    struct SectionInfo {
        double headerHeight = 0, footerHeight = 0;
        double top = 0;  // content y of the header
        // Content y of each row's top edge, then of the last row's bottom edge (rows + 1).
        std::vector<double> rowEdges;
        int rows() const { return int(rowEdges.size()) - 1; }
        double bottom() const { return rowEdges.back() + footerHeight; }
    };
    // The sections, and the rows of a section, that meet the content band [minY, maxY).
    std::pair<int, int> sectionsMeeting(double minY, double maxY) const;
    static std::pair<int, int> rowsMeeting(const SectionInfo& s, double minY, double maxY);
    void computeGeometry() const;
    void layoutRows();
    double heightOfRowUncached(const IndexPath& ip) const;

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    double rowHeight_ = 44, sectionHeaderHeight_ = 22, sectionFooterHeight_ = 22;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::rgb255(224, 224, 224);
    ViewPtr tableHeaderView_, tableFooterView_, backgroundView_;
    bool allowsSelection_ = true, allowsMultipleSelection_ = false, editing_ = false;
    mutable bool geometryValid_ = false;
    mutable std::vector<SectionInfo> sections_;
    mutable double contentHeight_ = 0;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<int, ViewPtr> headers_, footers_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool_;
    std::vector<IndexPath> selected_;
    int cellRequests_ = 0;
    int updateDepth_ = 0;
    bool laying_ = false;
};

}  // namespace ui
