// CameraImageHelper: the still-picture camera of the ID-photo page. It runs a capture session
// on the default video camera, shows the live picture in a view, takes one still picture on
// request, records with it the image orientation that matches how the screen is held, and
// hands it to its delegate. It also passes on whether the camera is adjusting its focus.
//
// Image orientations (the platform's numbers): 0 up, 1 down, 2 left, 3 right. The picture's
// pixels are kept as the camera delivered them; `imageOrientation` says how to turn them.
//
// Without a camera (or without access to it) the session has no input: the preview stays
// empty and a capture delivers nothing. A capture that brings no picture is silent and the
// session keeps running; a picture stops the session until `startRunning` is called again.
// Thread rule: main thread. The capture finishes on the camera's own queue: it stops the
// session and keeps the picture there, then hands it to the delegate on the main thread.
#pragma once

#include "platform/ui/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <memory>
#include <mutex>

namespace shell {

class AVHelperDelegate {
  public:
    virtual ~AVHelperDelegate() = default;
    // A still picture has arrived (main thread).
    virtual void didFinishedCapture(const ui::ImagePtr& image) = 0;
    // True while the camera is adjusting its focus (main thread).
    virtual void foucusStatus(bool adjusting) = 0;
};

class CameraImageHelper : public std::enable_shared_from_this<CameraImageHelper> {
  public:
    // Image orientations.
    static constexpr int kImageUp = 0, kImageDown = 1, kImageLeft = 2, kImageRight = 3;

    // A helper with its session set up (not running).
    static std::shared_ptr<CameraImageHelper> create();
    ~CameraImageHelper();
    CameraImageHelper(const CameraImageHelper&) = delete;
    CameraImageHelper& operator=(const CameraImageHelper&) = delete;

    const std::shared_ptr<ui::CaptureSession>& session() const { return session_; }
    // Whether the session has its still-picture output (false without a camera).
    bool hasCaptureOutput() const { return captureOutput_; }
    const std::shared_ptr<ui::CameraPreviewView>& preview() const { return preview_; }
    // The last picture taken (null when nothing was captured) and its image orientation.
    ui::ImagePtr image() const;
    int imageOrientation() const;
    // The image orientation the next picture receives.
    int g_orientation() const;
    void setG_orientation(int orientation);
    void setDelegate(std::weak_ptr<AVHelperDelegate> delegate) { delegate_ = std::move(delegate); }

    // Shows the live picture in `view` (its bounds, following its size). Nothing without a
    // session.
    void embedPreviewInView(const ui::ViewPtr& view);
    // Turns the preview for an interface orientation (1 to 4) and chooses the image
    // orientation of the next picture; other numbers change nothing, as does a call before
    // the preview exists.
    void changePreviewOrientation(int interfaceOrientation);
    void startRunning();
    void stopRunning();
    // Asks for one still picture.
    void CaptureStillImage();
    // Hands `image` to the delegate.
    void giveImg2Delegate();

  private:
    CameraImageHelper() = default;
    void initialize();

    std::shared_ptr<ui::CaptureDevice> device_;
    std::shared_ptr<ui::CaptureSession> session_;
    std::shared_ptr<ui::CameraPreviewView> preview_;
    bool captureOutput_ = false;
    std::weak_ptr<AVHelperDelegate> delegate_;

    // Written on the capture queue, read on the main thread.
    mutable std::mutex mutex_;
    ui::ImagePtr image_;
    int imageOrientation_ = kImageUp;
    int g_orientation_ = kImageUp;
};

}  // namespace shell
