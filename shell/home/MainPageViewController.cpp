/*
 * Builds the home page, a banner above a paged grid of tiles, and routes taps to sections, query
 * tabs or feature screens. A province change arrives by notification in passValue, which refreshes
 * the banner and has the province list applied; processPersonalData then shows the tiles that
 * province offers. A tile that needs a login stores a section and item in the host before the
 * login screen opens, and the same pair is matched later to continue. The reset, tile and rotation
 * code share newGridCount_value_, so resetSpecialView has to run before a list is applied.
 */
#include "shell/home/MainPageViewController.h"

#include "DataFlow/CommonClass.h"
#include "DataFlow/MessageStore.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Look.h"
#include "shell/start/AppDelegate.h"
#include "shell/home/MainPageOpeners.h"
#include "shell/query/QueryViewController.h"
#include "shell/start/RootViewController.h"
#include "shell/SystemVersion.h"
#include "shell/widgets/SheetFrame.h"

#include <chrono>

namespace shell {

using dataflow::CommonClass;
using dataflow::DataStruct;

namespace {

// Columns step by 149, which leaves 21 between tiles 128 wide. Rows step by 109, so the frames of
// the first rows overlap by 3.
constexpr double kTileWidth = 128, kTileHeight = 112;
constexpr auto kEnterDelay = std::chrono::milliseconds(300);

// Business codes of the province tiles.
constexpr int kDetailBillCode = 63, kRealnameCode = 81, kSpecialZoneCode = 91, kLotteryCode = 103;

// The running client's host: the root controller's side panel, and the query menu and
// recharge screens of its section container.
class DefaultHost : public MainPageHost {
  public:
    // The panel is looked up on each call and not kept, so a root controller that appears later is
    // picked up. Without a panel the two getters give 0 and the actions do nothing.
    int loginGridCount_() const override {
        auto panel = sidePanel();
        return panel ? panel->loginGridCount_() : 0;
    }
    void setLoginGridCount_(int section) override {
        if (auto panel = sidePanel()) panel->setLoginGridCount_(section);
    }
    int loginSecondGridCount_() const override {
        auto panel = sidePanel();
        return panel ? panel->loginSecondGridCount_() : 0;
    }
    void setSecondGridCount(int item) override {
        if (auto panel = sidePanel()) panel->setSecondGridCount(item);
    }
    void guestPressed(int section) override {
        if (auto panel = sidePanel()) panel->guestPressed(section);
    }
    void tabPressed(int section) override {
        if (auto panel = sidePanel()) panel->tabPressed(section);
    }
    void goLoginView(int value) override {
        if (auto panel = sidePanel()) panel->goLoginView(value);
    }
    bool continueHomeTarget(bool offered) override {
        auto panel = sidePanel();
        return panel && panel->continueHomeTarget(offered);
    }
    // The login rules are static functions of the query controller, so they can be asked before a
    // root controller or query menu exists.
    bool isNeedLogin(int tab) override { return QueryViewController::isNeedLogin(tab); }
    bool isNeedSecondLogin(int tab) override { return QueryViewController::isNeedSecondLogin(tab); }
    void queryTabPressed(int tab) override {
        if (auto query = queryMenu()) query->tabPressed(tab);
    }
    void setUpListView(int tabs) override {
        if (auto query = queryMenu()) query->setUpListView(tabs);
    }
    void showPayCardView() override {
        // Section 4 holds the recharge screen. A missing root, container or section, or a
        // controller that is not a SectionScreen, leaves the pointer null and the call has no
        // effect.
        auto r = root();
        auto container = r ? r->detailViewController() : nullptr;
        if (auto pay = container ? std::dynamic_pointer_cast<SectionScreen>(
                                       container->sectionController(4))
                                 : nullptr)
            pay->showPayCardView();
    }

