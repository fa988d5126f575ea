/*
 * Runs the "more" page: a fixed grouped list whose rows lead to sheets, full pages, alerts or the
 * new-version guide. The entries table supplies text and icon, and didSelectRow turns section and
 * row into an action, so the two must be kept in step. Actions that need an account first check
 * the login state and go through the side panel when it does not suffice. Sheets share
 * presentSheet and full pages share openOver, while the guide keeps its page and the device
 * orientation between newGuidePressed and jumpPress.
 */
#include "shell/more/MoreViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/core/Config.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/SystemHooks.h"
#include "platform/ui/Application.h"
#include "platform/ui/Fade.h"
#include "platform/ui/Look.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "shell/widgets/SheetFrame.h"
#include "platform/ui/Label.h"
#include "shell/more/AboutUsViewController.h"
#include "shell/start/AppDelegate.h"
#include "shell/login/ChangePasswordViewController.h"
#include "shell/DetailBaseViewController.h"
#include "shell/FeatureScreens.h"
#include "shell/Placeholders.h"
#include "shell/start/RootViewController.h"
#include "shell/start/ScrollingViewController.h"
#include "shell/more/SettingViewController.h"
#include "shell/more/SkinnedControls.h"
#include "shell/SystemVersion.h"
#include "shell/widgets/MoreViewCell.h"

#include <mutex>
#include <string>

