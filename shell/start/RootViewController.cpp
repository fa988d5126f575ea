// The root controller's layout: the split view, the popover, the top bar, the loading frame,
// the overlays and rotation. The start sequence is in RootViewControllerStart.cpp.
#include "shell/start/RootViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "shell/start/CusPopoverBackgroundView.h"

namespace shell {

using dataflow::CommonClass;

namespace {

const ui::Rect kSidePanelFrame{0, -1, 250, 748};
const ui::Size kPopoverSize{250, 704};

ui::Size screenFor(ui::InterfaceOrientation o) {
    return ui::isPortrait(o) ? ui::Size{768, 1024} : ui::Size{1024, 768};
}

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
    ui::Application::shared().setStatusBarOrientation(ui::InterfaceOrientation::LandscapeRight,
                                                      false);
}

RootViewController::~RootViewController() {
    if (startTimer_) startTimer_->invalidate();
    if (tollTimer_) tollTimer_->invalidate();
}

std::weak_ptr<RootViewController> RootViewController::weakSelf() {
    return std::static_pointer_cast<RootViewController>(shared_from_this());
}

std::shared_ptr<ui::NavigationController> RootViewController::navigationContainer() const {
    return navigationController();
}

void RootViewController::loadView() {
    auto root = std::make_shared<ui::View>(ui::Rect(ui::Point{}, screenFor(interfaceOrientation_)));
    root->setBackgroundColor(ui::Color::white());
    root->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    setView(root);

    landScape_ = ShellScreens::shared().sidePanel();
    auto panelView = landScape_->controller()->view();
    panelView->setBackgroundColor(ui::Color::clear());
    if (auto pic = landScape_->popMenuImgView()) pic->setHidden(true);
    panelView->setFrame(kSidePanelFrame);

    detail_ = ShellScreens::shared().sectionContainer();
    landScape_->setDetailOfRootViewContrller(detail_);
    auto detailController = detail_->controller();
    root->addSubview(detailController->view());
    addChildViewController(detailController);
    detailController->view()->setFrame(ui::Rect(250, 0, 800, 768));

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
    std::string text;
    const auto nav = navigationContainer();
    const ui::ViewPtr navView = nav && nav->isViewLoaded() ? nav->view() : nullptr;
    const ui::ViewPtr search = navView ? navView->viewWithTag(kSearchButtonTag) : nullptr;
    const auto& root = view();
    auto relayoutLoading = [&](ui::Size s) {
        if (!loadingView_value_) return;
        loadingView_value_->setFrame(ui::Rect(ui::Point{}, s));
        smallLoadingView_->setCenter({s.width / 2, s.height / 2});
    };
    if (ui::isPortrait(o)) {
        text = "UP OR DOWN";
        if (startView_) {
            auto picture = ui::Image::named(portraitImgName_);
            startView_->setImage(picture);
            maskStartView_->setImage(picture);
            startView_->setFrame(ui::Rect(0, 0, 768, 1024));
            maskStartView_->setFrame(ui::Rect(0, 0, 768, 1024));
        }
        if (search) search->setFrame(ui::Rect(535, 27, 210, 29));
        detail_->controller()->view()->setFrame(ui::Rect(0, 0, 768, 960));
        if (navBarBt_) navBarBt_->setHidden(false);
        if (logoView_) logoView_->setHidden(true);
        relayoutLoading({768, 1024});
        if (provinceBt_) provinceBt_->setFrame(ui::Rect(60, 20, 74, 44));
        bringCoverToFront(root);
    } else if (ui::isLandscape(o)) {
        text = "LEFT OR RIGHT";
        if (startView_) {
            auto picture = landScopeImgName_.find('/') == std::string::npos
                               ? ui::Image::named(landScopeImgName_)
                               : ui::Image::fromFile(landScopeImgName_);
            if (!picture) picture = ui::Image::named(kDefaultLandscapePicture);
            startView_->setImage(picture);
            maskStartView_->setImage(picture);
            startView_->setFrame(ui::Rect(0, 0, 1024, 768));
            maskStartView_->setFrame(ui::Rect(0, 0, 1024, 768));
        }
        if (search) search->setFrame(ui::Rect(788, 27, 210, 29));
        if (popover_->isPopoverVisible()) popover_->dismiss(false);
        auto panelView = landScape_->controller()->view();
        if (panelView->superview() != root) {
            if (auto pic = landScape_->popMenuImgView()) pic->setHidden(false);
            root->addSubview(panelView);
            bringCoverToFront(root);
        }
        panelView->setFrame(kSidePanelFrame);
        detail_->controller()->view()->setFrame(ui::Rect(250, 0, 800, 748));
        if (navBarBt_) navBarBt_->setHidden(true);
        if (logoView_) logoView_->setHidden(false);
        relayoutLoading({1024, 768});
        if (provinceBt_) provinceBt_->setFrame(ui::Rect(115, 20, 74, 44));
    }
    core::NotificationCenter::defaultCenter().post("RotationHappen", nullptr,
                                                   core::Value::dictionary({{"key", text}}));
}

void RootViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) {
    const auto& root = view();
    auto panelView = landScape_->controller()->view();
    if (ui::isPortrait(from) && ui::isLandscape(interfaceOrientation_)) {
        if (panelView->superview() != root) {
            if (auto pic = landScape_->popMenuImgView()) pic->setHidden(false);
            root->addSubview(panelView);
            bringCoverToFront(root);
        }
    } else if (ui::isLandscape(from) && ui::isPortrait(interfaceOrientation_)) {
        if (panelView->superview() == root) {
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

void RootViewController::showWithLable(const std::string& text) {
    auto nav = navigationContainer();
    if (!nav) return;
    const auto& navView = nav->view();
    const ui::InterfaceOrientation o = interfaceOrientation_;
    if (!ui::isPortrait(o) && !ui::isLandscape(o)) return;  // no real orientation yet
    const ui::Size size = screenFor(o);
    if (loadingView_value_) {
        if (loadingView_value_->superview() == navView) return;
        loadingView_value_->setFrame(ui::Rect(ui::Point{}, size));
        smallLoadingView_->setCenter({size.width / 2, size.height / 2});
        loadingLabel_->setText(text);
        navView->addSubview(loadingView_value_);
        return;
    }
    loadingView_value_ = std::make_shared<ui::View>(ui::Rect(ui::Point{}, size));
    smallLoadingView_ = std::make_shared<ui::View>(ui::Rect(0, 0, 200, 60));
    smallLoadingView_->setBackgroundColor(ui::Color::clear());
    auto panel = ui::Image::named("popWindow-p9.png");
    auto back = std::make_shared<ui::ImageView>(
        panel ? panel->stretchableImage(int(panel->size().width / 2), int(panel->size().height / 2))
              : nullptr);
    back->setFrame(ui::Rect(0, 0, 200, 60));
    smallLoadingView_->addSubview(back);
    auto spinner = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Gray);
    spinner->setFrame(ui::Rect(20, 20, 20, 20));
    spinner->startAnimating();
    smallLoadingView_->addSubview(spinner);
    loadingLabel_ = std::make_shared<ui::Label>();
    loadingLabel_->setFrame(ui::Rect(50, 7, 90, 46));
    loadingLabel_->setTag(1);
    loadingLabel_->setText(text);
    loadingLabel_->setTextColor(ui::Color(0.2, 0.2, 0.2, 1.0));
    loadingLabel_->setBackgroundColor(ui::Color::clear());
    loadingLabel_->setFont(ui::Font::systemFont(16));
    smallLoadingView_->addSubview(loadingLabel_);
    auto segment = std::make_shared<ui::ImageView>(ui::Image::named("LoadingSegment.png"));
    segment->setFrame(ui::Rect(135, 6, 1, 48));
    smallLoadingView_->addSubview(segment);
    auto close = ui::Button::create(ui::ButtonType::Custom);
    close->setFrame(ui::Rect(147, 10, 40, 40));
    close->setImage(ui::Image::named("close.png"));
    std::weak_ptr<RootViewController> self = weakSelf();
    close->addTarget(ui::TouchUpInside, [self] {
        if (auto s = self.lock()) s->closeLoadingFrame();
    });
    smallLoadingView_->addSubview(close);
    smallLoadingView_->setCenter({size.width / 2, size.height / 2});
    loadingView_value_->addSubview(smallLoadingView_);
    loadingView_value_->setBackgroundColor(ui::Color(0, 0, 0, 0.6));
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
    std::weak_ptr<RootViewController> self = weakSelf();

    searchBt_ = ui::Button::create(ui::ButtonType::Custom);
    searchBt_->setFrame(ui::Rect(788, 27, 210, 29));
    auto searchPicture = ui::Image::named("search_navRightBtn.png");
    searchBt_->setBackgroundImage(searchPicture, ui::StateNormal);
    searchBt_->setBackgroundImage(searchPicture, ui::StateHighlighted);
    searchBt_->setTag(kSearchButtonTag);
    searchBt_->addTarget(ui::TouchUpInside, [self] {
        if (auto s = self.lock()) s->goSearchView();
    });
    navView->addSubview(searchBt_);

    navBarBt_ = ui::Button::create(ui::ButtonType::Custom);
    navBarBt_->setFrame(ui::Rect(3, 20, 74, 44));
    navBarBt_->setImage(ui::Image::named("portrait_menu.png"), ui::StateNormal);
    navBarBt_->setImage(ui::Image::named("portrait_menu_pressed.png"), ui::StateHighlighted);
    navBarBt_->addTarget(ui::TouchUpInside, [self] {
        if (auto s = self.lock()) s->showPopoverFromBarButtonItem(true);
    });
    navView->addSubview(navBarBt_);

    auto logo = ui::Image::named("nav_logo.png");
    logoView_ = std::make_shared<ui::ImageView>(logo);
    const ui::Size logoSize = logo ? logo->size() : ui::Size{0, 0};
    logoView_->setFrame(
        ui::Rect(1, (44 - logoSize.height) / 2 + 20, logoSize.width, logoSize.height));
    navView->addSubview(logoView_);

    provinceBt_ = ui::Button::create(ui::ButtonType::Custom);
    provinceBt_->setFrame(ui::Rect(115, 20, 74, 44));
    const std::string province =
        "[" +
        CommonClass::getNameFromID(CommonClass::getLocCommonDict().string("LocProvince"))
            .value_or("") +
        "]";
    provinceBt_->setTitle(province, ui::StateNormal);
    provinceBt_->setTitle(province, ui::StateHighlighted);
    provinceBt_->titleLabel()->setFont(ui::Font::boldSystemFont(15));
    provinceBt_->setTitleColor(ui::Color::white(), ui::StateNormal);
    provinceBt_->setTitleColor(ui::Color::white(), ui::StateHighlighted);
    provinceBt_->setBackgroundColor(ui::Color::clear());
    provinceBt_->addTarget(ui::TouchUpInside, [self] {
        if (auto s = self.lock()) s->showProvinceSelectPage(true);
    });
    navView->addSubview(provinceBt_);
    provinceObserver_ = core::NotificationCenter::defaultCenter().addObserver(
        "ProvinceChange", nullptr, [self](const core::Notification& n) {
            if (auto s = self.lock()) s->posterDidSomething(n);
        });
}

}  // namespace shell
