#include "shell/DetailBaseViewController.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/Image.h"

namespace shell {

namespace {

const ui::Rect kLandscapeFrame{15, 15, 742, 672};
const ui::Rect kPortraitFrame{15, 15, 742, 925};

ui::Transition fade(const char* subtype) {
    ui::Transition t;
    t.type = ui::Transition::kFade;
    t.subtype = subtype;
    t.duration = DetailBaseViewController::kFadeDuration;
    t.key = DetailBaseViewController::kTransitionKey;
    return t;
}

}  // namespace

DetailBaseViewController::DetailBaseViewController(std::string layoutName)
    : OverTimeViewController(std::move(layoutName)) {
    // The token lives as long as the screen, so the raw pointer never outlives it. A post
    // from another thread is carried over to the main thread, holding the screen weakly.
    backToRoot_ = core::NotificationCenter::defaultCenter().addObserver(
        kBackToRootNotification, nullptr, [this](const core::Notification&) {
            if (core::RunLoop::isMainThread()) {
                goBack();
                return;
            }
            std::weak_ptr<ui::ViewController> weak = weak_from_this();
            core::RunLoop::main().post([weak] {
                if (auto self = std::dynamic_pointer_cast<DetailBaseViewController>(weak.lock()))
                    self->goBack();
            });
        });
}

DetailBaseViewController::~DetailBaseViewController() {
    backToRoot_.reset();
}

void DetailBaseViewController::viewDidLoad() {
    OverTimeViewController::viewDidLoad();
    backgroundImgView_ = std::make_shared<ui::ImageView>(kLandscapeFrame);
    backgroundImgView_->setImage(ui::Image::named("BackgroundImg_Big.jpg"));
    backgroundView_ = ui::View::make(kLandscapeFrame);
    backgroundView_->setBackgroundColor(ui::Color::clear());
    view()->addSubview(backgroundImgView_);
    view()->addSubview(backgroundView_);

    titleLabel_value_ = std::make_shared<ui::Label>(ui::Rect{20, 23, 662, 30});
    titleLabel_value_->setFont(ui::Font::boldSystemFont(26));
    titleLabel_value_->setTextColor(ui::Color::black());
    titleLabel_value_->setTextAlignment(ui::TextAlignment::Center);
    titleLabel_value_->setBackgroundColor(ui::Color::clear());
    backgroundView_->addSubview(titleLabel_value_);

    auto separator = std::make_shared<ui::ImageView>(ui::Rect{20, 78, 702, 2});
    separator->setImage(ui::Image::named("news_segmentLine.png"));
    backgroundView_->addSubview(separator);

    goBackBtn_ = ui::Button::create(ui::ButtonType::Custom, {10, 18, 100, 35});
    goBackBtn_->setImage(ui::Image::named("back_bt.png"));
    goBackBtn_->setImageEdgeInsets({10, 10, 0, 65});
    goBackBtn_->addTarget(ui::TouchUpInside, [weak = weak_from_this()] {
        if (auto self = std::dynamic_pointer_cast<DetailBaseViewController>(weak.lock()))
            self->goBack();
    });
    backgroundView_->addSubview(goBackBtn_);
}

void DetailBaseViewController::viewDidUnload() {
    removeFromParentViewController();
    OverTimeViewController::viewDidUnload();
}

void DetailBaseViewController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                                         double) {
    if (!backgroundImgView_ || !backgroundView_) return;
    if (ui::isPortrait(o)) {
        backgroundImgView_->setFrame(kPortraitFrame);
        backgroundView_->setFrame(kPortraitFrame);
    } else if (ui::isLandscape(o)) {
        backgroundImgView_->setFrame(kLandscapeFrame);
        backgroundView_->setFrame(kLandscapeFrame);
    }
}

void DetailBaseViewController::enterFromFather(const std::shared_ptr<ui::ViewController>& parent) {
    if (!parent) return;
    view()->setFrame({0, 0, 1000, 1000});
    parent->view()->addTransition(fade(ui::Transition::kFromRight));
    parent->view()->addSubview(view());
    parent->addChildViewController(shared_from_this());
    setSuperViewController(parent);
    // Shown in a window, the screen goes through its appearance (and so its first layout
    // for the current orientation).
    if (isViewVisible()) {
        beginAppearance(true, true);
        endAppearance(true);
    }
}

void DetailBaseViewController::goBack() {
    // Detaching drops the parent's hold, which may be the last one: keep the screen alive
    // until this call has finished.
    auto keep = weak_from_this().lock();
    const bool visible = isViewVisible();
    if (visible) beginAppearance(false, true);
    if (isViewLoaded())
        if (auto super = view()->superview()) super->addTransition(fade(ui::Transition::kFromLeft));
    removeFromParentViewController();
    if (isViewLoaded()) view()->removeFromSuperview();
    if (visible) endAppearance(true);
}

}  // namespace shell
