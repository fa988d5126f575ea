/*
 * Builds a horizontal strip with one page per entry of the picture list and loads pictures only
 * around the page in view. The dictionary must be set before viewDidLoad, which reads it, makes
 * the tiles and addresses, gives both to pictures_ and moves to the starting page. From then on
 * each scroll step passes the nearest page to pictures_, while the indicator text changes when the
 * strip comes to rest. With pictures off, callbacks from pictures_ add and remove load buttons,
 * and a tap on one downloads its page. One zero-based index ties together a page's tile, address
 * and button tag.
 */
#include "mall/gift/pictures/ROZavuHDGiftDetailPictureVC.h"

#include "mall/gift/detail/ROZavuHDGiftDetialVC.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <cmath>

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

// Gives an empty name for an index out of range, an entry that is not an object, or a "fileName"
// that is missing or not a string. The caller can therefore add one address per tile without
// skipping, and the indexes stay aligned.
std::string ROZavuHDGiftDetailPictureVC::fileNameAt(int index) const {
    if (index < 0 || size_t(index) >= imageArray_.size()) return {};
    const auto& entry = imageArray_[size_t(index)];
    if (!entry.is_object()) return {};
    auto it = entry.find("fileName");
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The starting page may come as a number or as text: "3" gives 3, and text that does not start
// with a number gives 0 through atoi. Any other type, or no value, leaves page 0.
void ROZavuHDGiftDetailPictureVC::initGiftDeatailPicture() {
    pageIndex_ = 0;
    if (auto it = detailPictureDict_.find("pageIndex"); it != detailPictureDict_.end()) {
        if (it->is_number())
            pageIndex_ = it->get<int>();
        else if (it->is_string())
            pageIndex_ = std::atoi(it->get<std::string>().c_str());
    }
    // The JSON library reports size 1 for a plain string or number, so a value that is not an
    // array is replaced by an empty one; otherwise it would count as a picture.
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
    // Fills pageIndex_ and imageArray_, which the tile loop, the starting offset and the indicator
    // below all read.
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

    // The setting is read once here, so a change made while the screen is open does not alter how
    // its pages load.
    const bool download = userAuthentication_->getIsDisplayPicture();
    const int n = int(imageArray_.size());
    tiles_.clear();
    std::vector<std::string> urls;
    for (int i = 0; i < n; ++i) {
        // The left margin of 121 centres a 500-point tile in its 742-point page: (742 - 500) / 2.
        // The tile at index 2 starts at 2 * 742 + 121 = 1605.
        auto tile = std::make_shared<ui::ImageView>(ui::Rect(i * kPageWidth + 121, 0, 500, 500));
        tile->setBorderWidth(1);
        tile->setBorderColor(kTileBorder);
        tile->setCornerRadius(1);
        tile->setClipsToBounds(true);
        tile->setTag(kTileTag + i);
        bigImageScrollView_->addSubview(tile);
        tiles_.push_back(tile);
        urls.push_back(pictureURL(fileNameAt(i)));
    }
    // Pictures only for the pages near view; with pictures off, a page near view shows its
    // tap-to-load button until the cache is found to hold its picture.
    PicturesNearView::Options options;
    options.download = download;
    options.downloadPlaceholder = ui::Image::named(kNoImage);
    auto weak = weakSelf<ROZavuHDGiftDetailPictureVC>();
    // These callbacks are needed only for load buttons. They capture weakly because pictures_
    // belongs to this controller, and a strong pointer held there would keep the controller alive
    // through its own member.
    if (!download) {
        options.cameNear = [weak](int index, bool asked) {
            if (auto self = weak.lock(); self && !asked) self->addLoadButton(index);
        };
        options.wentFar = [weak](int index) {
            if (auto self = weak.lock()) self->removeLoadButton(index);
        };
        // A null picture means the cache had nothing, so the button stays for the user to tap.
        options.cacheRead = [weak](int index, const ui::ImagePtr& picture) {
            if (auto self = weak.lock(); self && picture) self->removeLoadButton(index);
        };
    }
    // Must come before the offset is set: the strip's delegate is already in place, and a scroll
    // callback goes straight to pictures_ and tiles_.
    pictures_.reset(tiles_, std::move(urls), std::move(options));
    bigImageScrollView_->setContentSize(ui::Size(n * kPageWidth, 500));
    bigImageScrollView_->setContentOffset(ui::Point(pageIndex_ * kPageWidth, 0), true);
    // The move to the starting page is animated, so the offset may not be there yet; the pages
    // around the target are asked for directly.
    holdPicturesNear(pageIndex_);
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
    // Pages count from 0 inside and from 1 on screen: pageIndex_ 0 of 5 pictures reads "1/5".
    pageIndexLabel_->setText(std::to_string(pageIndex_ + 1) + "/" + std::to_string(n));
    detailView()->addSubview(pageIndexLabel_);
}

// The four orientation methods only record the size that size() reports; the frames of the strip
// and indicator are in kPicturesLayout.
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

// Takes a zero-based page. The label is made after the strip has its delegate, hence the null
// check.
void ROZavuHDGiftDetailPictureVC::showPage(int page) {
    if (pageIndexLabel_)
        pageIndexLabel_->setText(std::to_string(page + 1) + "/" +
                                 std::to_string(imageArray_.size()));
}

// With paging on, the strip rests on a page boundary, so whole division gives the page: 1484 / 742
// is 2.
void ROZavuHDGiftDetailPictureVC::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    const int offset = static_cast<int>(scrollView.contentOffset().x);
    showPage(offset / static_cast<int>(kPageWidth));
}

