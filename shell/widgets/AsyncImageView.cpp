#include "shell/widgets/AsyncImageView.h"

#include <cmath>
#include <system_error>

#include "platform/core/Background.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/Image.h"

namespace shell {

std::shared_ptr<AsyncImageView> AsyncImageView::create(const ui::Rect& frame) {
    auto view = std::make_shared<AsyncImageView>(frame);
    view->build();
    return view;
}

AsyncImageView::AsyncImageView(const ui::Rect& frame) : ui::View(frame) {}

void AsyncImageView::build() {
    const double w = bounds().width();
    auto background = ui::Image::named(kBackgroundPicture);
    const ui::Size bgSize = background ? background->size() : ui::Size{};
    bgImage_value_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, bgSize.width, bgSize.height});
    addSubview(bgImage_value_);

    auto picture = ui::Image::named(kDefaultPicture);
    const ui::Size size = picture ? picture->size() : ui::Size{};
    centerImage_value_ = std::make_shared<ui::ImageView>(
        ui::Rect{(w - size.width) / 2, 20, size.width, size.height});
    centerImage_value_->setImage(picture);
    addSubview(centerImage_value_);

    detailText_value_ = std::make_shared<ui::Label>(ui::Rect{10, bgSize.height - 50, w - 18, 30});
    detailText_value_->setTextAlignment(ui::TextAlignment::Center);
    detailText_value_->setBackgroundColor(ui::Color::clear());
    addSubview(detailText_value_);

    setBackgroundColor(ui::Color::clear());

    rightBtn_value_ = ui::Button::create(ui::ButtonType::Custom, {260, 5, 50, 50});
    rightBtn_value_->setBackgroundColor(ui::Color::clear());
    rightBtn_value_->setHidden(true);
    addSubview(rightBtn_value_);

    textLabel_value_ = std::make_shared<ui::Label>(ui::Rect{});
    addSubview(textLabel_value_);
    textLabel_value_->setBackgroundColor(ui::Color::clear());
}

ui::ImagePtr AsyncImageView::image() const {
    if (subviews().empty()) return nullptr;
    auto first = std::dynamic_pointer_cast<ui::ImageView>(subviews().front());
    return first ? first->image() : nullptr;
}

void AsyncImageView::loadImageFromURL(const std::string& url) {
    if (url.empty()) return;
    auto& cache = net::ImageCache::shared();
    cache.cancel(picture_);
    picture_ = 0;
    auto request = net::HttpRequest::get(url);
    request.timeout = kTimeout;
    // The download runs under the picture cache's bounds (its places and the bytes waiting for
    // a check), its body decoded on the cache's workers: an error page, a broken body or a
    // picture past the download bound is neither kept nor shown; a large one is kept at most at
    // what covers the screen. The running download holds the view, as a connection holds its
    // delegate.
    auto self = std::static_pointer_cast<AsyncImageView>(shared_from_this());
    auto decoded = std::make_shared<ui::ImagePtr>();
    picture_ = cache.download(
        std::move(request),
        [decoded](const std::string& bytes) {
            *decoded = ui::Image::downloaded(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size(), {}, net::ImageCache::checkCancelled());
            return *decoded != nullptr;
        },
        [self, decoded](net::HttpResult& result, std::optional<std::string>& bytes) {
            self->picture_ = 0;
            self->finished(result, bytes ? *decoded : nullptr, bytes);
        });
}

void AsyncImageView::finished(const net::HttpResult& result, const ui::ImagePtr& picture,
                              std::optional<std::string>& body) {
    if (result.error == net::HttpErrorKind::HttpStatus && result.response.status == 404)
        isNotFound_ = true;
    if (isNotFound_ || !picture || !body) return;
    // The bytes came back with the picture: moved, never copied here.
    auto bytes = std::make_shared<const std::string>(std::move(*body));
    // The bytes (up to the answer bound, 8 MiB) are written on a worker; with none to be had
    // the picture is shown all the same, only not kept.
    if (!urlString_value_.empty()) {
        try {
            core::background::run(
                [url = urlString_value_, bytes] { net::ImageCache::shared().store(url, *bytes); });
        } catch (const std::system_error&) {
        }
    }
    show(picture);
    setNeedsLayout();
    if (delegate_) delegate_->imageDataProcess(*bytes, tag());
}

void AsyncImageView::show(const ui::ImagePtr& picture) {
    auto& center = *centerImage_value_;
    center.setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    center.setNeedsLayout();
    const ui::Size old = center.image() ? center.image()->size() : ui::Size{};
    const ui::Size now = picture->size();
    center.setImage(picture);

    const double w = bounds().width();
    const bool fits = w >= now.width;
    const double offset = fits ? (w - now.width) / 2 : (w - old.width) / 2;
    const double chosen = fits ? now.width : old.width;
    const double x = std::trunc(offset);
    const ui::Rect frame = center.frame();
    const double y = frame.origin.y, h = frame.size.height;

    switch (center.tag()) {
        case kSquareOrBannerTag:
            center.setFrame({x, y, 300, std::trunc(chosen) == now.height ? 300.0 : 130.0});
            core::NotificationCenter::defaultCenter().post(kGotItNotification);
            break;
        case kNarrowTag:
            center.setFrame({x, y, 60, h});
            break;
        default:
            center.setFrame({x, y, std::trunc(chosen), h});
    }
}

}  // namespace shell
