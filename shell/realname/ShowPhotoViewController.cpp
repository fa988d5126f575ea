#include "shell/realname/ShowPhotoViewController.h"

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Toast.h"
#include "shell/ScreenKit.h"
#include "shell/start/AppDelegate.h"
#include "shell/realname/IdPhotoImage.h"
#include "shell/realname/TakePhotoViewController.h"

namespace shell {
namespace {

constexpr double kToastSeconds = 1.3;

// The page is landscape only: both columns hold the landscape frames. The live picture fills
// the page; the guide box lies at the box the picture is cut to (the cut-out, made with the
// first capture, lies there too, and a capture's spinner is centred at (160, 334)).
const ui::Layout kShowPhotoLayout{
    {"view",
     {0, 0, ui::kScreenLongSide, ui::kScreenShortSide},
     {0, 0, ui::kScreenLongSide, ui::kScreenShortSide}},
    {"photoView",
     {0, 0, ui::kScreenLongSide, ui::kScreenShortSide},
     {0, 0, ui::kScreenLongSide, ui::kScreenShortSide}},
    {"guideBox", IdPhotoImage::kGuideBox, IdPhotoImage::kGuideBox},
    {"remind", {299, 183, 426, 44}, {299, 183, 426, 44}},
    {"tools", {0, 0, 250, ui::kScreenShortSide}, {0, 0, 250, ui::kScreenShortSide}},
    {"finish", {104, 170, 112, 56}, {104, 170, 112, 56}}};

// The take and cancel buttons by the page's state: taking, then accepting. The cancel button
// takes the accept button's x, width and height.
const ui::Layout kTakingLayout{{"photo", {104, 306, 112, 56}, {104, 306, 112, 56}},
                               {"cancel", {104, 405, 112, 56}, {104, 405, 112, 56}}};
const ui::Layout kAcceptingLayout{{"photo", {104, 288, 112, 56}, {104, 288, 112, 56}},
                                  {"cancel", {104, 421, 112, 56}, {104, 421, 112, 56}}};

// The white bold title of the tool buttons.
ui::Look toolLook(const char* title) {
    return ui::Look().title(title).textColor(ui::Color::white()).font(ui::Font::boldSystemFont(18));
}

}  // namespace

ShowPhotoViewController::ShowPhotoViewController() : ui::ViewController("ShowPhotoViewController") {
    setLayout(kShowPhotoLayout.with(kTakingLayout));
}

const ui::Layout& ShowPhotoViewController::layoutTable() {
    static const ui::Layout table = kShowPhotoLayout.with(kTakingLayout);
    return table;
}

ShowPhotoViewController::~ShowPhotoViewController() {
    if (waitTimer_) waitTimer_->invalidate();
}

void ShowPhotoViewController::loadView() {
    auto root = part("view", ui::makeView(ui::Look().backgroundColor(ui::Color::black())));
    root->setAutoresizesSubviews(true);
    setView(root);

    photoView_ = part("photoView", ui::makeView(ui::Look()));
    photoView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    root->addSubview(photoView_);

    // The guide box over the live picture.
    backgroundBtn_ = part("guideBox", ui::makeImageView(ui::Look()));
    backgroundBtn_->setBorderColor(ui::Color::white());
    backgroundBtn_->setBorderWidth(2);
    root->addSubview(backgroundBtn_);

    remindBtn_ =
        part("remind",
             ui::makeButton(
                 toolLook("请将身份证放入框内，对准后点击拍照").font(ui::Font::systemFont(17))));
    remindBtn_->setUserInteractionEnabled(false);
    root->addSubview(remindBtn_);

    toolView_ = part("tools", ui::makeView(ui::Look().backgroundColor(ui::Color(0, 0, 0, 0.55))));
    toolView_->setAutoresizingMask(ui::FlexibleHeight);
    root->addSubview(toolView_);

    finishBtn_ =
        part("finish",
             ui::makeButton(toolLook("完成").background(ui::Picture::centre("real_wancheng.png"))));
    photoBtn_ = part("photo", ui::makeButton(toolLook("")));
    cancelBtn_ =
        part("cancel",
             ui::makeButton(toolLook("取消").background(ui::Picture::centre("real_quxiao.png"))));
    finishBtn_->addTarget(ui::TouchUpInside, bindWeak(&ShowPhotoViewController::finishBtnPressed));
    photoBtn_->addTarget(ui::TouchUpInside, bindWeak(&ShowPhotoViewController::takePhotoPressed));
    cancelBtn_->addTarget(ui::TouchUpInside, bindWeak(&ShowPhotoViewController::cancelBtnPressed));
    for (const auto& b : {finishBtn_, photoBtn_, cancelBtn_}) root->addSubview(b);
}

void ShowPhotoViewController::viewDidLoad() {
    finishBtn_->setHidden(true);
    done_ = true;

    cameraHelper_ = CameraImageHelper::create();
    cameraHelper_->startRunning();
    cameraHelper_->embedPreviewInView(photoView_);
    cameraHelper_->setDelegate(std::dynamic_pointer_cast<AVHelperDelegate>(shared_from_this()));
    cameraHelper_->changePreviewOrientation(
        ui::toInt(ui::Application::shared().statusBarOrientation()));

    view()->bringSubviewToFront(remindBtn_);
    remindBtn_->setBackgroundImage(ui::Picture::centre("real_wenzitishibeijingkuang.png").image());
    setFrameState(false);
}

void ShowPhotoViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    willAnimateRotationToInterfaceOrientation(interfaceOrientation(), 0);
}

