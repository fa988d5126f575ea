/*
 * Builds the side panel (account card, three figures, six section buttons) and carries what a
 * guest asked for across the login. A press goes through `tabPressed`, which moves the highlight
 * and tells the detail controller what to show; a guest's press is also recorded in `pending_`.
 * After a login `loginOnProcess` fills the card and opens that target through `enterTarget`, or
 * leaves it to the home page for `continueHomeTarget`. `loginOutProcess` turns the card back and
 * drops the target. Each figure has a state: 0 not loaded, 1 loading, 2 loaded.
 */
#include "shell/start/LandScapeViewController.h"

#include "DataFlow/CommonClass.h"
#include "DataFlow/SettingType.h"
#include "DataFlow/TollIndexSlot.h"
#include "interface/iface.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Numbers.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Look.h"
#include "shell/start/AppDelegate.h"
#include "shell/FeatureScreens.h"
#include "shell/MallLoginHandover.h"
#include "shell/start/RootDetailViewController.h"

#include <array>
#include <cstdlib>

namespace shell {

using dataflow::CommonClass;
using dataflow::DataStruct;

namespace {

struct SectionButton {
    const char* picture;
    const char* title;
};
// The order is the section numbering: the button with tag n takes entry n - 1, and the same n goes
// to `switchView`, `section` and the login target.
constexpr std::array<SectionButton, 6> kSections = {{{"ico_firstpage.png", "首页"},
                                                     {"ico_query.png", "查询"},
                                                     {"ico_manage.png", "办理"},
                                                     {"ico_charge.png", "充值"},
                                                     {"ico_jifen.png", "积分"},
                                                     {"ico_more.png", "更多"}}};

// The guest frames start at -85, so the login button (y 94 in the card) stands at 9 on the panel
// and the name rows above it are pushed out. Signed in, the card starts at 0 and the button is at
// 94. The first section button moves likewise from 40 + 58 = 98 to 262 + 58 = 320, which leaves
// room for the figures.
const ui::Rect kRemindGuest{0, -85, 250, 185};
const ui::Rect kRemindGuestAfterLogout{0, -85, 250, 160};
const ui::Rect kRemindSignedIn{0, 0, 250, 130};
const ui::Rect kFuncTabGuest{0, 40, 250, 350};
const ui::Rect kFuncTabSignedIn{0, 262, 250, 350};
const ui::Rect kDataView{0, 148, 250, 120};

// The card's parts, the same in both orientations (the panel only changes its place: at the
// left in landscape, in the popover in portrait). The figure rows and the section buttons
// stand 36 and 48 points apart below their first row; the card's three areas take the
// frames of the login state (kRemind…, kFuncTab…, kDataView), not of the orientation.
const ui::Layout kPanelLayout{
    {"who", {0, 12, 250, 56}, {0, 12, 250, 56}},
    {"avatar", {14, 2, 52, 52}, {14, 2, 52, 52}},
    {"name", {76, 4, 164, 22}, {76, 4, 164, 22}},
    {"number", {76, 30, 164, 20}, {76, 30, 164, 20}},
    {"line", {0, 68, 250, 22}, {0, 68, 250, 22}},
    {"lastLogin", {14, 2, 190, 18}, {14, 2, 190, 18}},
    {"vip", {208, 1, 30, 20}, {208, 1, 30, 20}},
    {"login", {14, 94, 150, 34}, {14, 94, 150, 34}},
    {"settings", {170, 94, 66, 34}, {170, 94, 66, 34}},
};
// Where the settings sheet the panel opens stands.
const ui::LayoutRow kSettingsSheet{"settingsSheet", {118, 266, 532, 630}, {245, 100, 532, 630}};

// The panel's own ground, the colour of the popover's body in portrait ("popMenuPic.png"):
// dark, so that the white section titles read on it at more than 12 to 1, and the pale texts
// of the card at more than 6 to 1.
const ui::Color kPanelGround = ui::Color::rgb255(31, 52, 84);
const ui::Color kCardText = ui::Color::white();
const ui::Color kCardSoft = ui::Color::rgb255(220, 228, 240);
const ui::Color kCardGrey = ui::Color::rgb255(176, 190, 210);
// The card's texts: the name, the number, the last-login line, the figures' names and values.
const ui::Look kCardName = ui::Look().font(ui::Font::boldSystemFont(18)).textColor(kCardText);
const ui::Look kCardNumber = ui::Look().font(ui::Font::systemFont(15)).textColor(kCardSoft);
const ui::Look kCardNote = ui::Look().font(ui::Font::systemFont(13)).textColor(kCardGrey);
const ui::Look kFigureName = ui::Look().font(ui::Font::systemFont(15)).textColor(kCardGrey);
const ui::Look kFigureValue = ui::Look().font(ui::Font::boldSystemFont(17)).textColor(kCardText);

// A null result counts as a failure, so the receivers may read `result` freely once this has
// returned true.
bool answeredBy(const std::shared_ptr<DataStruct>& r) {
    return r && r->intReturn() == 0;
}

}  // namespace

// Reads fixed positions: "2014-03-05 09:30:00" gives "3月5日 09:30", where `atoi` drops the leading
// zeros of month and day but the time keeps its own. A text under 16 characters gives an empty
// string, which also keeps each `substr` within range.
std::string LandScapeViewController::monthDayTime(const std::string& t) {
    if (t.size() < 16) return "";
    return std::to_string(std::atoi(t.substr(5, 2).c_str())) + "月" +
           std::to_string(std::atoi(t.substr(8, 2).c_str())) + "日 " + t.substr(11, 2) + ":" +
           t.substr(14, 2);
}

LandScapeViewController::LandScapeViewController() {
    addLayout(kPanelLayout);
}
// The spin timers repeat, and their callback can end one only through a living controller, so
// those still turning have to be stopped here.
LandScapeViewController::~LandScapeViewController() {
    for (auto& [view, timer] : spinning_) timer->invalidate();
}

std::shared_ptr<LandScapeViewController> LandScapeViewController::self() {
    return std::static_pointer_cast<LandScapeViewController>(shared_from_this());
}

// Asking for `view()` first makes sure that `loadView` has made the picture view.
ui::ViewPtr LandScapeViewController::popMenuImgView() {
    view();
    return popMenuImgView_;
}

void LandScapeViewController::loadView() {
    auto root = std::make_shared<ui::View>(ui::Rect(0, -1, 250, 748));
    root->setBackgroundColor(ui::Color::clear());
    // The clipping hides the part of a guest's card that lies above the panel's top edge.
    root->setClipsToBounds(true);
    popMenuImgView_ = std::make_shared<ui::ImageView>(nullptr);
    popMenuImgView_->setFrame(root->bounds());
    popMenuImgView_->setBackgroundColor(kPanelGround);
    popMenuImgView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    root->addSubview(popMenuImgView_);
    // The three areas start in the guest state and are filled here, but they join the panel only
    // in `viewDidLoad`.
    remindView_ = std::make_shared<ui::View>(kRemindGuest);
    funcTabView_ = std::make_shared<ui::View>(kFuncTabGuest);
    dataView_ = std::make_shared<ui::View>(kDataView);
    for (const auto& v : {remindView_, funcTabView_, dataView_})
        v->setBackgroundColor(ui::Color::clear());
    buildCard();
    buildFigures();
    buildSections();
    setView(root);
}

void LandScapeViewController::buildCard() {
    // Signed in only: avatar, name and number (tag 2); last-login line and VIP mark (tag 3).
    auto who = part("who", ui::makeView(ui::Look().tag(kCardNameTag)));
    avatarView_ = part("avatar", ui::makeImageView(ui::Look()));
    who->addSubview(avatarView_);
    userName_value_ = part("name", ui::makeLabel(kCardName));
    userPhoneNumber_value_ = part("number", ui::makeLabel(kCardNumber));
    who->addSubview(userName_value_);
    who->addSubview(userPhoneNumber_value_);
    auto line = part("line", ui::makeView(ui::Look().tag(kCardLineTag)));
    loginRemindLabel_ = part("lastLogin", ui::makeLabel(kCardNote));
    line->addSubview(loginRemindLabel_);
    VIPIconImage_value_ = part(
        "vip", ui::makeImageView(ui::Look().image(ui::Picture::plain("ico_vip.png")).hidden(true)));
    // The mark stays hidden until the VIP attribute is known, from the session or from
    // `receiveVIPData`.
    line->addSubview(VIPIconImage_value_);
    for (const auto& v : {who, line}) {
        v->setBackgroundColor(ui::Color::clear());
        v->setHidden(true);
        remindView_->addSubview(v);
    }

    login_value_ =
        part("login", ui::makeButton(ui::Look()
                                         .tag(kLoginButtonTag)
                                         .image(ui::Picture::plain("ico_login.png"))
                                         .pressedImage(ui::Picture::plain("ico_loginpressed.png"))
                                         .title("登录")
                                         .textColor(kCardText)
                                         .font(ui::Font::boldSystemFont(16))
                                         .titleInsets(ui::EdgeInsets{0, 6, 0, -40})));
    login_value_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    // The 1 marks a login asked for by itself: `goLoginView` then clears the pending section,
    // whereas -1 would keep it.
    login_value_->addTarget(ui::TouchUpInside, bindWeak(&LandScapeViewController::goLoginView, 1));
    settingBt_ = part("settings", ui::makeButton(ui::Look()
                                                     .tag(kSettingButtonTag)
                                                     .title("设置")
                                                     .textColor(kCardText)
                                                     .font(ui::Font::systemFont(15))));
    settingBt_->addTarget(ui::TouchUpInside, bindWeak(&LandScapeViewController::goSettingView));
    remindView_->addSubview(login_value_);
    remindView_->addSubview(settingBt_);
}

// Each row ties a label member to the method that refreshes it, so a new figure needs an entry
// here and a matching tag in its `setMark` calls. The rows stand at y 8, 44 and 80; the last ends
// at 110, inside the 120 points of the area.
void LandScapeViewController::buildFigures() {
    struct Row {
        const char* name;
        std::shared_ptr<ui::Label>* value;
        void (LandScapeViewController::*refresh)();
    };
    const std::array<Row, 3> rows = {
        {{"话费余额:", &balanceTextLabel_, &LandScapeViewController::balanceRefreshPressed},
         {"积分:", &pointTextLabel_, &LandScapeViewController::pointRefreshPressed},
         {"本月消费:", &costTextLabel_, &LandScapeViewController::costRefreshPressed}}};
    double y = 8;
    int tag = 1;
    for (const auto& row : rows) {
        auto name = ui::makeLabel(kFigureName.text(row.name), ui::Rect(14, y, 90, 30));
        // Row 2 is the points row. Its name label gets a tag and its unit picture a member because
        // `loginOnProcess` changes both with the subscriber's brand.
        if (tag == 2) {
            name->setTag(kPointsUnitTag);
            scoreUnitView_ =
                ui::makeImageView(ui::Look().image(ui::Picture::plain("score_fen.png")),
                                  ui::Rect(180, y + 7, 16, 16));
            dataView_->addSubview(scoreUnitView_);
        }
        *row.value =
            ui::makeLabel(kFigureValue.text(tag == 2 ? "--" : "--.--"), ui::Rect(100, y, 80, 30));
        // The refresh button carries the row number 1 to 3 as its tag, and `setMark` finds it by
        // that number to start or stop the turning.
        auto mark = ui::makeButton(ui::Look().tag(tag).image(ui::Picture::plain("ico_refresh.png")),
                                   ui::Rect(206, y + 2, 28, 26));
        mark->addTarget(ui::TouchUpInside, bindWeak(row.refresh));
        dataView_->addSubview(name);
        dataView_->addSubview(*row.value);
        dataView_->addSubview(mark);
        y += 36;
        ++tag;
    }
    dataView_->setHidden(true);
}

void LandScapeViewController::buildSections() {
    for (int tag = 1; tag <= 6; ++tag) {
        // The buttons stand at y 58, 106 and so on to 298 for tag 6, which ends at 344 in an area
        // 350 high.
        auto b = std::make_shared<UICustomTabButton>(ui::Rect(0, 58 + (tag - 1) * 48, 250, 46));
        b->setTag(tag);
        b->picName(kSections[size_t(tag - 1)].picture, "cardSelected.png",
                   kSections[size_t(tag - 1)].title);
        if (const auto& label = b->titleLabel_()) label->setFont(ui::Font::boldSystemFont(18));
        b->addTarget(ui::TouchUpInside, bindWeak(&LandScapeViewController::tabPressed, tag));
        funcTabView_->addSubview(b);
        // The home button starts highlighted without a call of `switchView`, so `currentSection`
        // is 1 before anything has been pressed.
        if (tag == 1) currentBt_ = b->Hilighted();
    }
}

void LandScapeViewController::viewDidLoad() {
    OverTimeViewController::viewDidLoad();
    observe("switchUser", &LandScapeViewController::switchUserToSdk);
    view()->addSubview(dataView_);
    view()->addSubview(remindView_);
    view()->addSubview(funcTabView_);
    // The tap is taken for guests too; `enterMyinfo` is what ignores them.
    remindView_->addTapRecognizer(bindWeak<LandScapeViewController, ui::View&>(
        [](LandScapeViewController& s, ui::View&) { s.enterMyinfo(); }));
}

// Gives 0 when no highlighted button is alive, a value that no section has.
int LandScapeViewController::currentSection() const {
    auto b = currentBt_.lock();
    return b ? b->tag() : 0;
}

// Null when the detail controller is gone or the section's controller is no `SectionScreen`, so
// callers test the result before using it.
std::shared_ptr<SectionScreen> LandScapeViewController::section(int n) const {
    auto d = detail_.lock();
    return d ? std::dynamic_pointer_cast<SectionScreen>(d->sectionController(n)) : nullptr;
}

// Answers the "switchUser" notification by opening the home section only; the account itself is
// changed in `switchUser`.
void LandScapeViewController::switchUserToSdk() {
    tabPressed(1);
}

// The panel stands in a popover only in portrait, so the root controller is called for that
// orientation alone; in landscape this just returns the orientation.
ui::InterfaceOrientation LandScapeViewController::presJudge() {
    const auto o = ui::Application::shared().statusBarOrientation();
    if (ui::isPortrait(o)) {
        if (auto app = AppDelegate::current())
            if (const auto& root = app->appRootViewContoller())
                root->showPopoverFromBarButtonItem(false);
    }
    return o;
}

// Lets one press through without `presJudge`: `tabPressed` skips that call while the count is 1
// and sets it back to 0, so the next press behaves as usual.
void LandScapeViewController::guestPressed(int tag) {
    noLoginCount_ = 1;
    tabPressed(tag);
}

// Takes the section number with either sign. A number without a button highlights nothing and
// therefore never reaches `switchView`.
void LandScapeViewController::tabPressed(int tag) {
    view();
    const int n = std::abs(tag);
    const int before = currentSection();
    std::shared_ptr<UICustomTabButton> highlighted;
    if (CommonClass::isGuest()) {
        // A guest's section is recorded before anything opens, so that a later login can return to
        // it. Sections other than 4 still open for the guest straight away.
        pending_.setSection(n);
        if (n == 4) {
            // Recharge needs a login; the section is opened after it.
            noLoginCount_ = 0;
            goLoginView(-1);
            return;
        }
    }
    for (const auto& v : funcTabView_->subviews()) {
        auto b = std::dynamic_pointer_cast<UICustomTabButton>(v);
        if (!b || b->tag() != n) continue;
        // The old button is released before the new one is marked: when both are the same button,
        // it has to end up highlighted.
        if (auto old = currentBt_.lock()) old->unHilighted();
        highlighted = b->Hilighted();
        currentBt_ = highlighted;
    }
    if (noLoginCount_ == 0) presJudge();
    noLoginCount_ = 0;
    auto detail = detail_.lock();
    // A login target in `loginGridCount_` bypasses this shortcut, so `switchView` then runs even
    // for the section already shown.
    if (currentSection() == before && loginGridCount_() == 0) {
        // Pressing the shown section again only closes a search detail page over it.
        if (detail)
            if (auto page = detail->controller()->view()->viewWithTag(
                    RootDetailViewController::kSearchDetailTag))
                page->removeFromSuperview();
        return;
    }
    if (highlighted && detail) detail->switchView(highlighted->tag());
}

// The value tells who asks: 1 is the card's button, -1 a function that needs a login and whose
// recorded target must survive, 0 the automatic login. Someone signed in gets the question about
// changing accounts, except with -1, which goes to the login page in any case.
void LandScapeViewController::goLoginView(int value) {
    presJudge();
    if (CommonClass::isGuest() || value == -1) {
        if (value != -1) pending_.setSection(0);
        auto app = AppDelegate::current();
        if (value != 0) {
            if (app) app->goLoginView();
            return;
        }
        // The automatic login at start: its answer is applied as if the page had logged in.
        if (!app) return;
        // The login page is not opened here: it is only given this panel and a made-up successful
        // result holding the session's "autoLoginProcess" data, so both ways of logging in share
        // one path.
        auto login = app->loginVC();
        if (!login) return;
        login->setSuperViewController(self());
        auto result = std::make_shared<DataStruct>();
        result->setIntReturn(0);
        result->setArrayReturnData(CommonClass::getLocCommonDict().get("autoLoginProcess"));
        login->receiveLoginData(result);
        return;
    }
    auto alert =
        ui::AlertView::create("", "尊敬的用户，您现在是登录状态，确定要更换其他账号登录吗？",
                              alertDelegate(), "取消", {"确定"});
    alert->setTag(kSwitchAccountAlertTag);
    alert->show();
}

// The base class sees each alert first. Index 0 is the cancel button, so 1 is the confirmation.
void LandScapeViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    OverTimeViewController::alertViewClickedButtonAtIndex(alert, index);
    if (alert.tag() == kSwitchAccountAlertTag && index == 1) switchUser();
}

