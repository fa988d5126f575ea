// FAQ_iPadViewController: the FAQ ("常见问题"), the operator's FAQ page of the dispatch
// server in a 532 x 532 form sheet with its own frame and close button. The close button
// is disabled while the first load runs (and while the web engine, loaded on a worker as the
// sheet opens, is not ready for the page's view); the page follows every link in place.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

#include <memory>
#include <string>

namespace content {

class FAQ_iPadViewController : public ui::ViewController, public ui::WebViewDelegate {
  public:
    static constexpr const char* kTitle = "常见问题";
    static constexpr const char* kFaqPath = "/comsMobile/pages/busFaqInfo/busFaqInfo_list.jsp";
    static constexpr int kIndicatorTag = 6;

    static std::shared_ptr<FAQ_iPadViewController> initWithDefaultNib();
    FAQ_iPadViewController();
    ~FAQ_iPadViewController() override;
    const char* className() const override { return "FAQ_iPadViewController"; }

    void loadView() override;
    void viewDidLoad() override;

    // The busy indicator (tag 6) over the sheet, the close button disabled, the FAQ loaded.
    void loadRequestTheUrl();
    // Made once the web engine is ready (the indicator turns until then): the page's view,
    // which then loads the FAQ.
    void makeWebView();
    // The indicator stops and the close button works again.
    void endIndicator();
    void closeWindow();

    const std::shared_ptr<ui::ImageView>& backgroundImgView() const { return backgroundImgView_; }
    const ui::ViewPtr& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::Button>& closeBtn() const { return closeBtn_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::WebView>& FAQ_webView_() const { return webView_; }
    const std::string& FAQRequest_() const { return request_; }

    void webViewDidFinishLoad(ui::WebView& view) override;
    void webViewDidFailLoad(ui::WebView& view, const std::string& error) override;

  private:
    // The busy indicator (made once) in front, turning; the close button disabled.
    void showIndicator();

    std::shared_ptr<ui::ImageView> backgroundImgView_;
    ui::ViewPtr backgroundView_;
    std::shared_ptr<ui::Button> closeBtn_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::WebView> webView_;
    std::string request_;
};

}  // namespace content
