#include "shell/query/QueryViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/ui/Fade.h"
#include "platform/ui/Look.h"
#include "shell/ShellScreens.h"
#include "shell/FeatureScreens.h"
#include "shell/Placeholders.h"
#include "shell/SystemVersion.h"

#include <algorithm>
#include <cmath>

namespace shell {

using dataflow::CommonClass;

const std::array<QueryViewController::Tab, QueryViewController::kTabCount>
    QueryViewController::kTabs{{
        {24, "", "ico2nd_roaming.png", "ico2nd_roaming_selected.png",
         "internationalRoamingViewController"},
        {29, "", "ico2nd_roamhot.png", "ico2nd_roamhot_selected.png", "RoamHotPointViewController"},
        {28, "", "ico2nd_belonging.png", "ico2nd_belonging_selected.png",
         "PhoneBelongingViewController"},
        {35, "", "ico2nd_terminal.png", "ico2nd_terminal_pressed.png", "AfterpointViewController"},
        {7, "", "ico2nd_wlan.png", "ico2nd_wlan_selected.png", "HallWlanViewController"},
        {6, "", "ico2nd_hall.png", "ico2nd_hall_selected.png", "HallWlanViewController"},
        {2, "", "ico2nd_meal.png", "ico2nd_meal_selected.png", "MealViewController"},
        {1, "", "ico2nd_bill.png", "ico2nd_bill_selected.png", "M3billHistoryViewController"},
        {25, "", "ico2nd_flow.png", "ico2nd_flow_selected.png", "GPRSDemandViewController"},
        {3, "", "ico2nd_order.png", "ico2nd_order_selected.png", "M3UserBussinessViewController"},
        {4, "", "ico2nd_payhistory.png", "ico2nd_payhistory_selected.png",
         "M3PayHistoryViewController"},
        {20, "", "ico2nd_myinfo.png", "ico2nd_myinfo_selected.png", "MyInfoViewController"},
        {5, "", "ico2nd_sms.png", "ico2nd_sms_selected.png", "GMSViewController"},
        {27, "", "ico2nd_number.png", "ico2nd_number_selected@2x.png",
         "RegularTelephoneViewController"},
        {0, "详单查询", "ico2nd_detailbill.png", "ico2nd_detailbill_selected.png",
         "NoticeViewController"},
    }};

namespace {

constexpr int kWlanTab = 5, kHallTab = 6, kNoticeTab = 15;

// The tab column and the page area right of it with its dividing line. The share button is
// no part of the menu's view: it stands in the top bar (the root controller places it).
const ui::Layout kQueryLayout{
    {"funcTagScrollView", {15, 15, 273, 925}, {15, 15, 273, 672}},
    {"backgroundView", {243, 15, 514, 925}, {243, 15, 514, 672}},
    {"segView", {243, 15, 9, 925}, {243, 15, 9, 672}},
};

std::string tabTitle(const QueryViewController::Tab& tab) {
    return tab.gridCode ? CommonClass::getGridString(tab.gridCode) : tab.title;
}

std::shared_ptr<SidePanel> querySidePanel() {
    return ShellServices::shared().sidePanel();
}

void setPageValue(const ui::ViewController::Ptr& page, std::string_view key,
                  const core::Value& value) {
    if (auto props = std::dynamic_pointer_cast<dataflow::NamedProperties>(page))
        props->setValueForKey(key, value);
}

}  // namespace

QueryViewController::QueryViewController() : OverTimeViewController("QueryViewController") {
    setLayout(kQueryLayout);
}

const ui::Layout& QueryViewController::layoutTable() {
    return kQueryLayout;
}

std::weak_ptr<QueryViewController> QueryViewController::weakSelf() {
    return std::static_pointer_cast<QueryViewController>(shared_from_this());
}

void QueryViewController::viewDidLoad() {
    OverTimeViewController::viewDidLoad();
    const auto& root = view();

    funcTagScrollView_ = part("funcTagScrollView", std::make_shared<ui::ScrollView>(ui::Rect()));
    funcTagScrollView_->setContentSize({0, 1000});
    root->addSubview(funcTagScrollView_);

    backgroundView_ =
        part("backgroundView", ui::makeView(ui::Look().backgroundColor(ui::Color::clear())));
    root->addSubview(backgroundView_);

    // The pages fill the page area nearly to its edges (their tab headers along its top, their
    // full-width buttons along its foot), so the share button is made here but shown in the
    // top bar, a white glyph on the bar's blue as the bar's menu button is.
    sharedBt_value_ =
        ui::makeButton(ui::Look()
                           .image(ui::Picture::plain("query_share.png"))
                           .pressedImage(ui::Picture::plain("query_share_pressed.png"))
                           .tag(kShareButtonTag));
    sharedBt_value_->addTarget(ui::TouchUpInside, bindWeak(&QueryViewController::sharePressed));

    root->sendSubviewToBack(funcTagScrollView_);
    setUpListView(queryCount_);

    segView_ = part("segView",
                    ui::makeImageView(
                        ui::Look().image(ui::Picture::plain("segmentLine1.png")).tag(kSegViewTag)));
    segView_->setUserInteractionEnabled(false);
    root->addSubview(segView_);
    root->sendSubviewToBack(segView_);
}

void QueryViewController::viewDidUnload() {
    backgroundView_.reset();
    funcTagScrollView_.reset();
    segView_.reset();
    sharedBt_value_.reset();
    currBt_.reset();
    OverTimeViewController::viewDidUnload();
}

double QueryViewController::tabHeight() const {
    auto selected = ui::Image::named(UICustomTabButton::kQuerySelectedBackground);
    return selected ? std::floor(selected->size().height) : 0;
}

void QueryViewController::setUpListView(int count) {
    queryCount_ = count;
    if (!funcTagScrollView_) return;
    funcTagScrollView_->removeAllSubviews();

    auto selected = ui::Image::named(UICustomTabButton::kQuerySelectedBackground);
    const double w = selected ? std::floor(selected->size().width) : 0;
    const double h = tabHeight();
    const int last = count == 0 ? kTabCount - 1 : kTabCount;
    double y = 15;
    for (int n = 1; n <= last; ++n) {
        const auto& tab = kTabs[size_t(n - 1)];
        auto button = std::make_shared<UICustomTabButton>(ui::Rect{0, y, w, h});
        button->setTag(n);
        button->initPicName(tab.normalIcon, tab.selectedIcon, tabTitle(tab));
        button->addTarget(ui::TouchUpInside, bindWeak(&QueryViewController::tabPressed, n));
        button->setBackgroundImage(selected, ui::StateHighlighted);
        funcTagScrollView_->addSubview(button);
        if (n == 1) currBt_ = button->queryHilighted();

        auto separator = ui::Image::named("ico2nd_seg.png");
        auto above = std::make_shared<ui::ImageView>(ui::Rect{35, y, 200, 2});
        above->setImage(separator);
        funcTagScrollView_->addSubview(above);
        if (n == last) {
            auto below = std::make_shared<ui::ImageView>(ui::Rect{35, y + h, 200, 2});
            below->setImage(separator);
            funcTagScrollView_->addSubview(below);
        }
        y += h;
    }
    // The list scrolls over at least its designed 1000 points, and always far enough to
    // reach the last tab and the line under it.
    funcTagScrollView_->setContentSize({0, std::max(1000.0, y + 2)});
}

bool QueryViewController::isNeedLogin(int tab) {
    return (tab >= 7 && tab <= 13) || tab == kNoticeTab;
}

bool QueryViewController::isNeedSecondLogin(int tab) {
    return tab == 12;
}

void QueryViewController::tabPressed(int n) {
    auto& session = CommonClass::getLocCommonDict();
    const bool smsUserAtAccountPage =
        isNeedSecondLogin(n) && session.string("loginType") == kSmsLoginType;
    if ((CommonClass::isGuest() || smsUserAtAccountPage) && isNeedLogin(n)) {
        // The side panel presses this tab again once the user has logged in.
        if (isNeedSecondLogin(n)) session.set("loginType", kSmsLoginType);
        if (auto panel = querySidePanel()) {
            panel->goLoginView(-1);
            panel->setLoginGridCount_(2);
            panel->setSecondGridCount(n);
        }
        return;
    }

    auto keep = shared_from_this();
    view();
    if (currBt_) currBt_->queryUnHilighted();
    const bool visible = isViewVisible();
    auto oldController = currentViewController();
    if (oldController && visible) oldController->beginAppearance(false, false);
    if (auto old = currentView()) old->removeFromSuperview();
    currentView_.reset();
    if (oldController) {
        oldController->removeFromParentViewController();
        if (visible) oldController->endAppearance(false);
    }
    currentViewController_.reset();

    for (const auto& v : funcTagScrollView_->subviews())
        if (auto tab = std::dynamic_pointer_cast<UICustomTabButton>(v); tab && tab->tag() == n) {
            currBt_ = tab->queryHilighted();
            break;
        }

    ui::fade(*backgroundView_, ui::Transition::kFromLeft, 0.4, "animation");

    ui::ViewController::Ptr page;
    if (n >= 1 && n <= kTabCount) {
        auto& slot = pages_[size_t(n - 1)];
        if (!slot) slot = makePage(n);
        if (n == kNoticeTab) setPageValue(slot, "noticeTabPressed_", true);
        page = slot;
    }
    if (page) {
        backgroundView_->addSubview(page->view());
        addChildViewController(page);
        currentView_ = page->view();
        currentViewController_ = page;
        if (visible) {
            page->beginAppearance(true, false);
            page->endAppearance(false);
        }
    }
    keepTabInSight();
}

ui::ViewController::Ptr QueryViewController::makePage(int n) {
    const auto& tab = kTabs[size_t(n - 1)];
    auto page = FeatureScreens::make(tab.pageClass);
    if (!page) {
        // Clear, as the page area overlaps the right edge of the tab column.
        page = std::make_shared<PlaceholderScreen>(
            tabTitle(tab), std::vector<PlaceholderScreen::Action>{}, ui::Color::clear());
        page->view()->setFrame(backgroundView_->bounds());
        page->view()->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    }
    if (n == 1 || n == 4)
        if (auto screen = std::dynamic_pointer_cast<OverTimeViewController>(page))
            screen->setSuperViewController(shared_from_this());
    if (n == kWlanTab || n == kHallTab) {
        setPageValue(page, "initCity", n == kWlanTab ? 90 : 5);
        setPageValue(page, "initHidden_", true);
        startGetMyLocation();
    }
    return page;
}

// The pressed tab is kept wholly in sight. A tab out of sight brings the column to its top,
// or, for one below the column, to five tabs down in landscape (a tab and the margin down in
// portrait); a tab only partly in sight, or one those places still cut, moves the column the
// least that shows it whole, so a tab at an edge never sends the column back to its top.
void QueryViewController::keepTabInSight() {
    if (!currBt_) return;
    const double h = tabHeight();
    const double top = h * (currBt_->tag() - 1) + 15;
    const double offset = funcTagScrollView_->contentOffset().y;
    const int limit =
        int(kQueryLayout.find("funcTagScrollView")->frameFor(interfaceOrientation()).height());
    const auto wholeAt = [&](double at) {
        const int t = static_cast<int>(top - at);
        return t >= 0 && t + h <= limit;
    };
    if (wholeAt(offset)) return;
    const int t = static_cast<int>(top - offset);
    const bool partly = t < limit && t + h > 0;
    if (!partly) {
        const double to = t < 0 ? 0 : (limit == 672 ? 5 * h : h + 15);
        if (wholeAt(to)) {
            funcTagScrollView_->setContentOffset({0, to}, false);
            return;
        }
    }
    const double most =
        std::max(0.0, funcTagScrollView_->contentSize().height - double(limit));
    const double to = top < offset ? top - 15 : top + h - limit;
    funcTagScrollView_->setContentOffset({0, std::clamp(to, 0.0, most)}, false);
}

void QueryViewController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                                    double duration) {
    OverTimeViewController::willAnimateRotationToInterfaceOrientation(o, duration);
    // The base lays the menu out again at every appearance too: only a change of orientation
    // moves the column, so a column the user scrolled stays where it was.
    const bool landscape = ui::isLandscape(o);
    if (!ui::isLandscape(o) && !ui::isPortrait(o)) return;
    const bool turned = laidOutLandscape_ && *laidOutLandscape_ != landscape;
    laidOutLandscape_ = landscape;
    if (turned) showTabWhole(o);
}

