#include "shell/DetailBaseViewController.h"

#include "platform/ui/Fade.h"
#include "platform/ui/Look.h"
#include "shell/widgets/Looks.h"

namespace shell {

namespace {

// The frame's parts: the background picture and the content view over it are 925 points high
// in portrait and 672 in landscape; the header inside the content view stays.
const ui::Layout kDetailBaseLayout{
    {"backgroundImgView", {15, 15, 742, 925}, {15, 15, 742, 672}},
    {"backgroundView", {15, 15, 742, 925}, {15, 15, 742, 672}},
    {"titleLabel", {20, 23, 662, 30}, {20, 23, 662, 30}},
    {"separator", {20, 78, 702, 2}, {20, 78, 702, 2}},
    {"goBackBtn", {10, 18, 100, 35}, {10, 18, 100, 35}},
};

void fade(ui::View& view, const char* subtype) {
    ui::fade(view, subtype, DetailBaseViewController::kFadeDuration,
             DetailBaseViewController::kTransitionKey);
}

}  // namespace

DetailBaseViewController::DetailBaseViewController(std::string layoutName)
    : OverTimeViewController(std::move(layoutName)) {
    setLayout(kDetailBaseLayout);
    // Every login and logout closes the screen (a post from another thread is carried over).
    observe(kBackToRootNotification, &DetailBaseViewController::goBack);
}

DetailBaseViewController::~DetailBaseViewController() = default;

const ui::Layout& DetailBaseViewController::baseLayout() {
    return kDetailBaseLayout;
}

void DetailBaseViewController::viewDidLoad() {
    OverTimeViewController::viewDidLoad();
    backgroundImgView_ =
        part("backgroundImgView",
             ui::makeImageView(ui::Look().image(ui::Picture::plain("BackgroundImg_Big.jpg"))));
    backgroundView_ =
        part("backgroundView", ui::makeView(ui::Look().backgroundColor(ui::Color::clear())));
    view()->addSubview(backgroundImgView_);
    view()->addSubview(backgroundView_);

    titleLabel_value_ = part("titleLabel", ui::makeLabel(looks::pageTitle()));
    backgroundView_->addSubview(titleLabel_value_);
    backgroundView_->addSubview(part("separator", ui::makeImageView(looks::separatorLine())));
    goBackBtn_ = part("goBackBtn", ui::makeButton(looks::backButton()));
    goBackBtn_->addTarget(ui::TouchUpInside, bindWeak(&DetailBaseViewController::goBack));
    backgroundView_->addSubview(goBackBtn_);
}

void DetailBaseViewController::viewDidUnload() {
    removeFromParentViewController();
    OverTimeViewController::viewDidUnload();
}

void DetailBaseViewController::enterFromFather(const std::shared_ptr<ui::ViewController>& parent) {
    if (!parent) return;
    view()->setFrame({0, 0, 1000, 1000});
    // The page hides the one it opens over: around its panel (15 points in) the parent's
    // backdrop shows, not the parent's content (the home page's banner starts 8 points down).
    view()->setBackgroundColor(parent->view()->backgroundColor());
    fade(*parent->view(), ui::Transition::kFromRight);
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
        if (auto super = view()->superview()) fade(*super, ui::Transition::kFromLeft);
    removeFromParentViewController();
    if (isViewLoaded()) view()->removeFromSuperview();
    if (visible) endAppearance(true);
}

}  // namespace shell
