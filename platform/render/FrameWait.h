// FrameWait: runs a piece of work once a GTK window has painted its next frame (and the frame
// has been sent to the display), or at the latest after a time when no frame comes (a window
// that is never shown, or never drawn). The work runs from a GLib source of its own at the
// priority given, at the main loop's step after the frame, not inside GDK's frame clock.
// A window not realized yet is followed from its realization. Destroying the wait before the
// work ran cancels it; the work may destroy its wait.
// Thread rule: main thread only (the thread running GLib's default context).
#pragma once

#include <functional>

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkFrameClock GdkFrameClock;

namespace render {

class FrameWait {
  public:
    FrameWait(GtkWidget* window, unsigned latestMs, int priority, std::function<void()> work);
    ~FrameWait();
    FrameWait(const FrameWait&) = delete;
    FrameWait& operator=(const FrameWait&) = delete;

  private:
    friend struct FrameWaitCallbacks;
    void watch();
    // Lets go of the window, its clock and the latest time.
    void release();
    // `release`, then the work at the loop's next step.
    void schedule();

    GtkWidget* window_ = nullptr;
    GdkFrameClock* clock_ = nullptr;
    unsigned long realized_ = 0, painted_ = 0;
    unsigned latest_ = 0, run_ = 0;
    int priority_;
    std::function<void()> work_;
};

}  // namespace render
