/*
 * The constructor only sizes the view and makes its picture; `create` then adds the picture, so a
 * view built without `create` shows none.
 */
#include "shell/start/CusPopoverBackgroundView.h"

#include "platform/ui/Image.h"

namespace shell {

CusPopoverBackgroundView::CusPopoverBackgroundView(const ui::Rect& frame)
    : ui::View(ui::Rect(frame.x(), frame.y(), frame.width() + 20, frame.height() + 20)) {
    setBackgroundColor(ui::Color::clear());
    auto picture = ui::Image::named("popMenuPic.png");
    imageView_ =
        std::make_shared<ui::ImageView>(picture ? picture->stretchableImage(120, 80) : nullptr);
    // Asked for 250 by 748, the view is 270 by 768 and the picture 262 by 758.
    imageView_->setFrame(ui::Rect(-6, 0, frame.width() + 12, frame.height() + 10));
}

std::shared_ptr<CusPopoverBackgroundView> CusPopoverBackgroundView::create(const ui::Rect& frame) {
    auto view = std::make_shared<CusPopoverBackgroundView>(frame);
    view->addSubview(view->imageView_);
    return view;
}

}  // namespace shell
