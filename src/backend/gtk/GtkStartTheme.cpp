#include "backend/gtk/GtkStartTheme.h"

#include <gtk/gtk.h>

#include <cstdlib>

namespace gtkstart {
namespace {

// The theme's name, as GTK looks it up among the built-in themes' resources
// (/org/gtk/libgtk/theme/<name>/gtk.css, StartTheme.gresource.xml).
constexpr const char* kStartTheme = "QuorvaneStart";
bool g_chosen = false;
bool g_restored = false;

} // namespace

void ChooseStartTheme()
{
    const char* own = std::getenv("GTK_THEME");
    if (own && *own)
        return;
    ::setenv("GTK_THEME", kStartTheme, 1);
    g_chosen = true;
}

void EndStartTheme(bool opened)
{
    if (!g_chosen)
        return;
    // The settings read the theme as they are made: made now, they take the empty one.
    if (opened)
        gtk_settings_get_default();
    ::unsetenv("GTK_THEME");
}

void RestoreDesktopTheme()
{
    if (!g_chosen || g_restored)
        return;
    g_restored = true;
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings)
        return;
    // Any change of the dark-theme switch makes GTK read the theme again, now the desktop's (GTK_THEME
    // is gone); the switch keeps its value.
    gboolean dark = FALSE;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &dark, nullptr);
    g_object_set(settings, "gtk-application-prefer-dark-theme", dark, nullptr);
}

} // namespace gtkstart
