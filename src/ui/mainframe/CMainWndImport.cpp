// The import of a file the application hands over (a file named on the command line or passed on by a
// second start): an iCalendar or vCard import run behind the progress dialog while the main window
// waits inside the program's modal state, then the reloads the import needs and, for a single item,
// its editor.
#include "ui/mainframe/CMainWnd.h"

#include "core/log/CLogMan.h"
#include "core/paths/PathHelpers.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/CoreWindows.h"
#include "core/windowing/MessageBoxes.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "exchange/CThreadImportICAL.h"
#include "exchange/CThreadImportVCARD.h"
#include "itemman/CItemObjMan.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/INavigationBar.h"
#include "ui/mainframe/IMainWndHost.h"

#include <memory>

namespace {

constexpr int kICalendarFile = 2;
constexpr int kVCardFile = 3;
// The navigation pane rebuilds its trees after an import.
constexpr int kFoldersImported = 4;

std::unique_ptr<CThreadImportBase> ImportWorkerOf(int kind)
{
    if (kind == kICalendarFile)
        return std::make_unique<CThreadImportICAL>();
    if (kind == kVCardFile)
        return std::make_unique<CThreadImportVCARD>();
    return nullptr;
}

// One modal level of the program for the length of the wait: the tray, a hot key or a second start
// then leave the main window and the editors alone while the import runs on its stack.
class ModalWait {
public:
    explicit ModalWait(HWND owner) : m_manager(GetCoreWindows().windowManager)
    {
        if (m_manager)
            m_manager->BeginModalState(FALSE, owner, 0);
    }
    ~ModalWait()
    {
        if (m_manager)
            m_manager->EndModalLevel();
    }
    ModalWait(const ModalWait&) = delete;
    ModalWait& operator=(const ModalWait&) = delete;

private:
    CWindowManager* m_manager;
};

} // namespace

void CMainWnd::ImportFile(int kind, const CString& path)
{
    CItemObjMan* items = m_host.GetItemManager();
    if (!items || !items->IsConnected()) {
        QLOG_LINE(u"No database to import into: " + path, 3);
        return;
    }
    if (!FileExists(path)) {
        QLOG_ERROR(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), path);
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
        ModalWait modal(m_hWnd);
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
    if (!ReloadAfterImport(done.newFolderCount, done.categoryWriteCount)) {
        m_host.SetImportRunning(FALSE);
        return;
    }
    if (done.storedItemCount > 0) {
        CString text;
        text.Format(u"Imported %d items", done.storedItemCount);
        QLOG_LINE(text, 0);
        if (ICanvasView* view = GetActiveView())
            view->Refresh();
    }
    if (result != 0)
        ShowWarningCodeMessage(result, m_hWnd);
    m_host.SetImportRunning(FALSE);
    if (done.storedItemCount == 1 && done.firstItemUid != 0)
        OpenImportedItem(done.firstItemKind, done.firstItemUid, input.userName);
}

BOOL CMainWnd::ReloadAfterImport(int folderCount, int categoryCount)
{
    CItemObjMan& items = *m_host.GetItemManager();
    HRESULT hr = 0;
    if (folderCount > 0)
        hr = items.GetDbManager().LoadFolderTree(items.GetFolderTreeStorage());
    if (hr == 0 && categoryCount > 0) {
        hr = items.ReloadCategories();
        if (hr == 0)
            hr = m_host.RefreshReminders();
    }
    if (hr != 0) {
        m_host.CloseAllWindows(hr);
        return FALSE;
    }
    if (folderCount > 0 && m_navigation)
        m_navigation->ReloadFolders(TRUE, &items.GetDbManager(), kFoldersImported);
    return TRUE;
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
