// ROZavuHDGiftDetialVC: the page of one gift in the points mall, pushed on the mall navigation
// with the gift's list record. It asks for the gift's whole record ("lpxqym", "switchPara" 3)
// and builds the page from it: the page scroll view, the picture box with the main picture and
// the thumbnail strip, and the information column (`setGiftInfoView`). After a login handed
// over to it (`enterCertain`) or the return from an order ("rozavuorderBack") it takes the page
// away, asks for the user's record ("hqyhxx") and then, whatever that answer, for the page again.
//
// Pictures follow the mall's picture rule: addresses on the mall web host under "/pic/ware/"
// ("_110.jpg" thumbnails, "_240.jpg" main picture), downloaded through the picture cache when
// the picture setting allows it; otherwise taken from the cache only, a missing main picture
// being loaded when the user holds it for a second. A hold loads whatever the setting says.
// A gift may list hundreds of pictures: only the thumbnails near the strip's visible part hold
// their pictures (each read or decoded off the main thread at 70 x 70); those scrolled farther
// give them back and ask again when they come near.
//
// Requests follow the mall request cycle with the rows of GiftDetailCycle.h; answers are told
// apart by the request they answer, and the screen's session object detaches every request it
// started when the screen goes.
// Thread rule: main thread only.
#pragma once

#include "mall/frame/base/MallAreaTree.h"
#include "mall/frame/base/MallGiftDetailInput.h"
#include "mall/frame/base/ROZavuHDBaseViewController.h"
#include "mall/gift/GiftInputs.h"
#include "mall/gift/detail/GiftDetailCycle.h"
#include "mall/gift/pictures/PicturesNearView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mall::gift {

