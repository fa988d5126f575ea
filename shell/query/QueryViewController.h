// QueryViewController: the query section (section 2 of the side panel). A column of fifteen
// icon tabs on the left, the page of the selected tab to the right of it. Each page is a
// screen of its own, opened by class name through the feature-screen table (a plain
// placeholder while none is registered); the menu makes a page at the first press of its
// tab, keeps it, and re-attaches it at later presses until `clearAll` drops every page
// (after a guest's login and at every logout). Before opening a page the menu sends a guest,
// or an SMS-password user asking for the account page, to the login page through the side
// panel, which presses the tab again after the login. The share button shares a text naming
// the current tab.
//
// How a page is made and what it is handed:
// - `FeatureScreens::make(kTabs[n - 1].pageClass)`; the page should be an
//   OverTimeViewController (its `busCode_` is what the share sends);
// - tabs 1 and 4: `setSuperViewController(menu)`;
// - tabs 5 and 6 (both "HallWlanViewController"): `setValueForKey("initCity", 90 or 5)`,
//   then `setValueForKey("initHidden_", true)`; the menu starts the location service, and
//   later calls the page's `viewWillAppear(false)` to ask again for the places near the user;
// - tab 15: `setValueForKey("noticeTabPressed_", true)` at every press.
// A page finds the menu as its parent controller. The share button (tag `kShareButtonTag`) is
// the menu's bar button: the root controller puts it in the top bar while the query section
// is the shown section, clear of every page, and shows it exactly while a tab's page is what
// the user sees (`barButtonWanted`): not over an empty page area, not over the itemised bill,
// and not while a screen lies over the tab's page (a place's detail, the bill's records), the
// page area (the QR page) or the section (a search result's page).
// Thread rule: main thread only.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Location.h"
#include "platform/ui/ScrollView.h"
#include "shell/OverTimeViewController.h"
#include "shell/ShellScreens.h"
#include "shell/widgets/UICustomTabButton.h"

#include <array>
#include <memory>
#include <optional>

namespace shell {

class QueryViewController : public OverTimeViewController,
                            public SectionScreen,
                            public ui::LocationManagerDelegate {
  public:
    struct Tab {
        int gridCode;  // 0: the title is `title`
        const char* title;
        const char* normalIcon;
        const char* selectedIcon;
        const char* pageClass;
    };
    static constexpr int kTabCount = 15;
    static const std::array<Tab, kTabCount> kTabs;
    static constexpr int kShareButtonTag = 4321;
    static constexpr int kSegViewTag = 1234;
    // The session's login type of an SMS-password login.
    static constexpr const char* kSmsLoginType = "2";

    QueryViewController();
    const char* className() const override { return "QueryViewController"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // Turned to the other orientation, the column shows the selected tab whole again (a tab
    // low in the portrait column would otherwise lie below the shorter landscape one).
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                   double duration) override;
    void viewDidUnload() override;
    // The tab column, the page area and its dividing line, as the rotation leaves them: 925
    // points high in portrait, 672 in landscape.
    static const ui::Layout& layoutTable();

    // Rebuilds the tab column: tabs 1-14 for 0, tabs 1-15 for any other count; tab 1 becomes
    // the highlighted tab. Before the view is loaded it only stores the count.
    void setUpListView(int count);
    // Opens the page of tab `tag` (the entry of every tab and of the other screens).
    void tabPressed(int tag) override;
    static bool isNeedLogin(int tab);
    static bool isNeedSecondLogin(int tab);
    // Shares the recommendation text naming the current tab, with the shown page's code.
    void sharePressed();
    // The share button, for the top bar (the view is loaded first), and whether a tab's page
    // is what the user sees, so that it belongs there.
    ui::ViewPtr barButton() override;
    bool barButtonWanted() override;
    // Starts locating when the user has not decided on it yet; false otherwise.
    bool startGetMyLocation();
    // Asks the WLAN page (tab 5 current) or the hall page again for the places near the user.
    void requestNear();
    // Detaches the shown page and drops every page, so that each tab makes its page afresh.
    void clearAll() override;
    void cleanQueryView();

    void didUpdateLocation(ui::LocationManager& manager, const ui::Location&,
                           const std::optional<ui::Location>&) override;
    void didChangeAuthorizationStatus(ui::LocationManager&, ui::AuthorizationStatus s) override;

    // The share text for a tab title.
    static std::string shareText(const std::string& tabTitle);

    int queryCount() const { return queryCount_; }
    const std::shared_ptr<UICustomTabButton>& currBt() const { return currBt_; }
    const std::shared_ptr<ui::ScrollView>& funcTagScrollView() const { return funcTagScrollView_; }
    const ui::ViewPtr& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::ImageView>& segView() const { return segView_; }
    const std::shared_ptr<ui::Button>& sharedBt_() const { return sharedBt_value_; }
    const std::shared_ptr<ui::LocationManager>& userLocation_() const {
        return userLocation_value_;
    }
    // The page of tab `tab` (1-15) when it has been made, else null.
    ui::ViewController::Ptr page(int tab) const;
    ui::ViewPtr currentView() const { return currentView_.lock(); }
    ui::ViewController::Ptr currentViewController() const { return currentViewController_.lock(); }

  private:
    std::weak_ptr<QueryViewController> weakSelf();
    ui::ViewController::Ptr makePage(int tab);
    void keepTabInSight();
    // Scrolls the column as little as it takes to show the selected tab whole in the column's
    // height for `o`.
    void showTabWhole(ui::InterfaceOrientation o);
    double tabHeight() const;

    int queryCount_ = 0;
    std::optional<bool> laidOutLandscape_;  // the orientation of the last layout, once laid out
    std::shared_ptr<UICustomTabButton> currBt_;
    std::shared_ptr<ui::ScrollView> funcTagScrollView_;
    ui::ViewPtr backgroundView_;
    std::shared_ptr<ui::ImageView> segView_;
    std::shared_ptr<ui::Button> sharedBt_value_;
    std::shared_ptr<ui::LocationManager> userLocation_value_;
    std::array<ui::ViewController::Ptr, kTabCount> pages_;
    std::weak_ptr<ui::View> currentView_;
    std::weak_ptr<ui::ViewController> currentViewController_;
};

}  // namespace shell
