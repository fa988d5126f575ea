// AppDelegate: the process's entry object and the application-wide access point. It prepares
// the client before the first screen exists (the documents sub-folders, the interface
// library, the saved and session dictionaries, the statistics bookkeeping, the reachability
// monitor and the system proxy), builds the window around the root controller inside a
// navigation container whose bar is hidden, receives local notifications and open-URL
// callbacks, ends the interface library at termination, and opens the login page and the
// share panel over everything.
// Thread rule: main thread only.
#pragma once

#include "platform/core/LocalNotifications.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/start/RootViewController.h"
#include "shell/ShellScreens.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace shell {

class AppDelegate : public std::enable_shared_from_this<AppDelegate> {
  public:
    static constexpr int kLoginViewTag = 1099;
    static constexpr const char* kCacheFolder = "cusionFile";
    static constexpr const char* kSessionFolder = "checkFilePath";
    // How often the reachability monitor measures the interface server's host.
    static constexpr std::chrono::milliseconds kReachabilityInterval{2000};

    // The delegate of the running application (set by `didFinishLaunchingWithOptions`).
    static std::shared_ptr<AppDelegate> current();

    AppDelegate() = default;
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // Launch: `appInit`, the window with the root controller, the launching notification's
    // user information (when the process was started from one). Returns true.
    bool didFinishLaunchingWithOptions(
        const std::optional<core::LocalNotification>& launchNotification = std::nullopt);
    void appInit();
    // Hands the system proxy to the interface library.
    void changeWlanProxy();
    void reachabilityChanged();
    int getCurrentNetWorkStaus() const { return remoteHostStatus_; }
    // A local notification; `applicationActive` false when the user opened it.
    void didReceiveLocalNotification(const core::LocalNotification& n, bool applicationActive);
    // Routes a return URL by the last share target: "Weixin" and "TencentWeibo" to the share
    // panel's kits, "Xinlang" to the first microblog kit; false for anything else.
    bool handleOpenURL(const std::string& url);
    // The first microblog service's kit, made on first use with the configured key and the
    // stored authorisation ("SinaWeiboAuthData"); also makes the share panel.
    std::shared_ptr<ui::MicroblogKit> weiboInit();
    // Landscape only while `initStatusType` is 1, else all four orientations.
    bool supportsOrientation(ui::InterfaceOrientation o) const;
    void applicationWillEnterForeground();
    void applicationWillTerminate();

    std::shared_ptr<LoginPage> loginVC();
    // Opens the login page over everything (nothing when it is open already).
    void goLoginView();
    // Opens the share panel for a business code.
    void goShareAppView(int code);

    // The logged-in number (kept by the toolbox, `CommonClass::setLogOnNumber`).
    std::optional<std::string> userMobileNumber_() const;
    void setUserMobileNumber_(std::optional<std::string> number);
    const std::shared_ptr<RootViewController>& appRootViewContoller() const { return root_; }
    const std::shared_ptr<ui::NavigationController>& navController() const { return nav_; }
    int initStatusType() const { return initStatusType_; }
    void setInitStatusType(int v) { initStatusType_ = v; }
    const std::string& shareType() const { return shareType_; }
    void setShareType(std::string t) { shareType_ = std::move(t); }
    const std::shared_ptr<ui::Window>& window() const { return window_; }

  private:
    std::weak_ptr<AppDelegate> weakSelf() { return weak_from_this(); }
    void installToolboxHooks();
    // Landscape (neither portrait orientation) by the root controller's stored orientation.
    bool rootIsLandscape() const;
    // Frames the cover (made on first use) and a full-screen page for that orientation;
    // returns the cover's view (null without a cover).
    ui::ViewPtr frameOverlay(const ui::ViewPtr& page);

    std::shared_ptr<RootViewController> root_;
    std::shared_ptr<core::Timer> hostReach_;
    core::ObserverToken reachabilityObserver_;
    int remoteHostStatus_ = 0;
    std::shared_ptr<ui::NavigationController> nav_;
    std::shared_ptr<SharePanel> shareVC_;
    std::shared_ptr<LoginPage> loginVC_;
    std::shared_ptr<Cover> coverViewController_;
    int initStatusType_ = 0;
    std::string shareType_;
    std::shared_ptr<ui::MicroblogKit> sinaweibo_;
    std::shared_ptr<ui::Window> window_;
};

}  // namespace shell