void QueryViewController::showTabWhole(ui::InterfaceOrientation o) {
    if (!currBt_ || !funcTagScrollView_) return;
    const double height = kQueryLayout.find("funcTagScrollView")->frameFor(o).height();
    const ui::Rect tab = currBt_->frame();
    const double offset = funcTagScrollView_->contentOffset().y;
    const double most = std::max(0.0, funcTagScrollView_->contentSize().height - height);
    double to = offset;
    if (tab.y() < offset)
        to = tab.y() - 15;  // the margin above the first tab
    else if (tab.maxY() > offset + height)
        to = tab.maxY() - height;
    to = std::clamp(to, 0.0, std::max(most, offset));
    if (to != offset) funcTagScrollView_->setContentOffset({0, to}, false);
}

void QueryViewController::viewDidAppear(bool animated) {
    OverTimeViewController::viewDidAppear(animated);
    if (currentViewController()) return;
    auto panel = querySidePanel();
    if (!panel || panel->loginSecondGridCount_() == 0) tabPressed(1);
}

void QueryViewController::sharePressed() {
    auto& session = CommonClass::getLocCommonDict();
    session.set("shareType", "other");
    session.set("shareContent",
                shareText(currBt_ && currBt_->titleLabel_() ? currBt_->titleLabel_()->text() : ""));
    int code = 0;
    if (auto page = std::dynamic_pointer_cast<OverTimeViewController>(currentViewController()))
        code = page->busCode_();
    CommonClass::goShareView(code);
}

