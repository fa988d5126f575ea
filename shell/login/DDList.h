// DDList: the drop-down of remembered numbers under the login page's number field. Each row
// (40 points high) shows a number and a close button tagged row + 1. Choosing a row hands the
// number to the delegate and collapses the list; deleting a row removes the number from the list
// the drop-down holds and tells the delegate with no value, which stores that list (the saved list
// is never changed in place: the drop-down holds a copy). Thread rule: main thread only.
#pragma once

#include "platform/core/Value.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace shell {

class PassValueDelegate {
  public:
    virtual ~PassValueDelegate() = default;
    // A chosen number, or none after a row was deleted.
    virtual void passValue(const std::optional<std::string>& value) = 0;
};

class DDList : public std::enable_shared_from_this<DDList> {
  public:
    static constexpr double kRowHeight = 40;

    DDList();
    void set_delegate(std::weak_ptr<PassValueDelegate> d) { delegate_ = std::move(d); }
    void set_resultList(core::Array list) { resultList_ = std::move(list); }
    const core::Array& _resultList() const { return resultList_; }
    // Rebuilds the rows.
    void updateData();
    const ui::ViewPtr& view() const { return view_; }

    // A tap on a row's number, and on its close button.
    void choose(size_t row);
    void remove(size_t row);
    // The number last chosen ("" after a deletion).
    const std::string& selectedText() const { return selectedText_; }

  private:
    std::string selectedText_;
    ui::ViewPtr view_;
    core::Array resultList_;
    std::weak_ptr<PassValueDelegate> delegate_;
};

}  // namespace shell
