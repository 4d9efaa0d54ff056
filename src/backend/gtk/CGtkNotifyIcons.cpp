/*
 * Shows the program's tray icons and balloons through GTK, an indicator library and libnotify, and
 * sends what the user does with them back to the icon's window through DeliverNotifyIconEvent.
 * Show makes one heap Entry per window and id, and settles on its first call whether that is a
 * status icon, an indicator with a menu, or nothing visible; later calls only update it. The
 * signal handlers get the Entry or Balloon as their data pointer, so each must outlive its GTK or
 * libnotify object. ShowBalloon keeps a Balloon until the server reports it closed or the host is
 * destroyed.
 */
#include "backend/gtk/CGtkNotifyIcons.h"
#include "backend/gtk/GtkStartTheme.h"

#include "backend/gtk/GtkScreen.h"
#include "core/log/CLogMan.h"
#include "framework/ControlMessages.h"
#include "platform/base/CStringT.h"
#include "platform/images/CRasterImage.h"
#include "platform/kernel/SessionBus.h"
#include "platform/window/Icons.h"
#include "platform/window/InputRouting.h"

#include <gtk/gtk.h>
#include "backend/gtk/AppIndicatorLibrary.h"
#include "framework/NotifyLibrary.h"

#include <cmath>
#include <string>

// GtkStatusIcon is the one XEmbed tray icon GTK 3 has; its deprecation concerns Wayland, which the
// program does not run on.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace {
using Entry = CGtkNotifyIcons::Entry;

// The caller owns the pixbuf returned. Null means there is no icon, its image could not be read or
// it is empty, and Show then falls back to a themed icon.
GdkPixbuf* PixbufOfIcon(HICON icon)
{
    CRasterImage image;
    if (!icon || !GetIconImage(icon, image) || image.GetWidth() <= 0)
        return nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, image.GetWidth(), image.GetHeight());
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            RgbaPixel p = image.GetPixel(x, y);
            // Rows can be padded, so the offset goes by the stride: with a stride of 64, pixel (2,
            // 3) starts at 3 * 64 + 2 * 4 = 200.
            guchar* out = pixels + y * stride + x * 4;
            out[0] = p.r;
            out[1] = p.g;
            out[2] = p.b;
            out[3] = p.a;
        }
    return pixbuf;
}

// GTK reports root positions in logical pixels, possibly fractional. Scaling before rounding keeps
// the half pixel: 100.5 at scale 2 is 201.
POINT DevicePoint(const Entry& entry, double xRoot, double yRoot)
{
    int scale = entry.owner->Scale();
    return POINT{LONG(std::lround(xRoot * scale)), LONG(std::lround(yRoot * scale))};
}

// The program learns where the pointer is from its own windows' events; over the icon, which is the
// tray's, it is told here, so that what the click opens (the icon's menu) comes up at the pointer.
void NotePointerAt(POINT at)
{
    PointerEvent move;
    move.kind = PointerEvent::Move;
    move.screen = at;
    RouteInputEvent(move);
}

// GDK sends the second press of a double click as a plain press first and then as
// GDK_2BUTTON_PRESS, so the window hears WM_LBUTTONDOWN again just before WM_LBUTTONDBLCLK. Double
// clicks of other buttons and triple clicks add no message of their own.
gboolean OnPress(GtkStatusIcon*, GdkEventButton* event, gpointer data)
{
    auto* entry = static_cast<Entry*>(data);
    POINT at = DevicePoint(*entry, event->x_root, event->y_root);
    NotePointerAt(at);
    bool left = event->button == 1;
    if (event->type == GDK_2BUTTON_PRESS && left)
        DeliverNotifyIconEvent(entry->window, entry->id, WM_LBUTTONDBLCLK, at);
    else if (event->type == GDK_BUTTON_PRESS)
        DeliverNotifyIconEvent(entry->window, entry->id, left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, at);
    // TRUE marks the press as handled, which keeps GtkStatusIcon from emitting its own activate or
    // popup-menu signal for it.
    return TRUE;
}

