// qrvn_floor_gtk_window: the least a GTK 3 program does to show a window of the main window's size, for
// StartupBench's floor of the start on screen. It writes "painted" into the file QRVN_PAINTED_FILE names at
// its window's first draw (as the program does) and then waits for SIGTERM, so that the bench reads the CPU
// time of the process at that moment, as it does of the program.
#include <gtk/gtk.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

bool g_drawn = false;

gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    if (g_drawn)
        return FALSE;
    g_drawn = true;
    if (const char* path = std::getenv("QRVN_PAINTED_FILE")) {
        const std::string temporary = std::string(path) + ".new";
        if (FILE* out = std::fopen(temporary.c_str(), "w")) {
            std::fputs("painted\n", out);
            std::fclose(out);
            std::rename(temporary.c_str(), path);
        }
    }
    return FALSE;
}

} // namespace

int main(int argc, char** argv)
{
    // As the program: no OpenGL probe, and no accessibility bridge looking for a bus the bench has not.
    ::setenv("GDK_GL", "disable", 0);
    ::setenv("NO_AT_BRIDGE", "1", 0);
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1500, 900);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_container_add(GTK_CONTAINER(window), area);
    g_signal_connect(area, "draw", G_CALLBACK(OnDraw), nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