// Looks up the stored time of this number in the account list; without one the login counts as the
// first and shows the session's "CurTime" through `monthDayTime`.
void LandScapeViewController::showLastLogin() {
    const std::string number = CommonClass::getMainMobileNumber();
    const core::Value accounts = CommonClass::settingsForType(dataflow::SettingClientList);
    const core::Value& last = accounts[number]["lastLoginTime"];
    if (last.isString() && !last.asString().empty())
        loginRemindLabel_->setText("上次登录:" + last.asString());
    else
        loginRemindLabel_->setText("首次登录:" +
                                   monthDayTime(CommonClass::getLocCommonDict().string("CurTime")));
    // The text is set even when the line is hidden, so `setLoginRemindShown` only has to change
    // its visibility.
    loginRemindLabel_->setHidden(
        CommonClass::settingsForType(dataflow::SettingLoginNotification).toString() != "1");
}

// Turns the panel to the signed-in state, then opens what was asked for. With `second` true the
// figures, the VIP request and the sections' reset are skipped and only the card, the target and
// the search are brought up to date.
void LandScapeViewController::loginOnProcess(bool second) {
    view();
    auto& session = CommonClass::getLocCommonDict();
    for (int tag : {kCardNameTag, kCardLineTag})
        if (auto v = remindView_->viewWithTag(tag)) v->setHidden(false);
    dataView_->setHidden(false);
    // Has to be set before the target is opened, since `enterTarget` reads it for the toll index
    // and for the catalogue case.
    isSecondLogin_value_ = second;
    userName_value_->setText(session.string("B003-1"));
    userPhoneNumber_value_->setText(CommonClass::getMainMobileNumber());

    const std::string brand = session.string("B003-2");
    auto unit = std::dynamic_pointer_cast<ui::Label>(dataView_->viewWithTag(kPointsUnitTag));
    // These defaults serve a brand that matches none of the names below. The first match wins, and
    // only "律动空间" also changes the unit text and its picture.
    std::string avatar = "other_logo.png", unitText = "积分:", unitPicture = "score_fen.png";
    if (brand.find("律动空间") != std::string::npos) {
        avatar = "avatar_pulsa.png";
        unitText = "R值:";
        unitPicture = "score_unit.png";
    } else if (brand.find("四方行") != std::string::npos) {
        avatar = "avatar_fourway.png";
    } else if (brand.find("恒星通") != std::string::npos) {
        avatar = "avatar_stellar.png";
    }
    avatarView_->setImage(ui::Image::named(avatar));
    if (unit) unit->setText(unitText);
    scoreUnitView_->setImage(ui::Image::named(unitPicture));
    showLastLogin();

    funcTabView_->setFrame(kFuncTabSignedIn);
    remindView_->setFrame(kRemindSignedIn);
    login_value_->setImage(ui::Image::named("ico_switchlogin.png"));
    login_value_->setImage(ui::Image::named("ico_switchloginpressed.png"), ui::StateHighlighted);
    login_value_->setTitle("切换账号");

    auto& center = core::NotificationCenter::defaultCenter();
    center.post("MainPageBackToRoot");
    // A target in section 5 goes without this notification; `enterTarget` hands that case on to
    // the view from `jfRemainView`.
    if (pending_.target().section != 5) center.post("toPopToRootViewController");

    // After a first login the home page continues a home function and the itemised bill
    // itself, once its province check knows what the subscriber's province offers: the target
    // is left to it before the check starts, since with the province list at hand the check
    // continues it at once. A second login changes no province: what it was asked for opens
    // now.
    auto detail = detail_.lock();
    auto home = detail ? detail->homePage() : nullptr;
    // Without a home page there is nobody to continue the target, so it is then opened here even
    // after a first login.
    const bool homeContinues = !second && home && pending_.target().continuedByHome();
    if (homeContinues) pending_.leaveToHome();
    if (!second) {
        // Done before the target opens below, so that these sections are reset by the time one of
        // them is shown.
        for (int n : {4, 3})
            if (auto s = section(n)) s->setIsNeedForRequest(false);
        if (auto q = section(2)) q->clearAll();
        if (home) home->provinceChangeRequest();
    }
    if (!homeContinues) enterFuncByBeforeLogin();
    if (!second) {
        // A request still running for an earlier login leaves its figure at 1, and the refreshes
        // below would then return at once without asking for the new account.
        balanceIsLoad_ = pointIsLoad_ = costIsLoad_ = 0;
        costRefreshPressed();
        balanceRefreshPressed();
        pointRefreshPressed();
        requestVIPData();
        session.set("gprsCode", "");
        session.set("wlanCode", "");
    }
    resetSearch();
    if (home) home->refreshLeftNumber();
}

