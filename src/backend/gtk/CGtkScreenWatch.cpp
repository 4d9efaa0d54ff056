#include "backend/gtk/CGtkScreenWatch.h"

#include "backend/gtk/TopLevelMessages.h"
#include "framework/ControlMessages.h"
#include "platform/window/Display.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemEvents.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace {
void OnMonitorsChanged(GdkScreen*, gpointer self)
{
    static_cast<CGtkScreenWatch*>(self)->MonitorsChanged();
}

void OnFontSetting(GObject*, GParamSpec*, gpointer self)
{
    static_cast<CGtkScreenWatch*>(self)->FontsChanged();
}

void OnThemeSetting(GObject*, GParamSpec*, gpointer self)
{
    static_cast<CGtkScreenWatch*>(self)->ThemeChanged();
}

void OnHighContrastSetting(GSettings*, gchar*, gpointer self)
{
    static_cast<CGtkScreenWatch*>(self)->HighContrastChanged();
}

constexpr char kA11ySchema[] = "org.gnome.desktop.a11y.interface";
constexpr char kHighContrastKey[] = "high-contrast";

// The desktop's accessibility settings, or null when the schema (or its key) is not installed:
// GSettings aborts on an unknown schema, so it is looked up first.
GSettings* OpenA11ySettings()
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, kA11ySchema, TRUE) : nullptr;
    if (!schema)
        return nullptr;
    const bool hasKey = g_settings_schema_has_key(schema, kHighContrastKey);
    g_settings_schema_unref(schema);
    return hasKey ? g_settings_new(kA11ySchema) : nullptr;
}

std::string StringSetting(const char* name)
{
    gchar* value = nullptr;
    g_object_get(gtk_settings_get_default(), name, &value, nullptr);
    std::string text = value ? value : "";
    g_free(value);
    return text;
}

int IntSetting(const char* name)
{
    gint value = 0;
    g_object_get(gtk_settings_get_default(), name, &value, nullptr);
    return value;
}

BOOL CollectPrimary(HMONITOR monitor, HDC, RECT*, LPARAM result)
{
    MONITORINFO info{sizeof(info), {}, {}, 0};
    if (GetMonitorInfoW(monitor, &info) && (info.dwFlags & MONITORINFOF_PRIMARY)) {
        *reinterpret_cast<RECT*>(result) = info.rcMonitor;
        return FALSE;
    }
    return TRUE;
}
} // namespace

CGtkScreenWatch::CGtkScreenWatch(std::function<void()> rereadScreen)
    : m_rereadScreen(std::move(rereadScreen)), m_theme(StringSetting("gtk-theme-name")),
      m_fontDpi(IntSetting("gtk-xft-dpi")), m_font(StringSetting("gtk-font-name"))
{
    GdkScreen* screen = gdk_screen_get_default();
    g_signal_connect(screen, "monitors-changed", G_CALLBACK(OnMonitorsChanged), this);
    g_signal_connect(screen, "size-changed", G_CALLBACK(OnMonitorsChanged), this);
    GtkSettings* settings = gtk_settings_get_default();
    g_signal_connect(settings, "notify::gtk-xft-dpi", G_CALLBACK(OnFontSetting), this);
    g_signal_connect(settings, "notify::gtk-font-name", G_CALLBACK(OnFontSetting), this);
    g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(OnThemeSetting), this);
    m_a11y = OpenA11ySettings();
    if (m_a11y) {
        SetHighContrastColors(g_settings_get_boolean(m_a11y, kHighContrastKey));
        g_signal_connect(m_a11y, "changed::high-contrast", G_CALLBACK(OnHighContrastSetting), this);
    }
}

CGtkScreenWatch::~CGtkScreenWatch()
{
    g_signal_handlers_disconnect_by_data(gdk_screen_get_default(), this);
    g_signal_handlers_disconnect_by_data(gtk_settings_get_default(), this);
    if (m_a11y) {
        g_signal_handlers_disconnect_by_data(m_a11y, this);
        g_object_unref(m_a11y);
    }
}

void CGtkScreenWatch::HighContrastChanged()
{
    const bool on = g_settings_get_boolean(m_a11y, kHighContrastKey);
    if (on == IsHighContrastColors())
        return;
    SetHighContrastColors(on);
    SendToTopLevels(WM_SYSCOLORCHANGE, 0, 0);
}

void CGtkScreenWatch::MonitorsChanged()
{
    m_rereadScreen();
    RECT primary{0, 0, 0, 0};
    EnumDisplayMonitors(nullptr, nullptr, CollectPrimary, reinterpret_cast<LPARAM>(&primary));
    GdkVisual* visual = gdk_screen_get_system_visual(gdk_screen_get_default());
    const int depth = visual ? gdk_visual_get_depth(visual) : 24;
    // A true-colour screen is 32 bits per pixel to the platform, as its own drivers report it.
    const WPARAM bitsPerPixel = WPARAM(depth >= 24 ? 32 : depth);
    SendToTopLevels(WM_DISPLAYCHANGE, bitsPerPixel,
                    MAKELPARAM(std::min<LONG>(RectWidth(primary), 0xFFFF), std::min<LONG>(RectHeight(primary), 0xFFFF)));
}

void CGtkScreenWatch::FontsChanged()
{
    const int dpi = IntSetting("gtk-xft-dpi");
    std::string font = StringSetting("gtk-font-name");
    if (dpi == m_fontDpi && font == m_font)
        return;
    m_fontDpi = dpi;
    m_font = std::move(font);
    m_rereadScreen();
    SendToTopLevels(WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
}

void CGtkScreenWatch::ThemeChanged()
{
    std::string theme = StringSetting("gtk-theme-name");
    if (theme == m_theme)
        return;
    m_theme = std::move(theme);
    SendToTopLevels(WM_THEMECHANGED, 0, 0);
    SendToTopLevels(WM_SYSCOLORCHANGE, 0, 0);
}