bool ShowPhotoViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) {
    return o == ui::InterfaceOrientation::LandscapeLeft;
}

bool ShowPhotoViewController::supportsOrientation(ui::InterfaceOrientation o) {
    return ui::isLandscape(o);
}

void ShowPhotoViewController::willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                                        double) {
    if (cameraHelper_) cameraHelper_->changePreviewOrientation(ui::toInt(o));
}

void ShowPhotoViewController::setFrameState(bool accepting) {
    photoBtn_->setBackgroundImage(
        ui::Image::named(accepting ? "real_chongpai.png" : "real_paizhao.png"));
    photoBtn_->setBackgroundImage(
        ui::Image::named(accepting ? "real_chongpaidianjizhuangtai.png" : "real_paizhaodianji.png"),
        ui::StateHighlighted);
    photoBtn_->setTitle(accepting ? "重拍" : "拍照");
    setLayout(kShowPhotoLayout.with(accepting ? kAcceptingLayout : kTakingLayout));
    applyLayout();
    finishBtn_->setHidden(!accepting);
    remindBtn_->setHidden(accepting);
    getImageState_ = accepting;
}

void ShowPhotoViewController::takePhotoPressed() {
    if (getImageState_) {
        cameraHelper_->startRunning();
        if (getImgView_value_) getImgView_value_->removeFromSuperview();
        setFrameState(false);
        return;
    }
    // While a capture runs the button does nothing.
    if (!done_) return;
    cameraHelper_->CaptureStillImage();
    auto indicator = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::WhiteLarge,
                                                             ui::Rect{0, 0, 50, 50});
    indicator->setCenter({160, 334});
    indicator->setBackgroundColor(ui::Color(0.5, 0.5, 0.5, 0.5));
    indicator->setCornerRadius(6);
    indicator->setTag(kIndicatorTag);
    view()->addSubview(indicator);
    indicator->startAnimating();
    done_ = false;
    waitTimer_ =
        core::RunLoop::main().after(kCaptureWait, bindWeak(&ShowPhotoViewController::timerFired));
}

void ShowPhotoViewController::timerFired() {
    if (done_) return;
    done_ = true;
    if (auto indicator = view()->viewWithTag(kIndicatorTag)) {
        std::static_pointer_cast<ui::ActivityIndicator>(indicator)->stopAnimating();
        indicator->removeFromSuperview();
    }
    // Accepting needs the cut-out on the page. The helper keeps its picture as soon as the
    // capture ends on its queue, while the page receives it later on the main thread (and
    // after taking again the helper still holds the previous one), so the page's own cut-out
    // decides: a picture still on its way switches to accepting when it arrives.
    if (cutOutShown()) setFrameState(true);
}

bool ShowPhotoViewController::cutOutShown() const {
    return getImgView_value_ && getImgView_value_->image() && getImgView_value_->superview();
}

void ShowPhotoViewController::didFinishedCapture(const ui::ImagePtr& image) {
    if (!image) {
        presentAlert(kCaptureFailed);
        setFrameState(false);
        cameraHelper_->startRunning();
        if (getImgView_value_) getImgView_value_->removeFromSuperview();
        timerFired();
        return;
    }
    if (!getImgView_value_)
        getImgView_value_ = ui::makeImageView(ui::Look(), IdPhotoImage::kGuideBox);
    getImgView_value_->setImage(IdPhotoImage::cutOut(image, interfaceOrientation()));
    photoView_->addSubview(getImgView_value_);
    photoView_->bringSubviewToFront(getImgView_value_);
    // A capture that ends after the wait above (a slow device) still offers its picture to
    // accept or take again; otherwise the page would show it with no way on.
    if (done_) setFrameState(true);
}

void ShowPhotoViewController::finishBtnPressed() {
    if (!getImageState_ || !done_) return;
    if (auto screen = takePhotoView_.lock()) {
        // Shrunk when large, stamped, shown in the slot, and the screen's submit state updated.
        screen->saveImg(getImgView_value_ ? getImgView_value_->image() : nullptr);
    }
    close();
}

void ShowPhotoViewController::cancelBtnPressed() {
    close();
}

void ShowPhotoViewController::close() {
    if (auto app = AppDelegate::current()) app->setInitStatusType(0);
    if (waitTimer_) waitTimer_->invalidate();
    if (cameraHelper_) cameraHelper_->stopRunning();
    auto keep = shared_from_this();
    view()->removeFromSuperview();
    removeFromParentViewController();
}

void ShowPhotoViewController::presentAlert(const std::string& text) {
    auto toast = ui::Toast::show(text, kToastSeconds);
    toast->setFrame({0, -25, ui::kScreenLongSide, ui::kScreenShortSide + 25});
    toast->setBackgroundColor(ui::Color(0, 0, 0, 0.6));
}

}  // namespace shell
