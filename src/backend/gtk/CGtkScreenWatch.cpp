/*
 * Listens to GDK, GTK and GSettings for changes to the screen, fonts, theme and contrast, and
 * passes them to the thread's top-level windows as messages. The free callbacks cast their user
 * data back to the watch and call its matching public method. The font, theme and high-contrast
 * methods compare the fresh setting with what is already in force and return when nothing differs;
 * MonitorsChanged passes every signal on. Monitor and font changes go through RereadScreen before
 * their own message is sent, and in every method the new state is stored before the windows are
 * told.
 */
#include "backend/gtk/CGtkScreenWatch.h"

#include "backend/gtk/TopLevelMessages.h"
#include "framework/ControlMessages.h"
#include "platform/window/Display.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/SystemMetrics.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <vector>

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

// The colour scheme is only one of the inputs to the dark preference, so ThemeChanged works out
// the whole answer again.
void OnColorSchemeSetting(GSettings*, gchar*, gpointer self)
{
    static_cast<CGtkScreenWatch*>(self)->ThemeChanged();
}

constexpr char kA11ySchema[] = "org.gnome.desktop.a11y.interface";
constexpr char kHighContrastKey[] = "high-contrast";
constexpr char kInterfaceSchema[] = "org.gnome.desktop.interface";
constexpr char kColorSchemeKey[] = "color-scheme";

// The desktop's settings of a schema, or null when the schema (or the key) is not installed: GSettings
// aborts on an unknown schema, so it is looked up first.
GSettings* OpenSettings(const char* schemaId, const char* key)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    // TRUE searches the parent schema sources too. The lookup returns a reference that has to be
    // dropped, whether or not the key exists.
    GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, schemaId, TRUE) : nullptr;
    if (!schema)
        return nullptr;
    // An installed schema may still lack the key, and reading a missing key aborts as an unknown
    // schema does.
    const bool hasKey = g_settings_schema_has_key(schema, key);
    g_settings_schema_unref(schema);
    return hasKey ? g_settings_new(schemaId) : nullptr;
}

GSettings* OpenA11ySettings() { return OpenSettings(kA11ySchema, kHighContrastKey); }

// Only the last five characters are lowered and compared: "Adwaita-Dark" gives "-dark" and
// matches. A shorter text returns early, as the start position for substr would wrap below zero.
bool EndsWithDark(const std::string& text)
{
    constexpr std::string_view dark = "-dark";
    if (text.size() < dark.size())
        return false;
    std::string tail = text.substr(text.size() - dark.size());
    // The cast keeps bytes of non-ASCII names from reaching tolower as negative values, which is
    // undefined.
    for (char& c : tail)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == dark;
}

// g_object_get hands over a copy of the string, freed here after it is copied again; a null
// property becomes an empty string.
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

// FALSE stops the enumeration at the primary monitor. If none is found, the caller's rectangle
// keeps its initial value.
BOOL CollectPrimary(HMONITOR monitor, HDC, RECT*, LPARAM result)
{
    MONITORINFO info{sizeof(info), {}, {}, 0};
    if (GetMonitorInfoW(monitor, &info) && (info.dwFlags & MONITORINFOF_PRIMARY)) {
        *reinterpret_cast<RECT*>(result) = info.rcMonitor;
        return FALSE;
    }
    return TRUE;
}
BOOL CollectTopLevel(HWND window, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

// Tells each top-level window of the thread that the DPI went from one value to another, offering it
// the rectangle of its size at the new DPI, from where it stands.
void SendDpiChanged(UINT before, UINT after)
{
    // The handles are collected first because a window may create or destroy others while it
    // answers.
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), CollectTopLevel, reinterpret_cast<LPARAM>(&windows));
    for (HWND window : windows) {
        RECT rect{};
        if (!IsWindow(window) || !GetWindowRect(window, &rect))
            continue;
        // Left and top stay, only the size scales: from 96 to 144 DPI a window 800 wide at left
        // 100 gets right 1300. The divisor is the old DPI, which the caller has checked is not
        // zero.
        rect.right = rect.left + MulDiv(rect.right - rect.left, int(after), int(before));
        rect.bottom = rect.top + MulDiv(rect.bottom - rect.top, int(after), int(before));
        // The rectangle is a local, valid only until the window has answered.
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(after, after), reinterpret_cast<LPARAM>(&rect));
    }
}

