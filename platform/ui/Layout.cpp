/*
 * Keeps at most one row per part name; construction and merging both go through add, so a later
 * row takes over the earlier one's place in the order.
 */
#include "platform/ui/Layout.h"

namespace ui {

Layout::Layout(std::initializer_list<LayoutRow> rows) {
    for (const LayoutRow& row : rows) add(row);
}

// The pointer refers into rows_, so a later add may invalidate it.
const LayoutRow* Layout::find(std::string_view part) const {
    for (const LayoutRow& row : rows_)
        if (row.part == part) return &row;
    return nullptr;
}

Layout& Layout::add(LayoutRow row) {
    for (LayoutRow& existing : rows_)
        if (existing.part == row.part) {
            existing = std::move(row);
            return *this;
        }
    rows_.push_back(std::move(row));
    return *this;
}

Layout Layout::with(const Layout& more) const {
    Layout out = *this;
    for (const LayoutRow& row : more.rows_) out.add(row);
    return out;
}

}  // namespace ui
