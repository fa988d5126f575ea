// The root controller's layout: the split view, the popover, the top bar, the loading frame,
// the overlays and rotation. The start sequence is in RootViewControllerStart.cpp.
#include "shell/start/RootViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Look.h"
#include "shell/start/AppDelegate.h"
#include "shell/start/CusPopoverBackgroundView.h"
#include "shell/start/PassingPicture.h"
#include "shell/widgets/Looks.h"

namespace shell {

using dataflow::CommonClass;

namespace {

// The split view, the top bar's controls, the start picture with its mask, the loading frame
// and the new-version guide (landscape only: the start turns to landscape before it shows). In
// landscape the side panel stands at the left of the section container; in portrait it is the
// popover's content, at the popover's content size, and the container takes the whole width. The
// loading panel stands at the middle of its cover.
const ui::Layout kRootLayout{
    {"sidePanel", {0, 0, 250, 704}, {0, -1, 250, 748}},
    {"sections", {0, 0, 768, 960}, {250, 0, 800, 748}},
    {"startPicture", {0, 0, 768, 1024}, {0, 0, 1024, 768}},
    {"startMask", {0, 0, 768, 1024}, {0, 0, 1024, 768}},
    {"search", {535, 27, 210, 29}, {788, 27, 210, 29}},
    {"menu", {3, 20, 74, 44}, {3, 20, 74, 44}},
    {"province", {60, 20, 74, 44}, {115, 20, 74, 44}},
    {"loadingCover", {0, 0, 768, 1024}, {0, 0, 1024, 768}},
    {"loadingPanel", {284, 482, 200, 60}, {412, 354, 200, 60}},
    {"guide", {0, 0, 1024, 768}, {0, 0, 1024, 768}},
};
const ui::Size kPopoverSize{250, 704};

// The shown section's own control in the top bar, while its section is shown: 44 x 44 on the
// bar, 16 points left of the search field, clear of the title centred on the bar (150 wide) and
// of the province button.
const ui::LayoutRow kSectionBarButton{"sectionBarButton", {475, 20, 44, 44}, {728, 20, 44, 44}};

// The root view's first size, the screen's in the stored orientation; the navigation
// container sizes it from then on, so it is no part of the table.
const ui::LayoutRow kScreen{"screen", {0, 0, 768, 1024}, {0, 0, 1024, 768}};

void bringCoverToFront(const ui::ViewPtr& root) {
    for (const auto& v : root->subviews())
        if (v->tag() == RootViewController::kCoverTag) {
            root->bringSubviewToFront(v);
            return;
        }
}

}  // namespace

// The status bar starts in landscape right; the stored orientation is the one the device
// presents in.
RootViewController::RootViewController()
    : interfaceOrientation_(ui::Application::shared().deviceOrientation()) {
    addLayout(kRootLayout);
    ui::Application::shared().setStatusBarOrientation(ui::InterfaceOrientation::LandscapeRight,
                                                      false);
}

RootViewController::~RootViewController() {
    if (startTimer_) startTimer_->invalidate();
    if (tollTimer_) tollTimer_->invalidate();
}

std::shared_ptr<ui::NavigationController> RootViewController::navigationContainer() const {
    return navigationController();
}

void RootViewController::loadView() {
    auto root = std::make_shared<ui::View>(kScreen.frameFor(interfaceOrientation_));
    root->setBackgroundColor(ui::Color::white());
    root->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    setView(root);

    landScape_ = ShellScreens::shared().sidePanel();
    auto panelView = part("sidePanel", landScape_->controller()->view());
    panelView->setBackgroundColor(ui::Color::clear());
    if (auto pic = landScape_->popMenuImgView()) pic->setHidden(true);

    detail_ = ShellScreens::shared().sectionContainer();
    landScape_->setDetailOfRootViewContrller(detail_);
    auto detailController = detail_->controller();
    root->addSubview(part("sections", detailController->view()));
    addChildViewController(detailController);

    popover_ = std::make_shared<ui::Popover>(landScape_->controller());
    popover_->setPopoverContentSize(kPopoverSize);
    popover_->setDelegate(std::static_pointer_cast<ui::PopoverDelegate>(
        std::static_pointer_cast<RootViewController>(shared_from_this())));
    // The frame's picture carries the arrow at its top: the arrow stands above the panel, so
    // that the picture's body lies behind the panel's content.
    popover_->setBackgroundViewFactory([](const ui::Rect& frame) {
        const double arrow = CusPopoverBackgroundView::kArrowHeight;
        return CusPopoverBackgroundView::create(
            ui::Rect(frame.x(), frame.y() - arrow, frame.width(), frame.height() + arrow));
    });
}

void RootViewController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                                   double) {
    interfaceOrientation_ = o;
    updateOriention(o);
}

