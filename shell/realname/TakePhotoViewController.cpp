/*
 * Collects the two ID pictures and sends them. A photo button notes its slot in selectImgSequence_
 * and opens the camera page or the album; both hand their picture to saveImg, which fills that
 * slot, and submit is enabled once both slots are filled. Pressing submit starts the encoding in
 * the background and asks for confirmation at the same time. Encoding and confirmation may finish
 * in either order: whichever comes second starts the upload, with isSubmmitTouched_ marking a
 * confirmation that waits. A generation number keeps results of an earlier press out, and the
 * members are changed on the main thread only.
 */
#include "shell/realname/TakePhotoViewController.h"

#include "DataFlow/CommonClass.h"
#include "platform/core/Background.h"
#include "platform/core/Config.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Look.h"
#include "shell/start/AppDelegate.h"
#include "shell/realname/IdPhotoImage.h"
#include "shell/realname/IdPictureUpload.h"
#include "shell/realname/RealnameRegisterViewController.h"
#include "shell/realname/ShowPhotoViewController.h"

#include <system_error>

namespace shell {
namespace {

using dataflow::CommonClass;

const ui::Color kTakePhotoDarkText(0.2, 0.2, 0.2, 1);

// The content's parts, the same in both orientations: the hint, the two slots (the empty
// slot's picture under the slot's own picture) with their captions and buttons, and submit.
const ui::Layout kTakePhotoLayout{
    {"labelInfo", {40, 92, 662, 26}, {40, 92, 662, 26}},
    {"exampleLabel1", {60, 128, 290, 28}, {60, 128, 290, 28}},
    {"exampleLabel2", {392, 128, 290, 28}, {392, 128, 290, 28}},
    {"addLeft", {60, 162, 290, 182}, {60, 162, 290, 182}},
    {"addRight", {392, 162, 290, 182}, {392, 162, 290, 182}},
    {"exampleImage1", {60, 162, 290, 182}, {60, 162, 290, 182}},
    {"exampleImage2", {392, 162, 290, 182}, {392, 162, 290, 182}},
    {"photoBtn1", {150, 360, 111, 41}, {150, 360, 111, 41}},
    {"photoBtn2", {482, 360, 111, 41}, {482, 360, 111, 41}},
    {"submitBtn", {315, 440, 111, 41}, {315, 440, 111, 41}},
};

// The captions over the slots.
ui::Look slotCaption(const char* text) {
    // The hint label starts from this look too and then overrides its colour and hides itself.
    return ui::Look().text(text).textColor(kTakePhotoDarkText).alignment(ui::TextAlignment::Center);
}

}  // namespace

TakePhotoViewController::TakePhotoViewController()
    : DetailBaseViewController("TakePhotoViewController") {
    addLayout(kTakePhotoLayout);
}

const ui::Layout& TakePhotoViewController::layoutTable() {
    static const ui::Layout table = baseLayout().with(kTakePhotoLayout);
    return table;
}

TakePhotoViewController::~TakePhotoViewController() {
    // An open popover is closed at once, without animation, because its picker has this screen as
    // its delegate.
    if (popover_) popover_->dismiss(false);
}

void TakePhotoViewController::viewDidLoad() {
    DetailBaseViewController::viewDidLoad();
    buildContent();
    view()->setBackgroundColor(ui::Color::clear());
    view()->sendSubviewToBack(backgroundView());
    // Sent back last so that it lies beneath backgroundView, which carries the slots and buttons.
    view()->sendSubviewToBack(backgroundImgView());
    // Stays disabled until viewDidAppear finds a picture in both slots.
    submitBtn_->setEnabled(false);
}

void TakePhotoViewController::buildContent() {
    const auto& content = backgroundView();
    labelInfo_ =
        part("labelInfo", ui::makeLabel(slotCaption("请将证件放入取景框内，保证四角完整、文字清晰")
                                            .textColor(ui::Color(0, 0.4, 0.8, 1))
                                            .hidden(true)));
    exampleLabel1_ = part("exampleLabel1", ui::makeLabel(slotCaption("身份证正面（照片面）")));
    exampleLabel2_ = part("exampleLabel2", ui::makeLabel(slotCaption("身份证背面（国徽面）")));
    const ui::Look emptySlot = ui::Look().image(ui::Picture::plain("real_addphoto.png"));
    addLeft_ = part("addLeft", ui::makeImageView(emptySlot));
    addRight_ = part("addRight", ui::makeImageView(emptySlot));
    exampleImage1_ = part("exampleImage1", ui::makeImageView(ui::Look()));
    exampleImage2_ = part("exampleImage2", ui::makeImageView(ui::Look()));
    // Keeps a picture's proportions inside the 290 x 182 slot: one of 1600 x 1200 is scaled by
    // 182/1200 and shown about 243 wide and 182 high.
    for (const auto& slot : {addLeft_, addRight_, exampleImage1_, exampleImage2_})
        slot->setContentMode(ui::ContentMode::ScaleAspectFit);
    // The order of this list is the stacking order. The add pictures come before the example
    // images with the same frames, so a chosen picture lies over the empty slot's one.
    for (const auto& v :
         std::initializer_list<ui::ViewPtr>{labelInfo_, exampleLabel1_, exampleLabel2_, addLeft_,
                                            addRight_, exampleImage1_, exampleImage2_})
        content->addSubview(v);

    // The photo buttons carry their slot (1 or 2) in their tag.
    const ui::Look photoButton =
        ui::Look().textColor(kTakePhotoDarkText).background(ui::Picture::centre("cancelBt.png"));
    photoBtn1_ = part("photoBtn1", ui::makeButton(photoButton.title("上传正面").tag(1)));
    photoBtn2_ = part("photoBtn2", ui::makeButton(photoButton.title("上传背面").tag(2)));
    for (const auto& button : {photoBtn1_, photoBtn2_}) {
        button->addTarget(ui::TouchUpInside, bindWeak(&TakePhotoViewController::showPhotoPressed));
        content->addSubview(button);
    }

    submitBtn_ = part("submitBtn",
                      ui::makeButton(ui::Look()
                                         .title("提交")
                                         .textColor(kTakePhotoDarkText)
                                         .background(ui::Picture::stretched("cancelBt.png", 5, 5))
                                         .pressedBackground(ui::Picture::stretched(
                                             "bt_login_pressed_p9.png", 5, 5))));
    // viewDidAppear turns the title white for the normal and highlighted states only, so this grey
    // remains the disabled look.
    submitBtn_->setTitleColor(ui::Color(0.6, 0.6, 0.6, 1), ui::StateDisabled);
    submitBtn_->addTarget(ui::TouchUpInside, bindWeak(&TakePhotoViewController::fillInfoPressed));
    content->addSubview(submitBtn_);
}

// Also called directly by saveImg, so it must bear being run repeatedly. It only enables submit;
// nothing here disables it again.
void TakePhotoViewController::viewDidAppear(bool animated) {
    // exampleImage1_ stands for all the parts, since buildContent makes them together; before that
    // there is nothing to update.
    if (exampleImage1_ && exampleImage1_->image() && exampleImage2_->image()) {
        submitBtn_->setEnabled(true);
        submitBtn_->setTitleColor(ui::Color::white());
        submitBtn_->setTitleColor(ui::Color::white(), ui::StateHighlighted);
        if (auto picture = ui::Image::named("bt_login_p9.png"))
            submitBtn_->setBackgroundImage(picture->stretchableImage(5, 5));
    }
    DetailBaseViewController::viewDidAppear(animated);
}

void TakePhotoViewController::showPhotoPressed(const ui::Control& sender) {
    labelInfo_->setHidden(false);
    // Kept until a picture arrives, since saveImg is not told the slot: 1 means the first, any
    // other number the second.
    selectImgSequence_ = sender.tag();
    // The title set by the opener selects the source. With a title that matches neither constant,
    // only the hint appears.
    if (title() == kCameraTitle) {
        auto app = AppDelegate::current();
        const auto& nav = app ? app->navController() : nullptr;
        // Leaves before the orientation lock is set; only the camera page's closing lifts it, and
        // no such page would exist.
        if (!nav) return;
        auto camera = std::make_shared<ShowPhotoViewController>();
        camera->setTakePhotoView(
            std::static_pointer_cast<TakePhotoViewController>(shared_from_this()));
        // Landscape only while the camera page is open.
        app->setInitStatusType(1);
        // The camera page is laid out for landscape only, so a screen held in portrait is turned
        // before the page is added.
        if (ui::isPortrait(interfaceOrientation()))
            ui::Application::shared().rotateTo(ui::InterfaceOrientation::LandscapeLeft);
        nav->view()->addSubview(camera->view());
        nav->addChildViewController(camera);
        showPhotoCon_ = camera;
        // The page is added by hand as a subview and child, so its appearance is announced by hand
        // too; its viewWillAppear sets the preview's orientation.
        if (camera->isViewVisible()) {
            camera->beginAppearance(true, false);
            camera->endAppearance(false);
        }
    } else if (title() == kAlbumTitle) {
        auto picker = std::make_shared<ui::ImagePickerController>();
        picker->setDelegate(
            std::dynamic_pointer_cast<ui::ImagePickerControllerDelegate>(shared_from_this()));
        picker->setAllowsEditing(true);
        picker->setSourceType(ui::ImagePickerSourceType::SavedPhotosAlbum);
        picker->setNavigationBarTintColor(ui::Color(0, 0, 0, 1));
        popover_ = std::make_shared<ui::Popover>(picker);
        popover_->setBackgroundViewFactory([](const ui::Rect& frame) {
            auto background =
                ui::makeView(ui::Look().backgroundColor(ui::Color::rgb255(26, 120, 186)), frame);
            background->setCornerRadius(8);
            return background;
        });
        // The popover points at a box 100 below the button's top. With the frames of the layout,
        // slot 1 gives (150, 460, 250, 250) and slot 2 gives (482, 460, 250, 250).
        const ui::Rect button = (selectImgSequence_ == 1 ? photoBtn1_ : photoBtn2_)->frame();
        popover_->presentFromRect({button.x(), button.y() + 100, 250, 250}, view(), ui::ArrowDown,
                                  true);
    }
}

void TakePhotoViewController::didFinishPickingMedia(ui::ImagePickerController&,
                                                    const ui::PickedMedia& media) {
    // Videos and other media change nothing.
    if (media.mediaType != ui::PickedMedia::kImageType) return;
    // The slot still noted from the button press receives the picture.
    saveImg(media.originalImage);
    if (popover_) popover_->dismiss(true);
}

void TakePhotoViewController::didCancel(ui::ImagePickerController&) {
    // The picker lives in the popover: closing it closes the picker.
    if (popover_) popover_->dismiss(true);
}

// Both sources end here: the album through didFinishPickingMedia, the camera page through its
// finish button. A null picture leaves the slot as it was. A second picture for the same slot
// replaces the first.
void TakePhotoViewController::saveImg(const ui::ImagePtr& picture) {
    if (!picture) return;
    (selectImgSequence_ == 1 ? exampleImage1_ : exampleImage2_)
        ->setImage(IdPhotoImage::stampedForSlot(picture));
    // Run by hand to bring submit up to date at once: after the first picture it stays disabled,
    // after the second it is enabled.
    viewDidAppear(false);
}

void TakePhotoViewController::fillInfoPressed() {
    // Started before the question is answered, so that the encoding uses the time the alert is
    // open. After a cancel the result is simply kept until the next press drops it.
    compressExImage();
    auto alert = ui::AlertView::create("", kConfirmMessage, alertDelegate(), "取消", {"确定"});
    alert->setTag(kConfirmTag);
    alert->show();
}

void TakePhotoViewController::compressExImage() {
    // The buffers of an earlier press are dropped: what is sent is what the slots show now.
    const unsigned generation = ++encodingGeneration_;
    exampleImg1_.reset();
    exampleImg2_.reset();
    encodingFailed_ = false;
    try {
        // The images are captured now, so a slot filled anew during the encoding does not change
        // what this run encodes. The worker touches no member; it works on its own copies of the
        // pointers and hands the result to the main loop.
        core::background::run([done = bindWeak(&TakePhotoViewController::encodingFinished),
                               generation, first = exampleImage1_->image(),
                               second = exampleImage2_->image()] {
            auto a = IdPhotoImage::encodedForUpload(first);
            auto b = IdPhotoImage::encodedForUpload(second);
            core::RunLoop::main().post(
                [done, generation, a = std::move(a), b = std::move(b)]() mutable {
                    // The buffers are moved on rather than copied, which is why the lambda is
                    // mutable.
                    done(generation, std::move(a), std::move(b));
                });
        });
    } catch (const std::system_error&) {
        // No thread for the encoding: it ends as an encoding that failed, so that the
        // submission shows the failure alert.
        encodingFinished(generation, std::nullopt, std::nullopt);
    }
}

void TakePhotoViewController::encodingFinished(unsigned generation, std::optional<Bytes> first,
                                               std::optional<Bytes> second) {
    // Example: submit, cancel, then submit again. The first run carries 1 and the counter is now
    // 2, so its late result is dropped instead of standing in for the newer pictures.
    if (generation != encodingGeneration_) return;
    // One missing picture fails the whole submission, as the upload needs both.
    encodingFailed_ = !first || !second;
    exampleImg1_ = std::move(first);
    exampleImg2_ = std::move(second);
    // Not confirmed yet: the buffers wait here, and postDevicexml finds them when the user agrees.
    if (!isSubmmitTouched_) return;
    // Cleared first, so that the waiting confirmation is used up by one attempt, whatever its
    // outcome.
    isSubmmitTouched_ = false;
    postDevicexml();
}

void TakePhotoViewController::postDevicexml() {
    // Must be asked before the test for empty buffers: a failed encoding leaves at least one empty
    // as well, and would then be taken for one still running, with the busy indicator waiting for
    // a result that has already come.
    if (encodingFailed_) {
        CommonClass::disappearLoading();
        showFailure();
        return;
    }
    if (!exampleImg1_ || !exampleImg2_) {
        // The encoding is still running; encodingFinished sees this flag and calls here again.
        isSubmmitTouched_ = true;
        return;
    }
    auto& client = net::HttpClient::shared();
    // Both buffers are known to be filled here. Province and number are read at the moment of
    // sending, not when submit was pressed.
    const auto request =
        IdPictureUpload::request(core::Config::shared().string(core::Config::kDispatchURL),
                                 CommonClass::getLocCommonDict().string("LocProvince"),
                                 CommonClass::getMainMobileNumber(), *exampleImg1_, *exampleImg2_);
    upload_ = net::RequestGuard(
        client, client.start(request, bindWeak(&TakePhotoViewController::uploadFinished)));
}

void TakePhotoViewController::uploadFinished(const net::HttpResult& result) {
    // The request has ended, so the guard gives it up before anything else happens.
    upload_.release();
    CommonClass::disappearLoading();
    // Any status outside 2xx, like a transport failure, means the pictures were not taken.
    if (!result.ok()) {
        // The screen stays open with its pictures and an enabled submit button, so the user can
        // try again; a new press encodes anew.
        showFailure();
        return;
    }
    auto alert = ui::AlertView::create("", kSubmittedMessage, alertDelegate(), "确定");
    alert->setTag(kSubmittedTag);
    alert->show();
}

// Used for a failed encoding and a failed upload alike. The alert has no delegate, so closing it
// triggers nothing here.
void TakePhotoViewController::showFailure() {
    ui::AlertView::create("", kFailureMessage, {}, "知道了")->show();
}

void TakePhotoViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    DetailBaseViewController::alertViewClickedButtonAtIndex(alert, index);
    // Index 0 is the cancel button and 1 the confirming one, the first of the further titles.
    if (alert.tag() == kConfirmTag && index == 1) {
        // Shown before postDevicexml, which may take it down again at once when the encoding has
        // already failed; in the other order it would stay up.
        CommonClass::showLoading();
        postDevicexml();
    } else if (alert.tag() == kSubmittedTag) {
        // goBack may release the last owner of this screen, so it is held until the method ends.
        auto keep = shared_from_this();
        goBack();
        // The registration page observes this and goes back as well, so both screens close after a
        // successful submission.
        core::NotificationCenter::defaultCenter().post(
            RealnameRegisterViewController::kGoBackToMainNotification);
    }
}

}  // namespace shell
