/*
 * Reads scale, DPI, monitors and tray presence from GDK and Xlib. ReadGtkScreen takes the window
 * scale from the primary monitor, multiplies it into the DPI that FontDpi finds, and turns each
 * monitor's rectangles into device pixels. Nothing is cached, so a caller that wants news of a
 * changed screen must read again.
 */
#include "backend/gtk/GtkScreen.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cmath>
#include <cstdlib>
#include <string>

// Goes line by line and gives the first usable value; a matching line with a bad number is passed
// over and the search goes on. The name must start the line exactly, without leading blanks.
double XftDpiOfResources(std::string_view resources)
{
    constexpr std::string_view kName = "Xft.dpi:";
    size_t start = 0;
    while (start < resources.size()) {
        size_t end = resources.find('\n', start);
        std::string_view line = resources.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? resources.size() : end + 1;
        if (line.substr(0, kName.size()) != kName)
            continue;
        // strtod needs a terminated string, which a view into the resources is not, hence the
        // copy. It skips the blanks after the colon itself, and rest still at the start means
        // there was no number.
        std::string value(line.substr(kName.size()));
        char* rest = nullptr;
        double dpi = std::strtod(value.c_str(), &rest);
        if (rest != value.c_str() && std::isfinite(dpi) && dpi >= 24 && dpi <= 960)
            return dpi;
    }
    return 0;
}

namespace {
// The font DPI: GTK's (the desktop's settings daemon), else the X resources' Xft.dpi, which a desktop
// without a daemon sets, else 96.
double FontDpi(GdkDisplay* display)
{
    // GDK gives -1 when no resolution has been set.
    double dpi = gdk_screen_get_resolution(gdk_display_get_default_screen(display));
    if (dpi > 0)
        return dpi;
    if (GDK_IS_X11_DISPLAY(display))
        if (const char* resources = XResourceManagerString(GDK_DISPLAY_XDISPLAY(display)))
            if (double xft = XftDpiOfResources(resources); xft > 0)
                return xft;
    return 96;
}

RECT DeviceRect(const GdkRectangle& r, int scale)
{
    // Both edges are scaled, not the size alone: x 1920 and width 1280 at scale 2 give 3840 to
    // 6400.
    return RECT{r.x * scale, r.y * scale, (r.x + r.width) * scale, (r.y + r.height) * scale};
}
} // namespace

GtkScreenInfo ReadGtkScreen()
{
    GtkScreenInfo info;
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return info;
    // Without a primary monitor the first one stands in, and it is also the one marked primary in
    // the list below.
    GdkMonitor* primary = gdk_display_get_primary_monitor(display);
    int count = gdk_display_get_n_monitors(display);
    if (!primary && count > 0)
        primary = gdk_display_get_monitor(display, 0);
    info.scale = primary ? std::max(1, gdk_monitor_get_scale_factor(primary)) : 1;
    info.dpi = int(std::lround(FontDpi(display) * info.scale));
    for (int i = 0; i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        GdkRectangle geometry, work;
        gdk_monitor_get_geometry(monitor, &geometry);
        gdk_monitor_get_workarea(monitor, &work);
        // A monitor's rectangles go by its own scale, which may differ from info.scale.
        int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
        info.monitors.push_back(DisplayMonitor{DeviceRect(geometry, scale), DeviceRect(work, scale), monitor == primary});
    }
    return info;
}

bool HasXEmbedTray()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return false;
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    // The selection is named after the screen's number, _NET_SYSTEM_TRAY_S0 for screen 0. Having
    // no owner means no tray host is running.
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(x));
    return XGetSelectionOwner(x, XInternAtom(x, name.c_str(), False)) != 0;
}
