#include "platform/render/TurnReport.h"

#include <glib.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <fstream>

namespace render {

namespace {

TurnReport* gReport = nullptr;

gint timedPoll(GPollFD* fds, guint count, gint timeout) {
    return TurnReport::poll(fds, count, timeout);
}

}  // namespace

TurnReport::TurnReport(std::string path, std::function<int()> phase,
                       std::function<std::string(int)> describe)
    : path_(std::move(path)), phase_(std::move(phase)), describe_(std::move(describe)) {
    gReport = this;
    GMainContext* context = g_main_context_default();
    previous_ = reinterpret_cast<void*>(g_main_context_get_poll_func(context));
    g_main_context_set_poll_func(context, &timedPoll);
}

TurnReport::~TurnReport() {
    g_main_context_set_poll_func(g_main_context_default(),
                                 reinterpret_cast<GPollFunc>(previous_));
    gReport = nullptr;
}

// The context polls once a turn: the time from one poll's return to the next poll is the
// turn's work (the wait inside the poll is idle time, not counted).
int TurnReport::poll(void* fds, unsigned count, int timeout) {
    TurnReport* report = gReport;
    const auto now = std::chrono::steady_clock::now();
    if (report->polled_ != std::chrono::steady_clock::time_point{})
        report->turnEnded(now - report->polled_);
    const int ready = reinterpret_cast<GPollFunc>(report->previous_)(
        static_cast<GPollFD*>(fds), count, timeout);
    report->polled_ = std::chrono::steady_clock::now();
    return ready;
}

void TurnReport::turnEnded(std::chrono::steady_clock::duration length) {
    const double ms = std::chrono::duration<double, std::milli>(length).count();
    Turns& turns = phases_[phase_ ? phase_() : 0];
    ++turns.count;
    turns.over16 += ms > 16.7;
    turns.over50 += ms > 50;
    turns.longestMs = std::max(turns.longestMs, ms);
}

bool TurnReport::write() const {
    std::ofstream out(path_);
    for (const auto& [phase, turns] : phases_)
        out << phase << '\t' << turns.count << '\t' << turns.longestMs << '\t' << turns.over16
            << '\t' << turns.over50 << '\t' << (describe_ ? describe_(phase) : std::string())
            << '\n';
    return bool(out);
}

namespace {

gboolean framePainted(GtkWidget*, cairo_t*, gpointer report) {
    static_cast<FrameReport*>(report)->painted();
    return FALSE;
}

}  // namespace

FrameReport::FrameReport(std::string path, GtkWidget* area, std::function<bool()> launched,
                         std::function<bool()> content)
    : path_(std::move(path)),
      area_(area),
      launched_(std::move(launched)),
      content_(std::move(content)) {
    std::ofstream(path_, std::ios::trunc);  // a report of this run only
    g_object_ref(area_);  // held, so that the handler can be taken off a closed window's area
    handler_ = g_signal_connect_after(area_, "draw", G_CALLBACK(framePainted), this);
}

FrameReport::~FrameReport() {
    if (handler_ != 0) g_signal_handler_disconnect(area_, handler_);
    g_object_unref(area_);
}

void FrameReport::painted() {
    // One frame can be both the application's first and the one showing the content.
    if (stage_ == Stage::Launch) {
        // The launch picture, unless the launch ran before any frame came (it then shows the
        // application already).
        write("launch-picture");
        stage_ = Stage::Application;
        if (!launched_()) return;
    }
    if (stage_ == Stage::Application && launched_()) {
        write("application");
        stage_ = Stage::Content;
    }
    if (stage_ == Stage::Content && content_()) {
        write("content");
        stage_ = Stage::Done;
        g_signal_handler_disconnect(area_, handler_);
        handler_ = 0;
    }
}

void FrameReport::write(const char* name) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::ofstream out(path_, std::ios::app);
    out << name << '\t' << std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()
        << '\n';
}

}  // namespace render
