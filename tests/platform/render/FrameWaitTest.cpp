// The wait for a window's next frame, about the window's end. Needs a display: the suite skips
// without one (ctest also runs it under a virtual display).
#include "platform/render/FrameWait.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>

// A wait whose window is destroyed before its frame lets go of it quietly, and its work never
// runs.
TEST(FrameWait, OutlivingItsWindowEndsQuietly) {
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    int warnings = 0;
    const guint logged = g_log_set_handler(
        "GLib-GObject", GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL),
        [](const gchar*, GLogLevelFlags, const gchar*, gpointer n) { ++*static_cast<int*>(n); },
        &warnings);
    bool ran = false;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    auto wait = std::make_unique<render::FrameWait>(window, 60000, G_PRIORITY_DEFAULT,
                                                    [&] { ran = true; });
    gtk_widget_show(window);  // realized now: the wait follows its frame clock
    gtk_widget_destroy(window);
    wait.reset();
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_log_remove_handler("GLib-GObject", logged);
    EXPECT_EQ(warnings, 0);
    EXPECT_FALSE(ran);
}
