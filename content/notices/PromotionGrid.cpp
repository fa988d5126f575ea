/*
 * Hands out tile frames page by page, carrying the running tile count and row top from one call to
 * the next.
 */
#include "content/notices/PromotionGrid.h"

namespace content {

void PromotionGrid::reset() {
    alreadyCount_ = 0;
    startX_ = 0;
    startY_ = kFirstRowY;
}

std::vector<ui::Rect> PromotionGrid::placePage(std::size_t count, ui::Size tile) {
    std::vector<ui::Rect> frames;
    frames.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // After four tiles (4 + 1) % 3 = 2, so the next goes to the middle column, even on a new
        // row.
        const int column = (alreadyCount_ + 1) % 3;
        startX_ = column == 1   ? kMargin
                  : column == 2 ? tile.width + 2 * kMargin
                                : 2 * tile.width + 3 * kMargin;
        frames.push_back(ui::Rect(startX_, startY_, tile.width, tile.height));
        if (column == 0 || i + 1 == count) startY_ += tile.height + kRowGap;
        ++alreadyCount_;
    }
    return frames;
}

}  // namespace content
