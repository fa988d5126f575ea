// MainPageViewController: the home section ("首页"). At the top a paged, endlessly wrapping
// carousel of the operator's adverts (code 97; taps counted with code 102); under it a grid
// of shortcut tiles: eleven fixed tiles, up to four tiles the province offers (code 98:
// real-name registration, special zone, itemised bill, lottery) and the two tiles that close
// the grid; and the badge of unread messages. The page keeps the province its adverts and
// tiles are for ("ProvinceChange", saved "lastProvinceId") and re-enters a home function
// that a login interrupted.
// What the page asks of the side panel, the query menu and the recharge section goes
// through `MainPageHost`, so tests give a fake and the running client the real screens.
// Thread rule: main thread only.
#pragma once

#include "DataFlow/DataStruct.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "shell/OverTimeViewController.h"
#include "shell/ShellScreens.h"
#include "shell/start/LoginTarget.h"
#include "shell/widgets/GrayPageControl.h"

#include <functional>
#include <memory>
#include <string>

namespace shell {

// The side panel's, the query menu's and the recharge section's operations the home page
// uses.
class MainPageHost {
  public:
    virtual ~MainPageHost() = default;
    // Side panel: the pending login target (section, item), its section buttons and the
    // login page. `continueHomeTarget` opens the target a first login left to this page once
    // the province's offer is known (the home section when `offered` is false) and answers
    // whether there was one: the target is handed out once, whichever road asks first.
    virtual int loginGridCount_() const = 0;
    virtual void setLoginGridCount_(int section) = 0;
    virtual int loginSecondGridCount_() const = 0;
    virtual void setSecondGridCount(int item) = 0;
    virtual void guestPressed(int section) = 0;
    virtual void tabPressed(int section) = 0;
    virtual void goLoginView(int value) = 0;
    virtual bool continueHomeTarget(bool offered) = 0;
    // Query menu.
    virtual bool isNeedLogin(int tab) = 0;
    virtual bool isNeedSecondLogin(int tab) = 0;
    virtual void queryTabPressed(int tab) = 0;
    virtual void setUpListView(int tabs) = 0;
    // Recharge section: its card-recharge view (`switchView:` with `payCardPayBtn_`).
    virtual void showPayCardView() = 0;
};

// The host of the running client: the side panel of the root controller and the query and
// recharge sections by class name; what they do not offer yet is kept here.
std::shared_ptr<MainPageHost> defaultMainPageHost();

class MainPageViewController : public OverTimeViewController,
                               public HomePage,
                               public SectionScreen,
                               public ui::ScrollViewDelegate {
  public:
    static constexpr int kGridTag = 1;
    static constexpr int kGridFooterTag = 1000;
    static constexpr int kFixedTiles = 11;
    static constexpr const char* kNationwide = "9999";

    explicit MainPageViewController(std::shared_ptr<MainPageHost> host = defaultMainPageHost());
    ~MainPageViewController() override;
    const char* className() const override { return "MainPageViewController"; }
    // The banner's, the grid's and the feedback button's frames in both orientations.
    static const ui::Layout& layoutTable();

    // How requests are sent (default `CommonClass::dataRequest` with this page as the screen;
    // an empty callback sends without one). Tests answer them.
    using Callback = void (MainPageViewController::*)(std::shared_ptr<dataflow::DataStruct>);
    using RequestSender = std::function<void(int code, Callback callback)>;
    void setRequestSender(RequestSender sender) { sender_ = std::move(sender); }

    // HomePage
    void provinceChangeRequest() override;
    void refreshLeftNumber() override;
    // The call of the province check's one-shot timer after a login: continues the target the
    // login left to this page, unless the province list has continued it already.
    void enterSpecialView();

    void loadView() override;
    void viewDidLoad() override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                   double duration) override;
    core::Value valueForKey(std::string_view key) const override;

    // ---- province and tiles
    void posterDidSomething(const core::Notification& n);
    void passValue(const std::string& provinceName);
    void requestPersonalData();
    void receivePersonalData(std::shared_ptr<dataflow::DataStruct> result);
    void processPersonalData(const core::Value& provinceList);
    void resetSpecialView();
    // Places `tile` at grid position `n` (from 1) for landscape or portrait.
    static void showIconPosition(const ui::ViewPtr& tile, int n, bool landscape);
    static ui::Point iconOrigin(int n, bool landscape);
    void enterFunc(int tab);

    // ---- tile actions
    void flowPressed();
    void roamingPressed();
    void mallPressed();
    void userInfo();
    void myBill();
    void myPackage();
    void myBusiness();
    void paymentRecord();
    void SMS_Site();
    void commonNumber();
    void pay();
    void payCard();
    void bussinessHall();
    void WLAN_Site();
    void news_Site() override;
    void feedback();
    void promotinPressed() override;
    void realRegisterPressed() override;
    void lotteryPressed() override;
    void detailBillPressed();
    void SpecialZone() override;
    // The side panel hides the tip button at logout.
    void setTipBtnHidden(bool hidden) override;

