// PageControl: a row of dots for the pages of a paging scroll view. A tap on the left or
// right half moves one page back or forth and sends ValueChanged.
// Thread rule: main thread only.
#pragma once

#include <optional>

#include "platform/ui/Control.h"

namespace ui {

class PageControl : public Control {
  public:
    explicit PageControl(const Rect& frame = {});
    const char* className() const override { return "PageControl"; }

    int numberOfPages() const { return pages_; }
    virtual void setNumberOfPages(int n);
    int currentPage() const { return current_; }
    // Clamped to 0..numberOfPages-1; programmatic: no ValueChanged.
    virtual void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool on);
    const std::optional<Color>& pageIndicatorTintColor() const { return tint_; }
    void setPageIndicatorTintColor(const std::optional<Color>& c);
    const std::optional<Color>& currentPageIndicatorTintColor() const { return currentTint_; }
    void setCurrentPageIndicatorTintColor(const std::optional<Color>& c);
    // Whether dots are drawn (not hidden for a single page, at least one page).
    bool showsDots() const;
    Size sizeForNumberOfPages(int n) const;

    bool handleTap(const Touch& touch) override;

  private:
    int pages_ = 0;
    int current_ = 0;
    bool hidesForSinglePage_ = false;
    std::optional<Color> tint_, currentTint_;
};

}  // namespace ui
