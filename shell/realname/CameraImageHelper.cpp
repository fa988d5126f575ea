/*
 * Feeds one capture session to a preview view and turns a finished capture into a picture with its
 * orientation. `changePreviewOrientation` takes effect only after `embedPreviewInView`, and the
 * value it stores is copied when a picture arrives. The focus and capture callbacks hold the
 * helper weakly, so waiting for a picture does not keep it alive. The picture and both
 * orientations are shared between threads under `mutex_`.
 */
#include "shell/realname/CameraImageHelper.h"

#include "platform/core/RunLoop.h"
#include "platform/ui/Orientation.h"

namespace shell {

// `initialize` runs once the shared pointer owns the helper: in the constructor `weak_from_this()`
// would be empty and focus changes would never reach the delegate.
std::shared_ptr<CameraImageHelper> CameraImageHelper::create() {
    std::shared_ptr<CameraImageHelper> helper(new CameraImageHelper());
    helper->initialize();
    return helper;
}

void CameraImageHelper::initialize() {
    session_ = ui::CaptureSession::create();
    device_ = ui::CaptureDevice::defaultVideoDevice();
    if (device_) {
        device_->setFocusObserver([weak = weak_from_this()](bool adjusting) {
            auto self = weak.lock();
            if (!self) return;
            if (auto delegate = self->delegate_.lock()) delegate->foucusStatus(adjusting);
        });
    }
    // No camera or no access: the session stays without input and output.
    if (!session_->addInput(device_)) return;
    // Set only after the input was accepted; while it is false, `CaptureStillImage` returns
    // without asking the session.
    captureOutput_ = true;
}

CameraImageHelper::~CameraImageHelper() {
    if (device_) device_->setFocusObserver(nullptr);
    if (session_) session_->stopRunning();
}

ui::ImagePtr CameraImageHelper::image() const {
    std::lock_guard lock(mutex_);
    return image_;
}

int CameraImageHelper::imageOrientation() const {
    std::lock_guard lock(mutex_);
    return imageOrientation_;
}

int CameraImageHelper::g_orientation() const {
    std::lock_guard lock(mutex_);
    return g_orientation_;
}

void CameraImageHelper::setG_orientation(int orientation) {
    std::lock_guard lock(mutex_);
    g_orientation_ = orientation;
}

void CameraImageHelper::embedPreviewInView(const ui::ViewPtr& view) {
    if (!session_ || !view) return;
    preview_ = std::make_shared<ui::CameraPreviewView>(view->bounds());
    preview_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    preview_->setSession(session_);
    view->addSubview(preview_);
}

void CameraImageHelper::changePreviewOrientation(int interfaceOrientation) {
    if (!preview_) return;
    int imageOrientation;
    switch (ui::orientationFromInt(interfaceOrientation)) {
        case ui::InterfaceOrientation::Portrait: imageOrientation = kImageRight; break;
        case ui::InterfaceOrientation::PortraitUpsideDown: imageOrientation = kImageLeft; break;
        case ui::InterfaceOrientation::LandscapeRight: imageOrientation = kImageUp; break;
        case ui::InterfaceOrientation::LandscapeLeft: imageOrientation = kImageDown; break;
        // Leaves before either setter, so the preview and the next picture's orientation change
        // together or not at all. Landscape left, for instance, stores 1 (`kImageDown`).
        default: return;
    }
    preview_->setVideoOrientation(interfaceOrientation);
    setG_orientation(imageOrientation);
}

void CameraImageHelper::startRunning() {
    if (session_) session_->startRunning();
}

void CameraImageHelper::stopRunning() {
    if (session_) session_->stopRunning();
}

void CameraImageHelper::CaptureStillImage() {
    if (!session_ || !captureOutput_) return;
    session_->captureStillImage(
        [weak = weak_from_this()](std::optional<std::vector<std::uint8_t>> jpeg) {
            // On the capture queue. No picture: nothing is told and the session runs on.
            if (!jpeg) return;
            auto self = weak.lock();
            if (!self) return;
            self->session_->stopRunning();
            ui::ImagePtr picture = ui::Image::fromBytes(*jpeg);
            {
                // The orientation is the one in force as the picture arrives, not at the request.
                // `g_orientation_` is read directly because `g_orientation()` would lock this
                // non-recursive mutex a second time.
                std::lock_guard lock(self->mutex_);
                self->image_ = std::move(picture);
                self->imageOrientation_ = self->g_orientation_;
            }
            // The delegate is told on the main thread, which also lets go of the helper there.
            core::RunLoop::main().post([self = std::move(self)] { self->giveImg2Delegate(); });
        });
}

void CameraImageHelper::giveImg2Delegate() {
    // `image()` has released the mutex before the delegate runs, so the delegate may call
    // `imageOrientation()` without a deadlock.
    if (auto delegate = delegate_.lock()) delegate->didFinishedCapture(image());
}

}  // namespace shell