ui::ViewPtr QueryViewController::barButton() {
    view();
    return sharedBt_value_;
}

namespace {

// Whether a child screen of `host`, other than `except`, is on the screen in front of `under`:
// its view in a window, not hidden, and inside `under` or after it among its siblings.
bool screenInFrontOf(const ui::ViewController& host, const ui::ViewPtr& under,
                     const ui::ViewController* except) {
    static const std::vector<ui::ViewPtr> none;
    const auto superview = under->superview();
    const auto& siblings = superview ? superview->subviews() : none;
    const auto underAt = std::find(siblings.begin(), siblings.end(), under);
    for (const auto& child : host.childViewControllers()) {
        if (child.get() == except || !child->isViewLoaded()) continue;
        const auto& v = child->view();
        if (!v->window() || v->isHidden()) continue;
        if (v->isDescendantOf(*under)) return true;
        if (v->superview() == superview && underAt != siblings.end() &&
            std::find(underAt, siblings.end(), v) != siblings.end())
            return true;
    }
    return false;
}

}  // namespace

bool QueryViewController::barButtonWanted() {
    // Decided from the views and screens shown, not from `currentViewController_`: it is asked
    // at every change of the screen, also halfway through a tab press.
    if (!backgroundView_ || !backgroundView_->window()) return false;
    ui::ViewController::Ptr page;
    for (const auto& slot : pages_)
        if (slot && slot->isViewLoaded() && slot->view()->superview() == backgroundView_ &&
            !slot->view()->isHidden())
            page = slot;
    // The itemised bill is no page to recommend: it shows no share button.
    if (!page || page == pages_[size_t(kNoticeTab - 1)]) return false;
    // A screen opened over the tab's page (a place's detail, the bill's records), over the page
    // area (the QR page) or over the section (a search result's page).
    if (screenInFrontOf(*page, page->view(), nullptr) ||
        screenInFrontOf(*this, backgroundView_, page.get()))
        return false;
    const auto section = parentViewController();
    return !section || !screenInFrontOf(*section, view(), this);
}

