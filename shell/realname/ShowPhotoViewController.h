// ShowPhotoViewController: the full-screen camera page of the ID photos. It shows the live
// camera picture with a guide box, takes a still picture, cuts out the part inside the box
// and shows it for acceptance; accepting shrinks it when large, stamps the watermark and puts
// it into the photo screen's slot (`selectImgSequence`). The page works in landscape only;
// the photo screen that opens it sets the application's orientation lock, the page lifts it
// when it closes.
// Taking → (capture and a 1.5 s wait) → accepting → accept (the page closes) or take again.
// Thread rule: main thread only; the camera hands its pictures over on the main thread.
#pragma once

#include "platform/core/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"
#include "shell/realname/CameraImageHelper.h"

#include <memory>
#include <string>

namespace shell {

class TakePhotoViewController;

class ShowPhotoViewController : public ui::ViewController, public AVHelperDelegate {
  public:
    static constexpr int kIndicatorTag = 6;
    static constexpr auto kCaptureWait = std::chrono::milliseconds(1500);
    static constexpr const char* kCaptureFailed = "拍照失败";

    ShowPhotoViewController();
    ~ShowPhotoViewController() override;
    const char* className() const override { return "ShowPhotoViewController"; }
    // The page's frames while taking (accepting lays the take and cancel buttons' rows over it).
    static const ui::Layout& layoutTable();

    // The photo screen whose slot the picture fills.
    void setTakePhotoView(const std::shared_ptr<TakePhotoViewController>& screen) {
        takePhotoView_ = screen;
    }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The older rotation question: landscape with the home button on the left only; the
    // orientations the page can be shown in: both landscape ones.
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) override;
    static bool supportsOrientation(ui::InterfaceOrientation o);
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o,
                                                   double duration) override;

    // The take (or take again) button.
    void takePhotoPressed();
    // Accepts the cut-out: only while one is shown and no capture runs.
    void finishBtnPressed();
    // Leaves without a photo.
    void cancelBtnPressed();
    // false: taking; true: accepting the cut-out.
    void setFrameState(bool accepting);
    // The end of the wait after a capture.
    void timerFired();

    void didFinishedCapture(const ui::ImagePtr& image) override;
    void foucusStatus(bool) override {}

    bool getImageState() const { return getImageState_; }
    bool done() const { return done_; }
    const std::shared_ptr<ui::ImageView>& getImgView_() const { return getImgView_value_; }
    const ui::ViewPtr& photoView() const { return photoView_; }
    const std::shared_ptr<ui::Button>& remindBtn() const { return remindBtn_; }
    const std::shared_ptr<ui::Button>& photoBtn() const { return photoBtn_; }
    const std::shared_ptr<ui::Button>& finishBtn() const { return finishBtn_; }
    const std::shared_ptr<ui::Button>& cancelBtn() const { return cancelBtn_; }
    const std::shared_ptr<CameraImageHelper>& CameraHelper() const { return cameraHelper_; }

  private:
    // Lifts the orientation lock, stops the camera and takes the page off the screen.
    void close();
    // Whether the cut-out of the last capture lies on the page.
    bool cutOutShown() const;
    void presentAlert(const std::string& text);

    bool getImageState_ = false;
    bool done_ = false;
    std::shared_ptr<ui::ImageView> getImgView_value_;
    ui::ViewPtr photoView_;
    std::shared_ptr<ui::Button> remindBtn_, photoBtn_, finishBtn_, cancelBtn_;
    std::shared_ptr<ui::ImageView> backgroundBtn_;
    ui::ViewPtr toolView_;
    std::weak_ptr<TakePhotoViewController> takePhotoView_;
    std::shared_ptr<CameraImageHelper> cameraHelper_;
    std::shared_ptr<core::Timer> waitTimer_;
};

}  // namespace shell
