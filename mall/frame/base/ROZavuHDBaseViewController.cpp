/*
 * Builds the common frame of a mall screen and answers rotation, logout and time-out. `loadView`
 * makes the bare root view; `viewDidLoad` then picks a layout table by the bar flag, creates bar
 * and pane, and runs one first-layout hook. Later rotations go through the other two hooks, and
 * the base versions of all four end in `applyLayout`. Busy indicator and login calls are passed on
 * to `CommonClass`.
 */
#include "mall/frame/base/ROZavuHDBaseViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace mall::frame {

using dataflow::CommonClass;

namespace {

// Each row holds the portrait frame, then the landscape one. The pane's y of 66 is the bar's
// height, so the two must change together.
const ui::Layout kWithBar{
    {"view", {0, 0, 742, 925}, {0, 0, 742, 672}},
    {"detailView", {0, 66, 742, 883}, {0, 66, 742, 630}},
};
const ui::Layout kWithoutBar{
    {"view", {0, 0, 742, 925}, {0, 0, 742, 672}},
    {"detailView", {0, 0, 742, 925}, {0, 0, 742, 672}},
};

}  // namespace

ROZavuHDBaseViewController::ROZavuHDBaseViewController(std::string layoutName)
    : ui::ViewController(std::move(layoutName)) {}

const ui::Layout& ROZavuHDBaseViewController::layoutWithBar() {
    return kWithBar;
}

const ui::Layout& ROZavuHDBaseViewController::layoutWithoutBar() {
    return kWithoutBar;
}

void ROZavuHDBaseViewController::loadView() {
    if (auto nav = navigationController()) nav->setNavigationBarHidden(true);
    setView(part("view", std::make_shared<ui::View>(ui::Rect(0, 0, 742, 672))));
    ifNeedBar_ = true;
}

void ROZavuHDBaseViewController::viewDidLoad() {
    observe("logout", &ROZavuHDBaseViewController::tologout);
    observe("toPopToRootViewController", &ROZavuHDBaseViewController::toPopToRootViewController);
    user_ = std::make_shared<ROZavuHDUserAuthentication>();

    // The screen's own rows (added by its constructor) stay after the base's.
    setLayout((ifNeedBar_ ? kWithBar : kWithoutBar).with(layout()));
    if (ifNeedBar_) {
        bar_ = std::make_shared<ui::NavigationBar>(ui::Rect(0, 0, 742, 66));
        bar_->setBackgroundImage(ui::Image::named("rozavuHD_nav_bg.png"));
        auto back =
            ui::makeButton(ui::Look()
                               .image(ui::Picture::plain("rozavu_nav_back_pressed.png"))
                               .pressedImage(ui::Picture::plain("rozavu_nav_back_pressed.png"))
                               .backgroundColor(ui::Color::clear())
                               .tag(kBackButtonTag));
        // The button takes its picture's size, or 14 x 24 when there is no picture; that fallback
        // gives y = (66 - 24) / 2 = 21.
        const ui::ImagePtr picture = back->imageForState(ui::StateNormal);
        const ui::Size size = picture ? picture->size() : ui::Size(14, 24);
        back->setFrame(ui::Rect(20, (66 - size.height) / 2, size.width, size.height));
        // The method is virtual, so a subclass that overrides it changes what the button does.
        back->addTarget(ui::TouchUpInside,
                        bindWeak(&ROZavuHDBaseViewController::backToPreviousView));
        bar_->addSubview(back);
        // Margins of 36 on both sides keep the text centred on the 742-point bar. The text is a
        // default that stays until `setROZavuTitle` replaces it.
        auto title = ui::makeLabel(ui::Look()
                                       .text("积分商城")
                                       .font(ui::Font::systemFont(20))
                                       .textColor(ui::Color::black())
                                       .backgroundColor(ui::Color::clear())
                                       .alignment(ui::TextAlignment::Center)
                                       .tag(kTitleTag),
                                   ui::Rect(36, 0, 670, 66));
        bar_->addSubview(title);
        view()->addSubview(bar_);
    }
    // Made without a frame; the layout hook below gives it one, so the pane has to exist before
    // the hook runs.
    detailView_ = part("detailView", std::make_shared<ui::View>());
    detailView_->setBackgroundColor(ui::Color::clear());
    view()->addSubview(detailView_);

    // The hooks are virtual and run before the rest of a subclass's `viewDidLoad`, so an override
    // must expect views built after the base call to be null still. An orientation that is not
    // portrait, unknown included, is laid out as landscape.
    if (ui::isPortrait(interfaceOrientation()))
        setInitPortraitView();
    else
        setInitLandScapeView();
    view()->setBackgroundColor(ui::Color::white());
}

