/*
 * Shows a row of full-height pictures to swipe through, with buttons that leave it, and opens web
 * addresses for the shell. viewDidLoad builds the scroll view and the page control, then setupPage
 * fills them. The scroll callbacks keep the page control in step with the offset, and its current
 * page decides whether a drag on the last picture leaves the guide. The buttons and that drag all
 * end in jumpOut, which detaches the controller and calls jumpPress_.
 */
#include "shell/start/ScrollingViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/SystemHooks.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Look.h"
#include "shell/SystemVersion.h"
#include "shell/start/PassingPicture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace shell {

using dataflow::CommonClass;

namespace {
// The guide's "try it" button: its pictures, normal and pressed.
const ui::Look kTryLook = ui::Look()
                              .background(ui::Picture::plain("try.png"))
                              .pressedBackground(ui::Picture::plain("try_pressed.png"));
}  // namespace

bool openWebAddress(const std::string& address) {
    const auto first = address.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    std::string lower = address.substr(first, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0) return false;
    return CommonClass::openMyURL(address);
}

void ScrollingViewController::loadView() {
    const auto screen = core::DeviceInfo::screenSize();
    auto root = std::make_shared<ui::View>(ui::Rect(0, 0, screen.width, screen.height));
    root->setBackgroundColor(ui::Color::black());
    setView(root);
}

void ScrollingViewController::viewDidLoad() {
    OverTimeViewController::viewDidLoad();
    scrollView_ = std::make_shared<ui::ScrollView>(view()->frame());
    scrollView_->setDelegate(std::dynamic_pointer_cast<ui::ScrollViewDelegate>(shared_from_this()));
    scrollView_->setBackgroundColor(ui::Color::black());
    scrollView_->setCanCancelContentTouches(false);
    scrollView_->setIndicatorStyle(ui::ScrollIndicatorStyle::White);
    scrollView_->setClipsToBounds(true);
    scrollView_->setScrollEnabled(true);
    scrollView_->setPagingEnabled(true);
    scrollView_->setBounces(false);
    view()->addSubview(scrollView_);
    pageControl_ = std::make_shared<ui::PageControl>();
    pageControl_->addTarget(ui::ValueChanged, bindWeak(&ScrollingViewController::changePage));
    view()->addSubview(pageControl_);
    // Comes last because it fills scrollView_ and pageControl_, which must both exist by then.
    setupPage();
}

void ScrollingViewController::setupPage() {
    const auto screen = core::DeviceInfo::screenSize();
    const double shortSide = std::min(screen.width, screen.height);
    const double longSide = std::max(screen.width, screen.height);
    const double width = scrollView_->bounds().width();
    double s = 0;
    ui::ImagePtr picture;
    for (int n = 1;; ++n) {
        // Not kept in the picture cache: the pages' pixels go with the guide.
        auto image = passingPicture("newer" + std::to_string(n) + ".jpg");
        // The first missing number ends the row, so the pictures must be numbered from 1 without a
        // gap.
        if (!image) break;
        picture = image;
        const double w = image->size().width;
        auto iv = std::make_shared<ui::ImageView>(image);
        // Each picture is centred in a page of the scroll view's width: with width 1024 and a
        // picture of 960, it starts 32 into its page.
        iv->setFrame(ui::Rect(s + (width - w) / 2, 0, w, shortSide));
        scrollView_->addSubview(iv);
        s += width;
        ++pictures_;
    }
    pageControl_->setNumberOfPages(pictures_);
    view()->bringSubviewToFront(pageControl_);
    // A content height of 0 leaves nothing to scroll vertically.
    scrollView_->setContentSize({s, 0});
    const ui::Rect f = scrollView_->frame();
    // Set before the try button is placed, as its y is taken from the scroll view's height.
    scrollView_->setFrame(ui::Rect(f.x(), f.y(), f.width(), shortSide));

    const auto jump = bindWeak(&ScrollingViewController::jumpOut);
    // The close button of the page itself, on every picture.
    closeBt_value_ =
        ui::makeButton(kTryLook.title("立即体验").textColor(ui::Color::rgb255(20, 90, 170)),
                       ui::Rect(longSide - 180, shortSide - 76, 150, 46));
    closeBt_value_->addTarget(ui::TouchUpInside, jump);
    view()->addSubview(closeBt_value_);

    auto normal = ui::Image::named("try.png");
    const ui::Size size = normal ? normal->size() : ui::Size{200, 60};
    tryBtn_ = ui::makeButton(kTryLook);
    // Placed by the width of the pictures' row; without pictures the rule runs with S = 0.
    const double pictureWidth = picture ? picture->size().width : size.width;
    double y = scrollView_->bounds().height() - 100;
    // This is 330 to the right of the last picture's left edge. With three pages of 1024 and
    // pictures of 960: 3072 - 960 - 32 + 330 = 2410, and the last picture starts at 2080.
    const double x = s - pictureWidth - (width - pictureWidth) / 2 + 330;
    // Though hidden, the control still holds the current page that scrollViewDidEndDragging()
    // reads.
    pageControl_->setHidden(true);
    if (pageType_value_ != 0) {
        pageControl_->setFrame(ui::Rect(0, shortSide - 35, longSide, 36));
        y += 20;
    } else {
        pageControl_->setFrame(ui::Rect(0, shortSide - 60, longSide, 36));
    }
    tryBtn_->setFrame(ui::Rect(x, y, size.width, size.height));
    tryBtn_->addTarget(ui::TouchUpInside, jump);
    scrollView_->addSubview(tryBtn_);
}