void RootViewController::updateOriention(ui::InterfaceOrientation o) {
    const bool portrait = ui::isPortrait(o), landscape = ui::isLandscape(o);
    std::string text;
    if (portrait || landscape) {
        text = portrait ? "UP OR DOWN" : "LEFT OR RIGHT";
        if (landscape && popover_->isPopoverVisible()) popover_->dismiss(false);
        applyLayout(o);
        if (startView_) {
            auto picture = startPicture(portrait);
            startView_->setImage(picture);
            maskStartView_->setImage(picture);
        }
        if (landscape) putSidePanelInRoot();
        if (sectionBarButton_) sectionBarButton_->setFrame(kSectionBarButton.frameFor(o));
        if (navBarBt_) navBarBt_->setHidden(landscape);
        if (logoView_) logoView_->setHidden(portrait);
        if (portrait) bringCoverToFront(view());
    }
    core::NotificationCenter::defaultCenter().post("RotationHappen", nullptr,
                                                   core::Value::dictionary({{"key", text}}));
}

// The start picture is read without the picture cache: its pixels go when the start view does.
// A downloaded one comes from outside the client: the default landscape picture stands in for
// it until it has been read and decoded off the main thread.
ui::ImagePtr RootViewController::startPicture(bool portrait) {
    if (portrait) return passingPicture(portraitImgName_);
    if (landScopeImgName_.find('/') == std::string::npos) {
        auto picture = passingPicture(landScopeImgName_);
        return picture ? picture : passingPicture(kDefaultLandscapePicture);
    }
    if (landscapeStartPicture_) return landscapeStartPicture_;
    if (landscapeRead_ == StartPictureRead::No) {
        landscapeRead_ = StartPictureRead::Reading;
        readDownloadedPicture(landScopeImgName_, kStartPictureSize,
                              bindWeak(&RootViewController::landscapeStartPictureRead));
    }
    return passingPicture(kDefaultLandscapePicture);
}

void RootViewController::landscapeStartPictureRead(const ui::ImagePtr& picture) {
    landscapeRead_ = StartPictureRead::Done;
    // The home page may have been entered meanwhile: the start view has gone.
    if (!picture || !startView_) return;
    landscapeStartPicture_ = picture;
    if (!ui::isLandscape(interfaceOrientation_)) return;
    startView_->setImage(picture);
    maskStartView_->setImage(picture);
}

void RootViewController::putSidePanelInRoot() {
    const auto& root = view();
    auto panelView = landScape_->controller()->view();
    if (panelView->superview() == root) return;
    if (auto pic = landScape_->popMenuImgView()) pic->setHidden(false);
    root->addSubview(panelView);
    bringCoverToFront(root);
}

void RootViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) {
    if (ui::isPortrait(from) && ui::isLandscape(interfaceOrientation_)) {
        putSidePanelInRoot();
    } else if (ui::isLandscape(from) && ui::isPortrait(interfaceOrientation_)) {
        auto panelView = landScape_->controller()->view();
        if (panelView->superview() == view()) {
            if (auto pic = landScape_->popMenuImgView()) pic->setHidden(true);
            panelView->removeFromSuperview();
        }
    }
}