// While a target is being opened the sections read `entering_`, so a change has to reach that copy
// as well; the pending one is what remains after `enterTarget` ends.
void LandScapeViewController::setLoginGridCount_(int section) {
    pending_.setSection(section);
    if (entering_) entering_->section = section;
}

void LandScapeViewController::setSecondGridCount(int item) {
    pending_.setItem(item);
    if (entering_) entering_->item = item;
}

// The target is taken out of `pending_` before it is opened, so one login opens it once.
void LandScapeViewController::enterFuncByBeforeLogin() {
    enterTarget(pending_.take());
}

// Takes up the target that `loginOnProcess` left to the home page. False means that none was left
// and nothing was opened; true is returned for a target that is not offered as well.
bool LandScapeViewController::continueHomeTarget(bool offered) {
    const auto target = pending_.takeLeftToHome();
    if (!target) return false;
    // A target the province does not offer opens the home section, as no target does.
    enterTarget(offered ? *target : LoginTarget{});
    return true;
}

// The section is -1 for the settings, 0 for no target and 1 to 6 for the panel's sections; the
// item picks a function inside the section. With {2, 5} section 2 is opened first and then its tab
// 5; with {1, 2} the home section gets `lotteryPressed`.
void LandScapeViewController::enterTarget(LoginTarget target) {
    const int g = target.section;
    const int s = target.item;
    // The code separates three cases: "5" without a target whatever the login was, "10" for a
    // target after a second login and "6" after a first one.
    CommonClass::setTollIndex(dataflow::TollIndexTypeCode,
                              g == 0 ? "5" : (isSecondLogin_value_ ? "10" : "6"));
    if (g == 3 && isSecondLogin_value_) {
        // The catalogue continues the order that asked for the second login and resets the
        // target itself when it is shown again: it stays pending.
        pending_.set(target);
        // Item -1 leaves the sections as they are; any other item presses section 3 again.
        if (s != -1) tabPressed(3);
        return;
    }
    if (g == 0) {
        // A home section already shown is not pressed again, since that press would close a search
        // detail page over it.
        if (currentSection() != 1) tabPressed(1);
        return;
    }
    // While the target opens, the sections it shows read it as pending (the query section
    // keeps its first tab closed for the tab to come, the recharge section opens its card
    // view); a target one of them records meanwhile waits for a login of its own.
    entering_ = target;
    bool opened = false;
    if (g == -1) {
        goSettingView();
        opened = true;
    } else if (g >= 2 && g <= 5) {
        tabPressed(g);
        opened = true;
        // The view is told of the login only after its section has been opened, and only when it
        // can continue one; otherwise the cast gives null and the section just stays open.
        if (g == 5)
            if (auto mall =
                    std::dynamic_pointer_cast<MallLoginContinuation>(CommonClass::jfRemainView()))
                mall->enterCertain(MallLoginHandover::authenticated());
    }
    if (s != 0) {
        if (g == 1) {
            if (auto home = section(1)) {
                if (s == 1) home->SpecialZone();
                if (s == 2) home->lotteryPressed();
                if (s == 3) home->realRegisterPressed();
                opened = true;
            }
        } else if (g == 6) {
            if (auto more = section(6)) {
                if (s == 1) more->chagePswd();
                if (s == 2) more->goSettings();
                if (s == 3) more->enterMessageCenter();
                opened = true;
            }
        } else if (g == 2) {
            if (auto query = section(2)) {
                query->tabPressed(s);
                opened = true;
            }
        }
    }
    // Cleared before the fallback, so that the home section does not read a target that is already
    // finished.
    entering_.reset();
    // Reached, for example, by {1, 0}, or by an item whose section has no screen to take it: the
    // user lands on the home section.
    if (!opened) tabPressed(1);
}

