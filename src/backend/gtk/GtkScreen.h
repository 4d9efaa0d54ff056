// GtkScreen: what the desktop says about the screen, in the core's device pixels: GDK's window scale,
// the DPI the program draws at (the font DPI times the scale: 192 at scale 2) and the monitors with
// their work areas.
#pragma once

#include "backend/gtk/LibraryExport.h"
#include "platform/window/Display.h"

#include <string_view>
#include <vector>

struct QRVN_GTK_EXPORT GtkScreenInfo {
    int scale = 1;
    int dpi = 96;
    std::vector<DisplayMonitor> monitors;
};

// Reads the default display's screen (GTK must be initialised).
QRVN_GTK_EXPORT GtkScreenInfo ReadGtkScreen();
// The Xft.dpi value of an X resource string ("Xft.dpi:\t144\n..."); 0 when it has none or a value
// outside 24..960.
QRVN_GTK_EXPORT double XftDpiOfResources(std::string_view resources);
// Whether a tray host takes XEmbed icons on the default screen (the _NET_SYSTEM_TRAY_S<n> selection
// has an owner; GTK must be open).
QRVN_GTK_EXPORT bool HasXEmbedTray();
