// HallWlanDetailViewController: the detail page of one business hall (50) or one WLAN
// hotspot (51), opened by the halls and hotspots page over its tabs. Four labelled rows, a
// title, the favourite button and a back button; the address row shows the place alone on
// the opening page's map. A hall that is not a favourite is fetched with code 50; a stored
// hall and every hotspot are shown from their entry without a request.
// The page also keeps the favourites lists "HallOwnList" and "WifiOwnList": entries are
// dictionaries of texts, the same place when their "Name" texts are equal, oldest first.
// Thread rule: main thread only.
#pragma once

#include "DataFlow/DataStruct.h"
#include "platform/core/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "shell/OverTimeViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace places {

class HallWlanViewController;

class HallWlanDetailViewController : public shell::OverTimeViewController {
  public:
    HallWlanDetailViewController();
    const char* className() const override { return "HallWlanDetailViewController"; }

    void setOpeningPage(const std::shared_ptr<HallWlanViewController>& page) { opener_ = page; }
    void setProvinceCode_(std::string code) { provinceCode_ = std::move(code); }
    void setCityCode_(std::string code) { cityCode_ = std::move(code); }

    // Fills the page with `place` and asks the server for a hall that is not a favourite.
    void requstData(int code, const core::Dictionary& place);
    void receiveDetail(std::shared_ptr<dataflow::DataStruct> data);
    // The first entry of this kind's favourites named `name`.
    std::optional<core::Dictionary> isHaveTheFavarate(const std::string& name) const;
    void refreshScr();
    void FavaratePressed();
    void openMap();
    void backView();

    std::string favouritesKey() const { return bussCode_ == 50 ? "HallOwnList" : "WifiOwnList"; }
    int bussCode() const { return bussCode_; }
    bool isStored() const { return isStored_; }
    bool bSuccess() const { return bSuccess_ == 1; }
    const core::Dictionary& myDic_() const { return myDic_value_; }
    // The picture the favourite button shows: "cancelfavarite.png" or "addfavarite.png".
    std::string favouritePicture() const;
    // The value label of row `tag` (1 to 4); null before the view is loaded.
    std::shared_ptr<ui::Label> rowValue(int tag) const;
    const std::shared_ptr<ui::Label>& titleText() const { return titleText_; }
    const std::shared_ptr<ui::Button>& rightBt() const { return rightBt_; }

    void viewDidLoad() override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation, double) override {}

    core::Value valueForKey(std::string_view key) const override;

  private:
    void showFavouritePicture();

    std::weak_ptr<HallWlanViewController> opener_;
    int bussCode_ = 50;
    std::string productId_, prouctName_, provinceCode_, cityCode_;
    core::Dictionary myDic_value_;
    bool isStored_ = false;
    int bSuccess_ = 0;
    std::shared_ptr<ui::Label> titleText_;
    std::shared_ptr<ui::Button> rightBt_, backBt_;
    ui::ViewPtr rows_;
};

}  // namespace places