// Rounds to the nearest page, unlike the indicator's division, because it is also asked in the
// middle of a swipe: offset 300 gives page 0 and offset 400 gives page 1. The clamp covers a strip
// pulled past either end. The empty case returns first, since size() - 1 would wrap around for no
// tiles.
int ROZavuHDGiftDetailPictureVC::shownPage() const {
    if (!bigImageScrollView_ || tiles_.empty()) return 0;
    const double page = std::floor(bigImageScrollView_->contentOffset().x / kPageWidth + 0.5);
    return static_cast<int>(std::clamp(page, 0.0, double(tiles_.size() - 1)));
}

void ROZavuHDGiftDetailPictureVC::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (&scrollView == bigImageScrollView_.get()) holdPicturesNear(shownPage());
}

// Page 4 holds pages 3 to 5, so a neighbour is already asked for when a swipe starts. The range is
// not cut at the ends: page 0 passes -1 to 1.
void ROZavuHDGiftDetailPictureVC::holdPicturesNear(int page) {
    pictures_.setNear(page - 1, page + 1);
}

// The tag lookup prevents a second button when the page already has one, even a hidden one. The
// button has its tile's frame and is added later, so it lies over the tile and takes the tap.
void ROZavuHDGiftDetailPictureVC::addLoadButton(int index) {
    if (!bigImageScrollView_ || bigImageScrollView_->viewWithTag(kLoadButtonTag + index)) return;
    auto button = ui::makeButton(ui::Look()
                                     .background(ui::Picture::plain("rozavu_no_image_button.png"))
                                     .tag(kLoadButtonTag + index),
                                 ui::Rect(index * kPageWidth + 121, 0, 500, 500));
    button->addTarget(ui::TouchUpInside, bindWeak(&ROZavuHDGiftDetailPictureVC::todownloadPicture,
                                                  kLoadButtonTag + index));
    bigImageScrollView_->addSubview(button);
}

void ROZavuHDGiftDetailPictureVC::removeLoadButton(int index) {
    // A button the user tapped stays (hidden) while its page is near.
    if (!bigImageScrollView_) return;
    // A visible button is removed at once, a hidden one only after its page is no longer near.
    // Until then the hidden button makes addLoadButton skip the page.
    if (auto button = bigImageScrollView_->viewWithTag(kLoadButtonTag + index))
        if (!button->isHidden() || !pictures_.isNear(index)) button->removeFromSuperview();
}

// The tag carries the page: 1003 is index 3. The button is hidden rather than removed, which
// uncovers the tile and marks the page as already tapped.
void ROZavuHDGiftDetailPictureVC::todownloadPicture(int buttonTag) {
    const int index = buttonTag - kLoadButtonTag;
    if (index < 0 || size_t(index) >= tiles_.size()) return;
    pictures_.download(index);
    if (auto button = bigImageScrollView_->viewWithTag(buttonTag)) button->setHidden(true);
}

}  // namespace mall::gift