// Whether the desktop asks for dark windows: GTK_THEME naming a dark variant ("Adwaita:dark"), a dark
// theme ("...-dark"), GTK's prefer-dark switch, or the desktop's colour scheme "prefer-dark".
bool ReadDesktopPrefersDark(GSettings* interfaceSettings)
{
    // A non-empty GTK_THEME decides alone: "Adwaita" gives false even when the desktop's colour
    // scheme is "prefer-dark".
    if (const char* forced = std::getenv("GTK_THEME"); forced && *forced) {
        const std::string theme = forced;
        return theme.find(":dark") != std::string::npos || EndsWithDark(theme);
    }
    // A gboolean and not a bool, because g_object_get writes a whole gboolean through the pointer.
    gboolean preferDark = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &preferDark, nullptr);
    if (preferDark || EndsWithDark(StringSetting("gtk-theme-name")))
        return true;
    if (!interfaceSettings)
        return false;
    gchar* scheme = g_settings_get_string(interfaceSettings, kColorSchemeKey);
    const bool dark = scheme && std::string(scheme) == "prefer-dark";
    g_free(scheme);
    return dark;
}

} // namespace

// Reads the screen again; a DPI that changed with it is told to the windows first, so that they are
// laid out at the new size before they hear what else changed.
void CGtkScreenWatch::RereadScreen()
{
    // The DPI is taken on both sides of the callback, since comparing the two is the only way a
    // change is noticed here.
    const UINT before = GetDpiForSystem();
    m_rereadScreen();
    const UINT after = GetDpiForSystem();
    if (before != 0 && after != 0 && after != before)
        SendDpiChanged(before, after);
}

// The theme and font values are read before any signal is connected, so the first signal has
// something to compare with. Construction sets the dark and high-contrast state but sends no
// message.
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
    // Opened before the dark preference is read, which needs it for the colour scheme.
    m_interface = OpenSettings(kInterfaceSchema, kColorSchemeKey);
    if (m_interface)
        g_signal_connect(m_interface, "changed::color-scheme", G_CALLBACK(OnColorSchemeSetting), this);
    SetDesktopPrefersDark(ReadDesktopPrefersDark(m_interface));
    m_a11y = OpenA11ySettings();
    if (m_a11y) {
        SetHighContrastColors(g_settings_get_boolean(m_a11y, kHighContrastKey));
        g_signal_connect(m_a11y, "changed::high-contrast", G_CALLBACK(OnHighContrastSetting), this);
    }
}

// The screen and the GTK settings live on after the watch, so their handlers must go or they would
// call a destroyed object. All handlers were connected with this as data, which is what finds them
// again.
CGtkScreenWatch::~CGtkScreenWatch()
{
    g_signal_handlers_disconnect_by_data(gdk_screen_get_default(), this);
    g_signal_handlers_disconnect_by_data(gtk_settings_get_default(), this);
    if (m_interface) {
        g_signal_handlers_disconnect_by_data(m_interface, this);
        g_object_unref(m_interface);
    }
    if (m_a11y) {
        g_signal_handlers_disconnect_by_data(m_a11y, this);
        g_object_unref(m_a11y);
    }
}

// Needs m_a11y; the signal that leads here is connected only when it exists.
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
    RereadScreen();
    // Stays empty when no monitor reports itself primary, and the message then carries a size of 0
    // by 0.
    RECT primary{0, 0, 0, 0};
    EnumDisplayMonitors(nullptr, nullptr, CollectPrimary, reinterpret_cast<LPARAM>(&primary));
    GdkVisual* visual = gdk_screen_get_system_visual(gdk_screen_get_default());
    // Without a visual 24 is assumed, which is sent as 32; a depth of 16 is sent as 16.
    const int depth = visual ? gdk_visual_get_depth(visual) : 24;
    // A true-colour screen is 32 bits per pixel to the platform, as its own drivers report it.
    const WPARAM bitsPerPixel = WPARAM(depth >= 24 ? 32 : depth);
    // Width and height share one LPARAM at 16 bits each, so they are capped: 70000 would otherwise
    // arrive as 4464.
    SendToTopLevels(WM_DISPLAYCHANGE, bitsPerPixel,
                    MAKELPARAM(std::min<LONG>(RectWidth(primary), 0xFFFF), std::min<LONG>(RectHeight(primary), 0xFFFF)));
}

void CGtkScreenWatch::FontsChanged()
{
    // The raw setting is only tested for equality, so its unit does not matter.
    const int dpi = IntSetting("gtk-xft-dpi");
    std::string font = StringSetting("gtk-font-name");
    if (dpi == m_fontDpi && font == m_font)
        return;
    m_fontDpi = dpi;
    m_font = std::move(font);
    RereadScreen();
    SendToTopLevels(WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
}

void CGtkScreenWatch::ThemeChanged()
{
    std::string theme = StringSetting("gtk-theme-name");
    const bool dark = ReadDesktopPrefersDark(m_interface);
    // Either difference is enough: a switch to dark can leave the theme's name as it was.
    if (theme == m_theme && dark == DesktopPrefersDark())
        return;
    m_theme = std::move(theme);
    SetDesktopPrefersDark(dark);
    SendToTopLevels(WM_THEMECHANGED, 0, 0);
    SendToTopLevels(WM_SYSCOLORCHANGE, 0, 0);
}