// Signs the present user out and asks for the next login. The steps before `setLogOnNumber` still
// run under the old number, which the "logout" notification and the clean-up rely on for their
// guest checks and counts.
void LandScapeViewController::switchUser() {
    auto& session = CommonClass::getLocCommonDict();
    if (!CommonClass::isGuest() && session.string("loginType") != "2")
        core::NotificationCenter::defaultCenter().post("logout");
    session.set("LocCity", "");
    if (session.contains("localCusion")) session.set("localCusion", core::Value::dictionary());
    loginOutProcess();
    // Pressed while the number is still signed in: a guest's press would record section 1 in
    // `pending_`, which `loginOutProcess` has just dropped.
    tabPressed(1);
    CommonClass::setLogOnNumber(std::string());
    session.set("loginType", "1");
    // The badge was counted in `loginOutProcess` while the number was still signed in: it is
    // counted again for the guest, so the number's unread messages do not stay on the guest's
    // home page.
    if (auto detail = detail_.lock())
        if (auto home = detail->homePage()) home->refreshLeftNumber();
    goLoginView(-1);
}

// Brings the panel and the session data back to the guest state. It neither clears the number nor
// opens the login page; `switchUser` does both afterwards.
void LandScapeViewController::loginOutProcess() {
    view();
    // What the signed-out user asked for is not opened for whoever logs in next.
    pending_.drop();
    iface_reset_session();
    for (int tag : {kCardNameTag, kCardLineTag})
        if (auto v = remindView_->viewWithTag(tag)) v->setHidden(true);
    dataView_->setHidden(true);
    remindView_->setFrame(kRemindGuestAfterLogout);
    funcTabView_->setFrame(kFuncTabGuest);
    login_value_->setImage(ui::Image::named("ico_login.png"));
    login_value_->setImage(ui::Image::named("ico_loginpressed.png"), ui::StateHighlighted);
    login_value_->setTitle("登录");
    auto& center = core::NotificationCenter::defaultCenter();
    center.post("cancel_notification");
    center.post("MainPageBackToRoot");
    if (auto q = section(2)) q->clearAll();
    if (auto home = section(1)) home->setTipBtnHidden(true);
    auto& session = CommonClass::getLocCommonDict();
    // With the attribute gone, `requestVIPData` asks again for the next user instead of keeping
    // the old answer.
    session.remove("clientVIPAttribute");
    session.remove("UnRead");
    VIPIconImage_value_->setHidden(true);
    // Only the texts go back to their placeholders; the load states are reset by the next first
    // login in `loginOnProcess`.
    balanceTextLabel_->setText("--.--");
    pointTextLabel_->setText("--");
    costTextLabel_->setText("--.--");
    auto& defaults = core::UserDefaults::standard();
    defaults.setInteger("passWordTime", 0);
    defaults.synchronize();
    resetSearch();
    if (auto d = detail_.lock())
        if (auto home = d->homePage()) home->refreshLeftNumber();
}

