// CToastLibrary: the program's binding to the desktop's notification service (libnotify over the
// session bus's org.freedesktop.Notifications). It is bound when the service answers; without a
// session bus or without a service it stays unbound and its callers fall back to the balloons of the
// notification-area icon. Notifications are kept by group ("sync", "update"): a new one of a group
// first clears the earlier ones. A click on a notification (its default action, "Click here for
// details.") comes back to the handler the program installs, on the thread that runs the default
// GLib main context (the display backend's loop). Every call comes from the user-interface thread.
#pragma once

#include "app/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// The application identifier the program's notifications carry.
inline constexpr const char16_t* kToastAppId = u"VelmoorSoftware.Quorvane.AppID.NoVersion";

class QRVN_APP_EXPORT CToastLibrary {
public:
    CToastLibrary() = default;
    ~CToastLibrary();
    CToastLibrary(const CToastLibrary&) = delete;
    CToastLibrary& operator=(const CToastLibrary&) = delete;

    // Connects to the service and asks for its name; bound only when it answers. Counts the uses:
    // each successful Bind wants one Release.
    bool Bind(const char* programName);
    // Drops one use; the last one closes what is still shown and disconnects.
    void Release();
    bool IsBound() const { return m_bound; }

    // The start-up's initialisation: 0 when the binding is usable (then Initialised()), else an error
    // code for the log. The application identifier names the program to the service.
    HRESULT InitializeWinRT(const CString& programName, const CString& appId);
    bool IsInitialised() const { return m_initialised; }
    // Whether the desktop wants notifications instead of pop-up windows: never on this desktop, whose
    // service has no such mode to ask.
    int IsSpecialMode() const { return 0; }

    // A notification of the group "sync" or "update": 0 when the service showed it, else an error code.
    // tag: the program's tag ("qrvn"), kept as the notification's category hint.
    HRESULT ShowSyncQueryNotification(const CString& tag, const CString& title, const CString& text);
    HRESULT ShowUpdateQueryNotification(const CString& tag, const CString& title, const CString& text);
    // A reminder's notification (group "reminder"): the title, then the location and the time range as
    // the lines of its text (an empty one left out). It has no click action: the reminder window is
    // where reminders are answered. The window and application identifier name the asker; the service
    // knows the program by the name it was bound with. 0 when shown, else an error code.
    HRESULT ShowSimpleNotification(HWND window, const CString& appId, const CString& title, const CString& location,
                                   const CString& timeRange);
    // Closes every notification of the group still shown: 0, or the service's error.
    HRESULT ClearNotificationsByGroup(const CString& group);

    // Called with the group when the user clicks one of its notifications.
    void SetActivationHandler(std::function<void(const CString& group)> handler) { m_onActivated = std::move(handler); }

    // Internal: the service's answers (public for the C callbacks).
    void Activated(void* notification);
    void Closed(void* notification);

private:
    HRESULT Show(const char* group, const CString& tag, const CString& title, const CString& text,
                 bool clickable = true);

    bool m_bound = false;
    bool m_initialised = false;
    int m_uses = 0;
    std::string m_appName;
    std::map<void*, std::string> m_shown; // notification -> group, each holding one reference
    std::function<void(const CString&)> m_onActivated;
};

// The program-wide binding (bound by the program's globals before the start-up).
QRVN_APP_EXPORT CToastLibrary& GetToastLibrary();
