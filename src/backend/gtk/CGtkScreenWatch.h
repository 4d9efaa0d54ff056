// CGtkScreenWatch: the desktop's changes to the screen and its look, told to the program's windows as
// the platform tells them. Monitors added, removed or resized give WM_DISPLAYCHANGE (32 bits per pixel
// on a true-colour screen, the primary monitor's size in device pixels); the font DPI or the interface
// font give WM_SETTINGCHANGE SPI_SETNONCLIENTMETRICS; the GTK theme gives WM_THEMECHANGED, then
// WM_SYSCOLORCHANGE; the desktop's high-contrast switch (GSettings org.gnome.desktop.a11y.interface
// high-contrast, where that schema is installed) switches the system colours to the high-contrast
// scheme and gives WM_SYSCOLORCHANGE. The desktop's wish for dark windows (GTK_THEME's dark variant, a
// "-dark" theme, GTK's prefer-dark switch, the colour-scheme "prefer-dark") is read at start and with the
// theme (SetDesktopPrefersDark); a change of it alone gives the theme's messages too. Before the windows
// hear of a change the screen is read again (rereadScreen), so what they ask for in their answer (DPI,
// monitors) is already the new; when the DPI changed with it (the monitor's scale or Xft.dpi), each
// top-level window first gets WM_DPICHANGED with its size at the new DPI.
#pragma once

#include <functional>
#include <string>

class CGtkScreenWatch {
public:
    // GTK must be open.
    explicit CGtkScreenWatch(std::function<void()> rereadScreen);
    ~CGtkScreenWatch();
    CGtkScreenWatch(const CGtkScreenWatch&) = delete;
    CGtkScreenWatch& operator=(const CGtkScreenWatch&) = delete;

    // For the signal handlers.
    void MonitorsChanged();
    void FontsChanged();
    void ThemeChanged();
    void HighContrastChanged();

private:
    void RereadScreen();

    std::function<void()> m_rereadScreen;
    std::string m_theme; // what the windows last heard of, so a repeated setting sends nothing
    int m_fontDpi = 0;
    std::string m_font;
    struct _GSettings* m_a11y = nullptr;      // null without the schema
    struct _GSettings* m_interface = nullptr; // the desktop's colour scheme; null without the schema
};