gboolean OnRelease(GtkStatusIcon*, GdkEventButton* event, gpointer data)
{
    auto* entry = static_cast<Entry*>(data);
    POINT at = DevicePoint(*entry, event->x_root, event->y_root);
    NotePointerAt(at);
    bool left = event->button == 1;
    DeliverNotifyIconEvent(entry->window, entry->id, left ? WM_LBUTTONUP : WM_RBUTTONUP, at);
    // What a version-4 icon hears besides: the selection, or the wish for its menu.
    DeliverNotifyIconEvent(entry->window, entry->id, left ? NIN_SELECT : WM_CONTEXTMENU, at);
    return TRUE;
}

// The pointer's place in device pixels, for the clicks an indicator's menu stands for.
POINT PointerPosition(const Entry& entry)
{
    // A menu item's activate signal carries no coordinates, so the seat's pointer is asked for
    // them, in logical pixels.
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    int x = 0, y = 0;
    gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
    return POINT{x * entry.owner->Scale(), y * entry.owner->Scale()};
}

// Sends the same two messages as a left button's release on a status icon; there is no button-down
// before them.
void OnIndicatorOpen(GtkMenuItem*, gpointer data)
{
    auto* entry = static_cast<Entry*>(data);
    POINT at = PointerPosition(*entry);
    DeliverNotifyIconEvent(entry->window, entry->id, WM_LBUTTONUP, at);
    DeliverNotifyIconEvent(entry->window, entry->id, NIN_SELECT, at);
}

void OnIndicatorMore(GtkMenuItem*, gpointer data)
{
    auto* entry = static_cast<Entry*>(data);
    POINT at = PointerPosition(*entry);
    DeliverNotifyIconEvent(entry->window, entry->id, WM_RBUTTONUP, at);
    DeliverNotifyIconEvent(entry->window, entry->id, WM_CONTEXTMENU, at);
}

// Without the indicator's library (its load logs why) the icon shows nowhere.
void MakeIndicator(Entry& entry)
{
    if (FAILED(LoadAppIndicator()))
        return;
    // The icon's id makes the indicator's name differ between icons of one window.
    std::string name = "quorvane-" + std::to_string(entry.id);
    AppIndicator* indicator = app_indicator_new(name.c_str(), "x-office-calendar", APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
    entry.menu = gtk_menu_new();
    // The entry holds a reference of its own to the menu, which DestroyEntry gives back.
    g_object_ref_sink(entry.menu);
    entry.openItem = gtk_menu_item_new_with_label("Open");
    GtkWidget* more = gtk_menu_item_new_with_label("More…");
    // The handlers keep the entry's address. That works because m_icons stores pointers, so the
    // Entry itself does not move when the map changes.
    g_signal_connect(entry.openItem, "activate", G_CALLBACK(OnIndicatorOpen), &entry);
    g_signal_connect(more, "activate", G_CALLBACK(OnIndicatorMore), &entry);
    gtk_menu_shell_append(GTK_MENU_SHELL(entry.menu), entry.openItem);
    gtk_menu_shell_append(GTK_MENU_SHELL(entry.menu), more);
    gtk_widget_show_all(entry.menu);
    app_indicator_set_menu(indicator, GTK_MENU(entry.menu));
    app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
    entry.indicator = indicator;
}

// Takes ownership of the entry. The icon is hidden or made passive before its reference is
// dropped, and the entry is freed last because the signal handlers point to it. The caller deals
// with the map.
void DestroyEntry(Entry* entry)
{
    if (entry->status) {
        gtk_status_icon_set_visible(entry->status, FALSE);
        g_object_unref(entry->status);
    }
    if (entry->indicator) {
        app_indicator_set_status(APP_INDICATOR(entry->indicator), APP_INDICATOR_STATUS_PASSIVE);
        g_object_unref(entry->indicator);
    }
    if (entry->menu) {
        gtk_widget_destroy(entry->menu);
        g_object_unref(entry->menu);
    }
    delete entry;
}

void OnEmbedded(GObject*, GParamSpec*, gpointer data)
{
    auto* entry = static_cast<Entry*>(data);
    bool embedded = gtk_status_icon_is_embedded(entry->status);
    // Only the change from not embedded to embedded is announced. Storing the state afterwards
    // means that losing the tray and being embedded again announces it once more.
    if (embedded && !entry->embedded)
        PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(u"TaskbarCreated"), 0, 0);
    entry->embedded = embedded;
}

