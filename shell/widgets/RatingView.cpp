/*
 * Lays out five equal image views and swaps their pictures to show a rating. The three touch
 * phases share one path: the touch position picks a star, and `displayRating` redraws the row and
 * tells the delegate. `setImagesDeselected` must run first, because it makes the stars and the
 * star width that touch handling measures with.
 */
#include "shell/widgets/RatingView.h"

#include <algorithm>

namespace shell {

namespace {

constexpr double kGap = 10;

}  // namespace

void RatingView::setImagesDeselected(const std::string& deselected,
                                     const std::optional<std::string>& partlySelected,
                                     const std::string& fullSelected,
                                     const std::shared_ptr<RatingViewDelegate>& delegate) {
    unselectedImage = ui::Image::named(deselected);
    partlySelectedImage = ui::Image::named(partlySelected.value_or(deselected));
    fullySelectedImage = ui::Image::named(fullSelected);
    viewDelegate = delegate;

    // The largest height and width among the loaded pictures become the size of every star; a
    // picture that did not load is skipped.
    height = width = 0;
    for (const auto& image : {fullySelectedImage, partlySelectedImage, unselectedImage}) {
        if (!image) continue;
        height = std::max(height, image->size().height);
        width = std::max(width, image->size().width);
    }
    starRating = lastRating = 0;
    for (int k = 0; k < 5; ++k) {
        // A repeated set-up takes the old stars out before new ones replace them.
        if (stars_[k]) stars_[k]->removeFromSuperview();
        stars_[k] = std::make_shared<ui::ImageView>(ui::Rect{k * (width + kGap), 0, width, height});
        stars_[k]->setImage(unselectedImage);
        stars_[k]->setUserInteractionEnabled(false);
        addSubview(stars_[k]);
    }
    const ui::Rect f = frame();
    // Five stars and four gaps: stars 20 wide give 5 * 20 + 4 * 10 = 140.
    setFrame({f.x(), f.y(), 5 * width + 4 * kGap, height});
}

void RatingView::displayRating(float rating) {
    for (const auto& s : stars_)
        if (s) s->setImage(unselectedImage);
    for (int k = 1; k <= 5; ++k) {
        if (!stars_[k - 1]) continue;
        // The full test comes second so that it overrides the partly filled picture. A rating of
        // 3.5 fills stars 1 to 3, half fills star 4 and leaves star 5 empty, as that needs 4.5.
        if (rating >= k - 0.5f) stars_[k - 1]->setImage(partlySelectedImage);
        if (rating >= k) stars_[k - 1]->setImage(fullySelectedImage);
    }
    starRating = lastRating = rating;
    if (auto d = viewDelegate.lock()) d->ratingChanged(rating);
}

void RatingView::touchAt(const ui::Touch& touch) {
    const double x = convertPointFrom(touch.windowLocation, nullptr).x;
    for (int k = 1; k <= 5; ++k) {
        const double left = (k - 1) * (width + kGap);
        // A touch in a gap or outside the row changes nothing. With stars 20 wide, star 2 takes x
        // 30 to 50.
        if (x < left || x > left + width) continue;
        // Dragging within one star arrives here repeatedly; the comparison keeps the delegate from
        // being told the same rating again.
        if (static_cast<float>(k) != lastRating) displayRating(static_cast<float>(k));
        return;
    }
}

void RatingView::touchesBegan(const ui::Touch& touch) {
    touchAt(touch);
}

void RatingView::touchesMoved(const ui::Touch& touch) {
    touchAt(touch);
}

void RatingView::touchesEnded(const ui::Touch& touch) {
    touchAt(touch);
}

}  // namespace shell
