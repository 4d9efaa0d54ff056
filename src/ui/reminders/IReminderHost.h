// IReminderHost: what the reminder manager and its window need of the program around them: the item
// manager, the broadcast of changed items, the program's states (suspended, a crash report under way,
// a modal dialog open, an in-place editor open in the main window), the main window, the desktop
// notification of a new reminder, the default reminder sound and the reminder window flags read at
// start-up. The application implements it; tests give their own.
#pragma once

#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"
#include "platform/window/WindowTypes.h"
#include "ui/common/CSoundSettings.h"
#include "ui/reminders/LibraryExport.h"

class CBaseObj;
class CItemObjMan;
class CNewObjContainer;
class CUpdateObjectsParams;

class QRVN_UIREMINDERS_EXPORT IReminderHost {
public:
    virtual ~IReminderHost() = default;

    virtual CItemObjMan* GetItemManager() = 0;
    // Passes the changed items to the windows and services that show items.
    virtual void UpdateObjects(CUpdateObjectsParams& notice) = 0;
    virtual bool IsSuspended() { return false; }
    virtual bool IsPreparingCrashReport() { return false; }
    // The visible main window, or null.
    virtual HWND GetMainWindow() { return nullptr; }
    // The main window's active view shows an in-place editor (the user types in a calendar).
    virtual bool IsEditingInPlace() { return false; }
    // A desktop notification of a newly shown reminder; 0 or the code (logged by the caller).
    virtual HRESULT ShowToast(HWND window, CBaseObj& item) { return 0; }
    // The program's end after a failure it cannot go on from.
    virtual void CloseAllWindows(HRESULT code) {}
    virtual CSoundSettings GetDefaultSound() { return CSoundSettings(); }
    // "Reminders"/"RF" as read at start-up.
    virtual DWORD GetWindowFlags() { return 0xC100; }
    // Opens the loaded item (owned by the host from now on) in its editor: the occurrence of the
    // instance date when occurrence is set, read-only when asked.
    virtual void OpenItem(CBaseObj* item, const COleDateTime& instanceDate, BOOL occurrence, BOOL readOnly);
    // Opens the main window when it is closed and brings it to the front.
    virtual void ShowMainWindow() {}
    // Opens the main window as ShowMainWindow does and shows the date in its calendar.
    virtual void ShowInCalendar(const COleDateTime& date) {}
    // The program-wide undo and redo lists are emptied.
    virtual void ClearUndoRedoLists() {}
    virtual bool IsModalStateActive() { return false; }
    // The program's work-day end as hours << 16 | minutes (the task rows' start on their due day).
    virtual DWORD GetWorkEnd() { return 17u << 16; }
};