// Does nothing when the application object, its root controller or the search controller does not
// exist.
void LandScapeViewController::resetSearch() {
    auto app = AppDelegate::current();
    const auto root = app ? app->appRootViewContoller() : nullptr;
    if (root)
        if (const auto& search = root->searchViewContoller()) search->resetSearch();
}

// Tab 12 belongs to the query section, so section 2 is opened before its own `tabPressed` is
// called.
void LandScapeViewController::enterMyinfo() {
    if (CommonClass::isGuest()) return;
    presJudge();
    tabPressed(2);
    if (auto query = section(2)) query->tabPressed(12);
}

void LandScapeViewController::goSettingView() {
    if (CommonClass::isGuest()) {
        // The -1 comes back after the login: `enterTarget` reads it as the settings and calls this
        // method again, now for a signed-in user.
        pending_.setSection(-1);
        goLoginView(-1);
        return;
    }
    presJudge();
    auto settings = FeatureScreens::make("SettingViewController");
    auto detail = detail_.lock();
    if (!settings || !detail) return;
    settings->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    detail->controller()->presentModal(settings, true);
    // The sheet is presented first and then given its frame for the present orientation: 532 by
    // 630 in both, only the origin differs.
    settings->placeModalSheet(kSettingsSheet, ui::Application::shared().statusBarOrientation());
}