  private:
    static std::shared_ptr<RootViewController> root() {
        auto app = AppDelegate::current();
        return app ? app->appRootViewContoller() : nullptr;
    }
    static std::shared_ptr<SidePanel> sidePanel() {
        auto r = root();
        return r ? r->landScapeViewController() : nullptr;
    }
    // Section 2 of the container holds the query menu. The cast gives null for a controller of
    // another type, which the callers test for.
    static std::shared_ptr<QueryViewController> queryMenu() {
        auto r = root();
        auto container = r ? r->detailViewController() : nullptr;
        return container
                   ? std::dynamic_pointer_cast<QueryViewController>(container->sectionController(2))
                   : nullptr;
    }
};

// The notification name is built from the request code, so 98 gives cancel_notification_98.
void postCancel(int code) {
    core::NotificationCenter::defaultCenter().post("cancel_notification_" + std::to_string(code));
}

// The banner (carousel, title strip, dots, "more" button, shadow), the grid of tiles with its
// footer and dots, the feedback button and the badge of new tiles. Feedback sits right of the
// grid's dots in landscape, at the foot of the grid in portrait: the page stands 1004 high in a
// section area of 960, so the page's own foot is not seen.
const ui::Layout kHomeLayout{
    {"banner", {24, 8, 710, 287}, {24, 8, 710, 287}},
    {"bannerStrip", {0, 251, 710, 36}, {0, 251, 710, 36}},
    {"bannerDots", {0, 251, 710, 36}, {0, 251, 710, 36}},
    {"more", {628, 255, 76, 28}, {628, 255, 76, 28}},
    {"shadow", {24, 295, 710, 6}, {24, 295, 710, 6}},
    {"grid", {15, 300, 742, 600}, {15, 300, 742, 600}},
    {"gridFooter", {605, 851, 115, 35}, {605, 608, 115, 35}},
    {"gridDots", {0, 656, 710, 36}, {0, 656, 710, 36}},
    {"feedback", {650, 890, 96, 30}, {650, 659, 96, 30}},
    {"badge", {712, 0, 30, 22}, {712, 0, 30, 22}},
};

}  // namespace

const ui::Layout& MainPageViewController::layoutTable() {
    return kHomeLayout;
}

std::shared_ptr<MainPageHost> defaultMainPageHost() {
    return std::make_shared<DefaultHost>();
}

MainPageViewController::MainPageViewController(std::shared_ptr<MainPageHost> host)
    : OverTimeViewController("MainPageViewController"), host_(std::move(host)) {
    setLayout(kHomeLayout);
}

MainPageViewController::~MainPageViewController() {
    // Either timer may never have been started, hence the null tests. Their blocks must not be
    // left scheduled for a page that is gone.
    if (adTimer_value_) adTimer_value_->invalidate();
    if (enterTimer_value_) enterTimer_value_->invalidate();
}

// The page must already be owned by a shared_ptr, so this cannot be called from the constructor or
// the destructor.
std::shared_ptr<MainPageViewController> MainPageViewController::self() {
    return std::static_pointer_cast<MainPageViewController>(shared_from_this());
}

void MainPageViewController::send(int code, Callback callback) {
    // A sender set on the page takes over the requests passed here, with or without a callback,
    // and CommonClass is then not asked.
    if (sender_) {
        sender_(code, callback);
        return;
    }
    if (callback)
        CommonClass::dataRequest(code, self(), callback);
    else
        CommonClass::dataRequest(code, std::shared_ptr<dataflow::NamedProperties>(self()), {});
}

core::Value MainPageViewController::valueForKey(std::string_view key) const {
    if (key == "provinceID") return provinceID_;
    return OverTimeViewController::valueForKey(key);
}

bool MainPageViewController::isLandscape() const {
    return landscape_;
}

// ---- building the page ---------------------------------------------------------------

ui::ViewPtr MainPageViewController::makeTile(const std::string& picture, const std::string& title,
                                             void (MainPageViewController::*action)()) {
    // The tile starts at the grid's origin and the caller gives it its place. The icon is centred,
    // since (128 - 72) / 2 is 28, and it ends at 78, just above the label at 82.
    auto tile = std::make_shared<ui::View>(ui::Rect(0, 0, kTileWidth, kTileHeight));
    tile->setBackgroundColor(ui::Color::clear());
    auto icon = std::make_shared<ui::ImageView>(ui::Image::named(picture));
    icon->setFrame(ui::Rect(28, 6, 72, 72));
    tile->addSubview(icon);
    auto label = std::make_shared<ui::Label>(ui::Rect(0, 82, kTileWidth, 22));
    label->setText(title);
    label->setFont(ui::Font::systemFont(15));
    label->setTextColor(ui::Color::rgb255(51, 51, 51));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    tile->addSubview(label);
    auto button = ui::Button::create(ui::ButtonType::Custom);
    button->setFrame(tile->bounds());
    // The tile belongs to the page through the grid, so a strong reference in its button would
    // form a cycle and keep the page alive.
    std::weak_ptr<MainPageViewController> weak = self();
    button->addTarget(ui::TouchUpInside, [weak, action] {
        if (auto s = weak.lock()) ((*s).*action)();
    });
    // Added last so that it lies over the icon and the label and takes touches on the whole tile.
    tile->addSubview(button);
    backgroundView_->addSubview(tile);
    return tile;
}

void MainPageViewController::loadView() {
    auto root = std::make_shared<ui::View>(ui::Rect(0, 0, 774, 704));
    root->setBackgroundColor(ui::Color::rgb255(240, 243, 247));
    root->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    root->setClipsToBounds(true);
    setView(root);
}

void MainPageViewController::viewDidLoad() {
    OverTimeViewController::viewDidLoad();
    // Read here because willAnimateRotationToInterfaceOrientation ignores turns made before the
    // view is loaded.
    landscape_ = !ui::isPortrait(interfaceOrientation());
    std::weak_ptr<MainPageViewController> weak = self();
    provinceObserver_ = core::NotificationCenter::defaultCenter().addObserver(
        "ProvinceChange", nullptr, [weak](const core::Notification& n) {
            if (auto s = weak.lock()) s->posterDidSomething(n);
        });
    // The badge counts the message store whenever it changes, whichever thread wrote it: the
    // first login's messages are stored on a worker after the login has counted the badge.
    storeObserver_ = core::NotificationCenter::defaultCenter().addObserver(
        dataflow::MessageStore::kChangedNotification, nullptr, [weak](const core::Notification&) {
            // The page is locked inside the posted block and not on the writing thread, so a
            // worker never holds the last reference and never destroys the page.
            core::RunLoop::main().post([weak] {
                if (auto s = weak.lock()) s->refreshLeftNumber();
            });
        });
    const auto& page = view();

    backgroundImgView_ = std::make_shared<ui::ImageView>(nullptr);
    backgroundImgView_->setFrame(page->bounds());
    backgroundImgView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    page->addSubview(backgroundImgView_);

    // The banner area: the carousel, its title strip, dots and the "more" button.
    adView_value_ = part("banner", ui::makeView(ui::Look().backgroundColor(ui::Color::clear())));
    page->addSubview(adView_value_);
    scrollView_value_ = std::make_shared<ui::ScrollView>(adView_value_->bounds());
    scrollView_value_->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self()));
    adView_value_->addSubview(scrollView_value_);
    maskScrView_ = part(
        "bannerStrip",
        ui::makeImageView(ui::Look().image(ui::Picture::stretched("banner_grayTitle.png", 5, 0))));
    adView_value_->addSubview(maskScrView_);
    moreButton_ = part("more", ui::makeButton(ui::Look()
                                                  .title("更多优惠")
                                                  .textColor(ui::Color::white())
                                                  .font(ui::Font::systemFont(14))));
    moreButton_->addTarget(ui::TouchUpInside, bindWeak(&MainPageViewController::promotinPressed));
    adView_value_->addSubview(moreButton_);

    firstMaskView_ =
        part("shadow", ui::makeImageView(ui::Look().image(ui::Picture::plain("home_shadow.png"))));
    page->addSubview(firstMaskView_);

    // The grid of tiles: two pages wide.
    backgroundView_ = part("grid", std::make_shared<ui::ScrollView>(ui::Rect()));
    backgroundView_->setTag(kGridTag);
    // 1484 is two pages of the grid's width of 742. A content height of 0 leaves nothing to scroll
    // vertically.
    backgroundView_->setContentSize(ui::Size(1484, 0));
    backgroundView_->setPagingEnabled(true);
    backgroundView_->setShowsHorizontalScrollIndicator(false);
    backgroundView_->setBackgroundColor(ui::Color::clear());
    backgroundView_->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self()));
    page->addSubview(backgroundView_);

    struct Fixed {
        const char* picture;
        const char* title;
        void (MainPageViewController::*action)();
    };
    // The array order is the grid order: entry 0 takes position 1 and the last entry takes
    // position 11.
    const Fixed fixed[kFixedTiles] = {
        {"home_bill.png", "我的账单", &MainPageViewController::myBill},
        {"home_package.png", "套餐余量", &MainPageViewController::myPackage},
        {"home_flow.png", "流量查询", &MainPageViewController::flowPressed},
        {"home_payment.png", "缴费记录", &MainPageViewController::paymentRecord},
        {"home_business.png", "已订业务", &MainPageViewController::myBusiness},
        {"home_pay.png", "充值缴费", &MainPageViewController::pay},
        {"home_paycard.png", "充值卡充值", &MainPageViewController::payCard},
        {"home_mall.png", "积分商城", &MainPageViewController::mallPressed},
        {"home_hall.png", "营业厅", &MainPageViewController::bussinessHall},
        {"home_wlan.png", "WLAN热点", &MainPageViewController::WLAN_Site},
        {"home_roaming.png", "国际漫游", &MainPageViewController::roamingPressed},
    };
    // Entry 7 falls in column 2 of the second row, so x is 2 + 149 * 2 = 300 and y is 15 + 109 =
    // 124. Position 11 goes through showIconPosition, which gives (2, 233).
    for (int i = 0; i < kFixedTiles; ++i) {
        auto tile = makeTile(fixed[i].picture, fixed[i].title, fixed[i].action);
        // Positions 1 to 10 fill the first two rows; 11 opens the third.
        const double x = 2 + 149 * (i % 5), y = i < 10 ? 15 + 109 * (i / 5) : 0;
        if (i < 10)
            tile->setFrame(ui::Rect(x, y, kTileWidth, kTileHeight));
        else
            showIconPosition(tile, 11, true);
    }
    realRegisterBtView_ =
        makeTile("home_realname.png", "实名登记", &MainPageViewController::realRegisterPressed);
    specialBusinessBtView_ =
        makeTile("home_special.png", "特色专区", &MainPageViewController::SpecialZone);
    detailBtView_ =
        makeTile("home_detail.png", "详单查询", &MainPageViewController::detailBillPressed);
    lotteryBtView_ =
        makeTile("home_lottery.png", "幸运抽奖", &MainPageViewController::lotteryPressed);
    mobileInfoBtView_ =
        makeTile("home_userinfo.png", "个人信息", &MainPageViewController::userInfo);
    smsBtView_ = makeTile("home_sms.png", "短信营业厅", &MainPageViewController::SMS_Site);
    // These four depend on the province and have no place yet. Their hidden state matters beyond
    // looks: showTile reads it to tell whether a tile has already been given a position.
    for (const auto& tile :
         {realRegisterBtView_, specialBusinessBtView_, detailBtView_, lotteryBtView_})
        tile->setHidden(true);
    // Positions 12 and 13 directly follow the fixed tiles while no province tile is shown.
    // processPersonalData moves both behind the province tiles when there are some.
    showIconPosition(mobileInfoBtView_, 12, true);
    showIconPosition(smsBtView_, 13, true);

    gridFooter_ =
        part("gridFooter",
             ui::makeImageView(
                 ui::Look().image(ui::Picture::plain("nav_logo.png")).tag(kGridFooterTag)));
    gridFooter_->setContentMode(ui::ContentMode::ScaleAspectFit);
    backgroundView_->addSubview(gridFooter_);

    gridPageControl_value_ =
        part("gridDots", std::make_shared<GrayPageControl>(ui::Rect(), "banner_pointSelected.png",
                                                           "banner_point.png"));
    // Two pages are set from the start, but the dots stay hidden until the tiles reach position
    // 16.
    gridPageControl_value_->setNumberOfPages(2);
    gridPageControl_value_->setHidden(true);
    page->addSubview(gridPageControl_value_);

    feedBackBtn_value_ =
        part("feedback", ui::makeButton(ui::Look()
                                            .title("意见反馈")
                                            .textColor(ui::Color::rgb255(0, 102, 204))
                                            .font(ui::Font::systemFont(15))));
    feedBackBtn_value_->addTarget(ui::TouchUpInside, bindWeak(&MainPageViewController::feedback));
    page->addSubview(feedBackBtn_value_);
    tipBtn_value_ = ui::Button::create(ui::ButtonType::Custom);
    tipBtn_value_->setHidden(true);
    page->addSubview(tipBtn_value_);

    leftNumberView_ =
        part("badge", ui::makeButton(ui::Look()
                                         .background(ui::Picture::plain("home_badge.png"))
                                         .textColor(ui::Color::white())
                                         .font(ui::Font::boldSystemFont(13))
                                         .hidden(true)));
    page->addSubview(leftNumberView_);

    // The carousel (its dots, mask and default pictures).
    pageControl_value_ =
        part("bannerDots", std::make_shared<GrayPageControl>(ui::Rect(), "banner_pointSelected.png",
                                                             "banner_point.png"));
    adView_value_->addSubview(pageControl_value_);
    // The dots were added after the button, and their strip spans the full 710 of the banner, so
    // without this they would lie over the button.
    adView_value_->bringSubviewToFront(moreButton_);
    scrollView_value_->setCornerRadius(4);
    scrollView_value_->setClipsToBounds(true);
    initDefaultImages();
}

