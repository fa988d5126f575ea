// ShellScreens: how the application start reaches the screens that other parts of the shell
// and other subsystems build: the side panel, the section container with its home page,
// the login page, the dimming cover, the share panel, the new-version guide, the province
// and search overlays, and the handling of opened notifications. Each is an interface of
// ours with the operations the start, the root controller and the delegate call; a factory
// per screen makes it. Until a screen's own issue registers its factory, a plain
// placeholder screen of ours stands in (Placeholders.h); tests register small fakes.
// Thread rule: main thread only.
#pragma once

#include "DataFlow/DataStruct.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ShareKit.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace shell {

// The home page of the section container.
class HomePage {
  public:
    virtual ~HomePage() = default;
    // Reloads the province's adverts and tiles after the client start.
    virtual void provinceChangeRequest() = 0;
    // Shows the current number's figures after the home page was entered.
    virtual void refreshLeftNumber() = 0;
};

// What the side panel asks of the section screens at a login and a logout, and when it
// reopens what asked for a login, and what the section container and the pages ask of a
// section's control in the top bar. A section screen made by class name derives from it
// beside its own base and answers the operations it has; the others do nothing.
class SectionScreen {
  public:
    virtual ~SectionScreen() = default;
    // Recharge and service catalogue: ask the server again the next time they are shown.
    virtual void setIsNeedForRequest(bool need) { (void)need; }
    // Recharge: shows its card-recharge tab ("充值卡充值").
    virtual void showPayCardView() {}
    // Query menu: drop every page (after a guest's login and at every logout).
    virtual void clearAll() {}
    // Query menu: press tab `tag` (12 own information, 15 itemised bill, …).
    virtual void tabPressed(int tag) { (void)tag; }
    // The section's own control in the top bar, which the root controller puts there while
    // the section is the shown one (the query menu's share button); null for none.
    virtual ui::ViewPtr barButton() { return nullptr; }
    // Whether that control belongs on the screen, decided from what the section shows now
    // (the share button: while a tab's page is what the user sees). The root controller asks
    // at every change of the screen and shows the control only then.
    virtual bool barButtonWanted() { return true; }
    // Home page: the special zone, the lottery, real-name registration; its tip button.
    virtual void SpecialZone() {}
    virtual void lotteryPressed() {}
    virtual void realRegisterPressed() {}
    virtual void setTipBtnHidden(bool hidden) { (void)hidden; }
    // Home page: the promotions and the notices lists.
    virtual void promotinPressed() {}
    virtual void news_Site() {}
    // "More" section: password change, settings, message centre.
    virtual void chagePswd() {}
    virtual void goSettings() {}
    virtual void enterMessageCenter() {}
};

// The section container (`RootDetailViewController`): home, query menu, service catalogue,
// recharge, points mall and "more".
class SectionContainer {
  public:
    virtual ~SectionContainer() = default;
    virtual ui::ViewController::Ptr controller() = 0;
    virtual std::shared_ptr<HomePage> homePage() = 0;
    // Shows section 1 home, 2 query, 3 business, 4 recharge, 5 points mall, 6 more; -1 none.
    virtual void switchView(int section) { (void)section; }
    // The screen of section 1 to 6 (null when there is none).
    virtual ui::ViewController::Ptr sectionController(int section) {
        (void)section;
        return nullptr;
    }
    // The shown section's screen: the parent of full pages opened over a section.
    virtual ui::ViewController::Ptr currentSubViewController() { return nullptr; }
};

// The side panel (`LandScapeViewController`).
class SidePanel {
  public:
    virtual ~SidePanel() = default;
    virtual ui::ViewController::Ptr controller() = 0;
    // The picture behind the panel while it stands in the root view (null when none).
    virtual ui::ViewPtr popMenuImgView() = 0;
    virtual void setDetailOfRootViewContrller(const std::shared_ptr<SectionContainer>& c) = 0;
    // -1 (or a guest): the login page; a signed-in user is asked first.
    virtual void goLoginView(int value) = 0;
    // The logout and the login page (session time-out).
    virtual void switchUser() = 0;
    virtual void setLoginGridCount_(int section) = 0;
    // The tag of the current section's button (1 home … 6 more).
    virtual int currentSection() const = 0;

