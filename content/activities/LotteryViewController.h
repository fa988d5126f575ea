// LotteryViewController: the monthly lottery page ("活动专区"). It asks the user's lottery
// state (business code 103), lets the user draw once (code 104) and shows the result in an
// alert whose "查看详情" opens the prize's detail; "中奖详情" opens the list of prizes won.
// A failed state request leaves a retry line. The activity's description is the server's
// HTML, shown in a web view without base address.
// Thread rule: main thread only.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/WebView.h"
#include "shell/DetailBaseViewController.h"
#include "shell/ScreenKit.h"

#include <memory>
#include <optional>
#include <string>

namespace content::activities {

class LotteryViewController : public shell::DetailBaseViewController {
  public:
    LotteryViewController();
    const char* className() const override { return "LotteryViewController"; }
    static const ui::Layout& layoutTable();

    void viewDidLoad() override;

    void refreshBtnClick();
    void prizeBtnClick();
    void receiveDataCallBack(std::shared_ptr<dataflow::DataStruct> result);
    void receiveLotteryDataCallBack(std::shared_ptr<dataflow::DataStruct> result);
    void setViewState();
    void showRefreshInfo();
    void showViewAfterLottery();
    void setActivityInfo();
    void AlertView(const std::string& message, const std::string& flag);
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    void detailListBtnClick();
    void showDetailInfoBtnClick();
    void shareBtnClick();

    // "productId" (empty until the first state answer).
    core::Value valueForKey(std::string_view key) const override;

    // The description page as loaded into the web view.
    static std::string descriptionPage(const std::optional<std::string>& activityDesc);

    const std::optional<std::string>& productId() const { return productId_; }
    const std::string& statFlag() const { return statFlag_; }
    const std::string& statDesc() const { return statDesc_; }
    const std::optional<std::string>& activityDesc() const { return activityDesc_; }
    const std::string& activityId() const { return activityId_; }
    const std::string& prizeFlag() const { return prizeFlag_; }
    const std::string& prizeDesc() const { return prizeDesc_; }
    const std::string& prizeId() const { return prizeId_; }
    const std::string& prizeName() const { return prizeName_; }

    const ui::ViewPtr& mainView() const { return mainView_; }
    const std::shared_ptr<ui::Label>& refreshLable() const { return refreshLable_; }
    const std::shared_ptr<ui::Button>& refreshButton() const { return refreshButton_; }
    const std::shared_ptr<ui::Label>& isUsedLable() const { return isUsedLable_; }
    const std::shared_ptr<ui::Button>& lotteryButton() const { return lotteryButton_; }
    const std::shared_ptr<ui::ImageView>& lotteryInfoImageView() const {
        return lotteryInfoImageView_;
    }
    const std::shared_ptr<ui::WebView>& activityInfo() const { return activityInfo_; }
    const std::shared_ptr<ui::Button>& detailListButton() const { return detailListButton_; }
    const std::shared_ptr<ui::Button>& shareButton() const { return shareButton_; }

    static constexpr int kShowDetailTag = 1001, kOkTag = 1002;
    // Tags of the picture buttons, by which a script or a user-interface test finds them.
    static constexpr int kLotteryButtonTag = 12201, kRefreshButtonTag = 12202,
                         kShareButtonTag = 12203;

  private:
    void openOverOpener(const ui::ViewController::Ptr& page);

    std::optional<std::string> productId_;
    std::string statFlag_, statDesc_;
    std::optional<std::string> activityDesc_;
    std::string activityId_, prizeFlag_, prizeDesc_, prizeId_, prizeName_;
    ui::ViewPtr mainView_;
    std::shared_ptr<ui::Label> refreshLable_, isUsedLable_;
    std::shared_ptr<ui::Button> refreshButton_, lotteryButton_, detailListButton_, shareButton_;
    std::shared_ptr<ui::ImageView> lotteryInfoImageView_;
    std::shared_ptr<ui::WebView> activityInfo_;
};

}  // namespace content::activities