// Unlike the first layout, an orientation that is neither landscape nor portrait changes nothing
// here.
void ROZavuHDBaseViewController::willAnimateRotationToInterfaceOrientation(
    ui::InterfaceOrientation o, double) {
    if (ui::isLandscape(o))
        setLandScapeView();
    else if (ui::isPortrait(o))
        setPortraitView();
}

void ROZavuHDBaseViewController::layoutByOrientation() {
    // The qualified name skips a subclass's own rotation override, so just the layout hook runs;
    // the hook itself is still chosen virtually.
    ROZavuHDBaseViewController::willAnimateRotationToInterfaceOrientation(
        ui::Application::shared().statusBarOrientation(), 0);
}

void ROZavuHDBaseViewController::setInitLandScapeView() {
    // One landscape value stands for both directions, as the table has a single landscape frame
    // per row.
    applyLayout(ui::InterfaceOrientation::LandscapeLeft);
}

void ROZavuHDBaseViewController::setInitPortraitView() {
    applyLayout(ui::InterfaceOrientation::Portrait);
}

void ROZavuHDBaseViewController::setLandScapeView() {
    applyLayout(ui::InterfaceOrientation::LandscapeLeft);
}

void ROZavuHDBaseViewController::setPortraitView() {
    applyLayout(ui::InterfaceOrientation::Portrait);
}

void ROZavuHDBaseViewController::toPopToRootViewController() {
    if (auto nav = navigationController()) nav->popToRootViewController(true);
}

void ROZavuHDBaseViewController::tologout() {
    // `user_` is empty until `viewDidLoad`, unless a time-out made it earlier.
    if (user_) user_->rozavuSetNoAuthentication();
    if (auto nav = navigationController()) nav->popToRootViewController(true);
}

void ROZavuHDBaseViewController::vaVazoLoadingshow() {
    CommonClass::showLoading();
}

void ROZavuHDBaseViewController::vaVazoLoadingdismiss() {
    CommonClass::disappearLoading();
}

void ROZavuHDBaseViewController::moYunLoginTimeout(const std::shared_ptr<void>&) {
    // A time-out may be reported before `viewDidLoad` has made the object, so it is created on
    // demand. No screen is popped here, unlike in `tologout`.
    if (!user_) user_ = std::make_shared<ROZavuHDUserAuthentication>();
    user_->rozavuSetNoAuthenticationByTimeOut();
}

void ROZavuHDBaseViewController::moYunLogin(const std::shared_ptr<ui::ViewController>& screen) {
    CommonClass::loginProgressFromJF(screen);
}

void ROZavuHDBaseViewController::backToPreviousView() {
    if (auto nav = navigationController()) nav->popViewController(true);
}

void ROZavuHDBaseViewController::setROZavuTitle(const std::string& title) {
    // The bar is built in `viewDidLoad`, so a title set before the base's call is lost.
    if (auto label = titleLabel()) label->setText(title);
}

// Looked up by tag on each call, so a bar given to `setBar` must carry the same tags; a missing
// view or one of another type gives null.
std::shared_ptr<ui::Button> ROZavuHDBaseViewController::backButton() const {
    return bar_ ? std::dynamic_pointer_cast<ui::Button>(bar_->viewWithTag(kBackButtonTag))
                : nullptr;
}

std::shared_ptr<ui::Label> ROZavuHDBaseViewController::titleLabel() const {
    return bar_ ? std::dynamic_pointer_cast<ui::Label>(bar_->viewWithTag(kTitleTag)) : nullptr;
}

}  // namespace mall::frame