    // The login road as the sections and pages use it.
    // Presses section `tag` (its absolute value); a guest pressing recharge gets the login.
    virtual void tabPressed(int tag) { (void)tag; }
    // The same from a screen that keeps the popover open.
    virtual void guestPressed(int tag) { tabPressed(tag); }
    // The section (1 to 6, -1 settings, 0 none) and the item in it to reopen after a login.
    virtual int loginGridCount_() const { return 0; }
    virtual int loginSecondGridCount_() const { return 0; }
    virtual void setSecondGridCount(int item) { (void)item; }
    // Reopens the recorded section and item, handing the target out once.
    virtual void enterFuncByBeforeLogin() {}
    // The home page's continuation of the target a first login left to it (a home function or
    // query tab 15), once it knows the province's offer: the target when `offered`, else the
    // home section. Answers whether a login had left it one; a second call finds none.
    virtual bool continueHomeTarget(bool offered) {
        (void)offered;
        return false;
    }
    // A successful login; `second` when the user was signed in already.
    virtual void loginOnProcess(bool second) { (void)second; }
    // The settings page (a guest is asked to log in first).
    virtual void goSettingView() {}
    // Shows or hides the login time hint (`loginRemindLabel`).
    virtual void setLoginRemindShown(bool shown) { (void)shown; }
};

// The views and switches of the login page that its opener arranges (any may be null).
struct LoginPageParts {
    std::shared_ptr<ui::TextField> userNumbers, userPwd;
    ui::ViewPtr chooseBtnView, backgroundImgView, BT_ServPwdLogin, BT_CancelLogin, BT_SmsPwdLogin;
    ui::ViewPtr alertLabel, integralGuideBtn_, messageGuideBtn_, modalViewControl;
};

// The login page (`LoginViewController`).
class LoginPage {
  public:
    virtual ~LoginPage() = default;
    virtual ui::ViewController::Ptr controller() = 0;
    virtual void setSuperViewController(const std::weak_ptr<SidePanel>& panel) = 0;
    // 1 landscape, 0 portrait.
    virtual void setFrame(int landscape) = 0;
    virtual void initLoginData() = 0;
    virtual void servPwdLogin() = 0;
    // Observer of "RotationHappen".
    virtual void receiveMsg(const core::Notification& n) = 0;
    virtual LoginPageParts parts() = 0;
    virtual bool isRememberPswd() const = 0;
    virtual void setIsRememberPswd(bool on) = 0;
    virtual bool isAutoLogin() const = 0;
    virtual void setIsAutoLogin(bool on) = 0;
    // The page's own switch operations with no sender.
    virtual void switchRememberPswd() = 0;
    virtual void switchAutoLogin() = 0;
    // Applies a login answer as the page's own (the automatic login at start hands the
    // client-start answer here).
    virtual void receiveLoginData(std::shared_ptr<dataflow::DataStruct> result) { (void)result; }

    // The "RotationHappen" observation the delegate starts at every show; the page ends it
    // when it closes.
    void setRotationObserver(core::ObserverToken token) { rotationObserver_ = std::move(token); }
    bool observesRotation() const { return rotationObserver_.isActive(); }

  protected:
    void endRotationObserver() { rotationObserver_.reset(); }

  private:
    core::ObserverToken rotationObserver_;
};

// The dimming cover (`CoverViewController`).
class Cover {
  public:
    virtual ~Cover() = default;
    virtual ui::ViewController::Ptr controller() = 0;
    virtual void enterNotice() = 0;
};

// The share panel (`ShareAppViewController`).
class SharePanel {
  public:
    virtual ~SharePanel() = default;
    virtual ui::ViewController::Ptr controller() = 0;
    virtual void setOriention(const std::string& text) = 0;
    // Shows the panel's main view and hides its microblog view.
    virtual void setupShareViews() = 0;
    virtual void setShareCode_(int code) = 0;
    // The delegate of the first microblog service's kit (the delegate's `weiboInit`).
    virtual std::weak_ptr<ui::MicroblogKitDelegate> microblogDelegate() { return {}; }
    // A return address of the chat service ("Weixin") or of the second microblog service
    // ("TencentWeibo"), handed to that kit with the panel as its delegate.
    virtual bool handleOpenURL(const std::string& shareType, const std::string& url) {
        (void)shareType;
        (void)url;
        return false;
    }
};