void MainPageViewController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                                       double duration) {
    OverTimeViewController::willAnimateRotationToInterfaceOrientation(o, duration);
    // The tiles and dots moved below are made in viewDidLoad, which also reads the orientation
    // itself, so an earlier turn needs no handling.
    if (!isViewLoaded()) return;
    landscape_ = !ui::isPortrait(o);
    // Up to position 15 the places are the same in both orientations. From 16 on, landscape uses a
    // second page while portrait adds a fourth row, so tiles have to move.
    if (newGridCount_value_ >= 16) {
        backgroundView_->setContentOffset(ui::Point(0, 0));
        if (!landscape_) {
            gridPageControl_value_->setHidden(true);
            backgroundView_->setScrollEnabled(false);
            // The count includes these two tiles, which come last in the grid: a count of 17 puts
            // the SMS tile at 16 and personal information at 17. The four province tiles end at 15
            // at the latest, so no other tile has to move on a turn.
            showIconPosition(smsBtView_, newGridCount_value_ - 1, false);
            showIconPosition(mobileInfoBtView_, newGridCount_value_, false);
        } else {
            gridPageControl_value_->setHidden(false);
            backgroundView_->setScrollEnabled(true);
            showIconPosition(mobileInfoBtView_, newGridCount_value_, true);
            showIconPosition(smsBtView_, newGridCount_value_ - 1, true);
        }
    }
}

