/*
 * Shows one advertisement's web page inside the mall's base screen. The base's `viewDidLoad`
 * builds the bar and pane and runs a first layout hook, which sets `size_`; only then is the web
 * view made with that size. The record must be in place by that time, since title and address are
 * read from it just once.
 */
#include "mall/frame/base/ROZavuHDAdvertisementVC.h"

#include <algorithm>
#include <cctype>

namespace mall::frame {

namespace {

// The root view is shorter than the base's pane: the page ends 22 points above the pane's end.
const ui::Layout kAdvertisementLayout{{"view", {0, 0, 742, 903}, {0, 0, 742, 650}}};

}  // namespace

ROZavuHDAdvertisementVC::ROZavuHDAdvertisementVC()
    : ROZavuHDBaseViewController("ROZavuHDAdvertisementVC") {
    addLayout(kAdvertisementLayout);
}

bool ROZavuHDAdvertisementVC::isLoadableAddress(const std::string& url) {
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    const bool http = lower.rfind("http://", 0) == 0 && url.size() > 7;
    const bool https = lower.rfind("https://", 0) == 0 && url.size() > 8;
    return (http || https) && url.find_first_of(" \t\r\n") == std::string::npos;
}

void ROZavuHDAdvertisementVC::viewDidLoad() {
    // Must come before the base call, which reads the flag to choose the layout and build the bar.
    setIfNeedBar(true);
    ROZavuHDBaseViewController::viewDidLoad();
    setROZavuTitle(giftInfoDict_["adName"].toString());
    webView_ = std::make_shared<ui::WebView>(ui::Rect(0, 0, size_.width, size_.height));
    webView_->setBackgroundColor(ui::Color::clear());
    webView_->setOpaque(false);
    detailView()->addSubview(webView_);
    const std::string url = giftInfoDict_["adURL"].toString();
    if (isLoadableAddress(url)) webView_->loadURL(url);
}

void ROZavuHDAdvertisementVC::setInitLandScapeView() {
    ROZavuHDBaseViewController::setInitLandScapeView();
    size_ = ui::Size(742, 650);
}

void ROZavuHDAdvertisementVC::setInitPortraitView() {
    ROZavuHDBaseViewController::setInitPortraitView();
    size_ = ui::Size(742, 903);
}

void ROZavuHDAdvertisementVC::setLandScapeView() {
    ROZavuHDBaseViewController::setLandScapeView();
    size_ = ui::Size(742, 650);
}

void ROZavuHDAdvertisementVC::setPortraitView() {
    ROZavuHDBaseViewController::setPortraitView();
    size_ = ui::Size(742, 903);
}

// Other keys are ignored without a sign.
void ROZavuHDAdvertisementVC::setValue(std::string_view key, const core::Value& value) {
    if (key == "giftInfoDict") giftInfoDict_ = value;
}

}  // namespace mall::frame
