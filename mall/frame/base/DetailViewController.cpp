#include "mall/frame/base/DetailViewController.h"

#include "mall/frame/base/MallWidgets.h"
#include "mall/frame/base/ROZavuHDFrameViewController.h"
#include "mall/frame/protocol/ROZavuHDUserAuthentication.h"
#include "platform/ui/OpenHook.h"
#include "platform/ui/WebView.h"
#include "shell/FeatureScreens.h"
#include "shell/MallLoginHandover.h"
#include "shell/ShellScreens.h"

namespace mall::frame {

namespace {

const ui::Layout kMallDetailLayout{
    {"view", {0, 0, 742, 925}, {0, 0, 742, 672}},
    {"navigation", {15, 15, 742, 925}, {15, 15, 742, 672}},
};

}  // namespace

DetailViewController::DetailViewController() : ui::ViewController("DetailViewController") {
    addLayout(kMallDetailLayout);
}

const ui::Layout& DetailViewController::layoutTable() {
    return kMallDetailLayout;
}

void DetailViewController::loadView() {
    setView(part("view", std::make_shared<ui::View>(ui::Rect(0, 0, 742, 672))));
}

void DetailViewController::viewDidLoad() {
    // The mall's gift, help and advertisement pages are web pages: the engine loads ahead.
    // The mall's HTTP client (whose worker thread starts with it) is made first: a thread
    // started while the engine's libraries load waits for the dynamic loader. Made without
    // a thread, it stands all the same: its requests then end as the screens' failure alerts
    // and try the thread again.
    ROZavuHDUserAuthentication::mallClient();
    ui::WebView::prepareEngine();
    home_ = shell::FeatureScreens::make("ROZavuHDDetailViewController");
    if (!home_) home_ = std::make_shared<ROZavuHDFrameViewController>();
    navigation_ = ui::NavigationController::create(home_);
    navigation_->setNavigationBarHidden(true);
    observe(shell::MallLoginHandover::kNotification,
            &DetailViewController::toSetROZavuUserAuthentication);
    const ui::ViewPtr& nav = part("navigation", navigation_->view());
    // The mall's navigation bar (made with the container's view) draws the mall's bar picture
    // whenever it shows.
    if (const auto& bar = navigation_->navigationBar()) ROZavuCustomImage::drawRect(*bar);
    nav->setCornerRadius(5);
    nav->setClipsToBounds(true);
    nav->setBorderColor(ui::Color::gray());
    nav->setBorderWidth(0);
    view()->addSubview(nav);
    addChildViewController(navigation_);
}

void DetailViewController::toSetROZavuUserAuthentication(const core::Notification& n) {
    if (auto home = std::dynamic_pointer_cast<MallHandoverReceiver>(home_))
        home->toSetROZavuUserAuthentication(n.userInfo);
}

void DetailViewController::viewWillAppear(bool) {
    // The frames follow the orientation every time the section is shown.
    applyLayout();
}

void DetailViewController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation,
                                                                     double) {
    // The layout table gives both frames before this call.
}

void DetailViewController::installOpenHook() {
    ui::OpenHook::install("mall screens", [](const std::string& name) {
        // Only the mall's own screens go onto the mall navigation.
        if (name.rfind("ROZavu", 0) != 0 || !shell::FeatureScreens::has(name)) return false;
        auto& services = shell::ShellServices::shared();
        services.showSection(5);
        auto mall = std::dynamic_pointer_cast<DetailViewController>(services.section(5));
        if (!mall) return false;
        mall->view();
        auto screen = shell::FeatureScreens::make(name);
        if (!screen) return false;
        mall->navigation()->pushViewController(screen, true);
        return true;
    });
}

}  // namespace mall::frame
