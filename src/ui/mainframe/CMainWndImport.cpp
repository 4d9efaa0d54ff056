// The data operations of the main window: the import command (the wizard, then the import of the
// chosen source), the import of a file the application hands over (a file named on the command line or
// passed on by a second start: an iCalendar or vCard import run behind the progress dialog while the
// main window waits inside the program's modal state, then the reloads the import needs and, for a
// single item, its editor), the export command (the wizard, then the export of the chosen format and
// the exported file shown in the file manager), the backup options and the restore of a backup.
#include "ui/mainframe/CMainWnd.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/ShellLaunch.h"
#include "core/text/ImportFile.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/CoreWindows.h"
#include "core/windowing/MessageBoxes.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "itemman/CThreadBackup.h"
#include "exchange/CThreadImportICAL.h"
#include "exchange/CThreadImportVCARD.h"
#include "exchange/ImportWizardChoices.h"
#include "framework/CCmdUI.h"
#include "itemman/CItemObjMan.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/INavigationBar.h"
#include "ui/mainframe/IMainWndHost.h"

#include <functional>
#include <memory>
#include <new>

namespace {

constexpr int kICalendarFile = 2;
constexpr int kVCardFile = 3;
// The navigation pane rebuilds its trees after an import.
constexpr int kFoldersImported = 4;
// How the import wizard ends: Finish, or it could not run.
constexpr INT_PTR kWizardFinish = 12325;
constexpr INT_PTR kWizardNotShown = 3;

// The export wizard's formats.
constexpr int kExportICalendar = 0;
constexpr int kExportVCard = 1;
constexpr int kExportCsv = 2;

std::unique_ptr<CThreadImportBase> ImportWorkerOf(int kind)
{
    if (kind == kICalendarFile)
        return std::make_unique<CThreadImportICAL>();
    if (kind == kVCardFile)
        return std::make_unique<CThreadImportVCARD>();
    return nullptr;
}

// A wizard run inside the program's modal state: its answer, or kWizardNotShown when it could not be
// made. True only for Finish; a wizard that could not be shown is told as the lack of memory it is.
bool WizardFinished(HWND owner, const std::function<INT_PTR()>& run)
{
    INT_PTR answer = IDCANCEL;
    try {
        EnterModalState modal(owner);
        answer = run();
    } catch (const std::bad_alloc&) {
        answer = kWizardNotShown;
    }
    if (answer == kWizardNotShown || answer == -1) {
        ShowErrorCodeMessage(QRVN_E_OUT_OF_MEMORY, owner);
        return false;
    }
    return answer == kWizardFinish;
}

} // namespace

void CMainWnd::ImportFile(int kind, const CString& path)
{
    CItemObjMan* items = m_host.GetItemManager();
    ProcessPendingChanges();
    if (!items || !items->IsConnected()) {
        QLOG_LINE(u"No database to import into: " + path, 3);
        return;
    }
    if (!FileExists(path)) {
        QLOG_ERROR(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), path);
        return;
    }
    // The item's own check told the user already; a pipe or device would block the import's reads.
    if (!IsRegularImportFile(path)) {
        QLOG_ERROR(HRESULT_FROM_WIN32(ERROR_INVALID_FUNCTION), NotARegularFileText(path));
        return;
    }
    std::unique_ptr<CThreadImportBase> worker = ImportWorkerOf(kind);
    if (!worker)
        return;
    CStringArray files;
    files.Add(path);
    CThreadImportBase::CInputParams input;
    input.folderStorage = &items->GetFolderTreeStorage();
    input.dbManager = &items->GetDbManager();
    input.categories = items->GetCategories();
    input.rootFolder = &items->GetFolderTreeStorage();
    input.customFields = &items->GetCustomColumns();
    input.userName = items->GetDbManager().GetUserName();
    input.sourcePaths = &files;
    if (!worker->Start(input)) {
        QLOG_LINE(u"The import could not start: " + path, 3);
        return;
    }

    m_host.SetImportRunning(TRUE);
    items->ClearUndoRedoLists();
    UpdateWindow();
    HRESULT result = 0;
    {
        EnterModalState modal(m_hWnd);
        ProgressRun run;
        run.disableOwner = TRUE;
        run.raisePriority = false;
        run.beginLine = u"Import begin";
        run.endLine = u"Import end";
        result = RunThreadWithProgress(m_hWnd, CString(u"Importing items..."), *worker, run);
    }
    if (m_navigation)
        m_navigation->StoreTreeState();

    const CThreadImportBase::Results& done = worker->GetResults();
    if (!ReloadAfterImport(done.newFolderCount > 0, done.categoryWriteCount > 0, FALSE)) {
        m_host.SetImportRunning(FALSE);
        return;
    }
    if (done.storedItemCount > 0) {
        CString text;
        text.Format(u"Imported %d items", done.storedItemCount);
        QLOG_LINE(text, 0);
    }
    ShowImportResult(done.storedItemCount > 0);
    if (result != 0)
        ShowWarningCodeMessage(result, m_hWnd);
    m_host.SetImportRunning(FALSE);
    if (done.storedItemCount == 1 && done.firstItemUid != 0)
        OpenImportedItem(done.firstItemKind, done.firstItemUid, input.userName);
}