// ---- grid positions --------------------------------------------------------------------

ui::Point MainPageViewController::iconOrigin(int n, bool landscape) {
    // Positions count from 1. The formulas serve 11 and up, as 1 to 10 get their frames in
    // viewDidLoad. Position 11 gives x = 149 * 11 - 1637 = 2 and 15 gives 598, both in the third
    // row. Position 16 gives x = 742 in landscape, the left edge of the second page, and (5, 353)
    // in portrait, the start of a fourth row on the first page.
    int x = 0, y = 0;
    if (n <= 15) {
        x = 149 * n - 1637;
        y = 233;
    } else if (landscape) {
        x = 149 * n - 1642;
        y = 15;
    } else {
        x = 149 * n - 2379;
        y = 353;
    }
    return ui::Point(x, y);
}

void MainPageViewController::showIconPosition(const ui::ViewPtr& tile, int n, bool landscape) {
    if (!tile) return;
    tile->setFrame(ui::Rect(iconOrigin(n, landscape), ui::Size(kTileWidth, kTileHeight)));
}

// ---- province and tiles ----------------------------------------------------------------

void MainPageViewController::posterDidSomething(const core::Notification& n) {
    // The name is either the whole payload, as provinceChangeRequest posts it, or the value under
    // the key "name".
    passValue(n.userInfo.isString() ? n.userInfo.asString() : n.userInfo["name"].toString());
}

