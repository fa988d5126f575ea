// MoreViewController: the "more" section, a grouped list of twelve entries in four sections
// (password change, settings; rating, feedback, sharing; About, FAQ, new-version guide,
// update check; hotline, message centre with its unread badge, service-channel guide).
// Password change, settings and the message centre need a signed-in user (password change
// and the message centre a service-password login): anyone else is sent to the login page
// with the entry recorded on the side panel, which reopens it after the login. Modal pages
// are form sheets 532 points wide at a fixed frame per orientation.
// Thread rule: main thread only.
#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "shell/OverTimeViewController.h"
#include "shell/ShellScreens.h"

#include <memory>
#include <optional>

namespace shell {

class ScrollingViewController;

class MoreViewController : public OverTimeViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public SectionScreen {
  public:
    MoreViewController();
    const char* className() const override { return "MoreViewController"; }
    // The page area and its list.
    static const ui::Layout& layoutTable();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfSections(ui::TableView&) override { return 4; }
    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override;
    double heightForFooter(ui::TableView&, int) override { return 15; }
    void didSelectRow(ui::TableView&, const ui::IndexPath&) override;

    // The entries that need a login (also reached from search and the side panel).
    void chagePswd() override;
    void goSettings() override;
    void enterMessageCenter() override;
    void serviceChannelGuide();
    void newGuidePressed();
    // Told by the guide when the user leaves it.
    void jumpPress();

    // The unread badge at x for `count` messages; null when there is none to show.
    static std::shared_ptr<ui::ImageView> leavingRecognisers(int x, int count);

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    // Presents `page` as a form sheet from this page and places the sheet by orientation.
    void presentSheet(const ui::ViewController::Ptr& page, const ui::Rect& portrait,
                      const ui::Rect& landscape);

    const std::shared_ptr<ui::TableView>& moreTableView() const { return moreTableView_; }
    const ui::ViewPtr& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ScrollingViewController>& showPage_() const { return showPage_value_; }

    static constexpr int kUpdateAlertTag = 1001;
    // The unread badge in the message-centre row.
    static constexpr int kBadgeTag = 0x6d;
    // Frames of the modal pages other than the common form sheet (`kFormSheet`): settings.
    // The feedback sheet in landscape (the client's screen has a scale of 1).
    static inline const ui::Rect kFeedbackLandscape{245, 128, 532, 532};
    // The settings sheet stands where the side panel opens it: 630 high, so that its lists
    // and the hours picker sliding in at its foot (375 + 255) lie on it.
    static inline const ui::Rect kSettingsPortrait{118, 266, 532, 630};
    static inline const ui::Rect kSettingsLandscape{245, 100, 532, 630};

  private:
    // Records the entry on the side panel and opens the login page.
    void askLogin(int item);
    void rate();
    void shareApp();
    void checkUpdate();
    void openAbout();
    void openFeatureSheet(const char* className, const char* title, const ui::Rect& landscape);

    std::shared_ptr<ScrollingViewController> showPage_value_;
    // While the guide is shown: the orientation the device was held in when it opened, and the
    // one the guide turned the device to (the same when it opened in landscape).
    struct HeldOrientation {
        ui::InterfaceOrientation held;
        ui::InterfaceOrientation turnedTo;
    };
    std::optional<HeldOrientation> guideOrientation_;
    std::shared_ptr<ui::ImageView> backgroundImgView_;
    ui::ViewPtr backgroundView_;
    std::shared_ptr<ui::TableView> moreTableView_;
    core::ObserverToken readChanged_;
};

}  // namespace shell
