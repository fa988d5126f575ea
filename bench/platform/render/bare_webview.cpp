// The floor of a process's first web page: a bare WebKitGTK program in a window of the
// client's size, GL off as the client starts it (GDK_GL=disable), that makes one web view a
// moment after its first frame and loads ADDRESS (or a small page of its own) into it. Its
// main loop's turns are timed as the client's turn report times them (the default context's
// work between two polls); it prints the longest turn from the view's making until half a
// second after the load has finished, the view's making alone, and the number of turns, then
// quits. bench_first_web_page runs it beside the client on the same display.
// Usage: bench_bare_webview [ADDRESS]
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

struct Timing {
    GPollFunc poll = nullptr;
    Clock::time_point polled{};
    bool counting = false;
    int turns = 0;
    double longestMs = 0;
    double makingMs = 0;
    const char* address = nullptr;
    GtkWidget* window = nullptr;
    GtkWidget* box = nullptr;
};

Timing timing;

gint timedPoll(GPollFD* fds, guint count, gint timeout) {
    const auto now = Clock::now();
    if (timing.counting && timing.polled != Clock::time_point{}) {
        ++timing.turns;
        timing.longestMs = std::max(
            timing.longestMs, std::chrono::duration<double, std::milli>(now - timing.polled).count());
    }
    const gint ready = timing.poll(fds, count, timeout);
    timing.polled = Clock::now();
    return ready;
}

gboolean quit(gpointer) {
    static bool done = false;
    if (done) return G_SOURCE_REMOVE;
    done = true;
    timing.counting = false;
    std::printf("first view: longest turn %.1f ms, view made in %.1f ms, %d turns\n",
                timing.longestMs, timing.makingMs, timing.turns);
    std::fflush(stdout);
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer) {
    if (event == WEBKIT_LOAD_FINISHED) g_timeout_add(500, quit, nullptr);
}

gboolean makeView(gpointer) {
    timing.counting = true;
    const auto start = Clock::now();
    GtkWidget* view = webkit_web_view_new();
    gtk_widget_set_size_request(view, 700, 580);
    g_signal_connect(view, "load-changed", G_CALLBACK(loadChanged), nullptr);
    gtk_box_pack_start(GTK_BOX(timing.box), view, FALSE, FALSE, 0);
    gtk_widget_show(view);
    if (timing.address != nullptr)
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), timing.address);
    else
        webkit_web_view_load_html(WEBKIT_WEB_VIEW(view),
                                  "<html><body><h1>A gift</h1><p>Its description, some lines "
                                  "of text.</p></body></html>",
                                  "http://localhost/");
    timing.makingMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
    g_setenv("GDK_GL", "disable", FALSE);
    gtk_init(&argc, &argv);
    timing.address = argc > 1 ? argv[1] : nullptr;
    GMainContext* context = g_main_context_default();
    timing.poll = g_main_context_get_poll_func(context);
    g_main_context_set_poll_func(context, timedPoll);
    timing.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(timing.window), 1024, 768);
    timing.box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(timing.window), timing.box);
    gtk_widget_show_all(timing.window);
    // The view comes after the window has settled, as a page opened by a tap does.
    g_timeout_add(1000, makeView, nullptr);
    g_timeout_add(60000, quit, nullptr);
    gtk_main();
    return 0;
}
