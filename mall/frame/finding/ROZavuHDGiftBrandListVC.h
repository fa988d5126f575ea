// ROZavuHDGiftBrandListVC: the recommended brands of the mall ("lppptj", no login) as a grid
// of 158-point tiles, four to a row, each with the brand's logo and name; a tile opens the
// brand's gift list ("ROZavuHDGiftListVC", interface "lppplb"). An empty answer says so in a
// line of text; a failure shows its alert over a white panel whose "再试试" asks again.
// Thread rule: main thread only.
#pragma once

#include "mall/frame/base/ROZavuHDBaseViewController.h"
#include "mall/frame/protocol/MallAnswerHandler.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ScrollView.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace mall::frame {

// The frame of brand tile `index` in the grid, and the grid's content height for `count`.
ui::Rect mallBrandTileFrame(int index);
double mallBrandContentHeight(int count);

class ROZavuHDGiftBrandListVC : public ROZavuHDBaseViewController,
                                public MallRequestReceiver,
                                public ui::ScrollViewDelegate,
                                public ui::AlertViewDelegate {
  public:
    static constexpr int kLogoTag = 1;
    static constexpr int kNameTag = 2;

    ROZavuHDGiftBrandListVC();
    ~ROZavuHDGiftBrandListVC() override;
    const char* className() const override { return "ROZavuHDGiftBrandListVC"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) override {
        return o == ui::InterfaceOrientation::Portrait;
    }
    void setInitLandScapeView() override;
    void setInitPortraitView() override;
    void setLandScapeView() override;
    void setPortraitView() override;

    void grabURLInBackground();
    void reload();
    void forwardToGiftList(int tag);
    void requestFinished(const MallFinishedRequest& request) override;
    void requestFailed(const MallFinishedRequest& request) override;
    void alertViewClickedButtonAtIndex(ui::AlertView&, int) override {}

    const std::vector<nlohmann::json>& giftBrandListArray() const { return brands_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const ui::ViewPtr& tempView() const { return tempView_; }
    const std::shared_ptr<ui::Button>& reloadButton() const { return reload_; }
    const std::shared_ptr<ui::Label>& noBrandLabel() const { return noBrandLabel_; }
    const std::shared_ptr<ui::AlertView>& lastAlert() const { return lastAlert_; }
    const std::shared_ptr<ROZavuHDUserAuthentication>& userAuthentication() const {
        return userAuthentication_;
    }
    ui::Size size() const { return size_; }

  private:
    MallAnswerHandler handler() const;
    void showAlert(const MallAlert& alert);
    void buildGrid();

    ui::Size size_{742, 650};
    std::vector<nlohmann::json> brands_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    ui::ViewPtr tempView_;
    std::shared_ptr<ui::Button> reload_;
    std::shared_ptr<ui::Label> noBrandLabel_;
    std::shared_ptr<ROZavuHDUserAuthentication> userAuthentication_;
    std::shared_ptr<ui::AlertView> lastAlert_;
};

}  // namespace mall::frame
