// Camera: the still-picture camera. `CaptureDevice` is the default video camera (absent
// when the configuration says the tablet has none: "CameraAvailable"); `CaptureSession`
// runs it: while running it turns out live frames (about ten a second) that every
// `CameraPreviewView` on it shows, aspect-filled, and frozen once the session stops; a
// still capture hands JPEG bytes to its completion on the capture queue, a thread of its
// own, as the platform does. There is no real camera here: the pictures are those of the
// folder "CameraPictureFolder" names (PNG and JPEG files in name order, one per capture,
// round and round) or, without one, a generated test pattern of colour bars with a moving
// marker. Focus: the device reports "adjusting" for a moment each time a session starts.
// Thread rule: main thread, except `captureStillImage`'s completion (capture queue) and
// `stopRunning`, `isRunning` and `currentFrame`, which any thread may call.
#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace core {
class Timer;
}

namespace ui {

class CaptureDevice {
  public:
    static constexpr const char* kAvailableKey = "CameraAvailable";
    static constexpr const char* kPictureFolderKey = "CameraPictureFolder";
    // Size of the generated test pattern (a landscape picture).
    static constexpr int kPatternWidth = 1024, kPatternHeight = 768;

    // The default video camera; null when the tablet has none.
    static std::shared_ptr<CaptureDevice> defaultVideoDevice();

    bool isAdjustingFocus() const { return adjustingFocus_; }
    // Told of every change of `isAdjustingFocus` (on the main run loop).
    void setFocusObserver(std::function<void(bool adjusting)> observer) {
        focusObserver_ = std::move(observer);
    }
    // The picture the next capture delivers, frame `frame` of the live picture.
    ImagePtr frame(unsigned frame) const;
    // Moves on to the folder's next picture (after a capture).
    void advancePicture();

  private:
    friend class CaptureSession;
    CaptureDevice() = default;

    std::vector<std::string> pictures_;  // the folder's pictures, in name order
    size_t next_ = 0;
    bool adjustingFocus_ = false;
    std::function<void(bool)> focusObserver_;
};

class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
  public:
    static std::shared_ptr<CaptureSession> create();
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    // false for a null device.
    bool addInput(const std::shared_ptr<CaptureDevice>& device);
    bool hasInput() const { return device_ != nullptr; }
    const std::shared_ptr<CaptureDevice>& device() const { return device_; }

    void startRunning();
    // The frames stop at once; the frame timer goes on the main thread (posted there when
    // stopped from another thread, as a capture completion does).
    void stopRunning();
    bool isRunning() const { return running_; }

    // The live picture now (the last one while stopped); null before the first start.
    ImagePtr currentFrame() const;
    unsigned frameNumber() const { return frameNumber_; }

    // Takes one picture. The completion runs on the capture queue with its JPEG bytes, or
    // with nothing when the session has no input or is not running; when no thread can be
    // made for the capture, it runs with nothing at once, on the calling thread.
    using Completion = std::function<void(std::optional<std::vector<std::uint8_t>>)>;
    void captureStillImage(Completion completion);

  private:
    friend class CameraPreviewView;
    CaptureSession() = default;
    void tick();
    void joinCapture();

    std::shared_ptr<CaptureDevice> device_;
    std::atomic<bool> running_{false};
    std::atomic<unsigned> frameNumber_{0};
    mutable std::mutex frameMutex_;
    ImagePtr frame_;
    std::shared_ptr<core::Timer> timer_;
    std::vector<std::weak_ptr<View>> previews_;
    std::thread capture_;
};

// The live preview of a session, filling the view and keeping the picture's proportions.
class CameraPreviewView : public View {
  public:
    explicit CameraPreviewView(const Rect& frame = {});
    const char* className() const override { return "CameraPreviewView"; }
    const std::shared_ptr<CaptureSession>& session() const { return session_; }
    void setSession(std::shared_ptr<CaptureSession> session);
    // The interface orientation the preview is turned for (1 to 4).
    int videoOrientation() const { return orientation_; }
    void setVideoOrientation(int o) { orientation_ = o; }

  private:
    std::shared_ptr<CaptureSession> session_;
    int orientation_ = 3;
};

}  // namespace ui