namespace shell {

using dataflow::CommonClass;

namespace {

// One row of the list; grid is read only when title is null.
struct Entry {
    const char* title;  // null: the grid text of `grid`
    int grid;
    const char* icon;
};

// Four sections of 2, 3, 4 and 3 rows.
const std::vector<std::vector<Entry>>& entries() {
    // Position is meaning here: didSelectRow derives its case from section and row, and cellForRow
    // puts the unread badge on section 3, row 1. Moving or inserting an entry means changing both,
    // and numberOfRows assumes four sections.
    static const std::vector<std::vector<Entry>> table = {
        {{"修改密码", 0, "grid_ico_changePwd.png"}, {"设置", 0, "grid_ico_setting.png"}},
        {{"给我评分", 0, "grid_ico_pengfen.png"},
         {"意见反馈", 0, "grid_ico_opinion.png"},
         {"分享本应用", 0, "grid_ico_shareApp.png"}},
        {{"关于随身服务站", 0, "grid_ico_aboutUs.png"},
         {"常见问题", 0, "grid_ico_question.png"},
         {"新版介绍", 0, "grid_ico_introNewVersion.png"},
         {"检测新版本", 0, "grid_ico_findNewVersion.png"}},
        {{"客服支持", 0, "grid_icon_call40517.png"},
         {nullptr, 30, "messagecenterIcon.png"},
         {nullptr, 34, "servicechannelguide.png"}},
    };
    return table;
}

// The store's host and the application's store identifier are deployment facts.
constexpr const char* kStoreHostKey = "AppStoreHost";
constexpr const char* kAppIdKey = "AppID";

// The first call registers defaults for both keys, whichever one it asks for; call_once keeps that
// to a single time.
std::string configured(const char* key, const char* fallback) {
    static std::once_flag once;
    std::call_once(once, [] {
        core::Config::registerDefault(kStoreHostKey, "localhost");
        core::Config::registerDefault(kAppIdKey, "100000001");
    });
    std::string v = core::Config::shared().string(key);
    // A key that is set but empty counts as not set and gives the fallback.
    return v.empty() ? fallback : v;
}

// Null while there is no application delegate or root controller; askLogin then does nothing.
std::shared_ptr<SidePanel> moreSidePanel() {
    auto app = AppDelegate::current();
    if (!app || !app->appRootViewContoller()) return nullptr;
    return app->appRootViewContoller()->landScapeViewController();
}

// A screen of another subsystem by class name, or a plain placeholder with its title.
ui::ViewController::Ptr featureScreen(const char* className, const char* title) {
    if (auto screen = FeatureScreens::make(className)) return screen;
    return std::make_shared<PlaceholderScreen>(title);
}

// Shows `page` over `parent` as a full page: its view in the parent's view, itself a child.
void openOver(const ui::ViewController::Ptr& parent, const ui::ViewController::Ptr& page) {
    // A detail page brings its own way of entering, so the steps below are for other pages.
    if (auto detail = std::dynamic_pointer_cast<DetailBaseViewController>(page)) {
        detail->enterFromFather(parent);
        return;
    }
    page->view()->setFrame(ui::Rect(0, 0, 1000, 1000));
    // The fade is started on the parent before its subviews change, the same order as when the
    // guide is opened and closed.
    ui::fade(*parent->view(), ui::Transition::kFromRight);
    parent->view()->addSubview(page->view());
    parent->addChildViewController(page);
    if (auto screen = std::dynamic_pointer_cast<OverTimeViewController>(page))
        screen->setSuperViewController(parent);
}

// The page area (930 points high in portrait, 672 in landscape) and the list in it, which
// ends 10 points above the area's foot in either orientation: a list kept at its landscape
// height in portrait would end its tint 268 points short of the area.
const ui::Layout kMoreLayout{
    {"backgroundView", {15, 15, 742, 930}, {15, 15, 742, 672}},
    {"moreTableView", {33, 0, 676, 920}, {33, 0, 676, 662}},
};

}  // namespace

MoreViewController::MoreViewController() {
    setLayout(kMoreLayout);
}

const ui::Layout& MoreViewController::layoutTable() {
    return kMoreLayout;
}

// The object has to be owned by a shared_ptr by now, since the table's data source and delegate
// come from shared_from_this.
void MoreViewController::viewDidLoad() {
    OverTimeViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::clear());
    backgroundView_ =
        part("backgroundView", ui::makeView(ui::Look().backgroundColor(ui::Color::clear())));
    view()->addSubview(backgroundView_);
    moreTableView_ = part("moreTableView",
                          std::make_shared<ui::TableView>(ui::Rect(), ui::TableViewStyle::Grouped));
    moreTableView_->setBackgroundView(nullptr);
    moreTableView_->setBackgroundColor(ui::Color::clear());
    // The list does not scroll, so added rows have to fit into its height in both layouts.
    moreTableView_->setScrollEnabled(false);
    auto self = std::dynamic_pointer_cast<MoreViewController>(shared_from_this());
    moreTableView_->setDataSource(self);
    moreTableView_->setTableDelegate(self);
    backgroundView_->addSubview(moreTableView_);
    // A message marked read in the message centre changes the unread badge.
    std::weak_ptr<ui::TableView> table = moreTableView_;
    // The observer holds the table weakly, so a notification arriving after the table is gone does
    // nothing. The returned registration is kept in readChanged_.
    readChanged_ = core::NotificationCenter::defaultCenter().addObserver(
        "messageReadChanged", nullptr, [table](const core::Notification&) {
            if (auto t = table.lock()) t->reloadData();
        });
}

// Reloads on each appearance, so the unread badge and the grid texts are current after another
// page was open.
void MoreViewController::viewWillAppear(bool animated) {
    OverTimeViewController::viewWillAppear(animated);
    moreTableView_->reloadData();
}

// A section outside 0 to 3 yields 0 rows instead of reading past the table.
int MoreViewController::numberOfRows(ui::TableView&, int section) {
    return section >= 0 && section < 4 ? int(entries()[size_t(section)].size()) : 0;
}