// Each reload only after the one before went through; a failure closes the program's windows.
BOOL CMainWnd::ReloadAfterImport(BOOL folders, BOOL categories, BOOL customFields)
{
    CItemObjMan& items = *m_host.GetItemManager();
    HRESULT hr = 0;
    if (folders)
        hr = items.GetDbManager().LoadFolderTree(items.GetFolderTreeStorage());
    if (hr == 0 && categories) {
        hr = items.ReloadCategories();
        if (hr == 0 && customFields)
            hr = items.ReloadCustomFields();
        if (hr == 0)
            hr = m_host.RefreshReminders();
    }
    if (hr != 0) {
        m_host.CloseAllWindows(hr);
        return FALSE;
    }
    if (folders && m_navigation)
        m_navigation->ReloadFolders(TRUE, &items.GetDbManager(), kFoldersImported);
    return TRUE;
}

void CMainWnd::ShowImportResult(BOOL refresh)
{
    if (GetActiveSection() == section::kFolders)
        if (const CFolderInfo* selected = GetSelectedFolder()) {
            CFolderInfo folder;
            if (m_host.FindFolder(selected->m_uid, folder)) {
                OpenFolder(folder.m_uid, TRUE, nullptr);
                return;
            }
        }
    if (!refresh)
        return;
    QLOG_LINE(u"The views show the imported items", 0);
    // Everything that shows items reads them again: the view, the support pane's navigator marks and
    // TaskPad, the preview and the reminders (an imported task due today belongs in the TaskPad).
    if (CItemObjMan* items = m_host.GetItemManager())
        items->RefreshAfterItemsChanged();
    else if (ICanvasView* view = GetActiveView())
        view->Refresh();
}

void CMainWnd::ProcessPendingChanges()
{
    CItemObjMan* items = m_host.GetItemManager();
    if (items && items->IsConnected() && items->GetNotificationState().holdCount == 0)
        items->OnDatabaseEvent(items->GetConnectionId(), 0);
}

void CMainWnd::OnImport()
{
    ProcessPendingChanges();
    if (!m_host.IsDatabaseOpen() || !m_host.GetItemManager())
        return;
    ImportWizardChoices choices;
    if (WizardFinished(m_hWnd, [&] { return m_host.RunImportWizard(choices); }))
        ImportChosenSource(choices);
}

void CMainWnd::ImportChosenSource(const ImportWizardChoices& choices)
{
    CItemObjMan* items = m_host.GetItemManager();
    if (!items)
        return;
    items->ClearUndoRedoLists();
    UpdateWindow();
    ProcessPendingChanges();
    if (!items->IsConnected())
        return;
    if (m_navigation)
        m_navigation->StoreTreeState();
    m_host.SetImportRunning(TRUE);
    EnableWindow(FALSE);
    ImportSessionParts session;
    session.dbManager = &items->GetDbManager();
    session.categories = items->GetCategories();
    session.customFields = &items->GetCustomColumns();
    session.folderTree = &items->GetFolderTreeStorage();
    session.userName = items->GetDbManager().GetUserName();
    const HRESULT result = RunChosenImport(choices, session, m_hWnd);
    EnableWindow(TRUE);
    SetFocus();
    if (ReloadAfterImport(TRUE, TRUE, TRUE))
        ShowImportResult(TRUE);
    if (result != 0)
        ShowWarningCodeMessage(result, m_hWnd);
    m_host.SetImportRunning(FALSE);
}

