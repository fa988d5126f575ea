// RootDetailViewController: the content pane right of the side panel. It makes the six
// section screens once (by class name through FeatureScreens; a plain placeholder for a
// section whose screen is not registered), shows exactly one at a time, swaps them with a
// fade when the side panel asks (`switchView`), and lays the shown one out for the
// orientation. The shown section's own control in the top bar (`SectionScreen::barButton`)
// goes to the root controller with it. Showing the points mall hands it the main
// application's login ("toSetROZavuUserAuthentication" with the MallLoginHandover as user
// info).
// Thread rule: main thread only.
#pragma once

#include "platform/ui/ImageView.h"
#include "shell/OverTimeViewController.h"
#include "shell/ShellScreens.h"

#include <array>
#include <memory>
#include <string>

namespace shell {

class RootDetailViewController : public OverTimeViewController, public SectionContainer {
  public:
    static constexpr int kBackgroundTag = 1008;
    // A detail page opened from the search over the pane; it goes at every switch.
    static constexpr int kSearchDetailTag = 1281;
    // The class names of sections 1 to 6.
    static constexpr std::array<const char*, 6> kSectionClasses = {
        "MainPageViewController", "QueryViewController",  "BussinessViewController",
        "PayViewController",      "DetailViewController", "MoreViewController"};

    RootDetailViewController();
    // The background frame and the shown section's page, in both orientations.
    static const ui::Layout& layoutTable();

    const char* className() const override { return "RootDetailViewController"; }
    ui::ViewController::Ptr controller() override { return shared_from_this(); }
    std::shared_ptr<HomePage> homePage() override;

    void loadView() override;
    void viewDidLoad() override;
    void switchView(int section) override;

    ui::ViewController::Ptr sectionController(int section) override;
    ui::ViewController::Ptr currentSubViewController() override {
        return currentSubViewController_.lock();
    }
    ui::ViewPtr currentView() const { return currentView_.lock(); }
    ui::ViewController::Ptr mainPageListingContrller() { return sectionController(1); }
    ui::ViewController::Ptr queryListingController() { return sectionController(2); }
    ui::ViewController::Ptr businessListController() { return sectionController(3); }
    ui::ViewController::Ptr payManageViewController() { return sectionController(4); }
    ui::ViewController::Ptr JFViewController() { return sectionController(5); }
    ui::ViewController::Ptr moreViewController() { return sectionController(6); }

  private:
    void makeSections();
    void showSection(int section);
    // Hands the root controller the top-bar control of `section` (none for null, or for a
    // section without one), in place of the shown section's.
    void showBarButtonOf(const ui::ViewController::Ptr& section);

    std::array<ui::ViewController::Ptr, 6> sections_;
    std::shared_ptr<HomePage> home_;
    std::shared_ptr<ui::ImageView> background_;
    std::weak_ptr<ui::View> currentView_;
    std::weak_ptr<ui::ViewController> currentSubViewController_;
};

}  // namespace shell