// Takes the row number 1 to 3 given in `buildFigures`; an unknown tag changes nothing.
void LandScapeViewController::setMark(int tag, bool loading) {
    auto mark = dataView_->viewWithTag(tag);
    if (!mark) return;
    if (loading)
        startAction(mark);
    else
        stopAction(mark);
}

void LandScapeViewController::startAction(const ui::ViewPtr& view) {
    // A view that already turns keeps its timer, so it never has two and its run is not started
    // afresh.
    if (!view || spinning_.count(view.get())) return;
    // The angle follows the clock and not the number of ticks: after 10 of the 20 seconds it is
    // 157.08 radians, 25 full turns. One 40 ms step is about 0.63 radians, some ten steps a turn.
    constexpr double kTurn = 314.159;  // radians over the whole run: fifty turns
    constexpr auto kRun = std::chrono::seconds(20);
    const auto start = core::RunLoop::Clock::now();
    // The timer holds the view and the controller weakly, so a running mark keeps neither alive.
    // The raw pointer serves only as the key in `spinning_` and is not dereferenced.
    std::weak_ptr<ui::View> weakView = view;
    std::weak_ptr<ui::ViewController> weakSelf = weak_from_this();
    const ui::View* key = view.get();
    spinning_[key] = core::RunLoop::main().scheduleTimer(
        std::chrono::milliseconds(40), true, [weakView, weakSelf, start, kRun, key](core::Timer&) {
            auto v = weakView.lock();
            auto s = std::static_pointer_cast<LandScapeViewController>(weakSelf.lock());
            const double done = std::chrono::duration<double>(core::RunLoop::Clock::now() - start) /
                                std::chrono::duration<double>(kRun);
            // The run ends by itself after 20 seconds, even when no answer has called
            // `stopAction`, or as soon as the view is gone.
            if (!v || done >= 1) {
                if (v) v->setTransform(ui::AffineTransform::identity());
                if (s) {
                    auto found = s->spinning_.find(key);
                    if (found != s->spinning_.end()) {
                        // The copy keeps the timer alive after its entry has been erased, so that
                        // it can still be invalidated.
                        auto timer = found->second;
                        s->spinning_.erase(found);
                        timer->invalidate();
                    }
                }
                return;
            }
            v->setTransform(ui::AffineTransform::rotation(kTurn * done));
        });
}