void MainPageViewController::passValue(const std::string& provinceName) {
    const auto id = CommonClass::getIDFromName(provinceName);
    // A name the province file does not know leaves the page as it is; the province's offer
    // stays unknown, so a login's target waiting for it opens the home section.
    if (!id) {
        host_->continueHomeTarget(false);
        return;
    }
    // Nothing is reloaded for the province already shown. For a logged-in user
    // provinceChangeRequest continues a waiting login target itself in that case.
    if (*id == provinceID_) return;
    // Loads the page before the new id is stored, since the banner and tile code that follows
    // works on its views.
    view();
    provinceID_ = *id;
    CommonClass::setKeyWords(core::Value(provinceID_), "lastProvinceId");
    if (provinceID_ == kNationwide) {
        adSwitchBack();
    } else {
        initDefaultImages();
        requestAdSelData();
    }
    requestPersonalData();
}

void MainPageViewController::requestPersonalData() {
    // Done before either path below: showTile skips visible tiles and adds to a running count, so
    // the previous province's tiles must be hidden and the count set back first.
    resetSpecialView();
    auto& session = CommonClass::getLocCommonDict();
    // The list is stored unfiltered and processPersonalData picks the entries for provinceID_, so
    // one answer kept in the session serves later province changes without a new request.
    const core::Value cached = session.get("ProvinceCodeList");
    if (!cached.isNull()) {
        processPersonalData(cached);
        return;
    }
    // A second change of province while code 98 is still awaited cancels the earlier request, so
    // that two answers do not both fill the grid.
    if (isPersonalRequstStarted_) postCancel(98);
    isPersonalRequstStarted_ = true;
    // Drops the codes of the previous province, so they cannot be read as current while the answer
    // is awaited.
    session.remove("PersonFlag");
    send(98, &MainPageViewController::receivePersonalData);
}

