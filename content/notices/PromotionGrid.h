// PromotionGrid: where the promotions' picture tiles go. Tiles fill three columns 15 points
// apart from x 15, row after row from y 25 with 25 points between rows; a page that ends
// within a row closes that row, so the next page starts on a new row in the column that
// follows the last tile placed (the column follows the running tile count).
// Thread rule: plain value (the promotions screen's main thread).
#pragma once

#include "platform/ui/Geometry.h"

#include <cstddef>
#include <vector>

namespace content {

class PromotionGrid {
  public:
    static constexpr double kMargin = 15;
    static constexpr double kFirstRowY = 25;
    static constexpr double kRowGap = 25;
    // Space under the last row in the scroll content.
    static constexpr double kContentTail = 80;

    // Back to an empty grid whose next tile starts the first row.
    void reset();
    // The frames of the next `count` tiles of size `tile`, in order, as one page.
    std::vector<ui::Rect> placePage(std::size_t count, ui::Size tile);

    // Tiles placed so far (the next tile's index).
    int alreadyCount() const { return alreadyCount_; }
    // Top of the next row.
    double startY() const { return startY_; }
    double startX() const { return startX_; }
    // The content height of the scroll view holding the grid.
    double contentHeight() const { return startY_ + kContentTail; }

  private:
    int alreadyCount_ = 0;
    double startX_ = 0;
    double startY_ = kFirstRowY;
};

}  // namespace content
