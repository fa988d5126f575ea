/*
 * Runs the application from launch to exit and puts the login and share pages over the root
 * screen. Launch first prepares folders, interface library, session values and network watching in
 * appInit, then builds the window with its root and navigation controllers, and finally installs
 * the hooks through which CommonClass reaches the root. Pages come from ShellScreens on first use
 * and are kept, so a page opened again still carries its earlier state and the opening code has to
 * restore what it changed. Hooks and observers hold the delegate weakly and do nothing, or fall
 * back to a default, once it is gone. System events such as a network change or a return to the
 * foreground lead back to the proxy setup.
 */
#include "shell/start/AppDelegate.h"

#include "DataFlow/CommonClass.h"
#include "interface/iface.h"
#include "platform/core/AppPaths.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Config.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/SystemHooks.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layout.h"
#include "shell/more/SkinnedControls.h"
#include "shell/SystemVersion.h"

#include <filesystem>
#include <iostream>

namespace shell {

using dataflow::CommonClass;

namespace {

// The login page and the cover behind it fill the screen of the root's orientation.
const ui::LayoutRow kOverlayFrame{"overlay", {0, 0, 768, 1024}, {0, 0, 1024, 768}};

// Being a function-local static, the pointer is constructed on first use, whatever the
// initialization order of other globals. It is weak, so it does not extend the delegate's life.
std::weak_ptr<AppDelegate>& currentDelegate() {
    static std::weak_ptr<AppDelegate> d;
    return d;
}

// Hands the configured endpoints, trust and cache key to the interface library.
void configureInterfaceLibrary() {
    auto& config = core::Config::shared();
    const std::string service = "https://" + config.string(core::Config::kServiceHost) + ":" +
                                std::to_string(config.integer(core::Config::kServicePort)) +
                                config.string(core::Config::kServicePath);
    const std::string behaviour = "http://" + config.string(core::Config::kBehaviourHost) + ":" +
                                  std::to_string(config.integer(core::Config::kBehaviourPort)) +
                                  config.string(core::Config::kBehaviourPath);
    // The three strings are named locals so that the c_str() pointers stay valid throughout the
    // call below.
    const std::string ca = config.string(core::Config::kCABundle);
    iface_set_endpoints(service.c_str(), behaviour.c_str(), ca.c_str());
    iface_set_cache_key(config.string(core::Config::kAnswerCacheKey).c_str());
    iface_set_debug(config.boolean(core::Config::kDebugTransfers) ? 1 : 0);
}

}  // namespace

// Gives null before didFinishLaunchingWithOptions has run and again after the delegate is
// destroyed, so callers must test the result.
std::shared_ptr<AppDelegate> AppDelegate::current() {
    return currentDelegate().lock();
}

// The timer repeats and its callback does not refer to the delegate, so nothing in the callback
// would end it; it is stopped here. It is null when appInit never ran.
AppDelegate::~AppDelegate() {
    if (hostReach_) hostReach_->invalidate();
}

std::optional<std::string> AppDelegate::userMobileNumber_() const {
    return CommonClass::logOnNumber();
}

// The number lives in CommonClass and the delegate keeps no copy, so getter and setter cannot
// drift apart.
void AppDelegate::setUserMobileNumber_(std::optional<std::string> number) {
    CommonClass::setLogOnNumber(std::move(number));
}

bool AppDelegate::didFinishLaunchingWithOptions(
    const std::optional<core::LocalNotification>& launchNotification) {
    // Needs the delegate to be owned by a shared_ptr already; otherwise weak_from_this is empty
    // and current() stays null. It comes first so that code run during the rest of the launch can
    // find the delegate.
    currentDelegate() = weak_from_this();
    // Runs before the root controller is built, so the session values and the library's endpoints
    // are in place when the first screen is created.
    appInit();
    installSkins();

    auto& app = ui::Application::shared();
    window_ = app.keyWindow();
    root_ = std::make_shared<RootViewController>();
    nav_ = ui::NavigationController::create(root_);
    nav_->setNavigationBarHidden(true);
    window_->setRootViewController(nav_);
    // Applies to major versions 5 and 6; version 7 is already excluded.
    if (const int version = systemMajorVersion(); version >= 5 && version < 7)
        nav_->navigationBar()->setBackgroundImage(ui::Image::named("nav_bar.png"));
    window_->setBackgroundColor(ui::Color::white());
    window_->makeKeyAndVisible();
    installToolboxHooks();

    // A notification that launched the application is left in the session dictionary under two
    // keys, and no "clickPushNotification" is posted here, unlike in didReceiveLocalNotification.
    // The kind "billPush" sets neither key.
    if (launchNotification) {
        const core::Value& info = launchNotification->userInfo;
        if (!info.isDictionary()) {
            std::cout << "errDic...." << std::endl;
        } else if (info["PushKind"].toString() != "billPush") {
            CommonClass::getLocCommonDict().set("ReadyForPush", "1");
            CommonClass::getLocCommonDict().set("ReadyForPushInfo", info);
        }
    }
    app.setApplicationIconBadgeNumber(0);
    return true;
}

void AppDelegate::installToolboxHooks() {
    std::weak_ptr<AppDelegate> self = weakSelf();
    // Wraps a function on the root so that it runs while delegate and root both exist and is
    // skipped otherwise. The wrapper returns nothing, which is why rootOrientation, which must
    // give a value, does its own test.
    auto withRoot = [self](auto f) {
        return [self, f](auto... args) {
            if (auto d = self.lock())
                if (d->root_) f(*d->root_, args...);
        };
    };
    CommonClass::ShellHooks hooks;
    hooks.showLoadingFrame =
        withRoot([](RootViewController& r, const std::string& t) { r.showWithLable(t); });
    hooks.closeLoadingFrame = withRoot([](RootViewController& r) { r.closeLoadingEndFrame(); });
    // Without a root the status bar's orientation is the answer, so the caller gets a value in
    // either case.
    hooks.rootOrientation = [self] {
        auto d = self.lock();
        return d && d->root_ ? d->root_->interfaceOrientation()
                             : ui::Application::shared().statusBarOrientation();
    };
    // A duration of 0 is passed, as the hook has no animation time to hand on.
    hooks.rotateRoot = withRoot([](RootViewController& r, ui::InterfaceOrientation o) {
        r.willAnimateRotationToInterfaceOrientation(o, 0);
    });
    hooks.goShareAppView = [self](int code) {
        if (auto d = self.lock()) d->goShareAppView(code);
    };
    hooks.setLoginGridCount = withRoot([](RootViewController& r, int section) {
        if (auto p = r.landScapeViewController()) p->setLoginGridCount_(section);
    });
    hooks.goLoginView = withRoot([](RootViewController& r, int value) {
        if (auto p = r.landScapeViewController()) p->goLoginView(value);
    });
    CommonClass::setShellHooks(std::move(hooks));
}

// The order matters: stale temporary files go before anything writes, the folders exist before the
// library gets their paths, and the endpoints are set before iface_setup.
void AppDelegate::appInit() {
    const auto documents = core::AppPaths::documents();
    // Writes that a kill interrupted left their temporary files behind (sealed secrets among
    // them); nothing writes yet, so every one found now is stale.
    core::removeTemporaryFiles(core::AppPaths::home(), true);
    // The cache and session folders are private to the user, also when an earlier version
    // made them readable to others.
    for (const char* name : {kCacheFolder, kSessionFolder}) {
        // The error_code overload keeps a failed permission change from throwing out of the
        // launch.
        std::error_code ec;
        core::AppPaths::makeFolder(documents / name);
        // Replaces the whole mode instead of adding to it: a folder at 0755 ends at 0700. The
        // folder must exist by now, hence makeFolder first.
        std::filesystem::permissions(documents / name, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, ec);
    }

    configureInterfaceLibrary();
    iface_setup((documents / kCacheFolder).c_str(), (documents / kSessionFolder).c_str(), 0);
    iface_reset_session();

    dataflow::SavedDictionary::shared().load();

    auto& session = CommonClass::getLocCommonDict();
    session.set("LocCity", "");
    // The value comes first and the key second here, the reverse of set(). The default is stored
    // before the next line reads the key back, so "LocProvince" also gets it on a first start.
    if (CommonClass::getCommonDict().get("lastProvinceId").isNull())
        CommonClass::setKeyWords("9999", "lastProvinceId");
    session.set("LocProvince", CommonClass::getCommonDict().get("lastProvinceId"));
    if (!session.contains("localCusion")) session.set("localCusion", core::Value::dictionary());

    // With 0, supportsOrientation accepts every known orientation; with 1 it accepts landscape
    // alone.
    initStatusType_ = 0;

    auto& defaults = core::UserDefaults::standard();
    // Read before the empty dictionary is stored below, so on a first start it is still null and
    // no start time is carried over.
    const core::Value previous = defaults.objectForKey("tollIndex");
    if (previous.isNull()) {
        defaults.setObject("tollIndex", core::Value::dictionary());
        defaults.synchronize();
        ui::Application::shared().setApplicationIconBadgeNumber(0);
    }
    // The start time an earlier run left behind is handed on as the exception time before the
    // start time index is touched below.
    if (previous["startTime"].isString())
        CommonClass::setTollIndex(dataflow::TollIndexExceptionTime,
                                  previous["startTime"].asString());
    CommonClass::setTollIndex(dataflow::TollIndexStartTime, std::nullopt);

    // The device identifier every request sends: made now when the installation has none yet
    // (a first start) and stored on a worker while the start runs, so that the start's
    // requests, which wait until it is on disk, find it there.
    CommonClass::getIMEI();
    core::DeviceInfo::storeNewIdentifiersAhead();

    // The reachability monitor: the interface server's host, measured now and then; a
    // change is announced through the change notification.
    std::weak_ptr<AppDelegate> self = weakSelf();
    // The observer holds the delegate weakly; a strong capture would make a cycle, because the
    // delegate keeps the observer.
    reachabilityObserver_ = core::NotificationCenter::defaultCenter().addObserver(
        core::SystemHooks::kReachabilityChangedNotification, nullptr,
        [self](const core::Notification&) {
            if (auto d = self.lock()) d->reachabilityChanged();
        });
    core::SystemHooks::setReachabilityHost(
        core::Config::shared().string(core::Config::kServiceHost));
    // The callback needs no delegate: a measured change comes back through the observer registered
    // above.
    hostReach_ = core::RunLoop::main().scheduleTimer(kReachabilityInterval, true, [](core::Timer&) {
        core::SystemHooks::measureReachability();
    });

    // Called once directly, because the observer reacts to changes and the proxy must also be
    // right for the first requests.
    changeWlanProxy();
}

// Passes the system proxy to the interface library, or clears it with two empty strings. A
// half-filled setting counts as none: a host with port 0 gives an empty port text and so no proxy,
// while port 8080 is passed as "8080".
void AppDelegate::changeWlanProxy() {
    const auto proxy = core::SystemHooks::systemProxy();
    const std::string host = proxy ? proxy->host : "";
    const std::string port = proxy && proxy->port > 0 ? std::to_string(proxy->port) : "";
    std::cout << host << "," << port << std::endl;
    if (host.empty() || port.empty())
        iface_set_proxy("", "");
    else
        iface_set_proxy(host.c_str(), port.c_str());
}

// Another network can bring another proxy, so the proxy is read again along with the new status.
void AppDelegate::reachabilityChanged() {
    remoteHostStatus_ = static_cast<int>(core::SystemHooks::reachability());
    changeWlanProxy();
}

// While the application is active only the badge is lowered. Otherwise the notification was tapped
// or arrived in the background, and its data is kept for the screens to open.
void AppDelegate::didReceiveLocalNotification(const core::LocalNotification& n,
                                              bool applicationActive) {
    auto& app = ui::Application::shared();
    if (!applicationActive) {
        if (!n.identifier.empty()) core::LocalNotifications::shared().cancel(n);
        if (n.userInfo.isNull())
            std::cout << "errDic...." << std::endl;
        else
            CommonClass::getLocCommonDict().set("ReadyForPushInfo", n.userInfo);
        // Posted after the data is stored, so an observer that reads "ReadyForPushInfo" at once
        // finds it.
        core::NotificationCenter::defaultCenter().post("clickPushNotification");
    }
    // Takes off this notification's share: a badge of 5 and a notification counting 2 leave 3.
    app.setApplicationIconBadgeNumber(
        static_cast<int>(app.applicationIconBadgeNumber() - n.badgeNumber));
}

// shareType_ decides who gets the returning URL: "Xinlang" goes to the microblog kit, "Weixin" and
// "TencentWeibo" to the share panel. With another type the URL is refused.
bool AppDelegate::handleOpenURL(const std::string& url) {
    if (shareType_ == "Xinlang") {
        auto kit = weiboInit();
        return kit && kit->handleOpenURL(url);
    }
    if (shareType_ != "Weixin" && shareType_ != "TencentWeibo") return false;
    if (!shareVC_ && ShellScreens::shared().sharePanel)
        shareVC_ = ShellScreens::shared().sharePanel();
    return shareVC_ && shareVC_->handleOpenURL(shareType_, url);
}

// Creates the kit once and returns the same one afterwards; if creation gives null, the next call
// tries again. The share panel is obtained first because it supplies the kit's delegate, and
// shareVC_ keeps it alive since the delegate is passed weakly.
std::shared_ptr<ui::MicroblogKit> AppDelegate::weiboInit() {
    if (sinaweibo_) return sinaweibo_;
    if (!shareVC_ && ShellScreens::shared().sharePanel)
        shareVC_ = ShellScreens::shared().sharePanel();
    sinaweibo_ = ui::MicroblogKit::fromConfig(shareVC_ ? shareVC_->microblogDelegate()
                                                       : std::weak_ptr<ui::MicroblogKitDelegate>());
    // The stored token, in the one form the kit reads and writes.
    if (sinaweibo_) sinaweibo_->loadStoredAuth();
    return sinaweibo_;
}

bool AppDelegate::supportsOrientation(ui::InterfaceOrientation o) const {
    if (initStatusType_ == 1) return ui::isLandscape(o);
    return o != ui::InterfaceOrientation::Unknown;
}

void AppDelegate::applicationWillEnterForeground() {
    ui::Application::shared().setApplicationIconBadgeNumber(0);
    // The user may have changed the network settings while the application was in the background.
    changeWlanProxy();
}

void AppDelegate::applicationWillTerminate() {
    // The failure count is read before iface_shutdown and stored before the flush below, so that
    // it is among the values written out.
    CommonClass::setTollIndex(dataflow::TollIndexErrorCnt,
                              std::to_string(iface_get_failure_count()));
    iface_shutdown();
    // The stores hand their files to the file writer, which writes them a moment later: what
    // still waits is put in place now, before the process ends, without waiting behind the
    // writer's flushes of other files, then flushed to disk.
    core::FileWriter::shared().flushForExit(std::chrono::milliseconds::max());
}

// May return null when no page could be made; the caller tests for it, and the next call tries
// again.
std::shared_ptr<LoginPage> AppDelegate::loginVC() {
    if (!loginVC_) loginVC_ = ShellScreens::shared().loginPage();
    return loginVC_;
}

// Whatever isPortrait rejects counts as landscape. root_ must not be null; goLoginView and
// goShareAppView test it before they get here.
bool AppDelegate::rootIsLandscape() const {
    return !ui::isPortrait(root_->interfaceOrientation());
}

// Gives the page and the cover behind it the same frame, 768 by 1024 in portrait and 1024 by 768
// in landscape. The cover is returned, not added, and may be null; the caller adds it before the
// page so that the page lies on top.
ui::ViewPtr AppDelegate::frameOverlay(const ui::ViewPtr& page) {
    if (!coverViewController_) coverViewController_ = ShellScreens::shared().cover();
    const ui::Rect frame = kOverlayFrame.frameFor(root_->interfaceOrientation());
    const auto coverView =
        coverViewController_ ? coverViewController_->controller()->view() : nullptr;
    if (coverView) coverView->setFrame(frame);
    page->setFrame(frame);
    return coverView;
}

void AppDelegate::goLoginView() {
    if (!nav_ || !root_) return;
    const auto navView = nav_->view();
    // The tag set further down marks a login view that is already showing, so a second request
    // neither stacks nor resets it.
    for (const auto& v : navView->subviews())
        if (v->tag() == kLoginViewTag) return;

    auto login = loginVC();
    if (!login) return;
    login->setSuperViewController(root_->landScapeViewController());
    const auto loginView = login->controller()->view();
    const auto coverView = frameOverlay(loginView);
    login->setFrame(rootIsLandscape() ? 1 : 0);
    if (coverViewController_) coverViewController_->enterNotice();
    loginView->setTag(kLoginViewTag);

    ui::Transition t;
    t.duration = 0.4;
    t.type = systemMajorVersion() >= 7 ? ui::Transition::kFade : ui::Transition::kMoveIn;
    t.subtype = ui::Transition::kFromBottom;
    t.key = "animation";
    // The transition is attached before the views are added, so that it applies to their
    // appearance.
    navView->addTransition(std::move(t));
    if (coverView) navView->addSubview(coverView);
    navView->addSubview(loginView);

    // The login page keeps the observer, so a strong capture in the callback would keep the page
    // alive through itself.
    std::weak_ptr<LoginPage> weakLogin = login;
    login->setRotationObserver(core::NotificationCenter::defaultCenter().addObserver(
        "RotationHappen", nullptr, [weakLogin](const core::Notification& n) {
            if (auto l = weakLogin.lock()) l->receiveMsg(n);
        }));
    login->initLoginData();
    login->servPwdLogin();

    auto& session = CommonClass::getLocCommonDict();
    const bool secondLogin = session.string("loginType") == "2";
    const bool guest = CommonClass::isGuest();
    const LoginPageParts parts = login->parts();
    if (secondLogin && !guest) {
        // Confirming an SMS-password login with the service password: the number is fixed.
        if (parts.userNumbers) {
            parts.userNumbers->setText(CommonClass::getMainMobileNumber());
            parts.userNumbers->setEnabled(false);
            parts.userNumbers->setTextColor(ui::Color::gray());
        }
        if (parts.userPwd) parts.userPwd->setText("");
        // Each flag is set to true before its switch method is called, so the result does not
        // depend on how the reused page was left.
        login->setIsRememberPswd(true);
        login->switchRememberPswd();
        login->setIsAutoLogin(true);
        login->switchAutoLogin();
        if (parts.userPwd) parts.userPwd->becomeFirstResponder();
    } else if (parts.userNumbers) {
        // Undoes the fixed grey number that an earlier confirmation may have left on the reused
        // page. A guest comes here too, even with login type "2".
        parts.userNumbers->setEnabled(true);
        parts.userNumbers->setTextColor(ui::Color::black());
        parts.userNumbers->becomeFirstResponder();
    }

    if (parts.chooseBtnView) {
        // The layout moves by the height of the service password button, or not at all when there
        // is none.
        const double shift = parts.BT_ServPwdLogin ? parts.BT_ServPwdLogin->frame().height() : 0;
        auto move = [](const ui::ViewPtr& v, double dy, double dh) {
            if (!v) return;
            ui::Rect f = v->frame();
            v->setFrame(ui::Rect(f.x(), f.y() + dy, f.width(), f.height() + dh));
        };
        // The hidden state of chooseBtnView records whether the shift is in effect, so repeated
        // openings do not add up. With a shift of 44, a background at y 100 and height 300 goes to
        // y 144 and height 256, its bottom edge staying at 400.
        if (secondLogin && !guest && !parts.chooseBtnView->isHidden()) {
            move(parts.backgroundImgView, shift, -shift);
            move(parts.BT_CancelLogin, shift, 0);
            parts.chooseBtnView->setHidden(true);
        } else if (!(secondLogin && !guest) && parts.chooseBtnView->isHidden()) {
            // The exact reverse: y 144 and height 256 return to 100 and 300.
            move(parts.backgroundImgView, -shift, shift);
            move(parts.BT_CancelLogin, -shift, 0);
            parts.chooseBtnView->setHidden(false);
        }
    }

    // The part is handed over as a general type; the cast gives null for a missing or different
    // view, and the text is then left alone.
    if (auto label = std::dynamic_pointer_cast<ui::Label>(parts.alertLabel)) {
        label->setText(guest ? "安全提示：如果您在登录后连续10分钟未操作，系统将自动超时退出。"
                             : "温馨提示：为了保护您的信息安全，请您输入服务密码进行验证。");
    }

    // Both guide buttons start hidden because the reused page may still show them; the first-use
    // branch below brings them back.
    if (parts.integralGuideBtn_) parts.integralGuideBtn_->setHidden(true);
    if (parts.messageGuideBtn_) parts.messageGuideBtn_->setHidden(true);
    auto& defaults = core::UserDefaults::standard();
    // Shows the guide once per stored defaults. The flag is saved before the guide appears, and a
    // second login or a page without the modal view does not use it up.
    if (!defaults.boolForKey("isSmsLoginFirstTouch_") && !secondLogin && parts.modalViewControl) {
        defaults.setBool("isSmsLoginFirstTouch_", true);
        defaults.synchronize();
        for (const auto& b : {parts.integralGuideBtn_, parts.messageGuideBtn_}) {
            if (!b) continue;
            parts.modalViewControl->addSubview(b);
            b->setHidden(false);
        }
        parts.modalViewControl->setHidden(false);
        if (auto sms = std::dynamic_pointer_cast<ui::Button>(parts.BT_SmsPwdLogin)) {
            sms->setHidden(false);
            sms->setTitle("");
        }
        loginView->addSubview(parts.modalViewControl);
        // The number field may have taken the focus above; giving it up puts the keyboard away
        // while the guide covers the page.
        if (parts.userNumbers) parts.userNumbers->resignFirstResponder();
    }
}

// Lays the share panel over the navigation view in the same way as the login page. Frame and
// orientation are set before setupShareViews, and the share code before the panel is added, so it
// is configured by the time it appears.
void AppDelegate::goShareAppView(int code) {
    if (!nav_ || !root_) return;
    if (!shareVC_ && ShellScreens::shared().sharePanel)
        shareVC_ = ShellScreens::shared().sharePanel();
    if (!shareVC_) return;
    const auto shareView = shareVC_->controller()->view();
    const auto coverView = frameOverlay(shareView);
    shareVC_->setOriention(rootIsLandscape() ? "LEFT OR RIGHT" : "UP OR DOWN");
    shareVC_->setupShareViews();
    ui::Transition t;
    t.type = ui::Transition::kFade;
    t.subtype = ui::Transition::kFromBottom;
    t.duration = 0.1;
    t.key = "animation";
    if (coverViewController_) coverViewController_->enterNotice();
    shareVC_->setShareCode_(code);
    const auto navView = nav_->view();
    navView->addTransition(std::move(t));
    if (coverView) navView->addSubview(coverView);
    navView->addSubview(shareView);
}

}  // namespace shell
