// IMainWndHost: what the main window needs of the program around it: the session (open database,
// title, synchronization state), the hidden application frame, the open editors, the start-up and
// user-session state, and the application's folder tree. The program implements it; tests give a
// small host of their own.
#pragma once

#include "exchange/ExportThreads.h"
#include "items/CFolderInfo.h"
#include "platform/base/CStringT.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "ui/mainframe/LibraryExport.h"

#include <vector>

class CDbFolderGroupObj;
class CDbManager;
class CItemObjMan;
struct ImportWizardChoices;

// What the export wizard chose: the format (0 iCalendar, 1 vCard, 2 CSV) and the export's folder, item
// kind, target and range; the main window puts in its own database manager.
struct ExportWizardChoices {
    int format = 0;
    ExportRunParams run;
};
class CBaseObj;
class CNewObjContainer;
class COleDateTime;
class CUpdateObjectsParams;

// What the sections customization sheet reports after OK: the order of the sections changed, or a
// choice that takes effect only at the next start (the sections bar switched on or off; the sheet has
// stored it already).
struct QRVN_UIMAINFRAME_EXPORT SectionsSheetAnswer {
    BOOL orderChanged = FALSE;
    BOOL restartNeeded = FALSE;
};

// What a pane's customization sheet reports after OK (navigation 35165, preview 35170, support 35252):
// its two change flags and, for the support pane, its result value.
struct QRVN_UIMAINFRAME_EXPORT PaneSheetAnswer {
    BOOL changed = FALSE;
    BOOL moreChanged = FALSE;
    int result = 0;
};

class QRVN_UIMAINFRAME_EXPORT IMainWndHost {
public:
    virtual ~IMainWndHost() = default;

    virtual BOOL IsDatabaseOpen() = 0;
    // The session's database manager; null while closed.
    virtual CDbManager* GetDbManager() = 0;
    // The product name with the session's state (the main window's title).
    virtual CString GetTitleText() = 0;
    // The last synchronization's status text and result code (0 when it succeeded).
    virtual void GetSyncStatus(CString& text, HRESULT& lastResult) = 0;
    // Connected and the user not read-only.
    virtual BOOL CanSynchronize() = 0;
    // The hidden application frame; null when it does not exist.
    virtual HWND GetHiddenFrame() = 0;
    // Asks every open editor whether it may close; FALSE when one refuses.
    virtual BOOL CloseEditors() = 0;
    virtual BOOL IsStartingUp() = 0;
    // Non-zero while the user's desktop session is switched away (the window state is not saved).
    virtual int GetSessionState() = 0;
    // The record-history value the next folder request takes; reading resets it to 255.
    virtual int TakeNavigationHint() = 0;
    // The exit notice (dialog 213), modal, owned by the hidden frame.
    virtual void ShowExitNotice() = 0;
    // Ends the session after an error (reason 11).
    virtual void CloseSessionOnError(HRESULT code) = 0;
    // The folder of the application's folder tree; FALSE when it does not exist.
    virtual BOOL FindFolder(int folderUid, CFolderInfo& folder) = 0;
    // The database's default folder of a folder type (3 events ... 6 tasks); 0 when none.
    virtual int GetDefaultFolder(int folderType) = 0;
    // A modal state of the program is active (dialogs open).
    virtual BOOL IsModalStateActive() = 0;
    // Open and the database manager's read-only test answers no.
    virtual BOOL IsDatabaseWritable() { return IsDatabaseOpen(); }
    // The program's item manager (its undo and redo lists, its session); null without one.
    virtual CItemObjMan* GetItemManager() { return nullptr; }
    // The program's broadcast of changed items (the application's UpdateObjects).
    virtual void UpdateObjects(CUpdateObjectsParams& notice) {}
    // The application's import-running flag (4 of its flags).
    virtual void SetImportRunning(BOOL running) {}
    // The pending reminders read again; 0 or the code.
    virtual HRESULT RefreshReminders() { return 0; }
    // Closes every window of the program with the code as reason (no message).
    virtual void CloseAllWindows(HRESULT code) {}
    // Opens the loaded item in its editor.
    virtual void OpenItem(CNewObjContainer& holder) {}
    // Makes a new item of the kind in the folder (0: the kind's default folder), lets prepare fill it in
    // (when given) and opens its editor.
    virtual void NewItem(int kind, int folderUid, const NewItemPreparer& prepare) {}
    // Whether an editor opens items of the kind (a new item of a kind without one is not offered).
    virtual BOOL HasItemEditor(int kind) { return TRUE; }
    // Opens an item a view loaded (given up to the program) in its editor: the occurrence of the instance
    // date when occurrence is set, read-only when asked. Here: nothing opens.
    virtual void OpenLoadedItem(CBaseObj* item, const COleDateTime& instanceDate, BOOL occurrence, BOOL readOnly);
    // The failure the session's open left to be told once a window is up (0x800405C4: the secondary
    // connection for change notifications failed); reading clears it.
    virtual HRESULT TakePendingSessionError() { return 0; }

    // The dialogs of the main window's commands. The program shows them modally, owned by the main
    // window, which brackets each with the program's modal state; until a dialog exists its command
    // ends as if the user cancelled. The import wizard fills the choices and answers 12325 after
    // Finish (3 or -1 when it could not run); the others answer IDOK when the user accepted.
    virtual INT_PTR RunImportWizard(ImportWizardChoices& choices) { return IDCANCEL; }
    // The export wizard: fills the choices and answers 12325 after Finish, as the import wizard does.
    virtual INT_PTR RunExportWizard(ExportWizardChoices& choices) { return IDCANCEL; }
    virtual INT_PTR RunSectionsSheet(SectionsSheetAnswer& answer) { return IDCANCEL; }
    // The customization sheet of the pane the command names.
    virtual INT_PTR RunPaneSheet(UINT command, PaneSheetAnswer& answer) { return IDCANCEL; }
    // The new folder group dialog, refusing the names taken; IDOK once it has made the group (its uid
    // is then in the record).
    virtual INT_PTR RunNewGroupDialog(const std::vector<CString>& takenNames, CDbFolderGroupObj& group)
    {
        return IDCANCEL;
    }
    virtual INT_PTR RunBackupOptions(CDbManager& db) { return IDCANCEL; }
    // IDOK after a restore that went through (the dialog has opened the restored database); IDABORT after
    // one that failed once the session was closed (the dialog has opened the previous database again).
    virtual INT_PTR RunRestore(CDbManager& db) { return IDCANCEL; }
};