void ScrollingViewController::initPage() {
    // Asks for the view first, since scrollView_ and pageControl_ are made in viewDidLoad.
    view();
    scrollView_->setContentOffset({0, 0}, true);
    pageControl_->setCurrentPage(0);
}

void ScrollingViewController::jumpOut() {
    // Leaving the parent, or the callback, may drop the last other owner; this pointer keeps the
    // object alive until the method returns.
    auto keep = shared_from_this();
    removeFromParentViewController();
    if (jumpPress_) jumpPress_();
}

void ScrollingViewController::jumpUpdate() {
    openWebAddress(CommonClass::getLocCommonDict().string("B002-3"));
    core::SystemHooks::exitProcess(0);
}

void ScrollingViewController::changePage() {
    const double w = scrollView_->bounds().width();
    scrollView_->setContentOffset({w * pageControl_->currentPage(), 0}, true);
    // While this is set, scrollViewDidScroll() leaves the page control alone, so the pages passed
    // on the way do not overwrite the chosen one.
    pageControlIsChangingPage_ = true;
}

void ScrollingViewController::scrollViewDidScroll(ui::ScrollView& sv) {
    if (pageControlIsChangingPage_) return;
    const double w = sv.bounds().width();
    if (w <= 0) return;
    // Rounds to the nearest page: with w = 1024, an offset of 500 gives page 0 and 600 gives page
    // 1. The check above keeps w from being a zero divisor.
    pageControl_->setCurrentPage(int(std::floor((sv.contentOffset().x - w / 2) / w)) + 1);
}

void ScrollingViewController::scrollViewDidEndDragging(ui::ScrollView& sv, bool) {
    const double w = sv.bounds().width();
    const bool lastPage = pictures_ > 0 && pageControl_->currentPage() == pictures_ - 1;
    // With three pages of 1024 the offset must have reached 2048, so a drag let go before the last
    // page is fully in view does not leave the guide.
    if (lastPage && sv.contentOffset().x >= sv.contentSize().width - w &&
        systemMajorVersion() >= 5)
        jumpOut();
}

void ScrollingViewController::scrollViewDidEndDecelerating(ui::ScrollView&) {
    pageControlIsChangingPage_ = false;
}

bool ScrollingViewController::supportsOrientation(ui::InterfaceOrientation o) const {
    return ui::isLandscape(o);
}

bool ScrollingViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) {
    return o == ui::InterfaceOrientation::LandscapeLeft;
}

}  // namespace shell
