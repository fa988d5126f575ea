/*
 * Keeps one selected row for each component, while counts, titles and sizes are asked from the
 * data source and delegate at each call. Because the counts can change at any time,
 * clampSelections fits the stored rows to them on reload and before a selection. A tap goes
 * through handleTap and userSelectRow to selectRow; only userSelectRow tells the delegate.
 */
#include "platform/ui/PickerView.h"

#include <cmath>

namespace ui {

PickerView::PickerView(const Rect& frame) : View(frame) {
    if (frame.isEmpty()) setFrame(Rect(frame.origin, Size{320, 216}));
    setBackgroundColor(Color::white());
}

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> ds) {
    dataSource_ = std::move(ds);
    reloadAllComponents();
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> d) {
    delegate_ = std::move(d);
    changed();
}

int PickerView::numberOfComponents() const {
    auto ds = dataSource();
    return ds ? std::max(0, ds->numberOfComponents(const_cast<PickerView&>(*this))) : 0;
}

int PickerView::numberOfRowsInComponent(int component) const {
    auto ds = dataSource();
    if (!ds || component < 0 || component >= numberOfComponents()) return 0;
    return std::max(0, ds->numberOfRows(const_cast<PickerView&>(*this), component));
}

std::string PickerView::titleForRow(int row, int component) const {
    auto d = delegate();
    return d ? d->titleForRow(const_cast<PickerView&>(*this), row, component) : "";
}

double PickerView::rowHeightForComponent(int component) const {
    auto d = delegate();
    double h = d ? d->rowHeightForComponent(const_cast<PickerView&>(*this), component) : -1;
    return h > 0 ? h : 44;
}

double PickerView::widthForComponent(int component) const {
    auto d = delegate();
    double w = d ? d->widthForComponent(const_cast<PickerView&>(*this), component) : -1;
    int n = std::max(1, numberOfComponents());
    // Without a positive width from the delegate, the components share the width less 20: at 320
    // points, three get 100 each.
    return w > 0 ? w : (bounds().width() - 20) / n;
}

void PickerView::clampSelections() {
    int n = numberOfComponents();
    // Components that are new start at row 0, and rows of those that are gone are dropped.
    selected_.resize(size_t(n), 0);
    for (int c = 0; c < n; ++c) {
        int rows = numberOfRowsInComponent(c);
        int& s = selected_[size_t(c)];
        s = rows == 0 ? 0 : std::clamp(s, 0, rows - 1);
    }
}

void PickerView::reloadAllComponents() {
    clampSelections();
    changed();
}

void PickerView::reloadComponent(int) {
    reloadAllComponents();
}

// Gives -1 for an unknown component or one without rows, though a 0 is stored for the latter.
int PickerView::selectedRowInComponent(int component) const {
    if (component < 0 || component >= int(selected_.size())) return -1;
    if (numberOfRowsInComponent(component) == 0) return -1;
    return selected_[size_t(component)];
}

void PickerView::selectRow(int row, int component, bool) {
    // Brings selected_ to the current component count before it is indexed.
    clampSelections();
    if (component < 0 || component >= int(selected_.size())) return;
    int rows = numberOfRowsInComponent(component);
    if (rows == 0) return;
    selected_[size_t(component)] = std::clamp(row, 0, rows - 1);
    changed();
}

void PickerView::userSelectRow(int row, int component) {
    selectRow(row, component);
    auto keep = weak_from_this().lock();
    // The row is read back after clamping, so a tap past the end reports the last row, even if it
    // was already selected. An empty component reports nothing.
    if (auto d = delegate(); d && selectedRowInComponent(component) >= 0)
        d->didSelectRow(*this, selectedRowInComponent(component), component);
}

bool PickerView::handleTap(const Touch& touch) {
    Point p = convertPointFrom(touch.windowLocation, nullptr);
    // Starts at half of the 20 points that the default widths leave free.
    double x = 10;
    for (int c = 0; c < numberOfComponents(); ++c) {
        double w = widthForComponent(c);
        if (p.x >= x && p.x < x + w) {
            double h = rowHeightForComponent(c);
            // Counts rows from the middle, where the selected one lies: at height 216 and row
            // height 44, a tap at y 160 gives 52 / 44, rounded to 1, the next row. A tap within
            // half a row of the middle gives 0 and changes nothing.
            int delta = int(std::lround((p.y - bounds().height() / 2) / h));
            if (delta != 0) userSelectRow(selectedRowInComponent(c) + delta, c);
            return true;
        }
        x += w;
    }
    return true;
}

}  // namespace ui