std::shared_ptr<ui::TableViewCell> MoreViewController::cellForRow(ui::TableView& table,
                                                                  const ui::IndexPath& ip) {
    auto cell =
        std::dynamic_pointer_cast<MoreViewCell>(table.dequeueReusableCell("cellIdentifier"));
    // Frames, fonts and the arrow are the same for every row, so they are set once when the cell
    // is made; text, icon, background and badge follow for each use.
    if (!cell) {
        cell = MoreViewCell::fromInterfaceFile("cellIdentifier");
        cell->titleImgView()->setFrame(ui::Rect(10, 10, 25, 25));
        cell->titleLabel()->setFrame(ui::Rect(40, 12, 155, 21));
        cell->titleLabel()->setTextColor(ui::Color(0.2, 0.2, 0.2, 1));
        cell->titleLabel()->setFont(ui::Font::boldSystemFont(18));
        cell->detailImgView()->setImage(ui::Image::named("rightArrow.png"));
        // Below system version 7 the arrow sits 60 points further left, at 565 instead of 625.
        cell->detailImgView()->setFrame(systemMajorVersion() >= 7 ? ui::Rect(625, 15, 15, 15)
                                                                  : ui::Rect(565, 15, 15, 15));
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
    }
    // The indexes are not checked here; they must lie within what numberOfRows reported.
    const Entry& e = entries()[size_t(ip.section)][size_t(ip.row)];
    cell->titleImgView()->setImage(ui::Image::named(e.icon));
    cell->titleLabel()->setText(e.title ? e.title : CommonClass::getGridString(e.grid));
    // The background depends on the row's place among its section's rows, hence the row count.
    setBackgroundImage(*cell, ip.row, numberOfRows(table, ip.section));
    cell->setBackgroundColor(ui::Color::clear());
    // A reused cell may carry the badge of the message-centre row.
    for (const auto& v : std::vector<ui::ViewPtr>(cell->contentView()->subviews()))
        if (v->tag() == kBadgeTag) v->removeFromSuperview();
    // Runs after the sweep that removed old badges, so a cell carries one badge at most. The sweep
    // walks a copy of the subviews because removing one alters the list itself.
    if (ip.section == 3 && ip.row == 1) {
        if (auto badge = leavingRecognisers(125, CommonClass::leavingUnreadMessage(0))) {
            badge->setTag(kBadgeTag);
            cell->contentView()->addSubview(badge);
        }
    }
    return cell;
}

// Gives null for a count below 1, which the caller takes as no badge. The caller also sets the tag
// by which the badge is found and removed later.
std::shared_ptr<ui::ImageView> MoreViewController::leavingRecognisers(int x, int count) {
    if (count < 1) return nullptr;
    auto picture = ui::Image::named("red_bg_img.png");
    const ui::Size size = picture ? picture->size() : ui::Size{24, 20};
    auto badge = std::make_shared<ui::ImageView>(picture);
    // Centred in a height of 44 and raised by 3: with the fallback size of 24 by 20, y is (44 -
    // 20) / 2 - 3 = 9.
    badge->setFrame(ui::Rect(x, (44 - size.height) / 2 - 3, size.width, size.height));
    auto label = std::make_shared<ui::Label>();
    label->setFrame(ui::Rect(0, 0, size.width, size.height));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFont(13));
    label->setTextColor(ui::Color::white());
    label->setBackgroundColor(ui::Color::clear());
    // 99 is shown as it is, 100 becomes "99+", so the text stays short enough for the small
    // picture.
    label->setText(count > 99 ? "99+" : std::to_string(count));
    badge->addSubview(label);
    return badge;
}

void MoreViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& ip) {
    table.deselectRow(ip, true);
    // Section 2, row 3 gives 23. The codes stay distinct as long as a section has no more than 10
    // rows.
    switch (ip.section * 10 + ip.row) {
        case 0:
            chagePswd();
            break;
        case 1:
            goSettings();
            break;
        case 10:
            rate();
            break;
        case 11:
            openFeatureSheet("FeedbackViewController", "意见反馈", kFeedbackLandscape);
            break;
        case 12:
            shareApp();
            break;
        case 20:
            openAbout();
            break;
        case 21:
            openFeatureSheet("FAQ_iPadViewController", "常见问题", kFormSheet.landscape);
            break;
        case 22:
            newGuidePressed();
            break;
        case 23:
            checkUpdate();
            break;
        case 30:
            showHotlineAlert();
            break;
        case 31:
            enterMessageCenter();
            break;
        case 32:
            serviceChannelGuide();
            break;
        default:
            break;
    }
}

// Both counts are stored on the panel before goLoginView opens the login. The item tells the
// requests apart: 1 for the password, 2 for the settings, 3 for the message centre.
void MoreViewController::askLogin(int item) {
    auto panel = moreSidePanel();
    if (!panel) return;
    panel->setLoginGridCount_(6);
    panel->setSecondGridCount(item);
    panel->goLoginView(-1);
}

