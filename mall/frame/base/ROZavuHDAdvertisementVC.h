// ROZavuHDAdvertisementVC: one advertisement's web page under the mall bar, titled with the
// advertisement's name. The opener sets {"adName", "adURL"} before the screen is shown; the
// page loads once, and only an http or https address is loaded (anything else leaves the page
// empty under its title). A rotation resizes the root view; the web view keeps its size.
// Thread rule: main thread only.
#pragma once

#include "mall/frame/base/ROZavuHDBaseViewController.h"
#include "platform/ui/WebView.h"

namespace mall::frame {

class ROZavuHDAdvertisementVC : public ROZavuHDBaseViewController {
  public:
    ROZavuHDAdvertisementVC();
    const char* className() const override { return "ROZavuHDAdvertisementVC"; }
    void viewDidLoad() override;
    void setInitLandScapeView() override;
    void setInitPortraitView() override;
    void setLandScapeView() override;
    void setPortraitView() override;

    const core::Value& giftInfoDict() const { return giftInfoDict_; }
    void setGiftInfoDict(core::Value d) { giftInfoDict_ = std::move(d); }
    const std::shared_ptr<ui::WebView>& giftDetailWebView() const { return webView_; }
    ui::Size size() const { return size_; }

    void setValue(std::string_view key, const core::Value& value);
    // Whether `url` is an address the page loads (http or https).
    static bool isLoadableAddress(const std::string& url);

  private:
    core::Value giftInfoDict_;
    std::shared_ptr<ui::WebView> webView_;
    ui::Size size_{742, 650};
};

}  // namespace mall::frame
