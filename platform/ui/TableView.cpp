/*
 * Shows sections of rows in a scroll view while holding cells only for the rows in sight. Heights
 * from the delegate and counts from the data source are turned into cached vertical edges, which
 * layout, hit testing and scrolling then search. Each layout or scroll step compares the visible
 * band with those edges, returns the cells that left to a pool keyed by reuse identifier, and asks
 * the data source for the new ones. A change of data must be followed by a reload, which drops
 * cache, cells and selection; the next layout builds them again. Taps run through the delegate
 * before and after the selection changes.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <utility>
#include <set>

#include "platform/ui/MainThread.h"

namespace ui {

TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style) {
    setBackgroundColor(style == TableViewStyle::Grouped ? Color(0.85, 0.87, 0.9, 1)
                                                        : Color::white());
    setAlwaysBounceVertical(true);
    // Grouped sections get these heights even without a title or view, which leaves a gap between
    // the groups.
    if (style == TableViewStyle::Grouped) {
        sectionHeaderHeight_ = 10;
        sectionFooterHeight_ = 10;
    }
}

TableView::~TableView() = default;

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> ds) {
    dataSource_ = std::move(ds);
    reloadData();
}

void TableView::setTableDelegate(std::weak_ptr<TableViewDelegate> d) {
    // The delegate also supplies row, header and footer heights, so the cached geometry is dropped
    // along with the old delegate. The same object is handed to the scroll view for its scrolling
    // callbacks.
    tableDelegate_ = d;
    setDelegate(std::weak_ptr<ScrollViewDelegate>(d));
    geometryValid_ = false;
    setNeedsLayout();
}

void TableView::setRowHeight(double h) {
    // This height serves the rows for which the delegate gives none or answers with a negative
    // number.
    rowHeight_ = h;
    geometryValid_ = false;
    setNeedsLayout();
}
void TableView::setSectionHeaderHeight(double h) {
    sectionHeaderHeight_ = h;
    geometryValid_ = false;
    setNeedsLayout();
}
void TableView::setSectionFooterHeight(double h) {
    sectionFooterHeight_ = h;
    geometryValid_ = false;
    setNeedsLayout();
}
void TableView::setSeparatorStyle(TableViewCellSeparatorStyle s) {
    separatorStyle_ = s;
    changed();
}
void TableView::setSeparatorColor(const Color& c) {
    separatorColor_ = c;
    changed();
}
void TableView::setTableHeaderView(ViewPtr v) {
    // The old view leaves before the new one enters, so setting the same view twice works too.
    // Only its height counts in the geometry, and a later change of that height is noticed when
    // the geometry is next computed.
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(v);
    if (tableHeaderView_) addSubview(tableHeaderView_);
    geometryValid_ = false;
    setNeedsLayout();
}
void TableView::setTableFooterView(ViewPtr v) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(v);
    if (tableFooterView_) addSubview(tableFooterView_);
    geometryValid_ = false;
    setNeedsLayout();
}
void TableView::setBackgroundView(ViewPtr v) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(v);
    // Index 0 puts it behind everything else; layoutRows relies on this when it inserts cells at
    // index 1.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void TableView::setEditing(bool editing, bool animated) {
    editing_ = editing;
    // Cells not yet on screen need nothing here, because layoutRows passes them the stored flag
    // when it takes them in.
    for (auto& [ip, cell] : visible_) cell->setEditing(editing, animated);
}

// --- geometry

double TableView::heightOfRowUncached(const IndexPath& ip) const {
    // A negative answer means "use the table's row height", while 0 is taken as a real height.
    auto d = tableDelegate();
    double h = d ? d->heightForRow(const_cast<TableView&>(*this), ip) : -1;
    return h >= 0 ? h : rowHeight_;
}

// Builds the cached edges from top to bottom. For example, a table header of 50, a section header
// of 22, three rows of 44 and no footer give top 50 and row edges 72, 116, 160 and 204; the next
// section starts at 204. A section with n rows has n + 1 edges, so one without rows still has a
// single edge.
void TableView::computeGeometry() const {
    if (geometryValid_) return;
    // Set before the callbacks run, so a delegate or data source that asks the table for geometry
    // from inside one returns at once instead of recursing. It then sees only the sections
    // finished so far.
    geometryValid_ = true;
    auto& self = const_cast<TableView&>(*this);
    auto ds = dataSource();
    auto d = tableDelegate();
    sections_.clear();
    int n = ds ? std::max(0, ds->numberOfSections(self)) : 0;
    double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    for (int s = 0; s < n; ++s) {
        SectionInfo info;
        double hh = d ? d->heightForHeader(self, s) : -1;
        if (hh < 0) {
            // Without a height from the delegate, a header takes up room only if there is a view
            // or title to show, or the style is grouped. The view made for this question is not
            // kept, so the delegate can be asked again when the header comes into sight.
            bool has = (d && d->viewForHeader(self, s)) || ds->titleForHeader(self, s).has_value();
            hh = has || style_ == TableViewStyle::Grouped ? sectionHeaderHeight_ : 0;
        }
        double fh = d ? d->heightForFooter(self, s) : -1;
        if (fh < 0) {
            bool has = (d && d->viewForFooter(self, s)) || ds->titleForFooter(self, s).has_value();
            fh = has || style_ == TableViewStyle::Grouped ? sectionFooterHeight_ : 0;
        }
        info.headerHeight = hh;
        info.footerHeight = fh;
        info.top = y;
        y += hh;
        int rows = std::max(0, ds->numberOfRows(self, s));
        info.rowEdges.reserve(size_t(rows) + 1);
        info.rowEdges.push_back(y);
        // Heights below zero count as zero, so that the edges only grow.
        for (int r = 0; r < rows; ++r) {
            y += std::max(0.0, heightOfRowUncached({s, r}));
            info.rowEdges.push_back(y);
        }
        y += fh;
        sections_.push_back(std::move(info));
    }
    if (tableFooterView_) y += tableFooterView_->frame().height();
    contentHeight_ = y;
}

int TableView::numberOfSections() const {
    computeGeometry();
    return int(sections_.size());
}

// Answers from the cached geometry, so after the data changes the old count stands until a reload.
// A section out of range has 0 rows.
int TableView::numberOfRows(int section) const {
    computeGeometry();
    if (section < 0 || section >= int(sections_.size())) return 0;
    return sections_[size_t(section)].rows();
}

// Gives a half-open range of section indexes, found by binary search over sections stacked in
// order. With sections at 0 to 200, 200 to 500 and 500 to 900, the band 200 to 500 gives {1, 2}:
// merely touching an edge does not count.
std::pair<int, int> TableView::sectionsMeeting(double minY, double maxY) const {
    computeGeometry();
    auto first = std::partition_point(sections_.begin(), sections_.end(),
                                      [&](const SectionInfo& s) { return s.bottom() <= minY; });
    auto last = std::partition_point(first, sections_.end(),
                                     [&](const SectionInfo& s) { return s.top < maxY; });
    return {int(first - sections_.begin()), int(last - sections_.begin())};
}

std::pair<int, int> TableView::rowsMeeting(const SectionInfo& s, double minY, double maxY) {
    // Row r spans [rowEdges[r], rowEdges[r + 1]); it meets the band when its bottom edge lies
    // below minY and its top edge above maxY.
    auto bottoms = s.rowEdges.begin() + 1;
    // With edges 10, 54, 98, 142 and the band 60 to 100, the first bottom below 60 is 98, so the
    // range starts at row 1; the tops 54 and 98 lie above 100, so it ends at 3.
    auto first = std::partition_point(bottoms, s.rowEdges.end(),
                                      [&](double bottom) { return bottom <= minY; });
    // Starting one edge back turns the bottom of the first row into its top. That step stays in
    // range even for a section without rows, whose single edge gives the empty range {0, 0}.
    auto last = std::partition_point(first - 1, s.rowEdges.end() - 1,
                                     [&](double top) { return top < maxY; });
    return {int(first - bottoms), int(last - s.rowEdges.begin())};
}

Rect TableView::rectForRow(const IndexPath& ip) const {
    computeGeometry();
    if (ip.section < 0 || ip.section >= int(sections_.size())) return {};
    const auto& s = sections_[size_t(ip.section)];
    if (ip.row < 0 || ip.row >= s.rows()) return {};
    double y = s.rowEdges[size_t(ip.row)];
    // Grouped rows are set in from both sides: a width of 320 gives x 10 and width 300, a width of
    // 768 gives x 45 and width 678.
    double margin = style_ == TableViewStyle::Grouped ? (bounds().width() > 400 ? 45 : 10) : 0;
    return Rect(margin, y, bounds().width() - 2 * margin, s.rowEdges[size_t(ip.row) + 1] - y);
}

Rect TableView::rectForSection(int section) const {
    computeGeometry();
    if (section < 0 || section >= int(sections_.size())) return {};
    const auto& s = sections_[size_t(section)];
    return Rect(0, s.top, bounds().width(), s.bottom() - s.top);
}

Rect TableView::rectForHeaderInSection(int section) const {
    computeGeometry();
    if (section < 0 || section >= int(sections_.size())) return {};
    const auto& s = sections_[size_t(section)];
    return Rect(0, s.top, bounds().width(), s.headerHeight);
}

Rect TableView::rectForFooterInSection(int section) const {
    // Called before the range check because it also brings sections_ up to date.
    Rect sec = rectForSection(section);
    if (section < 0 || section >= int(sections_.size())) return {};
    double fh = sections_[size_t(section)].footerHeight;
    return Rect(0, sec.maxY() - fh, bounds().width(), fh);
}

// Uses a band of no height to find the first section and row whose bottom lies below the point.
// Only the vertical position matters, so a point in the side margin of a grouped row still hits
// that row.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) const {
    const int s = sectionsMeeting(p.y, p.y).first;
    if (s >= int(sections_.size())) return std::nullopt;
    const auto& info = sections_[size_t(s)];
    const int r = rowsMeeting(info, p.y, p.y).first;
    // A point in a section footer finds no row with a lower bottom; one in a header, or above the
    // first section, finds a row that starts further down. Neither is a hit.
    if (r >= info.rows() || info.rowEdges[size_t(r)] > p.y) return std::nullopt;
    return IndexPath{s, r};
}

// --- cells

void TableView::reloadData() {
    assertMainThread();
    geometryValid_ = false;
    // The lists are emptied before any view leaves: a cell's removal resigns a field inside it,
    // whose delegate may lay the table out again (and so fill the lists anew) before this
    // returns.
    const auto cells = std::exchange(visible_, {});
    const auto headers = std::exchange(headers_, {});
    const auto footers = std::exchange(footers_, {});
    selected_.clear();
    for (const auto& [ip, cell] : cells) {
        cell->removeFromSuperview();
        // Cells without an identifier are let go, since no dequeue could ask for them by name.
        if (!cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(cell);
    }
    for (const auto& [s, v] : headers) v->removeFromSuperview();
    for (const auto& [s, v] : footers) v->removeFromSuperview();
    setNeedsLayout();
}

// This and the next three methods ignore which rows or sections changed and reload everything, so
// the selection is lost as well. The data source must hold the new data by the next layout.
void TableView::reloadRows(const std::vector<IndexPath>&) {
    reloadData();
}
void TableView::reloadSections(const std::vector<int>&) {
    reloadData();
}
void TableView::insertRows(const std::vector<IndexPath>&) {
    reloadData();
}
void TableView::deleteRows(const std::vector<IndexPath>&) {
    reloadData();
}
void TableView::beginUpdates() {
    ++updateDepth_;
}
void TableView::endUpdates() {
    // Only the outermost end reloads: two nested begins count to 2, the first end leaves 1 and the
    // second reaches 0. An end without a begin does nothing.
    if (updateDepth_ > 0 && --updateDepth_ == 0) reloadData();
}

// Hands over the cell pooled last and takes it out of the pool, so it cannot be served twice. Null
// tells the caller to make a new cell.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
    auto it = pool_.find(identifier);
    if (it == pool_.end() || it->second.empty()) return nullptr;
    auto cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

size_t TableView::reusePoolSize(const std::string& identifier) const {
    auto it = pool_.find(identifier);
    return it == pool_.end() ? 0 : it->second.size();
}

void TableView::layoutRows() {
    // Setting the content size or frames, and the callbacks below, can lead back here through a
    // scroll or layout. The nested call returns, so the lists are not changed under the running
    // pass.
    if (laying_) return;
    laying_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{laying_};
    auto keep = weak_from_this().lock();
    computeGeometry();
    double w = bounds().width();
    setContentSize({w, contentHeight_});
    // The bounds are the visible band in content coordinates, so the background stays in place
    // while the rows scroll over it.
    if (backgroundView_) backgroundView_->setFrame(bounds());
    if (tableHeaderView_)
        tableHeaderView_->setFrame(Rect(0, 0, w, tableHeaderView_->frame().height()));
    if (tableFooterView_) {
        double fh = tableFooterView_->frame().height();
        tableFooterView_->setFrame(Rect(0, contentHeight_ - fh, w, fh));
    }
    // Read after the content size is set, so that any move of the offset made there is taken into
    // account.
    Rect visible = bounds();
    auto ds = dataSource();
    auto d = tableDelegate();

    // Only the sections and rows that meet the visible band are looked at.
    const std::pair<int, int> sectionsShown = sectionsMeeting(visible.minY(), visible.maxY());
    const int firstSection = sectionsShown.first, endSection = sectionsShown.second;
    std::set<IndexPath> needed;
    for (int s = firstSection; s < endSection; ++s) {
        auto [first, end] = rowsMeeting(sections_[size_t(s)], visible.minY(), visible.maxY());
        for (int r = first; r < end; ++r) needed.insert({s, r});
    }
    // Rows that left the visible area go back to the pool: taken off the list first, then out
    // of the table (a removal may run a field's delegate, which may lay the table out).
    std::vector<std::shared_ptr<TableViewCell>> leaving;
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (needed.count(it->first)) {
            ++it;
            continue;
        }
        leaving.push_back(it->second);
        it = visible_.erase(it);
    }
    // Pooling comes before the requests below, so a cell that has just scrolled off at one end can
    // be dequeued for the row appearing at the other in the same pass.
    for (const auto& cell : leaving) {
        cell->removeFromSuperview();
        if (!cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(cell);
    }
    for (const auto& ip : needed) {
        auto it = visible_.find(ip);
        std::shared_ptr<TableViewCell> cell;
        if (it != visible_.end()) {
            cell = it->second;
        } else {
            // The data source is held weakly and may be gone while the cached geometry still lists
            // its rows.
            if (!ds) break;
            ++cellRequests_;
            cell = ds->cellForRow(*this, ip);
            // A row without a cell stays blank and is asked for again in the next pass.
            if (!cell) continue;
            // Listed before the callbacks, so that looking the row up from willDisplayCell finds
            // this cell.
            visible_[ip] = cell;
            // A reused cell may carry the state of another row, so selection and editing are set
            // from the table's own records.
            cell->setSelected(std::find(selected_.begin(), selected_.end(), ip) != selected_.end());
            cell->setEditing(editing_);
            insertSubview(cell, backgroundView_ ? 1 : 0);
            // Set first so that willDisplayCell sees the final size. The frame is set again below,
            // which overrules a change made by the delegate and also fits cells that were already
            // showing to a new width.
            cell->setFrame(rectForRow(ip));
            if (d) d->willDisplayCell(*this, *cell, ip);
            cell->setNeedsLayout();
        }
        cell->setFrame(rectForRow(ip));
    }
    // Section headers and footers that meet the visible area.
    auto place = [&](std::map<int, ViewPtr>& shown, bool header) {
        std::set<int> want;
        for (int s = firstSection; s < endSection; ++s) {
            Rect r = header ? rectForHeaderInSection(s) : rectForFooterInSection(s);
            if (r.isEmpty() || r.maxY() <= visible.minY() || r.minY() >= visible.maxY()) continue;
            want.insert(s);
            auto it = shown.find(s);
            if (it == shown.end()) {
                ViewPtr v = d ? (header ? d->viewForHeader(*this, s) : d->viewForFooter(*this, s))
                              : nullptr;
                if (!v && ds) {
                    auto title =
                        header ? ds->titleForHeader(*this, s) : ds->titleForFooter(*this, s);
                    if (title) {
                        auto l = std::make_shared<Label>();
                        l->setText(*title);
                        l->setBackgroundColor(Color::clear());
                        l->setFont(Font::boldSystemFont(header ? 17 : 15));
                        l->setTextColor(style_ == TableViewStyle::Grouped
                                            ? Color(0.3, 0.34, 0.42, 1)
                                            : Color::white());
                        v = l;
                    }
                }
                if (!v) continue;
                addSubview(v);
                it = shown.emplace(s, v).first;
            }
            // Any label is set in by 10 on both sides, including one the delegate supplied; other
            // views get the full width.
            double inset = std::dynamic_pointer_cast<Label>(it->second) ? 10 : 0;
            it->second->setFrame(r.insetBy(inset, 0));
        }
        std::vector<ViewPtr> leaving;
        for (auto it = shown.begin(); it != shown.end();) {
            if (want.count(it->first)) {
                ++it;
                continue;
            }
            leaving.push_back(it->second);
            it = shown.erase(it);
        }
        for (const auto& v : leaving) v->removeFromSuperview();
    };
    place(headers_, true);
    place(footers_, false);
}

void TableView::layoutSubviews() {
    // Rows come first because they set the content size that the scroll view's own layout may
    // depend on.
    layoutRows();
    ScrollView::layoutSubviews();
}

void TableView::setFrame(const Rect& frame) {
    // Compared before the base class changes the bounds. The cached heights stay valid here, and
    // only the widths are laid out again.
    bool widthChanged = frame.width() != bounds().width();
    ScrollView::setFrame(frame);
    if (widthChanged) setNeedsLayout();
}

void TableView::contentOffsetChanged() {
    // Runs at once instead of waiting for the next layout pass, so rows appear as the table
    // scrolls.
    layoutRows();
}

std::shared_ptr<TableViewCell> TableView::cellForRow(const IndexPath& ip) const {
    // A pending layout is carried out first, so the answer matches the latest reload. A row
    // outside the visible band still gives null.
    if (needsLayout()) const_cast<TableView*>(this)->layoutIfNeeded();
    auto it = visible_.find(ip);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    if (needsLayout()) const_cast<TableView*>(this)->layoutIfNeeded();
    std::vector<std::shared_ptr<TableViewCell>> out;
    for (auto& [ip, c] : visible_) out.push_back(c);
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    if (needsLayout()) const_cast<TableView*>(this)->layoutIfNeeded();
    std::vector<IndexPath> out;
    for (auto& [ip, c] : visible_) out.push_back(ip);
    return out;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    // Compares identity, not content; a cell that has gone back to the pool has no path.
    for (auto& [ip, c] : visible_)
        if (c.get() == &cell) return ip;
    return std::nullopt;
}

ViewPtr TableView::headerViewForSection(int section) const {
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second;
}

ViewPtr TableView::footerViewForSection(int section) const {
    auto it = footers_.find(section);
    return it == footers_.end() ? nullptr : it->second;
}

// --- selection

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    // Selected rows are kept in the order they were selected, so with multiple selection this is
    // the earliest one.
    return selected_.front();
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
    return selected_;
}

// Selects from code and tells the delegate nothing; userSelectRow adds those calls. A path out of
// range is ignored. A selected row that is off screen is only recorded, and its cell is marked
// when layoutRows brings it in.
void TableView::selectRow(const IndexPath& ip, bool animated, TableViewScrollPosition position) {
    if (ip.section < 0 || ip.section >= numberOfSections() || ip.row < 0 ||
        ip.row >= numberOfRows(ip.section))
        return;
    if (!allowsMultipleSelection_) {
        for (auto& old : selected_)
            if (auto it = visible_.find(old); it != visible_.end()) it->second->setSelected(false);
        selected_.clear();
    }
    if (std::find(selected_.begin(), selected_.end(), ip) == selected_.end())
        selected_.push_back(ip);
    if (auto it = visible_.find(ip); it != visible_.end()) it->second->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRow(ip, position, animated);
}

void TableView::deselectRow(const IndexPath& ip, bool animated) {
    auto it = std::find(selected_.begin(), selected_.end(), ip);
    if (it == selected_.end()) return;
    selected_.erase(it);
    if (auto c = visible_.find(ip); c != visible_.end()) c->second->setSelected(false, animated);
}

void TableView::scrollToRow(const IndexPath& ip, TableViewScrollPosition position, bool animated) {
    Rect r = rectForRow(ip);
    // An unknown path yields an empty rectangle at the origin, so nothing scrolls.
    if (r.isEmpty() && r.y() == 0 && r.height() == 0) return;
    double h = bounds().height();
    Point o = contentOffset();
    switch (position) {
        case TableViewScrollPosition::Top:
            o.y = r.y();
            break;
        case TableViewScrollPosition::Middle:
            o.y = r.midY() - h / 2;
            break;
        case TableViewScrollPosition::Bottom:
            o.y = r.maxY() - h;
            break;
        case TableViewScrollPosition::None:
            // Scrolls only as far as needed. With offset 100, height 400 and a row from 480 to
            // 524, the row's end lies past 500, so the offset becomes 124; a row fully in view
            // leaves it at 100.
            if (r.y() < o.y)
                o.y = r.y();
            else if (r.maxY() > o.y + h)
                o.y = r.maxY() - h;
            break;
    }
    // After a reload the scroll view may still hold the old content size, and the limits used by
    // the clamp depend on it.
    setContentSize({bounds().width(), contentHeight_});
    o.y = std::clamp(o.y, minContentOffset().y, maxContentOffset().y);
    setContentOffset(o, animated);
}

void TableView::userSelectRow(const IndexPath& ip) {
    if (!allowsSelection_) return;
    // The callbacks may release the table, so a reference is held until the last of them returns.
    auto keep = weak_from_this().lock();
    auto d = tableDelegate();
    // With multiple selection, a tap on a selected row clears it, and willSelectRow is not asked.
    if (allowsMultipleSelection_ &&
        std::find(selected_.begin(), selected_.end(), ip) != selected_.end()) {
        deselectRow(ip);
        if (d) d->didDeselectRow(*this, ip);
        return;
    }
    // The delegate can send the selection to another row or refuse it by returning nothing.
    std::optional<IndexPath> target = d ? d->willSelectRow(*this, ip) : std::optional(ip);
    if (!target) return;
    // Copied before selectRow empties the list. With row 2 selected and row 5 tapped, the delegate
    // hears didDeselectRow for 2, then didSelectRow for 5; tapping row 2 again brings only
    // didSelectRow.
    std::vector<IndexPath> previous =
        allowsMultipleSelection_ ? std::vector<IndexPath>{} : selected_;
    selectRow(*target);
    if (d)
        for (const auto& old : previous)
            if (old != *target) d->didDeselectRow(*this, old);
    if (d) d->didSelectRow(*this, *target);
}

void TableView::userCommitDelete(const IndexPath& ip) {
    auto keep = weak_from_this().lock();
    // The table removes nothing itself: the data source has to change its data and then tell the
    // table.
    if (auto ds = dataSource(); ds && ds->canEditRow(*this, ip))
        ds->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, ip);
}

bool TableView::handleTap(const Touch& touch) {
    Point p = convertPointFrom(touch.windowLocation, nullptr);
    auto ip = indexPathForRowAtPoint(p);
    // Taps outside the rows count as handled too, and they leave the selection as it is.
    if (!ip) return true;
    if (auto cell = cellForRow(*ip);
        cell && cell->accessoryType() == TableViewCellAccessoryType::DetailDisclosureButton &&
        !cell->accessoryView()) {
        Point cp = cell->convertPointFrom(touch.windowLocation, nullptr);
        // The button reacts up to 8 points beyond its edges, and a hit there does not select the
        // row. A custom accessory view switches this check off.
        if (cell->accessoryRect().insetBy(-8, -8).contains(cp)) {
            if (auto d = tableDelegate()) d->accessoryButtonTapped(*this, *ip);
            return true;
        }
    }
    userSelectRow(*ip);
    return true;
}

}  // namespace ui