void LandScapeViewController::stopAction(const ui::ViewPtr& view) {
    if (!view) return;
    auto found = spinning_.find(view.get());
    if (found != spinning_.end()) {
        found->second->invalidate();
        spinning_.erase(found);
    }
    // Sets the mark upright even when its timer has already ended or was never started.
    view->setTransform(ui::AffineTransform::identity());
}

void LandScapeViewController::setLoginRemindShown(bool shown) {
    view();
    loginRemindLabel_->setHidden(!shown);
}

// The figure starters may run off the main thread; every view change goes to the main loop.
void LandScapeViewController::balanceRefreshPressed() {
    auto& session = CommonClass::getLocCommonDict();
    if (session.contains("clientVIPAttribute")) {
        const bool vip = session.string("clientVIPAttribute") == "1";
        // The posted work holds the controller strongly, so it is still there when the main loop
        // gets to it.
        auto s = self();
        core::RunLoop::main().post([s, vip] { s->VIPIconImage_value_->setHidden(!vip); });
    } else {
        requestVIPData();
    }
    // Not loaded or loaded: ask again; loading: wait for the running request.
    if (balanceIsLoad_.exchange(1) == 1) return;
    auto s = self();
    core::RunLoop::main().post([s] {
        s->balanceTextLabel_->setText("--.--");
        s->setMark(1, true);
    });
    CommonClass::dataRequest(701, s, &LandScapeViewController::accountBalanceReturnData);
}

