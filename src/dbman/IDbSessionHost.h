// IDbSessionHost: what the database session needs of the application around it: the item manager's
// notification state, folder tree, category list and synchronization flag, the hidden application frame that
// receives the change message, the active view of the main window, and the few reactions of the
// windows to a session event (closing the session, the tray icon, the date navigator's day marks),
// and the reminder manager's list of pending reminders.
// The item manager implements it; a session without a host behaves as a program without windows.
#pragma once

#include "dbman/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <atomic>

class CCategoryMan;
class CDbTreeFolderStorage;
class IPendingReminderTarget;

// The item manager's notification state. The hold counter is raised while the program must not
// process notifications (a modal dialog of the item manager); a change message that arrives
// meanwhile is remembered in the pending word (bit 1 the user's own event, bit 2 the second one) and
// counted. The message handler and the hold can meet on different threads, hence the atomics.
struct QRVN_DBMAN_EXPORT DbNotificationState {
    std::atomic<LONG> holdCount{0};
    std::atomic<DWORD> pendingFlags{0};
    std::atomic<LONG> missedEvents{0};
};

// The active view of the visible main window, as the notification reading uses it.
class QRVN_DBMAN_EXPORT IDbNotificationView {
public:
    virtual ~IDbNotificationView() = default;
    // The database user whose items the view shows.
    virtual CString GetViewUserName() const = 0;
    virtual void SaveSelectionState() = 0;
    virtual void RestoreSelectionState() = 0;
    // Invalidates the view window with its children and redraws it at once.
    virtual void RedrawNow() = 0;
    virtual void UpdateStatusBarCount() = 0;
    virtual void UpdatePreview(int flags) = 0;
};

class QRVN_DBMAN_EXPORT IDbSessionHost {
public:
    virtual ~IDbSessionHost() = default;

    virtual DbNotificationState& GetNotificationState() = 0;
    // The window that receives the change message (the hidden application frame); null when there is
    // none.
    virtual HWND GetNotifyWindow() const = 0;
    // The active view of the visible main window; null when there is no such window or view.
    virtual IDbNotificationView* GetActiveView() = 0;
    // The date navigator forgets its day marks (they are read again when next drawn).
    virtual void ResetDayMarks() = 0;
    // The reminder manager's switch that shows reminders of other users' items.
    virtual bool ShowsOtherUsersReminders() const = 0;
    // Closes the session after a fatal notification (another login with the same name).
    virtual void CloseSessionOnError(HRESULT code) = 0;
    // The connected flag changed: the notification-area icon and its tooltip follow it.
    virtual void OnConnectedChanged(bool connected) = 0;
    // Non-zero while folders are selected for synchronization with Google.
    virtual bool HasSyncFolders() const = 0;
    // The item manager's folder tree of the open database; null while there is none.
    virtual CDbTreeFolderStorage* GetFolderTree() = 0;
    // The reminder manager's list of pending reminders, which the reminder loads fill; null while
    // there is none (the loads then read the rows and keep nothing).
    virtual IPendingReminderTarget* GetReminderList() { return nullptr; }
    // The item manager's category list of the open database; null while there is none.
    virtual const CCategoryMan* GetCategories() const { return nullptr; }
};
