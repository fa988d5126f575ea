// The home page's banner carousel: default pictures until an advert list arrives, n adverts
// laid out in n + 2 slots (a copy of the last before the first and of the first after the
// last) so that it wraps endlessly, a 5-second advance that pauses while the user drags,
// and a tapped advert opened in the detail page and counted with code 102.
#include "DataFlow/CommonClass.h"
#include "platform/ui/Image.h"
#include "platform/ui/RemoteImage.h"
#include "shell/home/MainPageOpeners.h"
#include "shell/home/MainPageViewController.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>

namespace shell {

using dataflow::CommonClass;
using dataflow::DataStruct;

namespace {

constexpr const char* kDefaultPicture = "banner_default.jpg";
// Pages shown by the page control; the carousel builds two more slots for the wrapping copies.
constexpr int kDefaultSlots = 4;

// Only web addresses are loaded into the page.
bool isWebAddress(const std::string& url) {
    std::string scheme = url.substr(0, url.find(':'));
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // beyond ASCII can be in a plain char.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return url.find(':') != std::string::npos && (scheme == "http" || scheme == "https");
}

// Copies the list out of the answer so that it can outlive it. A missing or non-array "ADList"
// becomes an empty list, so callers get a pointer they can use without a null check.
std::shared_ptr<core::Array> advertList(const DataStruct& result) {
    const core::Value& list = result.arrayReturnData()["ADList"];
    return std::make_shared<core::Array>(list.isArray() ? list.asArray() : core::Array{});
}

}  // namespace

// Counts pages and not adverts, so the default pictures count as four although no list is set.
int MainPageViewController::adCount() const {
    return pageControl_value_ ? pageControl_value_->numberOfPages() : 0;
}

void MainPageViewController::startAdTimer() {
    // Stopping the old timer first keeps a second one from advancing the banner twice per
    // interval.
    stopAdTimer();
    // The repeating timer holds the page weakly, so it does not keep a closed page alive.
    std::weak_ptr<MainPageViewController> weak = self();
    adTimer_value_ = core::RunLoop::main().scheduleTimer(
        std::chrono::milliseconds(std::llround(bSec_value_ * 1000)), true, [weak](core::Timer&) {
            if (auto s = weak.lock()) s->scrollToNextPage();
        });
}

void MainPageViewController::stopAdTimer() {
    if (adTimer_value_) adTimer_value_->invalidate();
    adTimer_value_.reset();
}

void MainPageViewController::initDefaultImages() {
    // Called for its effect: the view has to be loaded before the scroll view is used below.
    view();
    // With no current list, taps and the statistics find no advert while the default pictures
    // show.
    currentArray_value_ = nullptr;
    auto& sv = *scrollView_value_;
    sv.setCanCancelContentTouches(false);
    sv.setIndicatorStyle(ui::ScrollIndicatorStyle::White);
    sv.setClipsToBounds(true);
    sv.setScrollEnabled(true);
    sv.setPagingEnabled(true);
    sv.setBounces(false);
    sv.removeAllSubviews();
    const double W = sv.frame().size.width, H = sv.frame().size.height;
    const auto picture = ui::Image::named(kDefaultPicture);
    // A missing picture falls back to the slot's size, which keeps the arithmetic below valid.
    const ui::Size own = picture ? picture->size() : ui::Size(W, H);
    for (int slot = 0; slot <= kDefaultSlots + 1; ++slot) {
        auto v = std::make_shared<ui::ImageView>(picture);
        // The two end slots are filled edge to edge; the inner ones centre the picture at its own
        // size. With W = 700 and a picture 600 wide, slot 1 starts at 700 + 50 = 750.
        if (slot == 0 || slot == kDefaultSlots + 1)
            v->setFrame(ui::Rect(slot * W, 0, W, H));
        else
            v->setFrame(ui::Rect(slot * W + (W - own.width) / 2, (H - own.height) / 2, own.width,
                                 own.height));
        sv.addSubview(v);
    }
    pageControl_value_->setNumberOfPages(kDefaultSlots);
    sv.setContentSize(ui::Size((kDefaultSlots + 2) * W, sv.bounds().size.height));
    // Has to be set before startAdTimer, which turns it into 5000 milliseconds.
    bSec_value_ = 5.0;
    startAdTimer();
}

void MainPageViewController::adSwitchBack() {
    // Three cases: a filled list is shown again, an empty one means the defaults without asking
    // again, and no list at all means the defaults plus a request.
    if (adReceiveArray_ && !adReceiveArray_->empty()) {
        // currentArray_value_ is a bare pointer into a list owned by one of the two shared
        // pointers. Whoever replaces that list must point it at the new one, as the answer
        // handlers do.
        currentArray_value_ = adReceiveArray_.get();
        setupPage();
    } else if (adReceiveArray_) {
        initDefaultImages();
    } else {
        initDefaultImages();
        requestAdData();
    }
}

void MainPageViewController::requestAdSelData() {
    if (isAdRequstStarted_)
        core::NotificationCenter::defaultCenter().post("cancel_notification_97");
    isAdRequstStarted_ = true;
    send(97, &MainPageViewController::receiveAdSelData);
}

void MainPageViewController::receiveAdSelData(std::shared_ptr<DataStruct> result) {
    // Cleared before the result is examined, so a failed answer does not leave the request marked
    // as running.
    isAdRequstStarted_ = false;
    if (!result || result->intReturn() != 0) return;
    adReceiveLocalArray_ = advertList(*result);
    currentArray_value_ = adReceiveLocalArray_.get();
    if (!adReceiveLocalArray_->empty()) setupPage();
}

void MainPageViewController::requestAdData() {
    if (isAdRequstStarted_)
        core::NotificationCenter::defaultCenter().post("cancel_notification_97");
    send(97, &MainPageViewController::receiveAdData);
}

void MainPageViewController::receiveAdData(std::shared_ptr<DataStruct> result) {
    if (!result || result->intReturn() != 0) return;
    auto list = advertList(*result);
    // The guest's list and the signed-in user's list are kept apart; adSwitchBack returns to the
    // guest's.
    if (CommonClass::isGuest())
        adReceiveArray_ = list;
    else
        adReceiveLocalArray_ = list;
    currentArray_value_ = list.get();
    // An empty list leaves the pictures on screen as they are.
    if (!list->empty()) setupPage();
}

void MainPageViewController::setupPage() {
    if (!currentArray_value_ || currentArray_value_->empty()) return;
    auto& sv = *scrollView_value_;
    sv.removeAllSubviews();
    const core::Array& ads = *currentArray_value_;
    const int n = int(ads.size());
    const double W = sv.frame().size.width, H = sv.frame().size.height;
    const auto placeholder = ui::Image::named(kDefaultPicture);
    std::weak_ptr<MainPageViewController> weak = self();
    // Slot 0 holds the last advert, slots 1..n the list, slot n + 1 the first advert.
    auto fill = [&](int slot, int index) {
        const core::Value& ad = ads[size_t(index)];
        auto picture = std::make_shared<ui::ImageView>(ui::Rect(slot * W, 0, W, H));
        picture->setBackgroundColor(ui::Color::clear());
        ui::RemoteImage::setImage(picture, ad["IMGUrl"].toString(), placeholder);
        sv.addSubview(picture);
        // Sent to the back so that the pictures lie beneath the tap buttons.
        sv.sendSubviewToBack(picture);
        // An advert without a code is shown but gets no button, so it cannot be tapped.
        if (ad["AdCode"].toString().empty()) return;
        auto button = ui::Button::create(ui::ButtonType::Custom);
        button->setFrame(ui::Rect(slot * W, 0, W, H));
        // The advert's index and not its slot, so the copy in slot n + 1 opens advert 0 like the
        // original in slot 1.
        button->setTag(index);
        button->addTarget(ui::TouchUpInside, [weak, index] {
            if (auto s = weak.lock()) s->singleTapAction(index);
        });
        sv.addSubview(button);
    };
    // With three adverts, slots 1 to 3 show adverts 0 to 2, slot 4 repeats advert 0 and slot 0
    // repeats advert 2.
    for (int i = 0; i < n; ++i) fill(i + 1, i);
    fill(n + 1, 0);
    fill(0, n - 1);
    pageControl_value_->setNumberOfPages(n);
    sv.setContentSize(ui::Size((n + 2) * W, sv.bounds().size.height));
    // A new list starts at its first advert (the old offset may lie beyond the new content).
    sv.setContentOffset(ui::Point(W, 0));
}

void MainPageViewController::scrollToNextPage() {
    if (!adTimer_value_ || !adTimer_value_->isValid() || scrollisDragging_) return;
    auto& sv = *scrollView_value_;
    const double W = sv.frame().size.width;
    const int p = pageControl_value_->currentPage();
    // Page 0 may be showing in the copy at slot n + 1. Jumping to slot 1 without animation changes
    // nothing visible, and the slide to slot 2 then runs forward; without the jump it would run
    // back across the whole banner.
    if (p == 0) sv.setContentOffset(ui::Point(W, 0), false);
    // Page p sits in slot p + 1, so the next one is slot p + 2. From the last of three pages, p =
    // 2, this slides to slot 4, the copy of the first advert.
    sv.setContentOffset(ui::Point((p + 2) * W, 0), true);
}

void MainPageViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // The same callback serves the tile grid, which has its own page control and no wrapping
    // copies.
    if (scrollView.tag() == kGridTag) {
        const double width = scrollView.frame().size.width;
        if (width > 0)
            gridPageControl_value_->setCurrentPage(
                int(std::lround(scrollView.contentOffset().x / width)));
        return;
    }
    if (&scrollView != scrollView_value_.get()) return;
    const double W = scrollView.frame().size.width;
    const int n = adCount();
    if (W <= 0 || n <= 0) return;
    // Rounds to the nearest slot, changing over at the halfway point. With W = 700, an offset of
    // 1000 gives floor(0.93) + 1 = 1 and an offset of 1050 gives 2.
    const int c = int(std::floor((scrollView.contentOffset().x - W / 2) / W)) + 1;
    // Turns the slot into a page. With n = 3, slot 0 counts as page 2, slot 4 as page 0, and slots
    // 1 to 3 as pages 0 to 2.
    pageControl_value_->setCurrentPage(c <= 0 ? n - 1 : c >= n + 1 ? 0 : c - 1);
}

