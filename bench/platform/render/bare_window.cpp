// The floor of the client's start: a bare GTK window of the client's size that quits once its
// first frame is painted, or with an argument after that many seconds. bench_start_libraries.sh runs it beside the client.
#include <gtk/gtk.h>

static bool gHold = false;

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    if (argc > 1) {
        gHold = true;
        g_timeout_add(guint(g_ascii_strtod(argv[1], nullptr) * 1000), [](gpointer) -> gboolean {
            gtk_main_quit();
            return G_SOURCE_REMOVE;
        }, nullptr);
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1024, 768);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_container_add(GTK_CONTAINER(window), area);
    g_signal_connect(area, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer) -> gboolean {
                         cairo_set_source_rgb(cr, 1, 1, 1);
                         cairo_paint(cr);
                         // Two colours, so that a frame is told from a blank window.
                         cairo_set_source_rgb(cr, 0, 0, 0);
                         cairo_rectangle(cr, 0, 0, 100, 100);
                         cairo_fill(cr);
                         if (!gHold) g_idle_add([](gpointer) -> gboolean {
                             gtk_main_quit();
                             return G_SOURCE_REMOVE;
                         }, nullptr);
                         return FALSE;
                     }), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
