// IItemManagerHost: what the item manager asks of the windows around it. The user interface fills it
// (the hidden application frame, the main window, the reminder and search windows); until a window
// exists its calls do nothing, which is how a program without windows behaves. Tests record what
// reaches it.
#pragma once

#include "itemman/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"

class CAttachmentInfoOpenFile;
class CBaseObj;
class IDbNotificationView;
class IPendingReminderTarget;

// The load flag the reminder manager sets on an item it has taken in; such an item is not handed to it
// again after a save.
namespace reminderload {
constexpr DWORD kSeen = 0x00002000;
} // namespace reminderload

// Why a session was closed on an error, as the windows are told.
namespace closereason {
constexpr int kSessionError = 11;
} // namespace closereason

class QRVN_ITEMMAN_EXPORT IItemManagerHost {
public:
    virtual ~IItemManagerHost() = default;

    // ---- Windows ----

    // The hidden application frame: it owns the session's timers and receives the change message.
    virtual HWND GetHiddenFrame() { return nullptr; }
    // The visible main window (owner of the session's boxes), or null.
    virtual HWND GetMainWindow() { return nullptr; }
    // The notification-area icon shows the connected (true) or disconnected state.
    virtual void UpdateTrayIcon(bool connected) {}
    virtual void ReloadActiveView() {}
    // The active view of the main window, as other users' changes refresh it; null without one.
    virtual IDbNotificationView* GetActiveView() { return nullptr; }
    // The date navigator forgets its day marks.
    virtual void ResetDayMarks() {}
    virtual void CloseSearchWindow() {}
    // The program-wide reaction to an error that ends the session (views emptied, the code's message
    // shown); reason says why for the navigation history.
    virtual void CloseSessionOnError(HRESULT code, int reason) {}
    // Closes every window of the program and then the program, showing the code's message.
    virtual void CloseAllWindows(HRESULT code) {}
    // A code the start-up shows once the main window is there.
    virtual void SetPendingStartupError(HRESULT code) {}
    // The program-wide undo and redo lists, the views' kept table states and the main window's back
    // and forward histories are emptied when a session ends.
    virtual void ClearUndoRedoLists() {}
    virtual void ClearViewStateMap() {}
    virtual void ClearNavigationHistory() {}
    // Drops the entries of the item (by GUID) from the undo and the redo list.
    virtual void ClearUndoRedoRefs(const CString& guid) {}

    // ---- Reminder manager ----

    // The list the reminder loads fill; null: the loads keep nothing.
    virtual IPendingReminderTarget* GetReminderList() { return nullptr; }
    virtual bool ShowsOtherUsersReminders() const { return false; }
    // How far ahead the pending reminders are loaded when the session opens.
    virtual COleDateTime GetReminderLoadLimit() { return COleDateTime::GetCurrentTime() + COleDateTimeSpan(1, 0, 0, 0); }
    virtual void OpenReminders() {}
    virtual bool AreRemindersEnabled() { return false; }
    // Fires the due reminders (fromTimer 1 from the session timer); 0 or the code that ends the program.
    virtual HRESULT CheckDueReminders(int fromTimer) { return 0; }
    virtual void ClearPendingReminders() {}
    virtual void CloseReminderWindow() {}
    virtual void SetRemindersRunning(bool running) {}
    // The reminder manager's periodic work.
    virtual void OnReminderTimer() {}
    virtual void RefreshReminders(int flags) {}
    // A saved or deleted event or task whose reminder may have changed.
    virtual void ReminderItemChanged(CBaseObj& item, const COleDateTime& instanceDate, BOOL occurrence) {}

    // ---- Opened attachment copies ----

    // A copy was stored back: the views and side bars refresh the item (its id and new modification
    // time are in the record) and its open editor takes the new attachment entry.
    virtual void AttachmentSavedBack(const CAttachmentInfoOpenFile& record) {}
    // ---- Synchronization ----

    // The main window's synchronization status pane reads the item manager's status text again.
    virtual void UpdateSyncStatusPane() {}
};
