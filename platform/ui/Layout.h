// Layout: a screen's layout table. Each row names one part of the screen and gives its frame
// in portrait and in landscape (in its parent's coordinates, exactly as the screen's design
// gives them). A view controller holds one table (`ViewController::setLayout`), binds its
// views to the rows by name as it makes them (`ViewController::part`), and applies the table
// itself: when the views have been made and again on every rotation (and on every
// re-layout for the current orientation), so a screen states each frame once.
// Thread rule: plain values; a table is usually a constant of the screen's source file.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/Orientation.h"

namespace ui {

struct LayoutRow {
    std::string part;
    Rect portrait;
    Rect landscape;

    // The frame for `o`; an unknown orientation counts as landscape (the start orientation).
    const Rect& frameFor(InterfaceOrientation o) const {
        return isPortrait(o) ? portrait : landscape;
    }
};

class Layout {
  public:
    Layout() = default;
    Layout(std::initializer_list<LayoutRow> rows);

    const std::vector<LayoutRow>& rows() const { return rows_; }
    bool empty() const { return rows_.empty(); }
    // The row of `part`, or null.
    const LayoutRow* find(std::string_view part) const;
    // Adds a row; a row of the same part replaces the earlier one.
    Layout& add(LayoutRow row);
    // This table followed by `more` (a base's rows, then the screen's own).
    Layout with(const Layout& more) const;

  private:
    std::vector<LayoutRow> rows_;
};

}  // namespace ui