// Needs a service-password login: guests and SMS-password users log in again.
static bool needsServiceLogin() {
    return CommonClass::isGuest() || CommonClass::getLocCommonDict().string("loginType") == "2";
}

void MoreViewController::chagePswd() {
    if (needsServiceLogin()) {
        // From here needsServiceLogin stays true, for a former guest too, until something changes
        // loginType again.
        CommonClass::getLocCommonDict().set("loginType", "2");
        askLogin(1);
        return;
    }
    presentSheet(ChangePasswordViewController::initWithDefaultNib(), kFormSheet.portrait,
                 kFormSheet.landscape);
}

void MoreViewController::goSettings() {
    // Only guests are turned away; a user with loginType "2" may open the settings, unlike the
    // password page and the message centre.
    if (CommonClass::isGuest()) {
        askLogin(2);
        return;
    }
    presentSheet(SettingViewController::initWithDefaultNib(), kSettingsPortrait,
                 kSettingsLandscape);
}

// Applies the same login check as chagePswd, with its own item number, before the page is opened
// over this one.
void MoreViewController::enterMessageCenter() {
    if (needsServiceLogin()) {
        CommonClass::getLocCommonDict().set("loginType", "2");
        askLogin(3);
        return;
    }
    openOver(shared_from_this(), featureScreen("MessageCenterViewController", "消息中心"));
}

// Open to guests as well, so there is no login check.
void MoreViewController::serviceChannelGuide() {
    openOver(shared_from_this(),
             featureScreen("ServiceChannelGuideViewController", "服务渠道指南"));
}

// The style has to be chosen before the page is presented; the sheet is then placed for the
// current orientation, with both frames handed over as one layout row.
void MoreViewController::presentSheet(const ui::ViewController::Ptr& page, const ui::Rect& portrait,
                                      const ui::Rect& landscape) {
    page->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    presentModal(page, true);
    page->placeModalSheet(ui::LayoutRow{"sheet", portrait, landscape}, interfaceOrientation());
}

// The portrait frame is the common one; callers choose just the landscape frame, as the feedback
// sheet does with its own.
void MoreViewController::openFeatureSheet(const char* className, const char* title,
                                          const ui::Rect& landscape) {
    presentSheet(featureScreen(className, title), kFormSheet.portrait, landscape);
}

void MoreViewController::openAbout() {
    presentSheet(AboutUsViewController::initWithDefaultNib(), kFormSheet.portrait, kFormSheet.landscape);
}

void MoreViewController::rate() {
    const std::string host = configured(kStoreHostKey, "localhost");
    // Read directly, which relies on the configured() call above having registered this key's
    // default as well.
    const std::string id = core::Config::shared().string(kAppIdKey);
    const std::string url =
        systemMajorVersion() >= 7
            ? "itms-apps://" + host + "/app/id" + id
            : "itms-apps://" + host +
                  "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=" +
                  id;
    // The scheme is allowed before the address is opened with it.
    core::SystemHooks::allowScheme("itms-apps");
    CommonClass::openMyURL(url);
}

// The type and text are put into the session first, and goShareView is called after that.
void MoreViewController::shareApp() {
    auto& session = CommonClass::getLocCommonDict();
    session.set("shareType", "more");
    session.set("shareContent", CommonClass::defaultShareText());
    CommonClass::goShareView(-1);
}

void MoreViewController::checkUpdate() {
    auto& session = CommonClass::getLocCommonDict();
    // Any value but "1" under "B002-2", a missing one included, is answered with the message that
    // this version is the latest.
    if (session.string("B002-2") != "1") {
        CommonClass::presentAlert("尊敬的用户，当前版本为最新，感谢您的关注");
        return;
    }
    std::string message = session.string("B002-4");
    // Each '@' becomes a line break and a space. In "a@b" it is found at 1, and the search resumes
    // at 3, behind the two characters put in.
    for (size_t at = message.find('@'); at != std::string::npos; at = message.find('@', at + 2))
        message.replace(at, 1, "\n ");
    auto alert = ui::AlertView::create("", message, alertDelegate(), "忽略", {"立即升级"});
    alert->setTag(kUpdateAlertTag);
    alert->show();
}

