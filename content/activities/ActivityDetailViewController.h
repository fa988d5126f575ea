// ActivityDetailViewController: one prize won in the lottery ("中奖详情"). It asks the prize's
// state (business code 105 with `productId` and `activityId`), shows its description and
// state text, and lets the user claim the prize ("领取") or give it to another number
// ("赠送", the number taken with DialogboxViewController) with code 106. After a successful
// claim or gift the buttons are greyed and the prize's state is asked again.
// Thread rule: main thread only.
#pragma once

#include "content/activities/DialogboxViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "shell/DetailBaseViewController.h"
#include "shell/ScreenKit.h"

#include <memory>
#include <optional>
#include <string>

namespace content::activities {

class ActivityDetailViewController : public shell::DetailBaseViewController,
                                     public DialogboxViewDelegate {
  public:
    ActivityDetailViewController();
    const char* className() const override { return "ActivityDetailViewController"; }
    static const ui::Layout& layoutTable();

    void viewDidLoad() override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                   double duration) override;

    void receiveDataCallBack(std::shared_ptr<dataflow::DataStruct> result);
    void setViewInfo();
    // "1": blue buttons that react; anything else: grey buttons that do not.
    void resetButtonState(const std::string& flag);
    void receiveBtnClick();
    void giveBtnClick();
    void showPhoneSelectDailog();
    void removeDial();
    void dialogResponseData(int kind, const std::string& phoneNumber) override;
    void receivePrizeDataCallBack(std::shared_ptr<dataflow::DataStruct> result);
    void alertInfo(const std::string& text);
    void shareBtnClick();

    // "productId", "activityId", "prizeId", "flag", "friendTel" (texts; empty when unset).
    core::Value valueForKey(std::string_view key) const override;
    // "productId" and "activityId", set by the opener.
    bool setValueForKey(std::string_view key, const core::Value& value) override;

    const std::string& productId() const { return productId_; }
    void setProductId(std::string v) { productId_ = std::move(v); }
    const std::string& activityId() const { return activityId_; }
    void setActivityId(std::string v) { activityId_ = std::move(v); }
    const std::string& prizeId() const { return prizeId_; }
    const std::string& prizeDesc() const { return prizeDesc_; }
    const std::string& resultDesc() const { return resultDesc_; }
    const std::string& activityFlag() const { return activityFlag_; }
    const std::string& flag() const { return flag_; }
    const std::optional<std::string>& friendTel() const { return friendTel_; }
    const std::string& prizeResultType() const { return prizeResultType_; }
    const std::string& prizeresultDesc() const { return prizeresultDesc_; }

    const ui::ViewPtr& mainView() const { return mainView_; }
    const std::shared_ptr<ui::Label>& prizeDescLable() const { return prizeDescLable_; }
    const std::shared_ptr<ui::Label>& resultDescLable() const { return resultDescLable_; }
    const std::shared_ptr<ui::Button>& receiveButton() const { return receiveButton_; }
    const std::shared_ptr<ui::Button>& giveButton() const { return giveButton_; }
    const std::shared_ptr<ui::Button>& shareButton() const { return shareButton_; }
    const std::shared_ptr<DialogboxViewController>& dialog() const { return dialog_; }

    static constexpr int kOverlayTag = 1002;
    static constexpr int kShareButtonTag = 12231;

  private:
    ui::ViewPtr overlayParent();

    std::string productId_, activityId_, prizeId_, prizeDesc_, resultDesc_, activityFlag_;
    std::string flag_;
    std::optional<std::string> friendTel_;
    std::string prizeResultType_, prizeresultDesc_;
    ui::ViewPtr mainView_;
    std::shared_ptr<ui::Label> prizeDescLable_, resultDescLable_;
    std::shared_ptr<ui::Button> receiveButton_, giveButton_, shareButton_;
    std::shared_ptr<DialogboxViewController> dialog_;
};

}  // namespace content::activities