void MainPageViewController::receivePersonalData(std::shared_ptr<DataStruct> result) {
    // Cleared before the result is looked at, so a failed request does not count as still under
    // way. A failure stores no list either, and the next change of province asks again.
    isPersonalRequstStarted_ = false;
    // Without the list the province's offer is unknown: a login's target waiting for it opens
    // the home section, as one the province does not offer.
    if (!result || result->intReturn() != 0) {
        host_->continueHomeTarget(false);
        return;
    }
    const core::Value list = result->arrayReturnData()["ProvinceList"];
    CommonClass::getLocCommonDict().set("ProvinceCodeList", list);
    processPersonalData(list);
}

void MainPageViewController::showTile(const ui::ViewPtr& tile) {
    // A code listed both for the province and nationwide comes twice. The second time the tile is
    // visible already and takes no further position.
    if (!tile->isHidden()) return;
    tile->setHidden(false);
    // The count is also the last position in use. With 11 fixed tiles the first offered tile goes
    // to 12 and the next to 13, in the order of the list. Landscape can be passed here because
    // positions up to 15 do not depend on it.
    showIconPosition(tile, newGridCount_value_ + 1, true);
    ++newGridCount_value_;
}

void MainPageViewController::processPersonalData(const core::Value& provinceList) {
    view();
    core::Array merged;
    if (provinceList.isArray()) {
        bool nationwideTaken = false;
        for (const auto& entry : provinceList.asArray()) {
            const std::string code = entry["ProCode"].toString();
            bool use = false;
            // For the nationwide choice the first nationwide entry is taken and later ones are
            // skipped. For a province, its own entries and the nationwide ones are joined in list
            // order.
            if (provinceID_ == kNationwide) {
                use = code == kNationwide && !nationwideTaken;
                if (use) nationwideTaken = true;
            } else {
                use = code == provinceID_ || code == kNationwide;
            }
            if (!use || !entry["CodeList"].isArray()) continue;
            for (const auto& item : entry["CodeList"].asArray()) merged.push_back(item);
        }
    }
    // PersonFlag keeps the codes as text, including duplicates and codes that have no tile here.
    // It is written even when nothing matched, as an empty array.
    core::Array flags;
    for (const auto& item : merged) flags.push_back(item["BusCode"].toString());
    CommonClass::getLocCommonDict().set("PersonFlag", core::Value(flags));

    // The section and item that loginFor stored before a login. Each case below compares them with
    // the pair its own tile stores, such as 1 and 3 for real-name registration, so offered turns
    // true when the function the user wanted is among the province's codes.
    const int g = host_->loginGridCount_(), s = host_->loginSecondGridCount_();
    bool offered = false;
    for (const auto& item : merged) {
        const int code = int(item["BusCode"].asInteger());
        switch (code) {
            case kDetailBillCode:
                showTile(detailBtView_);
                // 15 is the tab that detailBillPressed opens. resetSpecialView passes 0 to undo
                // this when the tile is hidden again.
                host_->setUpListView(15);
                offered = offered || (g == 2 && s == 15);
                break;
            case kRealnameCode:
                showTile(realRegisterBtView_);
                offered = offered || (g == 1 && s == 3);
                break;
            case kSpecialZoneCode:
                showTile(specialBusinessBtView_);
                offered = offered || (g == 1 && s == 1);
                break;
            case kLotteryCode:
                showTile(lotteryBtView_);
                offered = offered || (g == 1 && s == 2);
                break;
            default:
                break;
        }
    }
    // Called with false as well, so a target the province does not offer is settled and does not
    // go on waiting.
    host_->continueHomeTarget(offered);
    // True once a province tile has taken position 12. Two such tiles give a count of 13, put the
    // SMS tile at 14 and personal information at 15, and end at 15, still one page. Three give 14,
    // then 15 and 16, and the final 16 turns on the second page.
    if (newGridCount_value_ >= 12) {
        showIconPosition(smsBtView_, newGridCount_value_ + 1, true);
        showIconPosition(mobileInfoBtView_, newGridCount_value_ + 2, true);
        newGridCount_value_ += 2;
        if (newGridCount_value_ >= 16) {
            gridPageControl_value_->setHidden(false);
            backgroundView_->setScrollEnabled(true);
            loadDirectionView();
            return;
        }
    }
    backgroundView_->setScrollEnabled(false);
    gridPageControl_value_->setHidden(true);
}