// The new-version guide (`ScrollingViewController`, page type 2); `jumpPress` is called when
// the user leaves it.
class Guide {
  public:
    virtual ~Guide() = default;
    virtual ui::ViewController::Ptr controller() = 0;
    // The orientations the guide can be shown in (the root controller asks while it shows).
    virtual bool supportsOrientation(ui::InterfaceOrientation o) const {
        return o != ui::InterfaceOrientation::Unknown;
    }
};

class ProvinceSelectPage {
  public:
    virtual ~ProvinceSelectPage() = default;
    virtual ui::ViewController::Ptr controller() = 0;
    virtual void setPageStatus(bool status) = 0;
    virtual void refreshFrame(int orientation) = 0;
};

class SearchOverlay {
  public:
    virtual ~SearchOverlay() = default;
    virtual ui::ViewController::Ptr controller() = 0;
    // Gives the search field (`inputFild`) the focus.
    virtual void focusInput() = 0;
    virtual void bgSwipeUp() = 0;
    // At every login and logout: an empty search field and no last search, so what one user
    // searched never shows to the next.
    virtual void resetSearch() {}
};

// Opened notifications and the start-up push items.
class PushHandling {
  public:
    virtual ~PushHandling() = default;
    // Shows the notification kept in the session's "ReadyForPushInfo".
    virtual void clickPushHandler() = 0;
    // Stores the client-start answer's push items (runs on a worker thread).
    virtual void pushDefaultInfo() = 0;
};

// What feature screens (queries, places, content, the points mall) need of the shell, so that
// they never include its controller headers: the side panel (its login road, its figures,
// the login state), a section by number, the top view and the loading frame. The shell
// implements it over its running delegate; before the shell has started (and in tests that
// install nothing) every operation does nothing and every getter gives null.
class ShellServices {
  public:
    virtual ~ShellServices() = default;

    // The side panel: its login road (`tabPressed`, `guestPressed`, `goLoginView`,
    // `setSecondGridCount`, `currentSection` …). Null before the shell has one.
    virtual std::shared_ptr<SidePanel> sidePanel() { return nullptr; }
    // Asks the side panel's figures (balance, points, this month's fees) again.
    virtual void refreshSidePanel() {}
    // Whether a subscriber is signed in (not a guest).
    virtual bool isLoggedIn() const;
    // The screen of section 1 home, 2 query, 3 business, 4 recharge, 5 points mall, 6 more
    // (null when there is none), and the shown section's screen (the parent of the full
    // pages that open over a section).
    virtual ui::ViewController::Ptr section(int number) {
        (void)number;
        return nullptr;
    }
    virtual ui::ViewController::Ptr currentSection() { return nullptr; }
    // Shows section `number` as its button on the side panel would.
    virtual void showSection(int number) { (void)number; }
    // The view that overlays over the whole client go into (the navigation container's view,
    // else the window's root view).
    virtual ui::ViewPtr topView() { return nullptr; }
    // The root controller's loading frame with `text`, and its removal.
    virtual void showLoadingFrame(const std::string& text) { (void)text; }
    virtual void closeLoadingFrame() {}

    // The services in use: the shell's own unless a test installed others.
    static ShellServices& shared();
    // Installs `services` (null: back to the shell's own).
    static void install(std::shared_ptr<ShellServices> services);
};

struct ShellScreens {
    std::function<std::shared_ptr<SidePanel>()> sidePanel;
    std::function<std::shared_ptr<SectionContainer>()> sectionContainer;
    std::function<std::shared_ptr<LoginPage>()> loginPage;
    std::function<std::shared_ptr<Cover>()> cover;
    std::function<std::shared_ptr<SharePanel>()> sharePanel;
    std::function<std::shared_ptr<Guide>(std::function<void()> jumpPress)> guide;
    std::function<std::shared_ptr<ProvinceSelectPage>()> provinceSelectPage;
    std::function<std::shared_ptr<SearchOverlay>()> searchOverlay;
    std::shared_ptr<PushHandling> pushHandling;

    // The factories in use; every one starts as the placeholder's.
    static ShellScreens& shared();
    // Back to the placeholders (tests).
    static void reset();
};

}  // namespace shell
