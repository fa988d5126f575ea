#include "mall/gift/pictures/ROZavuHDMyDetailImageScrollView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/RemoteImage.h"

namespace mall::gift {

ROZavuHDMyDetailImageScrollView::ROZavuHDMyDetailImageScrollView(const ui::Rect& frame)
    : ui::View(frame) {
    scrollview_ = std::make_shared<ui::ScrollView>(ui::Rect(60, 0, 200, 320));
    scrollview_->setCanCancelContentTouches(false);
    scrollview_->setIndicatorStyle(ui::ScrollIndicatorStyle::White);
    scrollview_->setClipsToBounds(false);
    scrollview_->setScrollEnabled(true);
    scrollview_->setPagingEnabled(true);
    scrollview_->setShowsHorizontalScrollIndicator(false);
}

void ROZavuHDMyDetailImageScrollView::layoutSubviews() {
    ui::View::layoutSubviews();
    // Built anew on every layout, without piling tiles on the earlier ones.
    for (auto& tile : tiles_) tile->removeFromSuperview();
    tiles_.clear();
    if (!scrollview_->delegate())
        scrollview_->setDelegate(std::dynamic_pointer_cast<ui::ScrollViewDelegate>(shared_from_this()));
    const int n = int(imageArray_.size());
    for (int i = 0; i < n; ++i) {
        const ui::Rect frame(i * 200.0, 0, 180, 180);
        auto picture = std::make_shared<ui::ImageView>(frame);
        ui::RemoteImage::setImage(picture, imageArray_[size_t(i)], ui::Image::named("no_image.png"));
        scrollview_->addSubview(picture);
        auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
        button->setBackgroundColor(ui::Color::clear());
        button->setTag(kButtonTag + i);
        std::weak_ptr<ui::View> weak = shared_from_this();
        const int tag = kButtonTag + i;
        button->addTarget(ui::TouchUpInside, [weak, tag] {
            if (auto self = std::dynamic_pointer_cast<ROZavuHDMyDetailImageScrollView>(weak.lock()))
                self->imageViewPress(tag);
        });
        scrollview_->addSubview(button);
        tiles_.push_back(picture);
        tiles_.push_back(button);
    }
    if (!scrollview_->superview()) addSubview(scrollview_);
    scrollview_->setContentSize(ui::Size(n * 200.0, 180));
}

void ROZavuHDMyDetailImageScrollView::imageViewPress(int tag) {
    if (auto d = delegate_.lock()) d->touchMyDetailImageScrollView(*this, tag % 100);
}

}  // namespace mall::gift