void OnBalloonClicked(NotifyNotification*, char*, gpointer data)
{
    auto* balloon = static_cast<CGtkNotifyIcons::Balloon*>(data);
    // A notification's action tells no position, so the point is 0, 0. The balloon stays alive
    // here; it is freed when the closed signal comes.
    DeliverNotifyIconEvent(balloon->window, balloon->id, NIN_BALLOONUSERCLICK, POINT{0, 0});
}

void OnBalloonClosed(NotifyNotification* note, gpointer data)
{
    static_cast<CGtkNotifyIcons::Balloon*>(data)->owner->BalloonClosed(note);
}

const char* IconNameOfFlags(DWORD flags)
{
    // The low four bits hold the icon kind and higher ones are options: NIIF_WARNING with
    // NIIF_NOSOUND is 0x12, and masked it is 2, still the warning.
    switch (flags & 0x0F) {
    case NIIF_WARNING: return "dialog-warning";
    case NIIF_ERROR: return "dialog-error";
    default: return "dialog-information";
    }
}
} // namespace

CGtkNotifyIcons::CGtkNotifyIcons(int scale) : m_scale(scale), m_previous(SetNotifyIconHost(this)) {}

CGtkNotifyIcons::~CGtkNotifyIcons()
{
    // The previous host goes back first, so no new request reaches this one while it is being
    // taken apart.
    SetNotifyIconHost(m_previous);
    for (auto& balloon : m_balloons) {
        // Disconnected before the release, so that a late closed signal cannot call back into an
        // object being destroyed.
        g_signal_handlers_disconnect_by_data(balloon.first, balloon.second);
        g_object_unref(balloon.first);
        delete balloon.second;
    }
    for (auto& icon : m_icons)
        DestroyEntry(icon.second);
    // libnotify is loaded at run time, so its functions may be called only once IsNotifyLoaded
    // says so. It is shut down after the notifications have been released.
    if (IsNotifyLoaded() && notify_is_initted())
        notify_uninit();
}

// Null both for an unknown icon and for one shown as an indicator. The pointer is borrowed and
// ends with Remove.
GtkStatusIcon* CGtkNotifyIcons::StatusIconOf(HWND window, UINT id) const
{
    auto it = m_icons.find({window, id});
    return it == m_icons.end() ? nullptr : it->second->status;
}

GtkWidget* CGtkNotifyIcons::IndicatorMenuOf(HWND window, UINT id) const
{
    auto it = m_icons.find({window, id});
    return it == m_icons.end() ? nullptr : it->second->menu;
}

bool CGtkNotifyIcons::Show(const NotifyIcon& icon)
{
    // A new key gets a null slot, which tells the first call for an icon from an update. The
    // reference lets the new entry be stored straight into the map.
    Entry*& entry = m_icons[{icon.window, icon.id}];
    if (!entry) {
        entry = new Entry{this, icon.window, icon.id};
        if (HasXEmbedTray()) {
            gtkstart::RestoreDesktopTheme();
            entry->status = gtk_status_icon_new();
            g_signal_connect(entry->status, "button-press-event", G_CALLBACK(OnPress), entry);
            g_signal_connect(entry->status, "button-release-event", G_CALLBACK(OnRelease), entry);
            g_signal_connect(entry->status, "notify::embedded", G_CALLBACK(OnEmbedded), entry);
        } else if (!platform::HasSessionBus()) {
            // An indicator lives on the session bus: without one there is nowhere to show the icon.
            if (!m_indicatorLogged) {
                m_indicatorLogged = true;
                QLOG_LINE(CString("No XEmbed tray host and no session bus: the program has no tray icon"), 1);
            }
            return true;
        } else {
            if (!m_indicatorLogged) {
                m_indicatorLogged = true;
                QLOG_LINE(CString("No XEmbed tray host: the tray icon is an indicator with a menu only"), 2);
            }
            MakeIndicator(*entry);
        }
    }
    // The entry has nothing to show, because there was no session bus or the indicator library did
    // not load. It stays in the map, so later calls end here as well and still report success.
    if (!entry->status && !entry->indicator)
        return true;
    if (entry->indicator) {
        std::string tip = platform::Utf16ToUtf8(icon.tip);
        app_indicator_set_title(APP_INDICATOR(entry->indicator), tip.c_str());
        // The tip serves as the label, since the indicator is given no tooltip: "Inbox" becomes
        // "Open Inbox", and an empty tip gives the program's name.
        gtk_menu_item_set_label(GTK_MENU_ITEM(entry->openItem), ("Open " + (tip.empty() ? std::string("Quorvane") : tip)).c_str());
        return true;
    }
    if (GdkPixbuf* pixbuf = PixbufOfIcon(icon.icon)) {
        gtk_status_icon_set_from_pixbuf(entry->status, pixbuf);
        // The status icon holds its own reference to the pixbuf.
        g_object_unref(pixbuf);
    } else {
        gtk_status_icon_set_from_icon_name(entry->status, "x-office-calendar");
    }
    gtk_status_icon_set_tooltip_text(entry->status, platform::Utf16ToUtf8(icon.tip).c_str());
    gtk_status_icon_set_title(entry->status, platform::Utf16ToUtf8(icon.tip).c_str());
    gtk_status_icon_set_visible(entry->status, TRUE);
    return true;
}