void RootViewController::showPopoverFromBarButtonItem(bool fromSender) {
    if (!fromSender) {
        if (popover_->isPopoverVisible()) popover_->dismiss(true);
        return;
    }
    if (popover_->isPopoverVisible()) {
        popover_->dismiss(true);
        return;
    }
    ui::Application::shared().keyWindow()->endEditing(true);
    if (auto nav = navigationContainer())
        popover_->presentFromRect(ui::Rect(-80, -653, 250, 704), nav->view(), ui::ArrowUp, true);
}

void RootViewController::showProvinceSelectPage(bool fromSender) {
    if (!CommonClass::isGuest()) return;
    auto nav = navigationContainer();
    if (!nav) return;
    if (!provinceSelect_) provinceSelect_ = ShellScreens::shared().provinceSelectPage();
    if (!provinceSelect_) return;
    nav->view()->addSubview(provinceSelect_->controller()->view());
    provinceSelect_->setPageStatus(!fromSender || landScape_->currentSection() == 3);
    provinceSelect_->refreshFrame(ui::toInt(interfaceOrientation_));
}

void RootViewController::goSearchView() {
    auto nav = navigationContainer();
    if (!nav) return;
    if (!searchViewContoller_) {
        maskViewController_ = ShellScreens::shared().cover();
        searchViewContoller_ = ShellScreens::shared().searchOverlay();
    }
    if (!searchViewContoller_) return;
    if (maskViewController_) maskViewController_->enterNotice();
    nav->view()->addSubview(searchViewContoller_->controller()->view());
    if (maskViewController_) view()->addSubview(maskViewController_->controller()->view());
    searchViewContoller_->focusInput();
}

bool RootViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) {
    // The application's own lock (landscape only while a guide or the camera page is shown).
    if (auto app = AppDelegate::current(); app && !app->supportsOrientation(o)) return false;
    if (showPage_) {
        const auto guide = showPage_->controller();
        if (guide && guide->isViewLoaded() && guide->view()->superview())
            return showPage_->supportsOrientation(o);
    }
    return o != ui::InterfaceOrientation::Unknown;
}

void RootViewController::setCoverHidden(bool hidden) {
    if (!maskViewController_) return;
    if (auto cover = maskViewController_->controller()) cover->view()->setHidden(hidden);
}

void RootViewController::bgSwipeUp() {
    if (searchViewContoller_) searchViewContoller_->bgSwipeUp();
}

void RootViewController::posterDidSomething(const core::Notification& n) {
    if (!provinceBt_) return;
    // The province's display name travels as the user information (a text, or "name").
    const std::string name =
        n.userInfo.isString() ? n.userInfo.asString() : n.userInfo["name"].toString();
    const std::string title = "[" + name + "]";
    provinceBt_->setTitle(title, ui::StateNormal);
    provinceBt_->setTitle(title, ui::StateHighlighted);
}

void RootViewController::setSectionBarButton(const ui::ViewPtr& button,
                                             std::function<bool()> wanted) {
    if (sectionBarButton_ && sectionBarButton_ != button) sectionBarButton_->removeFromSuperview();
    sectionBarButton_ = button;
    sectionBarButtonWanted_ = std::move(wanted);
    auto nav = navigationContainer();
    if (!button || !nav) return;
    button->setFrame(kSectionBarButton.frameFor(interfaceOrientation_));
    nav->view()->insertSubviewAbove(button, nav->navigationBar());
    // Whether it shows follows from what is shown, whichever road changed the screen (a page
    // opened over a tab, a login that drops the pages without their disappearance, the search
    // field): one rule, asked again at every change.
    if (!screenChanges_)
        screenChanges_ = ui::screenchanges::observe([weak = weakSelf<RootViewController>()] {
            if (auto self = weak.lock()) self->showSectionBarButtonAsShown();
        });
    showSectionBarButtonAsShown();
}

void RootViewController::showSectionBarButtonAsShown() {
    if (!sectionBarButton_) return;
    const bool wanted = !sectionBarButtonWanted_ || sectionBarButtonWanted_();
    // The open field would lie over half of it.
    sectionBarButton_->setHidden(!wanted || searchOpen());
}