// Completes the wrap after a swipe. Once the scroll has come to rest on a copy, the offset moves
// without animation to the real advert, which looks the same, so the user can swipe on in that
// direction. With n = 3, resting at offset 0 moves to 3 * W.
void MainPageViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    if (&scrollView != scrollView_value_.get()) return;
    const double W = scrollView.frame().size.width;
    const int n = adCount();
    if (W <= 0 || n <= 0) return;
    const int c = int(std::floor((scrollView.contentOffset().x - W / 2) / W)) + 1;
    if (c <= 0) {
        scrollView.setContentOffset(ui::Point(n * W, 0), false);
        pageControl_value_->setCurrentPage(n - 1);
    } else if (c >= n + 1) {
        scrollView.setContentOffset(ui::Point(W, 0), false);
        pageControl_value_->setCurrentPage(0);
    } else {
        pageControl_value_->setCurrentPage(c - 1);
    }
}

void MainPageViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
    if (&scrollView != scrollView_value_.get()) return;
    scrollisDragging_ = true;
    // The timer is invalidated but the pointer stays; the end of the drag tests isValid and starts
    // a new one.
    if (adTimer_value_ && adTimer_value_->isValid()) adTimer_value_->invalidate();
}

void MainPageViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
    if (&scrollView != scrollView_value_.get()) return;
    scrollisDragging_ = false;
    // The new timer begins a full interval, so the banner rests that long after the finger lifts.
    if (!adTimer_value_ || !adTimer_value_->isValid()) startAdTimer();
}

