// LandScapeViewController: the side panel. From top to bottom it shows the user card
// (avatar, name, number, last-login line, VIP mark, the login / switch-account and settings
// buttons), the account figures (balance, points, current cost), and the six section
// buttons. It is where the client's login state changes: `loginOnProcess` applies a
// successful login to the whole interface, `enterFuncByBeforeLogin` reopens the section and
// item that asked for the login, `switchUser` / `loginOutProcess` log out.
//
// Other screens reach it through the root controller's `landScapeViewController()` (the
// SidePanel interface): record what to reopen (`setLoginGridCount_`, `setSecondGridCount`),
// then `goLoginView(-1)`; after the login the panel presses that section and item again.
// Thread rule: main thread only; the figure starters may be called from any thread (their
// requests answer on the main thread, where every view change is made).
#pragma once

#include "platform/core/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/OverTimeViewController.h"
#include "shell/ShellScreens.h"
#include "shell/start/LoginTarget.h"
#include "shell/widgets/UICustomTabButton.h"

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace shell {

class LandScapeViewController : public OverTimeViewController, public SidePanel {
  public:
    static constexpr int kSwitchAccountAlertTag = 10001;
    // Sub-views of the card shown only while signed in.
    static constexpr int kCardNameTag = 2, kCardLineTag = 3;
    // The points unit's label in the figures.
    static constexpr int kPointsUnitTag = 100;
    // Tags of the login and settings buttons (for scripts and tests).
    static constexpr int kLoginButtonTag = 7001, kSettingButtonTag = 7002;

    LandScapeViewController();
    ~LandScapeViewController() override;
    const char* className() const override { return "LandScapeViewController"; }

    // SidePanel.
    ui::ViewController::Ptr controller() override { return shared_from_this(); }
    ui::ViewPtr popMenuImgView() override;
    void setDetailOfRootViewContrller(const std::shared_ptr<SectionContainer>& c) override {
        detail_ = c;
    }
    void goLoginView(int value) override;
    void switchUser() override;
    void setLoginGridCount_(int section) override;
    int currentSection() const override;
    void tabPressed(int tag) override;
    void guestPressed(int tag) override;
    // The pending target; while one is being opened, that one (the sections it shows read it).
    int loginGridCount_() const override { return shownTarget().section; }
    int loginSecondGridCount_() const override { return shownTarget().item; }
    void setSecondGridCount(int item) override;
    void enterFuncByBeforeLogin() override;
    bool continueHomeTarget(bool offered) override;
    void loginOnProcess(bool second) override;
    void goSettingView() override;
    void setLoginRemindShown(bool shown) override;

    void loadView() override;
    void viewDidLoad() override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation, double) override {}

    // "switchUser" from the points mall (its session timed out): the home section.
    void switchUserToSdk();
    // Closes the popover in portrait; returns the orientation.
    ui::InterfaceOrientation presJudge();
    void loginOutProcess();
    void enterMyinfo();
    // The account figures: each asks the server unless it is loading already.
    void balanceRefreshPressed();
    void pointRefreshPressed();
    void costRefreshPressed();
    void requestVIPData();
    // Turns `view` about its centre, fifty turns over 20 s, until `stopAction` (the figures'
    // loading marks while their figure loads).
    void startAction(const ui::ViewPtr& view);
    void stopAction(const ui::ViewPtr& view);
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // The views, for the section container, the root controller and tests.
    const ui::ViewPtr& remindView() const { return remindView_; }
    const ui::ViewPtr& funcTabView() const { return funcTabView_; }
    const ui::ViewPtr& dataView() const { return dataView_; }
    const std::shared_ptr<ui::Label>& balanceTextLabel() const { return balanceTextLabel_; }
    const std::shared_ptr<ui::Label>& pointTextLabel() const { return pointTextLabel_; }
    const std::shared_ptr<ui::Label>& costTextLabel() const { return costTextLabel_; }
    const std::shared_ptr<ui::Label>& loginRemindLabel() const { return loginRemindLabel_; }
    const std::shared_ptr<ui::Label>& userName_() const { return userName_value_; }
    const std::shared_ptr<ui::Label>& userPhoneNumber_() const { return userPhoneNumber_value_; }
    const std::shared_ptr<ui::ImageView>& avatarView() const { return avatarView_; }
    const std::shared_ptr<ui::ImageView>& VIPIconImage_() const { return VIPIconImage_value_; }
    const std::shared_ptr<ui::Button>& login_() const { return login_value_; }
    std::shared_ptr<UICustomTabButton> currentBt() const { return currentBt_.lock(); }
    bool isSecondLogin_() const { return isSecondLogin_value_; }
    int balanceIsLoad() const { return balanceIsLoad_; }
    int pointIsLoad() const { return pointIsLoad_; }
    int costIsLoad() const { return costIsLoad_; }

    void accountBalanceReturnData(std::shared_ptr<dataflow::DataStruct> result);
    void accountIntegralReturnData(std::shared_ptr<dataflow::DataStruct> result);
    void accountCostFeeFreshReceiveData(std::shared_ptr<dataflow::DataStruct> result);
    void receiveVIPData(std::shared_ptr<dataflow::DataStruct> result);

    // "%d月%d日 %@:%@" from a server time "yyyy-MM-dd HH:mm…" (month and day without their
    // leading zeros, hour and minute with them); "" for a shorter text.
    static std::string monthDayTime(const std::string& serverTime);

  private:
    std::shared_ptr<LandScapeViewController> self();
    std::shared_ptr<SectionScreen> section(int n) const;
    void buildCard();
    void buildFigures();
    void buildSections();
    void guestLayout();
    const LoginTarget& shownTarget() const { return entering_ ? *entering_ : pending_.target(); }
    // Opens what `target` names (the target handed out already).
    void enterTarget(LoginTarget target);
    void showLastLogin();
    void setMark(int tag, bool loading);
    // Empties the search overlay (at login and logout).
    void resetSearch();

    std::weak_ptr<SectionContainer> detail_;
    ui::ViewPtr remindView_, funcTabView_, dataView_;
    std::shared_ptr<ui::Label> balanceTextLabel_, pointTextLabel_, costTextLabel_;
    std::shared_ptr<ui::Label> loginRemindLabel_, userName_value_, userPhoneNumber_value_;
    std::shared_ptr<ui::ImageView> avatarView_, popMenuImgView_, VIPIconImage_value_,
        scoreUnitView_;
    std::shared_ptr<ui::Button> login_value_, settingBt_;
    std::weak_ptr<UICustomTabButton> currentBt_;
    PendingLoginTarget pending_;
    // The target being opened, while `enterTarget` runs.
    std::optional<LoginTarget> entering_;
    int noLoginCount_ = 0;
    std::atomic<int> balanceIsLoad_{0}, pointIsLoad_{0}, costIsLoad_{0};
    bool isSecondLogin_value_ = false;
    std::map<const ui::View*, std::shared_ptr<core::Timer>> spinning_;
};

}  // namespace shell