void MainPageViewController::resetSpecialView() {
    view();
    // The detail bill tile is left out here and hidden at the end, because its old state decides
    // whether the query menu has to be told.
    for (const auto& tile : {specialBusinessBtView_, lotteryBtView_, realRegisterBtView_})
        tile->setHidden(true);
    // A grid that can scroll may stand on its second page, which is about to lose its tiles, so it
    // returns to the first before scrolling is turned off.
    if (backgroundView_->isScrollEnabled()) {
        backgroundView_->setContentOffset(ui::Point(0, 0));
        backgroundView_->setScrollEnabled(false);
    }
    showIconPosition(mobileInfoBtView_, 12, true);
    showIconPosition(smsBtView_, 13, true);
    gridPageControl_value_->setHidden(true);
    // Covers the fixed tiles alone. The two tiles just placed at 12 and 13 are counted by
    // processPersonalData, and then only if province tiles push them further on.
    newGridCount_value_ = kFixedTiles;
    if (!detailBtView_->isHidden()) {
        host_->setUpListView(0);
        detailBtView_->setHidden(true);
    }
}

void MainPageViewController::provinceChangeRequest() {
    view();  // the loaded page observes the change it may post below
    const std::string province = CommonClass::getLocCommonDict().string("LocProvince");
    // A logged-in user whose province is already on show gets no reload of the list, so a waiting
    // target has to be continued from here. Otherwise the posted name leads through passValue, and
    // the list decides about the target.
    if (!CommonClass::isGuest() && provinceID_ == province) {
        if (LoginTarget{host_->loginGridCount_(), host_->loginSecondGridCount_()}
                .continuedByHome()) {
            std::weak_ptr<MainPageViewController> weak = self();
            // The timer is kept so that the destructor can stop it, and the weak reference lets
            // the page go away during the wait.
            enterTimer_value_ = core::RunLoop::main().after(kEnterDelay, [weak] {
                if (auto p = weak.lock()) p->enterSpecialView();
            });
        }
        if (backgroundView_) backgroundView_->setContentOffset(ui::Point(0, 0));
        return;
    }
    // An id without a known name is posted as an empty string.
    const auto name = CommonClass::getNameFromID(province);
    core::NotificationCenter::defaultCenter().post("ProvinceChange", nullptr,
                                                   core::Value(name.value_or("")));
}

void MainPageViewController::enterSpecialView() {
    // The province list may have been processed since the timer was started (its answer came
    // in meanwhile) and have continued the target already: the panel hands it out once.
    host_->continueHomeTarget(true);
}

void MainPageViewController::setTipBtnHidden(bool hidden) {
    // The button is made in viewDidLoad, so the view has to be loaded before it is touched. The
    // same holds for the badge in refreshLeftNumber.
    view();
    tipBtn_value_->setHidden(hidden);
}

void MainPageViewController::refreshLeftNumber() {
    view();
    const int n = CommonClass::leavingUnreadMessage(2);
    if (n < 1) {
        leftNumberView_->setHidden(true);
        return;
    }
    leftNumberView_->setHidden(false);
    // 99 is shown as it is, while 100 and more become 99+.
    leftNumberView_->setTitle(n > 99 ? std::string("99+") : std::to_string(n), ui::StateNormal);
}

// ---- tile actions ----------------------------------------------------------------------

void MainPageViewController::loginFor(int section, int item, bool secondLogin) {
    // The value stays in the session, where enterFunc, realRegisterPressed and SpecialZone read
    // "2" as a second login still to be done. A plain login leaves the entry as it was.
    if (secondLogin) CommonClass::getLocCommonDict().set("loginType", "2");
    // The target is stored before the login screen opens, so that it is in place when the login
    // ends and the pair is looked up.
    host_->setSecondGridCount(item);
    host_->setLoginGridCount_(section);
    host_->goLoginView(-1);
}

void MainPageViewController::enterFunc(int tab) {
    const bool needLogin = host_->isNeedLogin(tab);
    const bool needSecond = host_->isNeedSecondLogin(tab);
    const bool secondPending = CommonClass::getLocCommonDict().string("loginType") == "2";
    // A guest is sent to the login for a tab that needs one. A logged-in user is sent there only
    // if the tab needs the second login and that is still pending. If tab 8 needs a login, a guest
    // who taps the bill tile stores section 2 and item 8.
    if (needLogin && (CommonClass::isGuest() || (needSecond && secondPending))) {
        loginFor(2, tab, needSecond);
        return;
    }
    // The section is brought up first and the tab is then chosen within it.
    host_->guestPressed(2);
    host_->queryTabPressed(tab);
}

