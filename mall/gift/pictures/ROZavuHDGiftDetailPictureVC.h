// ROZavuHDGiftDetailPictureVC: a gift's pictures at full size, one 742-point page per picture
// ("_480.jpg" on the mall web host), opened from the gift page on the tapped picture, with a
// black page indicator below that reads "page/pictures". With the mall picture setting off, a
// picture not in the cache waits behind a tap-to-load button that loads only its own page.
// No request goes to the mall server.
// A gift may list hundreds of pictures: only the page shown and its two neighbours hold their
// pictures (downloaded, or read from the cache off the main thread at the tile's size); a page
// that moves farther gives its picture back, and asks again when it comes near.
// Thread rule: main thread only.
#pragma once

#include "mall/frame/base/ROZavuHDBaseViewController.h"
#include "mall/gift/GiftInputs.h"
#include "mall/gift/pictures/PicturesNearView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mall::gift {

class ROZavuHDGiftDetailPictureVC : public frame::ROZavuHDBaseViewController,
                                    public MallGiftPicturesInput,
                                    public frame::ROZavuHDUserAuthenticationDelegate,
                                    public ui::ScrollViewDelegate {
  public:
    static constexpr double kPageWidth = 742;
    static constexpr int kTileTag = 100, kLoadButtonTag = 1000;

    ROZavuHDGiftDetailPictureVC();
    const char* className() const override { return "ROZavuHDGiftDetailPictureVC"; }
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) override {
        return o == ui::InterfaceOrientation::Portrait;
    }

    void setDetailPictureDict(const nlohmann::json& dict) override { detailPictureDict_ = dict; }
    const nlohmann::json& detailPictureDict() const { return detailPictureDict_; }

    void viewDidLoad() override;
    void setInitLandScapeView() override;
    void setInitPortraitView() override;
    void setLandScapeView() override;
    void setPortraitView() override;

    void initGiftDeatailPicture();
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    // The strip moved: the pictures follow the page now shown.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void todownloadPicture(int buttonTag);

    // The "_480.jpg" address of a picture file name (a name without ".jpg" unchanged).
    static std::string pictureURL(const std::string& fileName);

    int pageIndex() const { return pageIndex_; }
    const nlohmann::json& imageArray() const { return imageArray_; }
    ui::Size size() const { return size_; }
    const std::shared_ptr<ui::ScrollView>& bigImageScrollView() const { return bigImageScrollView_; }
    const std::shared_ptr<ui::Label>& pageIndexLabel() const { return pageIndexLabel_; }
    // The page nearest the strip's offset, and the pages that hold their pictures.
    int shownPage() const;
    const PicturesNearView& nearPictures() const { return pictures_; }
    const std::vector<std::shared_ptr<ui::ImageView>>& tiles() const { return tiles_; }

  private:
    void showPage(int page);
    std::string fileNameAt(int index) const;
    // The page shown and its neighbours hold their pictures.
    void holdPicturesNear(int page);
    // With pictures off: the tap-to-load button of a page near view (made when it comes near).
    void addLoadButton(int index);
    void removeLoadButton(int index);

    ui::Size size_{742, 650};
    std::shared_ptr<ui::ScrollView> bigImageScrollView_;
    int pageIndex_ = 0;
    nlohmann::json imageArray_ = nlohmann::json::array();
    std::shared_ptr<ui::Label> pageIndexLabel_;
    std::shared_ptr<frame::ROZavuHDUserAuthentication> userAuthentication_;
    nlohmann::json detailPictureDict_ = nlohmann::json::object();
    std::vector<std::shared_ptr<ui::ImageView>> tiles_;
    PicturesNearView pictures_;
};

}  // namespace mall::gift