void LandScapeViewController::accountBalanceReturnData(std::shared_ptr<DataStruct> result) {
    setMark(1, false);
    if (!answeredBy(result)) {
        // Back to 0 on a failure: a figure left at 1 would block each later refresh, since 1 means
        // that an answer is still to come.
        balanceIsLoad_ = 0;
        return;
    }
    balanceIsLoad_ = 2;
    const std::string balance = result->arrayReturnData()["Balance"].toString();
    // An empty balance counts as loaded but leaves the placeholder "--.--" in place.
    if (balance.empty()) return;
    balanceTextLabel_->setText(balance);
    // A balance of "-3.50" stores "OWE"; one of zero or more leaves the setting as it was.
    if (core::numbers::toDouble(balance) < 0)
        CommonClass::settingValued("OWE", dataflow::SettingIsArrearage);
}

void LandScapeViewController::pointRefreshPressed() {
    // Not loaded or loaded: ask again; loading: wait for the running request.
    if (pointIsLoad_.exchange(1) == 1) return;
    auto s = self();
    core::RunLoop::main().post([s] {
        s->pointTextLabel_->setText("--");
        s->setMark(2, true);
    });
    CommonClass::dataRequest(801, s, &LandScapeViewController::accountIntegralReturnData);
}

void LandScapeViewController::accountIntegralReturnData(std::shared_ptr<DataStruct> result) {
    setMark(2, false);
    if (answeredBy(result)) {
        pointIsLoad_ = 2;
        pointTextLabel_->setText(result->arrayReturnData()["Available"].toString());
    } else if (result && result->RetErrorFlag() == 2) {
        pointIsLoad_ = 2;
        pointTextLabel_->setText(result->strReturnMess().value_or(""));
    } else {
        pointIsLoad_ = 0;
    }
}

void LandScapeViewController::costRefreshPressed() {
    // Not loaded or loaded: ask again; loading: wait for the running request.
    if (costIsLoad_.exchange(1) == 1) return;
    auto s = self();
    core::RunLoop::main().post([s] {
        s->costTextLabel_->setText("--.--");
        s->setMark(3, true);
    });
    CommonClass::dataRequest(66, s, &LandScapeViewController::accountCostFeeFreshReceiveData);
}

void LandScapeViewController::accountCostFeeFreshReceiveData(std::shared_ptr<DataStruct> result) {
    setMark(3, false);
    if (!answeredBy(result)) {
        costIsLoad_ = 0;
        return;
    }
    costIsLoad_ = 2;
    costTextLabel_->setText(result->arrayReturnData()["TotalBalance"].toString());
}

// Asks only while the session has no attribute, so an answer serves until `loginOutProcess`
// removes it.
void LandScapeViewController::requestVIPData() {
    if (CommonClass::getLocCommonDict().contains("clientVIPAttribute")) return;
    CommonClass::dataRequest(67, self(), &LandScapeViewController::receiveVIPData);
}

void LandScapeViewController::receiveVIPData(std::shared_ptr<DataStruct> result) {
    // A failure stores nothing, which lets the next `requestVIPData` try again.
    if (!answeredBy(result)) return;
    const bool vip = result->arrayReturnData()["Flag"].toString() == "01";
    // Stored as "1" for the flag "01" and as "0" for any other; `balanceRefreshPressed` compares
    // with "1" when it sets the mark from the session.
    CommonClass::getLocCommonDict().set("clientVIPAttribute", vip ? "1" : "0");
    VIPIconImage_value_->setHidden(!vip);
}

}  // namespace shell