std::string QueryViewController::shareText(const std::string& tabTitle) {
    return "我正在使用#澜川通信随身服务站#" + tabTitle + "功能，推荐给你，来试试吧。" +
           CommonClass::clientDownloadPage();
}

bool QueryViewController::startGetMyLocation() {
    if (ui::LocationManager::authorizationStatus() != ui::AuthorizationStatus::NotDetermined)
        return false;
    if (!userLocation_value_) {
        userLocation_value_ = ui::LocationManager::create();
        userLocation_value_->setDelegate(
            std::static_pointer_cast<ui::LocationManagerDelegate>(weakSelf().lock()));
        userLocation_value_->setDesiredAccuracy(ui::LocationManager::kAccuracyBest);
        userLocation_value_->setDistanceFilter(50);
        if (systemMajorVersion() >= 8) userLocation_value_->requestAlwaysAuthorization();
    }
    userLocation_value_->startUpdatingLocation();
    return true;
}

void QueryViewController::requestNear() {
    const int tab = currBt_ && currBt_->tag() == kWlanTab ? kWlanTab : kHallTab;
    if (auto page = pages_[size_t(tab - 1)]) page->viewWillAppear(false);
}

void QueryViewController::didUpdateLocation(ui::LocationManager& manager, const ui::Location&,
                                            const std::optional<ui::Location>&) {
    manager.stopUpdatingLocation();
}

void QueryViewController::didChangeAuthorizationStatus(ui::LocationManager&,
                                                       ui::AuthorizationStatus s) {
    if (s == ui::AuthorizationStatus::Denied || s == ui::AuthorizationStatus::Authorized)
        requestNear();
}

void QueryViewController::clearAll() {
    if (auto v = currentView()) v->removeFromSuperview();
    if (auto c = currentViewController()) c->removeFromParentViewController();
    currentView_.reset();
    currentViewController_.reset();
    // Dropped here on the main thread, so that no tab press can meet a half-emptied slot.
    cleanQueryView();
}

void QueryViewController::cleanQueryView() {
    for (auto& page : pages_) page.reset();
}

ui::ViewController::Ptr QueryViewController::page(int tab) const {
    return tab >= 1 && tab <= kTabCount ? pages_[size_t(tab - 1)] : nullptr;
}

}  // namespace shell