void MainPageViewController::singleTapAction(int tag) {
    // The list may have been replaced since the button was made, so the captured index is checked
    // against the current one.
    if (!currentArray_value_ || tag < 0 || size_t(tag) >= currentArray_value_->size()) return;
    selectCount_value_ = tag;
    const core::Value ad = (*currentArray_value_)[size_t(tag)];
    const std::string type = ad["AdType"].toString();
    // Other types open nothing and are not counted.
    if (type != "1" && type != "2") return;
    const bool webPage = ad["AdVisitType"].toString() == "1";
    const std::string url = ad["AdURL"].toString();
    // A web advert whose address is not a web address opens nothing.
    if (webPage && !isWebAddress(url)) return;

    // A web page needs no request code, so it gets 0; otherwise type 1 opens with code 36 and type
    // 2 with 35.
    const int code = webPage ? 0 : type == "1" ? 36 : 35;
    auto page =
        openDetailPage(shared_from_this(), ad["AdCode"].toString(), ad["AdName"].toString(), code);
    if (webPage) {
        // If the opened page is of another kind, the changes below are skipped, but the tap still
        // counts.
        if (auto detail = std::dynamic_pointer_cast<DetailPresentPage>(page)) {
            if (auto field = detail->textField()) field->setText("优惠活动");
            if (auto date = detail->dateLabel()) date->setHidden(true);
            auto middle = detail->midlePic_();
            auto web = detail->textView();
            auto background = detail->backgroundView();
            if (middle) middle->setHidden(true);
            if (web) {
                const ui::Rect f = web->frame();
                // The web view takes over the room of the hidden middle picture, down to the
                // background's lower edge. A picture at y = 100 over a background from 80 to 680
                // gives a top of 100 and a height of 580.
                const double top = middle ? middle->frame().origin.y : f.origin.y;
                const double bottom =
                    background ? background->frame().origin.y + background->frame().size.height
                               : f.origin.y + f.size.height;
                web->setFrame(ui::Rect(f.origin.x, top, f.size.width, bottom - top));
                web->setUserInteractionEnabled(true);
                web->setScalesPageToFit(true);
                CommonClass::showLoading();
                web->loadURL(url);
            }
        }
    }
    // Reached only after the type and address checks, so a tap that opens nothing is not counted.
    statisticalShufflingFigure();
}

void MainPageViewController::statisticalShufflingFigure() {
    // The cast turns a negative index into a huge number, so this one comparison refuses both ends
    // of the range.
    if (!currentArray_value_ || size_t(selectCount_value_) >= currentArray_value_->size()) return;
    const core::Value& ad = (*currentArray_value_)[size_t(selectCount_value_)];
    // Stored before the send, because the call below passes only the code, without the advert's
    // details or an answer handler.
    CommonClass::getLocCommonDict().set("staticalTapInfo",
                                        core::Value::dictionary({{"staticalType", "1"},
                                                                 {"staticalCode", ad["AdCode"]},
                                                                 {"staticalName", ad["AdName"]}}));
    send(102, nullptr);
}

}  // namespace shell
