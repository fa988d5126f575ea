// RatingView: five stars that show a rating in half steps and that the user sets by
// touching a star (whole numbers 1 to 5). Every rating shown is told to the delegate.
// Thread rule: main thread only.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace shell {

class RatingViewDelegate {
  public:
    virtual ~RatingViewDelegate() = default;
    virtual void ratingChanged(float rating) = 0;
};

class RatingView : public ui::View {
  public:
    using View::View;
    const char* className() const override { return "RatingView"; }

    // Loads the pictures (a missing partly-selected name uses the deselected picture), makes
    // the five empty stars 10 points apart and sizes the view to hold them.
    void setImagesDeselected(const std::string& deselected,
                             const std::optional<std::string>& partlySelected,
                             const std::string& fullSelected,
                             const std::shared_ptr<RatingViewDelegate>& delegate);
    // Star k is half filled from k - 0.5 and full from k.
    void displayRating(float rating);
    float rating() const { return starRating; }

    bool handlesTouches() const override { return true; }
    void touchesBegan(const ui::Touch& touch) override;
    void touchesMoved(const ui::Touch& touch) override;
    void touchesEnded(const ui::Touch& touch) override;

    // The stars s1 ... s5, left to right (null before set-up).
    const std::shared_ptr<ui::ImageView>& star(int k) const { return stars_.at(k - 1); }

  private:
    void touchAt(const ui::Touch& touch);

    std::array<std::shared_ptr<ui::ImageView>, 5> stars_;
    ui::ImagePtr unselectedImage, partlySelectedImage, fullySelectedImage;
    std::weak_ptr<RatingViewDelegate> viewDelegate;
    float starRating = 0;
    float lastRating = 0;
    double height = 0, width = 0;
};

}  // namespace shell
