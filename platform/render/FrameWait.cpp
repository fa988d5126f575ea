#include "platform/render/FrameWait.h"

#include <gtk/gtk.h>

#include <utility>

namespace render {

struct FrameWaitCallbacks {
    static void realized(GtkWidget*, gpointer self) { static_cast<FrameWait*>(self)->watch(); }

    static void afterPaint(GdkFrameClock*, gpointer self) {
        // The frame's drawing may still lie in Xlib's buffer: the work comes before the loop's
        // next look at the display, which is what would send it.
        if (GdkDisplay* display = gdk_display_get_default()) gdk_display_flush(display);
        static_cast<FrameWait*>(self)->schedule();
    }

    static gboolean latest(gpointer self) {
        auto* wait = static_cast<FrameWait*>(self);
        wait->latest_ = 0;  // this source ends as it returns
        wait->schedule();
        return G_SOURCE_REMOVE;
    }

    static gboolean run(gpointer self) {
        auto* wait = static_cast<FrameWait*>(self);
        wait->run_ = 0;
        auto work = std::move(wait->work_);
        wait->work_ = nullptr;
        if (work) work();  // may destroy the wait
        return G_SOURCE_REMOVE;
    }
};

FrameWait::FrameWait(GtkWidget* window, unsigned latestMs, int priority, std::function<void()> work)
    : priority_(priority), work_(std::move(work)) {
    if (window == nullptr) {
        schedule();
        return;
    }
    window_ = GTK_WIDGET(g_object_ref(window));
    if (gtk_widget_get_realized(window)) {
        watch();
    } else {
        realized_ =
            g_signal_connect(window, "realize", G_CALLBACK(FrameWaitCallbacks::realized), this);
    }
    latest_ = g_timeout_add_full(priority, latestMs, FrameWaitCallbacks::latest, this, nullptr);
}

FrameWait::~FrameWait() {
    release();
    if (run_ != 0) g_source_remove(run_);
}

void FrameWait::watch() {
    GdkFrameClock* clock = gtk_widget_get_frame_clock(window_);
    if (clock == nullptr || clock_ != nullptr) return;
    clock_ = GDK_FRAME_CLOCK(g_object_ref(clock));
    painted_ =
        g_signal_connect(clock, "after-paint", G_CALLBACK(FrameWaitCallbacks::afterPaint), this);
    // A frame is asked for, so that one comes.
    gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
}

void FrameWait::release() {
    // A window destroyed meanwhile (its dispose) has let go of every handler already.
    if (painted_ != 0 && g_signal_handler_is_connected(clock_, painted_))
        g_signal_handler_disconnect(clock_, painted_);
    if (clock_ != nullptr) g_object_unref(clock_);
    if (realized_ != 0 && g_signal_handler_is_connected(window_, realized_))
        g_signal_handler_disconnect(window_, realized_);
    if (latest_ != 0) g_source_remove(latest_);
    if (window_ != nullptr) g_object_unref(window_);
    clock_ = nullptr;
    window_ = nullptr;
    painted_ = realized_ = 0;
    latest_ = 0;
}

void FrameWait::schedule() {
    release();
    if (run_ == 0) run_ = g_idle_add_full(priority_, FrameWaitCallbacks::run, this, nullptr);
}

}  // namespace render