// The wizard runs as the import wizard does; only Finish goes on to the export.
void CMainWnd::OnExport()
{
    ProcessPendingChanges();
    if (!m_host.IsDatabaseOpen() || !m_host.GetItemManager())
        return;
    ExportWizardChoices choices;
    if (WizardFinished(m_hWnd, [&] { return m_host.RunExportWizard(choices); }))
        ExportChosenFormat(choices);
}

void CMainWnd::ExportChosenFormat(const ExportWizardChoices& choices)
{
    CItemObjMan* items = m_host.GetItemManager();
    if (!items)
        return;
    items->ClearUndoRedoLists();
    UpdateWindow();
    ProcessPendingChanges();
    if (!items->IsConnected())
        return;
    m_host.SetImportRunning(TRUE);
    EnableWindow(FALSE);
    ExportRunParams params = choices.run;
    params.dbManager = &items->GetDbManager();
    HRESULT result = QRVN_E_NOT_IMPLEMENTED;
    switch (choices.format) {
    case kExportICalendar: result = RunICalendarExport(params, m_hWnd); break;
    case kExportVCard: result = RunVCardExport(params, m_hWnd); break;
    case kExportCsv: result = DoExportCSV(params, m_hWnd); break;
    default: QLOG_ERROR(result, u"No export of this format"); break;
    }
    EnableWindow(TRUE);
    SetFocus();
    // The path goes to the file manager as one argument of its own, never through a shell.
    if (result != 0)
        ShowWarningCodeMessage(result, m_hWnd);
    else
        OpenFolderAndSelectFile(params.path.GetString());
    m_host.SetImportRunning(FALSE);
}

// A backup thread runs with the options it was started with: accepted new options start it again.
void CMainWnd::OnBackupOptions()
{
    CItemObjMan* items = m_host.GetItemManager();
    if (!items || !items->IsConnected())
        return;
    INT_PTR answer = IDCANCEL;
    {
        EnterModalState modal(m_hWnd);
        answer = m_host.RunBackupOptions(items->GetDbManager());
    }
    if (answer != IDOK)
        return;
    CThreadBackup& backup = items->GetBackupThread();
    backup.Stop();
    if (backup.IsInitialized())
        backup.Start();
}

void CMainWnd::OnRestoreData()
{
    CItemObjMan* items = m_host.GetItemManager();
    if (!items)
        return;
    INT_PTR answer = IDCANCEL;
    {
        EnterModalState modal(m_hWnd);
        answer = m_host.RunRestore(items->GetDbManager());
    }
    // A dialog that ran the restore closed the session and opened it again (on the restored file after a
    // success, IDOK; on the previous one after a failure, IDABORT): the panes and views let go of the
    // old session and show the new.
    if (answer == IDOK || answer == IDABORT) {
        UpdateNavigationPane(FALSE, 11);
        if (items->IsConnected())
            UpdateNavigationPane(TRUE, 2);
        UpdateTitle();
    }
    if (answer == IDOK) {
        EnterModalState modal(m_hWnd);
        InfoMessageBox(u"Database successfully restored.", m_hWnd);
        return;
    }
    // A restore that failed or was cancelled half-way may have left the database closed: the
    // session ends cleanly instead of running on without it.
    if (!items->IsConnected()) {
        items->Disconnect();
        UpdateNavigationPane(FALSE, 3);
        UpdateTitle();
    }
}

// A read-only user may not replace the database.
void CMainWnd::OnUpdateRestoreData(CCmdUI* ui)
{
    ui->Enable(m_host.IsDatabaseWritable());
}

// The item as stored now, loaded for editing, goes to its editor.
void CMainWnd::OpenImportedItem(int kind, int uid, const CString& user)
{
    try {
        CNewObjContainer holder(kind);
        CBaseObj* item = holder.GetObj();
        if (!item)
            return;
        item->SetUid(uid);
        item->SetCurrentUser(user);
        CLoadItemParams load(0.0, item, 0);
        if (const HRESULT hr = m_host.GetItemManager()->GetItemForEdit(holder, load)) {
            QLOG_ERROR(hr, u"The imported item could not be loaded");
            return;
        }
        m_host.OpenItem(holder);
    } catch (const std::bad_alloc&) {
        ShowErrorCodeMessage(E_OUTOFMEMORY, m_hWnd);
    }
}