void MainPageViewController::roamingPressed() {
    enterFunc(1);
}
void MainPageViewController::myPackage() {
    enterFunc(7);
}
void MainPageViewController::myBill() {
    enterFunc(8);
}
void MainPageViewController::flowPressed() {
    enterFunc(9);
}
void MainPageViewController::myBusiness() {
    enterFunc(10);
}
void MainPageViewController::paymentRecord() {
    enterFunc(11);
}
void MainPageViewController::userInfo() {
    enterFunc(12);
}
void MainPageViewController::SMS_Site() {
    enterFunc(13);
}
void MainPageViewController::commonNumber() {
    enterFunc(14);
}
void MainPageViewController::detailBillPressed() {
    enterFunc(15);
}

void MainPageViewController::bussinessHall() {
    // Tabs 6 and 5, here and in WLAN_Site, are opened without a login test, unlike the tabs that
    // go through enterFunc.
    host_->guestPressed(2);
    host_->queryTabPressed(6);
}

void MainPageViewController::WLAN_Site() {
    host_->guestPressed(2);
    host_->queryTabPressed(5);
}

void MainPageViewController::pay() {
    host_->tabPressed(4);
}

void MainPageViewController::payCard() {
    host_->tabPressed(4);
    // A guest has item 1 stored in the panel after the section is chosen. For a logged-in user the
    // recharge screen of section 4 is asked for its card view directly.
    if (CommonClass::isGuest())
        host_->setSecondGridCount(1);
    else
        host_->showPayCardView();
}

void MainPageViewController::mallPressed() {
    host_->tabPressed(5);
}

void MainPageViewController::openOverPage(const ui::ViewController::Ptr& page) {
    enterFromFather(page, shared_from_this());
}

void MainPageViewController::news_Site() {
    auto page = makeFeatureScreen("NewsViewController", "公告");
    openOverPage(page);
    // The directory code and page number are set before requestDataByCode, since setting that
    // property starts the request that uses them. The results are ignored, as the page is already
    // on screen whether or not it has these properties.
    setScreenValue(page, "bussinessDirCode_", core::Value(""));
    setScreenValue(page, "currPage_", core::Value(1));
    setScreenValue(page, "requestDataByCode", core::Value(31));
}

void MainPageViewController::promotinPressed() {
    openOverPage(makeFeatureScreen("PreferentialInfoViewController", "优惠活动"));
}

void MainPageViewController::feedback() {
    auto form = makeFeatureScreen("FeedbackViewController", "意见反馈");
    // makeFeatureScreen falls back to a placeholder, so the form is used without a null test. The
    // style is set before presenting and the sheet is placed afterwards.
    form->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    presentModal(form, true);
    // Before system version 6 the sheet follows the root controller's orientation.
    bool landscape = landscape_;
    if (systemMajorVersion() < 6)
        landscape = !ui::isPortrait(ui::Application::shared().statusBarOrientation());
    form->placeModalSheet(kFormSheet, landscape ? ui::InterfaceOrientation::LandscapeLeft
                                                : ui::InterfaceOrientation::Portrait);
}

void MainPageViewController::realRegisterPressed() {
    // A pending second login counts like no login at all here. The pair 1 and 3 is the one
    // processPersonalData matches under kRealnameCode, so the target continues only in a province
    // that offers registration.
    if (CommonClass::isGuest() || CommonClass::getLocCommonDict().string("loginType") == "2") {
        loginFor(1, 3, true);
        return;
    }
    auto page = makeFeatureScreen("RealnameRegisterViewController", "实名登记");
    openOverPage(page);
    setScreenValue(page, "realnameRequestData", core::Value());
}

void MainPageViewController::lotteryPressed() {
    // A plain login is enough for the lottery, so a pending second login is not tested and
    // loginType is left alone. The pair 1 and 2 is matched under kLotteryCode.
    if (CommonClass::isGuest()) {
        loginFor(1, 2, false);
        return;
    }
    openOverPage(makeFeatureScreen("LotteryViewController", "幸运抽奖"));
}

void MainPageViewController::SpecialZone() {
    // Needs the second login, as real-name registration does. The pair 1 and 1 is matched under
    // kSpecialZoneCode.
    if (CommonClass::isGuest() || CommonClass::getLocCommonDict().string("loginType") == "2") {
        loginFor(1, 1, true);
        return;
    }
    openOverPage(makeFeatureScreen("SpecialZoneViewController", "特色专区"));
}

}  // namespace shell
