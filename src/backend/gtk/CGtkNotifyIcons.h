// CGtkNotifyIcons: the program's notification-area icons as XEmbed tray icons (GtkStatusIcon), which
// report left, right and double clicks with their screen position, and its balloons as desktop
// notifications (libnotify) with their title, text and timeout; a click on a balloon comes back as
// NIN_BALLOONUSERCLICK to its icon's window. When a tray host appears the program
// hears "TaskbarCreated", as it does when the platform's taskbar restarts. A desktop without an XEmbed
// tray host (status notifier items only) gets an indicator instead, which offers a menu and no clicks:
// its "Open" item acts as a left click, its "More" item as a right click (the program's own menu comes
// up at the pointer); one log line says so. Without a notification server one log line says so and
// the program goes on.
#pragma once

#include "backend/gtk/LibraryExport.h"
#include "platform/window/NotifyIcons.h"

#include <map>
#include <utility>

typedef struct _GtkStatusIcon GtkStatusIcon;
typedef struct _GtkWidget GtkWidget;

class QRVN_GTK_EXPORT CGtkNotifyIcons : public INotifyIconHost {
public:
    explicit CGtkNotifyIcons(int scale); // installs itself (GTK must be open)
    ~CGtkNotifyIcons() override;
    CGtkNotifyIcons(const CGtkNotifyIcons&) = delete;
    CGtkNotifyIcons& operator=(const CGtkNotifyIcons&) = delete;

    bool Show(const NotifyIcon& icon) override;
    void Remove(HWND window, UINT id) override;
    bool ShowBalloon(const NotifyIcon& icon, const std::u16string& title, const std::u16string& text, DWORD flags,
                     UINT timeout) override;

    // The tray icon of a program's icon, or null.
    GtkStatusIcon* StatusIconOf(HWND window, UINT id) const;
    // The menu of a program's icon shown as an indicator, or null.
    GtkWidget* IndicatorMenuOf(HWND window, UINT id) const;

    struct Entry {
        CGtkNotifyIcons* owner = nullptr;
        HWND window = nullptr;
        UINT id = 0;
        GtkStatusIcon* status = nullptr;
        bool embedded = false;
        void* indicator = nullptr; // AppIndicator, instead of the status icon
        GtkWidget* menu = nullptr; // the indicator's
        GtkWidget* openItem = nullptr;
    };
    int Scale() const { return m_scale; }
    // A balloon the notification server still shows, kept so its click can reach the icon's window.
    struct Balloon {
        CGtkNotifyIcons* owner = nullptr;
        HWND window = nullptr;
        UINT id = 0;
    };
    void BalloonClosed(void* notification);

private:
    int m_scale;
    INotifyIconHost* m_previous;
    std::map<std::pair<HWND, UINT>, Entry*> m_icons;
    bool m_notifyFailedLogged = false;
    bool m_indicatorLogged = false;
    std::map<void*, Balloon*> m_balloons; // by NotifyNotification
};