    // ---- banner carousel
    void initDefaultImages();
    void adSwitchBack();
    void requestAdSelData();
    void receiveAdSelData(std::shared_ptr<dataflow::DataStruct> result);
    void requestAdData();
    void receiveAdData(std::shared_ptr<dataflow::DataStruct> result);
    void setupPage();
    void scrollToNextPage();
    void singleTapAction(int tag);
    void statisticalShufflingFigure();

    // ui::ScrollViewDelegate (the carousel and the grid)
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    // ---- state read by tests and neighbours
    const std::string& provinceID() const { return provinceID_; }
    const std::shared_ptr<ui::Button>& tipBtn_() const { return tipBtn_value_; }
    const std::shared_ptr<ui::Button>& feedBackBtn_() const { return feedBackBtn_value_; }
    int newGridCount_() const { return newGridCount_value_; }
    const std::shared_ptr<ui::ScrollView>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<GrayPageControl>& gridPageControl_() const {
        return gridPageControl_value_;
    }
    const ui::ViewPtr& realRegisterBtView() const { return realRegisterBtView_; }
    const ui::ViewPtr& specialBusinessBtView() const { return specialBusinessBtView_; }
    const ui::ViewPtr& detailBtView() const { return detailBtView_; }
    const ui::ViewPtr& lotteryBtView() const { return lotteryBtView_; }
    const ui::ViewPtr& mobileInfoBtView() const { return mobileInfoBtView_; }
    const ui::ViewPtr& smsBtView() const { return smsBtView_; }
    const std::shared_ptr<ui::Button>& leftNumberView() const { return leftNumberView_; }
    const std::shared_ptr<ui::ScrollView>& scrollView_() const { return scrollView_value_; }
    const std::shared_ptr<GrayPageControl>& pageControl_() const { return pageControl_value_; }
    const ui::ViewPtr& adView_() const { return adView_value_; }
    const std::shared_ptr<core::Timer>& adTimer_() const { return adTimer_value_; }
    // The province check's timer (null until a check after a login started one).
    const std::shared_ptr<core::Timer>& enterTimer_() const { return enterTimer_value_; }
    const core::Array* currentArray_() const { return currentArray_value_; }
    int selectCount_() const { return selectCount_value_; }
    double bSec_() const { return bSec_value_; }

  private:
    void send(int code, Callback callback);
    bool isLandscape() const;
    std::shared_ptr<MainPageViewController> self();
    ui::ViewPtr makeTile(const std::string& picture, const std::string& title,
                         void (MainPageViewController::*action)());
    void showTile(const ui::ViewPtr& tile);
    void startAdTimer();
    void stopAdTimer();
    int adCount() const;
    void openOverPage(const ui::ViewController::Ptr& page);
    void loginFor(int section, int item, bool secondLogin);

    std::shared_ptr<MainPageHost> host_;
    RequestSender sender_;

    std::shared_ptr<ui::ScrollView> scrollView_value_;
    std::shared_ptr<GrayPageControl> pageControl_value_;
    ui::ViewPtr adView_value_;
    std::shared_ptr<core::Timer> adTimer_value_;
    std::shared_ptr<core::Array> adReceiveArray_;
    const core::Array* currentArray_value_ = nullptr;
    int selectCount_value_ = 0;
    bool scrollisDragging_ = false;
    double bSec_value_ = 5.0;
    std::shared_ptr<ui::Button> feedBackBtn_value_, tipBtn_value_;
    int newGridCount_value_ = kFixedTiles;
    bool isAdRequstStarted_ = false;
    bool isPersonalRequstStarted_ = false;
    std::shared_ptr<ui::ScrollView> backgroundView_;
    std::shared_ptr<ui::ImageView> backgroundImgView_;
    std::shared_ptr<ui::ImageView> firstMaskView_;
    std::shared_ptr<core::Array> adReceiveLocalArray_;
    std::shared_ptr<ui::Button> moreButton_;
    std::string provinceID_;
    ui::ViewPtr realRegisterBtView_, specialBusinessBtView_, detailBtView_, lotteryBtView_;
    ui::ViewPtr mobileInfoBtView_, smsBtView_;
    std::shared_ptr<ui::Button> leftNumberView_;
    std::shared_ptr<GrayPageControl> gridPageControl_value_;
    std::shared_ptr<ui::ImageView> maskScrView_;

    ui::ViewPtr gridFooter_;
    std::shared_ptr<core::Timer> enterTimer_value_;
    bool landscape_ = true;
    core::ObserverToken provinceObserver_;
    core::ObserverToken storeObserver_;
};

}  // namespace shell
