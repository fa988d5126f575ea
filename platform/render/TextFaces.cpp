#include "platform/render/TextFaces.h"

#include "platform/render/TextPainter.h"

#include <gtk/gtk.h>

namespace render::TextFaces {

namespace {

constexpr int kSmallestSize = 10;
constexpr int kLargestSize = 26;

// The faces of `faces()` readied so far, in its order (main thread).
std::size_t gReadied = 0;
// The steps' source while they run, and whether they were asked for (main thread).
guint gSteps = 0;
bool gStepsAsked = false;

const std::vector<ui::Font>& allFaces() {
    static const std::vector<ui::Font> all = faces();
    return all;
}

// One face a dispatch: a few milliseconds of shaping and pango's two short threads.
gboolean step(gpointer) {
    const auto& all = allFaces();
    if (gReadied < all.size()) makeReady(all[gReadied++]);
    if (gReadied < all.size()) return G_SOURCE_CONTINUE;
    gSteps = 0;
    return G_SOURCE_REMOVE;
}

// Waiting for the first frame (main thread).
struct FrameWait {
    GtkWidget* window = nullptr;
    GdkFrameClock* clock = nullptr;
    gulong realized = 0, painted = 0;
    guint latest = 0;
};
FrameWait* gWait = nullptr;

// Lets go of what the wait holds and begins the steps.
void beginAfterWait() {
    FrameWait* wait = gWait;
    gWait = nullptr;
    if (wait->painted != 0) g_signal_handler_disconnect(wait->clock, wait->painted);
    if (wait->clock != nullptr) g_object_unref(wait->clock);
    if (wait->realized != 0) g_signal_handler_disconnect(wait->window, wait->realized);
    if (wait->latest != 0) g_source_remove(wait->latest);
    g_object_unref(wait->window);
    delete wait;
    // The frame's drawing may still lie in Xlib's buffer: the steps come before the loop's
    // next look at the display, which is what would send it.
    if (GdkDisplay* display = gdk_display_get_default()) gdk_display_flush(display);
    makeReadyInSteps();
}

void afterPaint(GdkFrameClock*, gpointer) {
    if (gWait != nullptr) beginAfterWait();
}

gboolean latestBegin(gpointer) {
    if (gWait != nullptr) {
        gWait->latest = 0;  // this source ends as it returns
        beginAfterWait();
    }
    return G_SOURCE_REMOVE;
}

// Follows `window`'s frame clock, asking for a frame so that one comes.
void watchFrames(GtkWidget* window) {
    GdkFrameClock* clock = gtk_widget_get_frame_clock(window);
    if (clock == nullptr || gWait == nullptr || gWait->clock != nullptr) return;
    gWait->clock = GDK_FRAME_CLOCK(g_object_ref(clock));
    gWait->painted = g_signal_connect(clock, "after-paint", G_CALLBACK(afterPaint), nullptr);
    gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
}

void realized(GtkWidget* window, gpointer) {
    watchFrames(window);
}

}  // namespace

std::vector<ui::Font> faces() {
    std::vector<ui::Font> out;
    for (int size = kSmallestSize; size <= kLargestSize; ++size) {
        out.push_back(ui::Font::systemFont(size));
        out.push_back(ui::Font::boldSystemFont(size));
    }
    return out;
}

const std::string& sampleLine() {
    static const std::string line = "Ag 0123456789 随身服务站登录，。：“”（）…¥";
    return line;
}

void makeReady(const ui::Font& face) {
    TextPainter::lineWidth(sampleLine(), face);
    TextPainter::lineHeight(face);
}

void makeReady() {
    const auto& all = allFaces();
    while (gReadied < all.size()) makeReady(all[gReadied++]);
}

void makeReadyInSteps() {
    if (gSteps != 0 || isReady()) return;
    gSteps = g_idle_add_full(kStepPriority, step, nullptr, nullptr);
}

void makeReadyAfterFirstFrame(GtkWidget* window) {
    if (gStepsAsked) return;
    gStepsAsked = true;
    if (window == nullptr) {
        makeReadyInSteps();
        return;
    }
    gWait = new FrameWait;
    gWait->window = GTK_WIDGET(g_object_ref(window));
    if (gtk_widget_get_realized(window)) {
        watchFrames(window);
    } else {
        gWait->realized = g_signal_connect(window, "realize", G_CALLBACK(realized), nullptr);
    }
    gWait->latest = g_timeout_add_full(kStepPriority, kLatestBegin, latestBegin, nullptr, nullptr);
}

std::size_t readiedCount() {
    return gReadied;
}

bool isReady() {
    return gReadied >= allFaces().size();
}

}  // namespace render::TextFaces
