/*
 * Picks which picture a view shows and works out where it lands in the bounds. displayedImage()
 * makes the choice, and imageRect() and sizeThatFits() build on it, so placement and measured size
 * follow the current frame or highlight. While animating, a repeating timer on the main run loop
 * advances frame_ and reports through changed().
 */
#include "platform/ui/ImageView.h"

#include <algorithm>

#include "platform/core/RunLoop.h"
#include "platform/ui/RemoteImage.h"

namespace ui {

ImageView::ImageView(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

// The base is initialised before image_, so the size is read before the move empties the pointer.
// A null picture gives an empty frame.
ImageView::ImageView(ImagePtr image)
    : View(Rect(Point{}, image ? image->size() : Size{})), image_(std::move(image)) {
    setUserInteractionEnabled(false);
}

ImageView::~ImageView() {
    if (timer_) timer_->invalidate();
    RemoteImage::cancel(*this);
}

void ImageView::didMoveToWindow() {
    View::didMoveToWindow();
    RemoteImage::viewMovedWindow(*this);
}

void ImageView::setImage(ImagePtr image) {
    image_ = std::move(image);
    changed();
}

void ImageView::setHighlightedImage(ImagePtr image) {
    highlightedImage_ = std::move(image);
    changed();
}

void ImageView::setHighlighted(bool on) {
    highlighted_ = on;
    changed();
}

ImagePtr ImageView::displayedImage() const {
    // Animation wins over the highlight. The emptiness test also guards the modulo when the list
    // is emptied mid-animation; frame_ itself just keeps growing.
    if (animating_ && !animationImages_.empty())
        return animationImages_[frame_ % animationImages_.size()];
    if (highlighted_ && highlightedImage_) return highlightedImage_;
    return image_;
}

Rect ImageView::fitRect(Size img, const Rect& b, ContentMode mode) {
    double w = img.width, h = img.height;
    switch (mode) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw:
            return b;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            if (w <= 0 || h <= 0) return b;
            double sx = b.width() / w, sy = b.height() / h;
            // The smaller ratio keeps the whole picture inside, the larger covers the bounds. For
            // 100 x 50 in 200 x 200 at the origin the ratios are 2 and 4: fit gives 200 x 100 at y
            // 50, fill 400 x 200 at x -100.
            double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            return Rect(b.x() + (b.width() - w * s) / 2, b.y() + (b.height() - h * s) / 2, w * s,
                        h * s);
        }
        default:
            break;
    }
    // The other modes keep the picture's size: start centred, then move only the axes the mode
    // names.
    double x = b.x() + (b.width() - w) / 2, y = b.y() + (b.height() - h) / 2;
    switch (mode) {
        case ContentMode::Top:
            y = b.y();
            break;
        case ContentMode::Bottom:
            y = b.maxY() - h;
            break;
        case ContentMode::Left:
            x = b.x();
            break;
        case ContentMode::Right:
            x = b.maxX() - w;
            break;
        case ContentMode::TopLeft:
            x = b.x();
            y = b.y();
            break;
        case ContentMode::TopRight:
            x = b.maxX() - w;
            y = b.y();
            break;
        case ContentMode::BottomLeft:
            x = b.x();
            y = b.maxY() - h;
            break;
        case ContentMode::BottomRight:
            x = b.maxX() - w;
            y = b.maxY() - h;
            break;
        default:
            break;
    }
    return Rect(x, y, w, h);
}

Rect ImageView::imageRect() const {
    auto img = displayedImage();
    if (!img) return {};
    return fitRect(img->size(), bounds(), contentMode());
}

Size ImageView::sizeThatFits(Size) const {
    auto img = displayedImage();
    return img ? img->size() : Size{};
}

void ImageView::setAnimationImages(std::vector<ImagePtr> images) {
    animationImages_ = std::move(images);
    frame_ = 0;
    changed();
}

void ImageView::startAnimating() {
    if (animating_ || animationImages_.empty()) return;
    animating_ = true;
    frame_ = 0;
    // With no duration set, 12 pictures take 12 / 30 = 0.4 s, a step of 33 ms. The step is fixed
    // here, so a later change of duration or list keeps the old pace until a restart.
    double total = animationDuration_ > 0 ? animationDuration_ : animationImages_.size() / 30.0;
    auto step = std::chrono::milliseconds(
        std::max<long long>(1, static_cast<long long>(total * 1000 / animationImages_.size())));
    // The destructor invalidates the timer, so `this` outlives every firing.
    timer_ = core::RunLoop::main().scheduleTimer(step, true, [this](core::Timer&) {
        ++frame_;
        changed();
    });
    changed();
}

void ImageView::stopAnimating() {
    if (!animating_) return;
    animating_ = false;
    if (timer_) timer_->invalidate();
    timer_.reset();
    changed();
}

}  // namespace ui