// The base class sees every alert first. After that only button 1 of the update alert counts, so
// choosing to ignore the update does nothing more here.
void MoreViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    OverTimeViewController::alertViewClickedButtonAtIndex(alert, index);
    if (alert.tag() != kUpdateAlertTag || index != 1) return;
    // The address must be opened before the process ends on the next line.
    openWebAddress(CommonClass::getLocCommonDict().string("B002-3"));
    core::SystemHooks::exitProcess(0);
}

// Opens the guide in landscape and remembers how the device was held, for jumpPress to restore.
// The status type set to 1 here is set back to 0 there.
void MoreViewController::newGuidePressed() {
    auto app = AppDelegate::current();
    if (app) app->setInitStatusType(1);
    auto& application = ui::Application::shared();
    // Has to be read before rotateTo, which may change the device orientation.
    const ui::InterfaceOrientation held = application.deviceOrientation();
    if (ui::isPortrait(interfaceOrientation()))
        application.rotateTo(ui::InterfaceOrientation::LandscapeRight);
    // An existing record is kept, so a second call before jumpPress does not replace the user's
    // orientation with the guide's. If the page was in landscape already, no turn is made and both
    // values are equal.
    if (!guideOrientation_)
        guideOrientation_ = HeldOrientation{held, application.deviceOrientation()};
    if (!showPage_value_) {
        showPage_value_ = std::make_shared<ScrollingViewController>();
        showPage_value_->setPageType_(0);
        // This object owns the guide page and the page holds the callback, so a strong pointer in
        // it would keep both alive in a cycle.
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        showPage_value_->initDelegate([weak] {
            if (auto s = std::dynamic_pointer_cast<MoreViewController>(weak.lock())) s->jumpPress();
        });
        const auto screen = core::DeviceInfo::screenSize();
        showPage_value_->view()->setFrame(ui::Rect(0, 0, screen.width, screen.height));
    }
    // Runs on each opening, also when the guide page already exists.
    showPage_value_->initPage();
    auto nav = app ? app->navController() : nullptr;
    if (!nav) return;
    ui::fade(*nav->view(), ui::Transition::kFromLeft, 0.3);
    nav->view()->addSubview(showPage_value_->view());
    nav->addChildViewController(showPage_value_);
}

// Undoes newGuidePressed: removes the guide, resets the status type, then turns the window. Each
// part checks its own state, so a call with no guide open does no turning.
void MoreViewController::jumpPress() {
    if (showPage_value_) {
        if (auto parent = showPage_value_->view()->superview())
            ui::fade(*parent, ui::Transition::kFromLeft, 0.3);
        showPage_value_->view()->removeFromSuperview();
        // Dropping the page makes the next opening build a new one.
        showPage_value_.reset();
    }
    if (auto app = AppDelegate::current()) app->setInitStatusType(0);
    // The guide turned the device to landscape; the window now turns as the user holds the
    // device: as when the guide opened, or as the user turned it while the guide was shown
    // (the guide itself stayed in landscape).
    if (!guideOrientation_) return;
    auto& application = ui::Application::shared();
    const ui::InterfaceOrientation now = application.deviceOrientation();
    // Held in portrait and turned to LandscapeRight: if the device still reports LandscapeRight,
    // the user has not moved it and portrait returns. If it reports LandscapeLeft, the user turned
    // it meanwhile and that is kept.
    const ui::InterfaceOrientation held =
        now == guideOrientation_->turnedTo ? guideOrientation_->held : now;
    // Cleared once its values have been used, so the next opening records afresh.
    guideOrientation_.reset();
    // An unknown orientation gives nothing to turn to, and one the status bar already shows needs
    // no turn.
    if (held != ui::InterfaceOrientation::Unknown && held != application.statusBarOrientation())
        application.rotateTo(held);
}

}  // namespace shell
