// PickerView: spinning wheels (components) of rows with titles from the data source and
// delegate. `selectRow` moves a wheel without telling the delegate; a user's pick
// (`userSelectRow`, or a tap on a row) tells the delegate's `didSelectRow`.
// Thread rule: main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

class PickerView;

class PickerViewDataSource {
  public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponents(PickerView&) = 0;
    virtual int numberOfRows(PickerView&, int component) = 0;
};

class PickerViewDelegate {
  public:
    virtual ~PickerViewDelegate() = default;
    virtual std::string titleForRow(PickerView&, int /*row*/, int /*component*/) { return ""; }
    // A view of its own for a row, or null for the title.
    virtual ViewPtr viewForRow(PickerView&, int /*row*/, int /*component*/) { return nullptr; }
    virtual double widthForComponent(PickerView&, int /*component*/) { return -1; }
    virtual double rowHeightForComponent(PickerView&, int /*component*/) { return -1; }
    virtual void didSelectRow(PickerView&, int /*row*/, int /*component*/) {}
};

class PickerView : public View {
  public:
    explicit PickerView(const Rect& frame = {});
    const char* className() const override { return "PickerView"; }

    std::shared_ptr<PickerViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<PickerViewDataSource> ds);
    std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PickerViewDelegate> d);
    bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
    void setShowsSelectionIndicator(bool on) { showsSelectionIndicator_ = on; }

    int numberOfComponents() const;
    int numberOfRowsInComponent(int component) const;
    // The title the delegate gives (for drawing and tests).
    std::string titleForRow(int row, int component) const;
    double rowHeightForComponent(int component) const;
    double widthForComponent(int component) const;
    void reloadAllComponents();
    void reloadComponent(int component);
    // -1 when the component has no rows.
    int selectedRowInComponent(int component) const;
    void selectRow(int row, int component, bool animated = false);
    void userSelectRow(int row, int component);

    // A tap above or below the middle row moves that wheel by the rows in between.
    bool handleTap(const Touch& touch) override;

  private:
    void clampSelections();
    std::weak_ptr<PickerViewDataSource> dataSource_;
    std::weak_ptr<PickerViewDelegate> delegate_;
    std::vector<int> selected_;
    bool showsSelectionIndicator_ = false;
};

}  // namespace ui
