// ImageView: shows a picture (or its highlighted picture) fitted by the content mode, or
// cycles through animation pictures while animating.
// Thread rule: main thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace core {
class Timer;
}

namespace ui {

class ImageView : public View {
  public:
    explicit ImageView(const Rect& frame = {});
    // A view at the origin with the picture's size.
    explicit ImageView(ImagePtr image);
    ~ImageView() override;
    const char* className() const override { return "ImageView"; }
    // A picture download of this view stops out of a window and starts again in one.
    void didMoveToWindow() override;

    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr image);
    const ImagePtr& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(ImagePtr image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on);
    // The picture drawn now: the animation frame, the highlighted one or the normal one.
    ImagePtr displayedImage() const;
    // Where the picture lands within the bounds under the content mode.
    Rect imageRect() const;
    Size sizeThatFits(Size size) const override;

    const std::vector<ImagePtr>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<ImagePtr> images);
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    size_t animationFrame() const { return frame_; }

    // Where a picture of `imageSize` lands in `bounds` under `mode`.
    static Rect fitRect(Size imageSize, const Rect& bounds, ContentMode mode);

  private:
    ImagePtr image_;
    ImagePtr highlightedImage_;
    bool highlighted_ = false;
    std::vector<ImagePtr> animationImages_;
    double animationDuration_ = 0;
    bool animating_ = false;
    size_t frame_ = 0;
    std::shared_ptr<core::Timer> timer_;
};

}  // namespace ui
