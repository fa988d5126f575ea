#include "mall/gift/pictures/ROZavuHDGiftDetailPictureVC.h"

#include "mall/gift/detail/ROZavuHDGiftDetialVC.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/RemoteImage.h"

namespace mall::gift {

namespace {

// The picture strip and the page indicator in the content pane.
const ui::Layout kPicturesLayout{
    {"strip", {0, 150, 742, 500}, {0, 25, 742, 500}},
    {"indicator", {0, 815, 742, 44}, {0, 562, 742, 44}},
};

const ui::Color kTileBorder(204 / 255.0, 204 / 255.0, 204 / 255.0, 0.75);
constexpr const char* kNoImage = "rozavuHD_no_image.png";

}  // namespace

ROZavuHDGiftDetailPictureVC::ROZavuHDGiftDetailPictureVC()
    : ROZavuHDBaseViewController("ROZavuHDGiftDetailPictureVC") {
    addLayout(kPicturesLayout);
}

std::string ROZavuHDGiftDetailPictureVC::pictureURL(const std::string& fileName) {
    return ROZavuHDGiftDetialVC::pictureURL(fileName, "_480");
}

std::string ROZavuHDGiftDetailPictureVC::fileNameAt(int index) const {
    if (index < 0 || size_t(index) >= imageArray_.size()) return {};
    const auto& entry = imageArray_[size_t(index)];
    if (!entry.is_object()) return {};
    auto it = entry.find("fileName");
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void ROZavuHDGiftDetailPictureVC::initGiftDeatailPicture() {
    pageIndex_ = 0;
    if (auto it = detailPictureDict_.find("pageIndex"); it != detailPictureDict_.end()) {
        if (it->is_number())
            pageIndex_ = it->get<int>();
        else if (it->is_string())
            pageIndex_ = std::atoi(it->get<std::string>().c_str());
    }
    auto images = detailPictureDict_.find("imageArray");
    imageArray_ = images != detailPictureDict_.end() && images->is_array()
                      ? *images
                      : nlohmann::json::array();
}

void ROZavuHDGiftDetailPictureVC::viewDidLoad() {
    setIfNeedBar(true);
    ROZavuHDBaseViewController::viewDidLoad();
    setTitle("产品图片");
    setROZavuTitle("产品图片");
    userAuthentication_ = std::make_shared<frame::ROZavuHDUserAuthentication>();
    userAuthentication_->setDelegate(weakSelf<frame::ROZavuHDUserAuthenticationDelegate>());
    initGiftDeatailPicture();

    bigImageScrollView_ = part("strip", std::make_shared<ui::ScrollView>());
    bigImageScrollView_->setBackgroundColor(ui::Color::clear());
    bigImageScrollView_->setCanCancelContentTouches(false);
    bigImageScrollView_->setIndicatorStyle(ui::ScrollIndicatorStyle::White);
    bigImageScrollView_->setClipsToBounds(false);
    bigImageScrollView_->setScrollEnabled(true);
    bigImageScrollView_->setPagingEnabled(true);
    bigImageScrollView_->setShowsHorizontalScrollIndicator(false);
    bigImageScrollView_->setDelegate(weakSelf<ui::ScrollViewDelegate>());

    const bool download = userAuthentication_->getIsDisplayPicture();
    const int n = int(imageArray_.size());
    for (int i = 0; i < n; ++i) {
        const std::string url = pictureURL(fileNameAt(i));
        const ui::Rect frame(i * kPageWidth + 121, 0, 500, 500);
        auto tile = std::make_shared<ui::ImageView>(frame);
        tile->setBorderWidth(1);
        tile->setBorderColor(kTileBorder);
        tile->setCornerRadius(1);
        tile->setClipsToBounds(true);
        tile->setTag(kTileTag + i);
        bigImageScrollView_->addSubview(tile);
        if (download) {
            ui::RemoteImage::setImage(tile, url, ui::Image::named(kNoImage));
        } else if (auto cached = ui::RemoteImage::cachedImage(url)) {
            tile->setImage(cached);
        } else {
            auto button = ui::makeButton(
                ui::Look()
                    .background(ui::Picture::plain("rozavu_no_image_button.png"))
                    .tag(kLoadButtonTag + i),
                frame);
            button->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDGiftDetailPictureVC::todownloadPicture,
                                                          kLoadButtonTag + i));
            bigImageScrollView_->addSubview(button);
        }
    }
    bigImageScrollView_->setContentSize(ui::Size(n * kPageWidth, 500));
    bigImageScrollView_->setContentOffset(ui::Point(pageIndex_ * kPageWidth, 0), true);
    detailView()->addSubview(bigImageScrollView_);

    pageIndexLabel_ = part("indicator", ui::makeLabel(ui::Look()
                                                         .backgroundColor(ui::Color::black())
                                                         .textColor(ui::Color::white())
                                                         .alignment(ui::TextAlignment::Center)));
    const auto o = ui::Application::shared().statusBarOrientation();
    if (ui::isLandscape(o))
        setLandScapeView();
    else if (ui::isPortrait(o))
        setPortraitView();
    pageIndexLabel_->setText(std::to_string(pageIndex_ + 1) + "/" + std::to_string(n));
    detailView()->addSubview(pageIndexLabel_);
}

void ROZavuHDGiftDetailPictureVC::setInitLandScapeView() {
    ROZavuHDBaseViewController::setInitLandScapeView();
    size_ = ui::Size(742, 650);
}

void ROZavuHDGiftDetailPictureVC::setInitPortraitView() {
    ROZavuHDBaseViewController::setInitPortraitView();
    size_ = ui::Size(742, 903);
}

void ROZavuHDGiftDetailPictureVC::setLandScapeView() {
    ROZavuHDBaseViewController::setLandScapeView();
    size_ = ui::Size(742, 650);
}

void ROZavuHDGiftDetailPictureVC::setPortraitView() {
    ROZavuHDBaseViewController::setPortraitView();
    size_ = ui::Size(742, 903);
}

void ROZavuHDGiftDetailPictureVC::showPage(int page) {
    if (pageIndexLabel_)
        pageIndexLabel_->setText(std::to_string(page + 1) + "/" +
                                 std::to_string(imageArray_.size()));
}

void ROZavuHDGiftDetailPictureVC::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    const int offset = static_cast<int>(scrollView.contentOffset().x);
    showPage(offset / static_cast<int>(kPageWidth));
}

void ROZavuHDGiftDetailPictureVC::todownloadPicture(int buttonTag) {
    const int index = buttonTag - kLoadButtonTag;
    if (index < 0 || size_t(index) >= imageArray_.size()) return;
    auto tile = std::dynamic_pointer_cast<ui::ImageView>(view()->viewWithTag(index + kTileTag));
    if (tile) ui::RemoteImage::setImage(tile, pictureURL(fileNameAt(index)), ui::Image::named(kNoImage));
    if (auto button = view()->viewWithTag(buttonTag)) button->setHidden(true);
}

}  // namespace mall::gift