class ROZavuHDGiftDetialVC : public frame::ROZavuHDBaseViewController,
                             public frame::MallGiftDetailInput,
                             public frame::MallRequestReceiver,
                             public frame::ROZavuHDUserAuthenticationDelegate,
                             public ui::AlertViewDelegate,
                             public ui::PickerViewDataSource,
                             public ui::PickerViewDelegate,
                             public ui::ScrollViewDelegate,
                             public ui::WebViewDelegate {
  public:
    // View tags of the picture box (picture i counted from 0).
    static constexpr int kThumbButtonTag = 100, kThumbTag = 1000, kMainButtonTag = 10000;
    static constexpr int kShareButtonTag = 3001;
    // View tags of the information column.
    static constexpr int kNameTag = 1, kCodeTag = 2, kPointsTag = 9, kStockCityButtonTag = 10,
                         kStockStateTag = 11, kFeeTag = 88;
    // The favourite button on the bar and the region chooser's toolbar buttons.
    static constexpr int kCollectButtonTag = 3002, kPickerCancelTag = 3003, kPickerDoneTag = 3004;
    // The bar's "礼品参数".
    static constexpr int kParametersButtonTag = 3005;

    ROZavuHDGiftDetialVC();
    ~ROZavuHDGiftDetialVC() override;
    const char* className() const override { return "ROZavuHDGiftDetialVC"; }

    // ---- Inputs ----
    void setGiftInfoDict(const core::Value& gift) override { giftInfoDict_ = gift; }
    const core::Value& giftInfoDict() const { return giftInfoDict_; }
    void setInterfaceName(const std::string& name) override { interfaceName_ = name; }
    const std::string& interfaceName() const { return interfaceName_; }
    void setStockCity(nlohmann::json list) { stockCity_ = std::move(list); }
    const nlohmann::json& stockCity() const { return stockCity_; }

    // ---- Lifecycle ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void setLandScapeView() override;
    void setPortraitView() override;

    // ---- Request cycle ----
    void requestFinished(const frame::MallFinishedRequest& request) override;
    void requestFailed(const frame::MallFinishedRequest& request) override;
    void toLoginViewController() override;
    void enterCertain(const core::Value& handover) override;
    void rozavuorderBack();
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // ---- Page ----
    // Builds the page content from `giftDetailInfoDict`: the pictures, the information column
    // (name, number, prices, points, rating, stock block, exchange block), the bar's share and
    // favourite buttons, the dotted rule, the notes and the description (GiftPage.cpp).
    virtual void setGiftInfoView();
    // The description has loaded: it takes its own height and the page scrolls over it.
    void webViewDidFinishLoad(ui::WebView& web) override;
    // The loaded description grew or shrank: the same again.
    void webViewPageSizeDidChange(ui::WebView& web) override;
    // Description links open only with http or https; the page's own references stay inside
    // the resources folder.
    bool webViewShouldStartLoad(ui::WebView& web, const std::string& url,
                                ui::WebNavigationType type) override;
    // The page size of the orientation (742 x 650 landscape, 742 x 903 portrait).
    ui::Size pageSize() const { return pageSize_; }
    void setInitLandScapeView() override;
    void setInitPortraitView() override;

    // ---- Stock region chooser (StockCityPicker.cpp) ----
    // The region button: shows the toolbar and the picker.
    void showCityTableSelect();
    // "取消": hides the toolbar and the picker (none before the first page).
    virtual void locationPickerCancel();
    // "确定": hides both, takes the chosen region and asks for its delivery fee ("yfcx").
    void locationPickerCancelAndQueryFee();
    int numberOfComponents(ui::PickerView&) override { return 3; }
    int numberOfRows(ui::PickerView&, int component) override;
    std::string titleForRow(ui::PickerView&, int row, int component) override;
    void didSelectRow(ui::PickerView&, int row, int component) override;
    // The province column holds only the province at `row1` (the gift's province is fixed, or
    // not open to this user); otherwise every province of the file.
    bool provinceFixed() const;

    // ---- Exchange and favourite (the exchange pre-check fills them) ----
    // The exchange button: the local checks (login, price, points, stock), the notice (tag 52)
    // or at once the pre-check "zjdh", whose answer opens the order confirmation.
    virtual void toOrderConfirm();
    // The favourite button: the brand check, then "tjsc".
    virtual void toCollect();
    // Alert 89's "进入收藏夹": the favourites list titled "我的收藏".
    void openFavourites();
    // Sends the pre-check "zjdh" with the values of this moment.
    void sendExchangeCheck();
    // The user's price of the gift by brand number ("0" H, "1" Q, "2" R, else the general one).
    static long long userPrice(const nlohmann::json& gift, const std::string& brand);
    // The composed notice of tag 52 ("" when neither part is shown).
    static std::string exchangeNotice(const nlohmann::json& gift);

    // ---- Picture actions ----
    void ToSeeDetailImage(int index);
    // The bar's "礼品参数": the gift's parameters page.
    void touchIntoGiftDetailWebVeiwVC();
    void imageViewPress(int tag);
    void todownloadPicture(ui::View& held);
    void todownloadPicture2(ui::View& held);
    // The share button: the main application's share panel with the gift's text.
    void share();
    // The picture handed to the share panel by the last share (null when both fetches failed).
    const ui::ImagePtr& sharePicture() const { return sharePicture_; }
    bool sharePending() const { return shareFetch_ != 0 || shareDecode_ != 0; }
    // The share text of a gift record.
    static std::string shareText(const nlohmann::json& gift);

    // ---- State read by the gift page's parts and tests ----
    const std::string& busiCode() const { return busiCode_; }
    const nlohmann::json& requestBeanDict() const { return requestBeanDict_; }
    nlohmann::json& giftDetailInfoDict() { return *giftDetail_; }
    // The record itself, shared with an order confirmation opened from the page.
    const std::shared_ptr<nlohmann::json>& sharedGiftDetail() const { return giftDetail_; }
    const std::shared_ptr<frame::ROZavuHDUserAuthentication>& userAuthentication() const {
        return userAuthentication_;
    }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::View>& myImageView() const { return myImageView_; }
    const std::shared_ptr<ui::ImageView>& myDetailImageView() const { return myDetailImageView_; }
    const std::shared_ptr<ui::ScrollView>& myDetailImageScrollView() const { return thumbStrip_; }
    // The thumbnails that hold their pictures: those near the strip's visible part.
    const PicturesNearView& nearThumbnails() const { return thumbPictures_; }
    // The thumbnail strip moved: the thumbnails near view take their pictures.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    const std::shared_ptr<ui::View>& giftInfoView() const { return giftInfoView_; }
    const std::vector<std::string>& imageArray() const { return imageArray_; }
    const std::vector<std::string>& imageDetailArray() const { return imageDetailArray_; }
    const std::shared_ptr<ui::Button>& shareButton() const { return shareButton_; }
    const std::shared_ptr<ui::Button>& collectButton() const { return collectButton_; }
    const std::shared_ptr<ui::Button>& stockCityButton() const { return stockCityButton_; }
    const std::shared_ptr<ui::View>& exchangeButtonView() const { return exchangeButtonView_; }
    const std::shared_ptr<ui::View>& additionInfoView() const { return additionInfoView_; }
    const std::shared_ptr<ui::WebView>& giftDetailWebView() const { return giftDetailWebView_; }
    const std::shared_ptr<ui::View>& stockToolBar() const { return stockToolBar_; }
    const std::shared_ptr<ui::PickerView>& stockPicker() const { return stockPicker_; }
    const std::shared_ptr<ui::AlertView>& lastAlert() const { return lastAlert_; }
    // The stock region chosen by the page answer.
    const frame::MallAreaTree& areaTree() const { return areaTree_; }
    const frame::MallAreaTree::Rows& regionRows() const { return rows_; }
    const std::string& provinceString() const { return provinceString_; }
    const std::string& cityString() const { return cityString_; }
    const std::string& countryString() const { return countryString_; }
    const std::string& provinceCode() const { return provinceCode_; }
    const std::string& cityCode() const { return cityCode_; }
    const std::string& countryCode() const { return countryCode_; }

    // The picture address of a gift picture's file name in one size ("_110", "_240", "_480").
    static std::string pictureURL(const std::string& fileName, const std::string& size);

  protected:
    // Sends interface `name` with its own members `keys`, with or without the busy indicator.
    void send(const std::string& name, const nlohmann::json& keys, bool showBusy);
    // The page request: the first one (with "userLevel"), or the one after "hqyhxx".
    void sendPageRequest(bool afterUserInfo, bool showBusy);
    void sendUserInfoRequest();
    void takePageAway();
    void showAlert(const frame::MallAlert& alert);
    void busyOn();
    void busyOff();
    // Payloads of the interfaces whose answers other parts of the page read.
    virtual void receivePage(nlohmann::json retInfo);
    virtual void receiveDeliveryFee(const nlohmann::json& retInfo);
    virtual void receiveExchangeCheck(const nlohmann::json& retInfo);
    virtual void receiveFavourite(const nlohmann::json& retInfo);

  private:
    // Fetches `url` (then `fallback` when that gives no picture) and opens the share panel.
    void fetchSharePicture(const std::string& url, const std::string& fallback, std::string text);
    void sharePictureDecoded(const ui::ImagePtr& picture, const std::string& fallback,
                             const std::string& text);
    void loadPicture(const std::shared_ptr<ui::ImageView>& view, const std::string& url);
    std::shared_ptr<ui::Button> addMainButton(int index);
    void preselectStockCity();
    // Each row inside its current list, else 0 (a refresh may bring shorter lists).
    void clampRows();
    void makeStockPicker();
    void buildInfoColumn();
    void buildExchangeBlock();
    void buildNotesAndDescription();
    // The thumbnails and the main picture of a new page; those near the strip's view ask.
    void buildThumbnails();
    void holdThumbnailsNearView();
    std::string regionTitle() const { return provinceString_ + cityString_ + countryString_; }

    core::Value giftInfoDict_;
    std::string interfaceName_;
    nlohmann::json stockCity_ = nlohmann::json::array();
    std::shared_ptr<frame::ROZavuHDUserAuthentication> userAuthentication_;
    std::string busiCode_;
    nlohmann::json requestBeanDict_;
    // A new record for every page answer; an order confirmation keeps the one it was given.
    std::shared_ptr<nlohmann::json> giftDetail_ = std::make_shared<nlohmann::json>();
    std::size_t pageBodyBytes_ = 0;  // the size of the body the next page is read from
    std::map<std::string, net::RequestId> latest_;  // latest request id per interface name
    bool busy_ = false;

    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::View> myImageView_;
    std::shared_ptr<ui::ImageView> myDetailImageView_;
    std::shared_ptr<ui::ScrollView> thumbStrip_;
    PicturesNearView thumbPictures_;
    std::shared_ptr<ui::View> giftInfoView_;
    std::vector<std::string> imageArray_, imageDetailArray_;
    std::shared_ptr<ui::Button> shareButton_, collectButton_, stockCityButton_;
    std::shared_ptr<ui::Label> stockStateLabel_;
    std::shared_ptr<ui::View> exchangeButtonView_, additionInfoView_, stockToolBar_;
    std::shared_ptr<ui::WebView> giftDetailWebView_;
    std::shared_ptr<ui::PickerView> stockPicker_;
    ui::Size pageSize_{742, 650};
    std::shared_ptr<ui::AlertView> lastAlert_;
    std::uint64_t shareFetch_ = 0;
    std::uint64_t shareDecode_ = 0;  // the share picture's decoding, off the main thread
    ui::ImagePtr sharePicture_;

    frame::MallAreaTree areaTree_;
    frame::MallAreaTree::Rows rows_;
    std::string provinceCode_, cityCode_, countryCode_;
    std::string provinceString_, cityString_, countryString_;
};

}  // namespace mall::gift