bool RootViewController::searchOpen() const {
    if (!searchViewContoller_) return false;
    const auto overlay = searchViewContoller_->controller();
    return overlay && overlay->isViewLoaded() && overlay->view()->window();
}

void RootViewController::showWithLable(const std::string& text) {
    auto nav = navigationContainer();
    if (!nav) return;
    const auto& navView = nav->view();
    const ui::InterfaceOrientation o = interfaceOrientation_;
    if (!ui::isPortrait(o) && !ui::isLandscape(o)) return;  // no real orientation yet
    if (loadingView_value_ && loadingView_value_->superview() == navView) return;
    if (!loadingView_value_) {
        loadingView_value_ =
            part("loadingCover", ui::makeView(ui::Look().backgroundColor(ui::Color(0, 0, 0, 0.6))));
        smallLoadingView_ =
            part("loadingPanel", ui::makeView(ui::Look().backgroundColor(ui::Color::clear())));
        looks::fillSheetBusyBox(*smallLoadingView_)
            ->addTarget(ui::TouchUpInside, bindWeak(&RootViewController::closeLoadingFrame));
        loadingLabel_ = std::dynamic_pointer_cast<ui::Label>(smallLoadingView_->viewWithTag(1));
        loadingView_value_->addSubview(smallLoadingView_);
    }
    // Framed for the stored orientation, which the start may not have shown yet.
    applyLayout(o);
    loadingLabel_->setText(text);
    navView->addSubview(loadingView_value_);
}

void RootViewController::closeLoadingEndFrame() {
    if (loadingView_value_ && loadingView_value_->superview())
        loadingView_value_->removeFromSuperview();
}

void RootViewController::closeLoadingFrame() {
    if (!loadingView_value_ || !loadingView_value_->superview()) return;
    core::NotificationCenter::defaultCenter().post("cancel_notification");
    loadingView_value_->removeFromSuperview();
}

void RootViewController::buildTopBar() {
    auto nav = navigationContainer();
    if (!nav) return;
    const auto& navView = nav->view();

    searchBt_ =
        part("search",
             ui::makeButton(ui::Look()
                                .background(ui::Picture::plain("search_navRightBtn.png"))
                                .pressedBackground(ui::Picture::plain("search_navRightBtn.png"))
                                .tag(kSearchButtonTag)));
    searchBt_->addTarget(ui::TouchUpInside, bindWeak(&RootViewController::goSearchView));
    navView->addSubview(searchBt_);

    navBarBt_ = part(
        "menu", ui::makeButton(ui::Look()
                                   .image(ui::Picture::plain("portrait_menu.png"))
                                   .pressedImage(ui::Picture::plain("portrait_menu_pressed.png"))));
    navBarBt_->addTarget(ui::TouchUpInside,
                         bindWeak(&RootViewController::showPopoverFromBarButtonItem, true));
    navView->addSubview(navBarBt_);

    // The logo at its picture's own size, in the middle of the bar's 44 points.
    const auto logo = ui::Image::named("nav_logo.png");
    const ui::Size logoSize = logo ? logo->size() : ui::Size{0, 0};
    logoView_ = ui::makeImageView(
        ui::Look().image(ui::Picture::plain("nav_logo.png")),
        ui::Rect(1, (44 - logoSize.height) / 2 + 20, logoSize.width, logoSize.height));
    navView->addSubview(logoView_);

    const std::string province =
        CommonClass::getNameFromID(CommonClass::getLocCommonDict().string("LocProvince"))
            .value_or("");
    provinceBt_ = part("province", ui::makeButton(ui::Look()
                                                      .title("[" + province + "]")
                                                      .font(ui::Font::boldSystemFont(15))
                                                      .textColor(ui::Color::white())
                                                      .pressedTextColor(ui::Color::white())
                                                      .backgroundColor(ui::Color::clear())));
    provinceBt_->addTarget(ui::TouchUpInside,
                           bindWeak(&RootViewController::showProvinceSelectPage, true));
    navView->addSubview(provinceBt_);
    observe("ProvinceChange", &RootViewController::posterDidSomething);
}

}  // namespace shell
