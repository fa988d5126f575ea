/*
 * Stands in for a camera with still pictures: a device serves frames from a configured folder or
 * draws a test pattern, a session refreshes the current frame from a main run loop timer, and a
 * preview view paints it. A device must be added with `addInput` before `startRunning` does
 * anything. `frameMutex_` guards `frame_`, which the timer and captures replace and `currentFrame`
 * reads. Stills are encoded on a separate thread, which also calls the completion. A preview owns
 * its session, while the session holds its previews weakly, so neither keeps the other alive in a
 * circle.
 */
#include "platform/ui/Camera.h"

#include "platform/core/Background.h"
#include "platform/core/Config.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/DrawContext.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace ui {

namespace {

// Ten frames a second, each made on the main thread.
constexpr auto kFrameInterval = std::chrono::milliseconds(100);
constexpr auto kFocusTime = std::chrono::milliseconds(300);
constexpr double kJpegQuality = 0.9;

// Must run before the settings are read, so that both keys have a value; repeated calls do nothing
// after the first.
void registerDefaults() {
    static std::once_flag once;
    std::call_once(once, [] {
        core::Config::registerDefault(CaptureDevice::kAvailableKey, true);
        // "none": no folder, the test pattern.
        core::Config::registerDefault(CaptureDevice::kPictureFolderKey, "none");
    });
}

// Compares the extension in lower case, so `A.JPG` counts. The lambda takes `unsigned char`
// because `std::tolower` is undefined for negative values.
bool isPictureFile(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

// Eight colour bars with a black marker that moves with the frame number.
ImagePtr testPattern(unsigned frame) {
    const int w = CaptureDevice::kPatternWidth, h = CaptureDevice::kPatternHeight;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    static const double bars[8][3] = {{1, 1, 1}, {1, 1, 0}, {0, 1, 1}, {0, 1, 0},
                                      {1, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0.1, 0.1, 0.1}};
    for (int i = 0; i < 8; ++i) {
        cairo_set_source_rgb(cr, bars[i][0], bars[i][1], bars[i][2]);
        // Each bar is one unit wider than its share so that no seam shows at fractional edges; the
        // next bar paints over the excess.
        cairo_rectangle(cr, i * w / 8.0, 0, w / 8.0 + 1, h);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    // The marker steps 24 pixels a frame and wraps at the width, so frame 3 puts it at 72 modulo
    // the width.
    cairo_rectangle(cr, (frame * 24) % w, h - 40, 24, 40);
    cairo_fill(cr);
    cairo_destroy(cr);
    return Image::fromSurface(s);
}

}  // namespace

// ---------------------------------------------------------------------------------------

std::shared_ptr<CaptureDevice> CaptureDevice::defaultVideoDevice() {
    registerDefaults();
    const auto& config = core::Config::shared();
    if (!config.boolean(kAvailableKey)) return nullptr;
    std::shared_ptr<CaptureDevice> device(new CaptureDevice());
    const std::filesystem::path folder = config.string(kPictureFolderKey);
    std::error_code ec;
    // With an error code given, a folder that cannot be opened yields an empty range instead of
    // throwing. The list then stays empty and `frame` draws the test pattern.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && isPictureFile(entry.path()))
            device->pictures_.push_back(entry.path().string());
    // Directory order is unspecified, so sorting makes the sequence repeatable. It goes by
    // characters: `10.png` comes before `2.png`.
    std::sort(device->pictures_.begin(), device->pictures_.end());
    return device;
}

// The frame number matters only to the test pattern. The folder picture stays the same until
// `advancePicture`, and the index wraps: with three pictures, a `next_` of 4 gives the second.
ImagePtr CaptureDevice::frame(unsigned n) const {
    if (pictures_.empty()) return testPattern(n);
    // A picture that cannot be read gives the test pattern rather than nothing.
    ImagePtr picture = Image::fromFile(pictures_[next_ % pictures_.size()]);
    return picture ? picture : testPattern(n);
}

void CaptureDevice::advancePicture() {
    ++next_;
}

// ---------------------------------------------------------------------------------------

std::shared_ptr<CaptureSession> CaptureSession::create() {
    return std::shared_ptr<CaptureSession>(new CaptureSession());
}

CaptureSession::~CaptureSession() {
    if (timer_) timer_->invalidate();
    joinCapture();
}

// Leaves `capture_` not joinable, which is needed before it is destroyed or assigned, as a
// joinable `std::thread` would end the program. Otherwise it waits for the running encode and its
// completion.
void CaptureSession::joinCapture() {
    if (!capture_.joinable()) return;
    // The last owner may let go of the session inside a completion, on the capture thread.
    if (capture_.get_id() == std::this_thread::get_id()) {
        // A thread cannot join itself. Detaching is possible because the thread's function holds
        // only the picture and the completion, not the session.
        capture_.detach();
    } else {
        capture_.join();
    }
}

bool CaptureSession::addInput(const std::shared_ptr<CaptureDevice>& device) {
    if (!device) return false;
    device_ = device;
    return true;
}

void CaptureSession::startRunning() {
    if (!device_ || running_) return;
    running_ = true;
    {
        std::lock_guard lock(frameMutex_);
        // Takes a frame at once, so previews and captures have a picture before the first tick.
        frame_ = device_->frame(frameNumber_);
    }
    device_->adjustingFocus_ = true;
    if (device_->focusObserver_) device_->focusObserver_(true);
    // Ends the pretended focusing after 300 ms. The weak pointer lets the device go in the
    // meantime without being kept alive by the run loop.
    core::RunLoop::main().after(kFocusTime, [weak = std::weak_ptr<CaptureDevice>(device_)] {
        auto d = weak.lock();
        if (!d || !d->adjustingFocus_) return;
        d->adjustingFocus_ = false;
        if (d->focusObserver_) d->focusObserver_(false);
    });
    // After a stop from another thread the old timer may still be waiting to be dropped.
    // Restarting would make it tick again beside the new one, so it is invalidated first.
    if (timer_) timer_->invalidate();
    timer_ = core::RunLoop::main().scheduleTimer(kFrameInterval, true,
                                                 [weak = weak_from_this()](core::Timer& t) {
                                                     auto self = weak.lock();
                                                     if (!self || !self->running_) {
                                                         t.invalidate();
                                                         return;
                                                     }
                                                     self->tick();
                                                 });
}

void CaptureSession::stopRunning() {
    // Cleared first, so that a timer firing before it is dropped sees the flag and invalidates
    // itself. The timer is touched only on the main thread, and the posted call checks the flag
    // again in case the session was restarted.
    running_ = false;
    auto dropTimer = [weak = weak_from_this()] {
        auto self = weak.lock();
        if (self && !self->running_ && self->timer_) {
            self->timer_->invalidate();
            self->timer_.reset();
        }
    };
    if (core::RunLoop::isMainThread()) {
        dropTimer();
    } else {
        core::RunLoop::main().post(dropTimer);
    }
}

void CaptureSession::tick() {
    const unsigned n = ++frameNumber_;
    // The frame is loaded or drawn before the lock is taken, so readers wait only for the pointer
    // swap.
    ImagePtr next = device_->frame(n);
    {
        std::lock_guard lock(frameMutex_);
        frame_ = std::move(next);
    }
    std::erase_if(previews_, [](const std::weak_ptr<View>& w) { return w.expired(); });
    for (const auto& w : previews_)
        if (auto v = w.lock()) v->setNeedsDisplay();
}

ImagePtr CaptureSession::currentFrame() const {
    std::lock_guard lock(frameMutex_);
    return frame_;
}

// Waits for the previous capture, so at most one is encoded at a time. A stopped session still
// calls the completion, with no data.
void CaptureSession::captureStillImage(Completion completion) {
    joinCapture();
    ImagePtr picture = running_ ? currentFrame() : nullptr;
    if (picture && device_) {
        // The next capture takes the folder's next picture.
        device_->advancePicture();
        std::lock_guard lock(frameMutex_);
        frame_ = device_->frame(frameNumber_);
    }
    // Shared so that the completion survives a failed thread start: the thread's function is lost
    // then, but the handler below still has its copy.
    auto done = std::make_shared<Completion>(std::move(completion));
    try {
        capture_ = core::background::makeThread([picture, done] {
            std::optional<std::vector<std::uint8_t>> jpeg;
            if (picture) jpeg = picture->encodeJpeg(kJpegQuality);
            if (*done) (*done)(std::move(jpeg));
        });
    } catch (const std::system_error&) {
        // No thread for the capture: it ends as a capture that took no picture, at once.
        if (*done) (*done)(std::nullopt);
    }
}

// ---------------------------------------------------------------------------------------

CameraPreviewView::CameraPreviewView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::black());
    // The picture is scaled to cover the view, so its overhang must be cut off.
    setClipsToBounds(true);
    setDrawHandler([](const View& v, DrawContext& ctx, const Rect&) {
        const auto& preview = static_cast<const CameraPreviewView&>(v);
        ImagePtr picture = preview.session_ ? preview.session_->currentFrame() : nullptr;
        if (!picture) return;
        const Rect b = preview.bounds();
        const Size s = picture->size();
        // The larger ratio fills the view without distortion. A 640 x 480 picture in a 320 x 480
        // view has ratios 0.5 and 1, so it is drawn at full size from x = -160, losing 160 on each
        // side.
        const double scale = std::max(b.width() / s.width, b.height() / s.height);
        const double w = s.width * scale, h = s.height * scale;
        ctx.drawImage(*picture, {b.midX() - w / 2, b.midY() - h / 2, w, h});
    });
}

void CameraPreviewView::setSession(std::shared_ptr<CaptureSession> session) {
    session_ = std::move(session);
    // Needs the view to be owned by a shared pointer already, so this cannot be called from a
    // constructor.
    if (session_) session_->previews_.push_back(std::static_pointer_cast<View>(shared_from_this()));
    setNeedsDisplay();
}

}  // namespace ui