void CGtkNotifyIcons::Remove(HWND window, UINT id)
{
    auto it = m_icons.find({window, id});
    if (it == m_icons.end())
        return;
    Entry* entry = it->second;
    // Erased before it is destroyed, so the map never holds a freed entry.
    m_icons.erase(it);
    DestroyEntry(entry);
}

// Runs inside the notification's own closed signal. GLib holds a reference during the emission, so
// dropping ours here does not free the object under the handler. A notification that is not in the
// map is ignored.
void CGtkNotifyIcons::BalloonClosed(void* notification)
{
    auto it = m_balloons.find(notification);
    if (it == m_balloons.end())
        return;
    Balloon* balloon = it->second;
    m_balloons.erase(it);
    g_signal_handlers_disconnect_by_data(notification, balloon);
    g_object_unref(notification);
    delete balloon;
}

// Returns true only if the server took the notification. Without a session bus, the library or its
// initialisation it returns false before anything is created.
bool CGtkNotifyIcons::ShowBalloon(const NotifyIcon& icon, const std::u16string& title, const std::u16string& text,
                                  DWORD flags, UINT timeout)
{
    // The order matters: the library must be loaded before notify_is_initted can be asked, and
    // notify_init runs only if it has not been done yet.
    if (!platform::HasSessionBus() || FAILED(LoadNotify()) || (!notify_is_initted() && !notify_init("Quorvane")))
        return false;
    std::string summary = platform::Utf16ToUtf8(title.empty() ? std::u16string(u"Quorvane") : title);
    NotifyNotification* note =
        notify_notification_new(summary.c_str(), platform::Utf16ToUtf8(text).c_str(), IconNameOfFlags(flags));
    // The cap keeps a large unsigned value from turning negative as an int: 4000000000 becomes
    // 2147483647. Zero leaves the time to the server.
    notify_notification_set_timeout(note, timeout ? int(std::min<UINT>(timeout, G_MAXINT)) : NOTIFY_EXPIRES_DEFAULT);
    // The server's "default" action is a click on the balloon's body; the balloon is kept until the
    // server closes it, since its click arrives as a signal to this notification.
    auto* balloon = new Balloon{this, icon.window, icon.id};
    notify_notification_add_action(note, "default", "Open", OnBalloonClicked, balloon, nullptr);
    g_signal_connect(note, "closed", G_CALLBACK(OnBalloonClosed), balloon);
    GError* error = nullptr;
    bool shown = notify_notification_show(note, &error);
    // Logged once per host, however many balloons fail; the error can be null, hence the fallback
    // word.
    if (!shown && !m_notifyFailedLogged) {
        m_notifyFailedLogged = true;
        QLOG_LINE(CString((std::string("No desktop notification server: ") + (error ? error->message : "unknown")).c_str()), 2);
    }
    if (error)
        g_error_free(error);
    if (shown) {
        // From here the map owns the notification's reference and the Balloon, until BalloonClosed
        // or the destructor releases both.
        m_balloons.emplace(note, balloon);
    } else {
        // No closed signal is awaited for a balloon that was not shown, so everything made for it
        // is released here, the handler first because it points to the Balloon.
        g_signal_handlers_disconnect_by_data(note, balloon);
        g_object_unref(note);
        delete balloon;
    }
    return shown;
}

G_GNUC_END_IGNORE_DEPRECATIONS
