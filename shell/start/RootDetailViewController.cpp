/*
 * Fills the pane from an array of six section pages that is built when the view loads and then
 * kept, so a page outlives its turn on screen. A switch takes the old page's view and controller
 * out, puts the next one in, passes its bar button to the root controller and runs its appearance
 * calls. Two weak references remember what the next switch must remove. Callers count sections
 * from 1, the array from 0.
 */
#include "shell/start/RootDetailViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Fade.h"
#include "platform/ui/Image.h"
#include "platform/ui/Look.h"
#include "shell/start/AppDelegate.h"
#include "shell/FeatureScreens.h"
#include "shell/MallLoginHandover.h"
#include "shell/Placeholders.h"

namespace shell {

using dataflow::CommonClass;

namespace {

// Used as the titles of placeholder pages; the order must match kSectionClasses, since one index
// reads both.
constexpr std::array<const char*, 6> kRootSectionTitles = {"首页", "查询", "办理",
                                                           "充值", "积分", "更多"};

// Stands in for a home page that is not registered yet.
class NoHomePage : public HomePage {
  public:
    void provinceChangeRequest() override {}
    void refreshLeftNumber() override {}
};

// The section pages' background and the shown section's page.
const ui::Layout kContainerLayout{
    {"background", {15, 15, 742, 925}, {15, 15, 742, 672}},
    {"section", {0, 0, 768, 1004}, {0, 0, 774, 704}},
};

}  // namespace

RootDetailViewController::RootDetailViewController() {
    setLayout(kContainerLayout);
}

const ui::Layout& RootDetailViewController::layoutTable() {
    return kContainerLayout;
}

void RootDetailViewController::loadView() {
    auto root = std::make_shared<ui::View>(ui::Rect(0, 0, 774, 704));
    setView(root);
}

void RootDetailViewController::viewDidLoad() {
    OverTimeViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color(37 / 255.0, 54 / 255.0, 86 / 255.0, 1));
    view()->setOpaque(true);
    background_ = part(
        "background",
        ui::makeImageView(
            ui::Look().image(ui::Picture::plain("BackgroundImg_Big.jpg")).tag(kBackgroundTag)));
    view()->addSubview(background_);
    makeSections();
    showSection(1);
    addChildViewController(sections_[0]);
}

void RootDetailViewController::makeSections() {
    for (size_t i = 0; i < sections_.size(); ++i) {
        auto screen = FeatureScreens::make(kSectionClasses[i]);
        if (!screen) screen = std::make_shared<PlaceholderScreen>(kRootSectionTitles[i]);
        sections_[i] = screen;
    }
    home_ = std::dynamic_pointer_cast<HomePage>(sections_[0]);
    if (!home_) home_ = std::make_shared<NoHomePage>();
}

std::shared_ptr<HomePage> RootDetailViewController::homePage() {
    // Asking for the view makes it load, and with it the sections; before that home_ is still
    // null.
    view();
    return home_;
}

ui::ViewController::Ptr RootDetailViewController::sectionController(int section) {
    view();
    // Section 6 reads sections_[5]; 0 and 7 give null.
    if (section < 1 || section > int(sections_.size())) return nullptr;
    return sections_[size_t(section - 1)];
}

// Does not check the range: the caller must pass 1 to 6, with the sections already made.
void RootDetailViewController::showSection(int section) {
    const auto& screen = sections_[size_t(section - 1)];
    view()->addSubview(part("section", screen->view()));
    currentView_ = screen->view();
    currentSubViewController_ = screen;
}

void RootDetailViewController::showBarButtonOf(const ui::ViewController::Ptr& section) {
    const auto screen = std::dynamic_pointer_cast<SectionScreen>(section);
    std::function<bool()> wanted;
    // The root controller keeps this function, so it holds the screen weakly; once the screen is
    // gone the answer is false and the button stays hidden.
    if (screen)
        wanted = [weak = std::weak_ptr<SectionScreen>(screen)] {
            const auto s = weak.lock();
            return s && s->barButtonWanted();
        };
    if (auto app = AppDelegate::current())
        if (const auto& root = app->appRootViewContoller())
            root->setSectionBarButton(screen ? screen->barButton() : nullptr, std::move(wanted));
}

void RootDetailViewController::switchView(int section) {
    view();
    if (auto v = currentView_.lock()) v->removeFromSuperview();
    if (auto c = currentSubViewController_.lock()) c->removeFromParentViewController();
    if (auto detail = view()->viewWithTag(kSearchDetailTag)) detail->removeFromSuperview();
    currentView_.reset();
    currentSubViewController_.reset();
    // Tested after the removal, so a number outside 1 to 6 empties the pane and clears the bar
    // button.
    if (section < 1 || section > int(sections_.size())) {
        showBarButtonOf(nullptr);
        return;
    }

    ui::fade(*view(), ui::Transition::kFromLeft, 0.4, "animation");

    showSection(section);
    if (section == 5) {
        // Posted after showSection has asked for the page's view, so a page that registers its
        // observer while loading can already receive it.
        core::NotificationCenter::defaultCenter().post(MallLoginHandover::kNotification, nullptr,
                                                       MallLoginHandover::current());
    }
    loadDirectionView();
    const auto current = sections_[size_t(section - 1)];
    showBarButtonOf(current);
    addChildViewController(current);
    CommonClass::loadDirectionView(*current);
    // The section's screen goes through its appearance: the catalogue and the recharge page
    // ask for their data when they are shown.
    current->beginAppearance(true, false);
    current->endAppearance(false);

    // With false the page gets setPageStatus(true) whatever section the side panel reports; for a
    // user who is not a guest the call returns at once.
    if (section == 3 && CommonClass::getLocCommonDict().string("LocProvince") == "9999") {
        if (auto app = AppDelegate::current())
            if (const auto& root = app->appRootViewContoller()) root->showProvinceSelectPage(false);
    }
    // Trims this page to the background's size: a landscape frame of 774 x 704 becomes 742 x 672.
    // In an orientation that is neither portrait nor landscape the height stays as it was.
    if (section == 5) {
        const ui::Rect f = current->view()->frame();
        const auto o = interfaceOrientation();
        double height = f.height();
        if (ui::isPortrait(o))
            height = 925;
        else if (ui::isLandscape(o))
            height = 672;
        current->view()->setFrame(ui::Rect(f.x(), f.y(), 742, height));
    }
}

}  // namespace shell
