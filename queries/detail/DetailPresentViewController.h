// DetailPresentViewController: the full-page detail that many screens open over themselves
// (a promotion, a notice, a pushed message, a banner, a search hit, a product). It shows a
// title, an optional date, an optional picture and an HTML body fetched by business code
// (33, 35, 36 or 70), or a web address the opener loads into it (code 0). A product offers an
// order button (code 2001, the catalogue's confirmation and texts), and a body link of the
// scheme "movablemobile" whose second value is 103 opens the lottery.
// The opener: make the page, `setSuperViewController`, set the item's id, title and date
// (`setSearchCode_` for a search hit), then `requestDataByCode`.
// Thread rule: main thread only.
#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"
#include "shell/ScreenKit.h"
#include "shell/home/MainPageOpeners.h"

#include <optional>
#include <string>
#include <vector>

namespace queries {

class DetailPresentViewController : public shell::OverTimeViewController,
                                    public shell::DetailPresentPage,
                                    public ui::WebViewDelegate {
  public:
    DetailPresentViewController();
    ~DetailPresentViewController() override;
    const char* className() const override { return "DetailPresentViewController"; }

    void setBussinessDirCode_(std::string v) { bussinessDirCode_value_ = std::move(v); }
    const std::string& bussinessDirCode_() const { return bussinessDirCode_value_; }
    void setSearchCode_(std::string v) { searchCode_value_ = std::move(v); }
    void setMainTitle_(std::string v) { mainTitle_value_ = std::move(v); }
    void setOnlineDate_(std::optional<std::string> v) { onlineDate_value_ = std::move(v); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Parts "view", "backgroundPicture" and "background"; the hook sizes the body text.
    static const ui::Layout& layoutTable();
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                   double duration) override;

    // Shows the page over the opener and asks for code `code` (0: the opener loads an address).
    void requestDataByCode(int code);
    void receiveData(std::shared_ptr<dataflow::DataStruct> data);
    void dataShowInView(const core::Value& dic, const std::string& title,
                        const std::optional<std::string>& date);
    void goBack();
    void dealBusiness();
    void receiveProductData(std::shared_ptr<dataflow::DataStruct> data);
    void lotteryPressed();
    void goToURL();

    // The values of a "movablemobile" link, in order; none for another scheme.
    static std::vector<std::string> movableMobileValues(const std::string& url);
    // The body's height before loading: 35 up to 702 points on one line, else rows of 25 + 150.
    static double estimatedBodyHeight(double widthOnOneLine);

    bool webViewShouldStartLoad(ui::WebView&, const std::string& url,
                                ui::WebNavigationType type) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewPageSizeDidChange(ui::WebView& webView) override;
    void webViewDidFailLoad(ui::WebView& webView, const std::string& error) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    // Codes 33, 35 and 36 read "bussinessDirCode_"; 33 also "searchCode_".
    core::Value valueForKey(std::string_view key) const override;
    // How openers in other subsystems reach the page by class name: "bussinessDirCode_",
    // "mainTitle_", "onlineDate_" (null: no date), "searchCode_", "manageBtnHidden", and
    // "requestDataByCode" with the code, which opens the page.
    bool setValueForKey(std::string_view key, const core::Value& value) override;

    // The views an opener rearranges for a web address (shell::DetailPresentPage).
    std::shared_ptr<ui::Label> textField() const override { return textField_; }
    std::shared_ptr<ui::Label> dateLabel() const override { return dateLabel_; }
    const std::shared_ptr<ui::ImageView>& segmentImgView() const { return segmentImgView_; }
    std::shared_ptr<ui::ImageView> midlePic_() const override { return midlePic_value_; }
    std::shared_ptr<ui::WebView> textView() const override { return textView_; }
    std::shared_ptr<ui::ScrollView> backgroundView() const override { return backgroundView_; }
    const std::shared_ptr<ui::Button>& manageBtn() const { return manageBtn_; }
    bool isReadyManage() const { return isReadyManage_; }
    const core::Value& receiveDic_() const { return receiveDic_value_; }

    static constexpr const char* kScheme = "movablemobile";
    static constexpr int kConfirmTag = 100;
    static constexpr int kAcceptedTag = 546;
    static constexpr int kLotteryValue = 103;

  private:
    std::shared_ptr<DetailPresentViewController> self();
    void resumeOrder();
    std::string orderedName() const;
    void openAddress();
    // Sizes the body after its page: the page's whole height beside a picture, and at least
    // the height it needs without one; the page's scrolling follows.
    void fitBody();

    core::ObserverToken backToRoot_;
    std::string bussinessDirCode_value_;
    std::string searchCode_value_;
    std::string mainTitle_value_;
    std::optional<std::string> onlineDate_value_;
    core::Value receiveDic_value_;
    int getImgWidth_ = 575;
    int getImgHeight_ = 235;
    bool isDownLoad_ = false;
    bool isReadyManage_ = false;
    net::RequestId pictureRequest_ = 0;
    ui::ImagePtr picture_;  // the page's picture once decoded, and its address
    std::string pictureUrl_;

    std::shared_ptr<ui::ImageView> backgroundImgView_;
    std::shared_ptr<ui::ScrollView> backgroundView_;
    std::shared_ptr<ui::Label> textField_;
    std::shared_ptr<ui::Label> dateLabel_;
    std::shared_ptr<ui::ImageView> segmentImgView_;
    std::shared_ptr<ui::ImageView> midlePic_value_;
    std::shared_ptr<ui::WebView> textView_;
    std::shared_ptr<ui::Button> manageBtn_;
    std::shared_ptr<ui::Button> goBackBtn_;
};

}  // namespace queries
