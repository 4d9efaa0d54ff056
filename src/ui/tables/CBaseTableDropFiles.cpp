// Files dropped on a table from other programs: the calendar tables and the event list import
// iCalendar files, the contact tables vCard files, into the one folder the table shows (else each
// item kind's default folder), behind the progress window; then the lists the import changed are read
// again, the views refresh and a single imported item opens in its editor.

#include "ui/tables/CBaseTable.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/windowing/CWaitCursor.h"
#include "core/windowing/MessageBoxes.h"
#include "exchange/CThreadImportICAL.h"
#include "exchange/CThreadImportVCARD.h"
#include "framework/OleDragDrop.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "platform/files/FileAttributeData.h"
#include "platform/files/FileSystem.h"
#include "platform/window/DropFiles.h"
#include "ui/tables/ITableCommandHost.h"

#include <memory>
#include <new>
#include <vector>

namespace {

// Takes a list of dropped files through an import worker and brings the program's lists up to date
// afterwards. PasteFiles fetches the drop handle and turns framework exceptions into a result
// code, while ImportDroppedFiles does the work: filter the paths, start the worker, run it with
// the top window disabled, reload, refresh and perhaps open the item. The drop handle is released
// exactly once inside ImportDroppedFiles, either on its first early return or by DroppedFiles. The
// worker's input holds pointers to the item manager's data and the local file list, so these must
// outlive the run.
constexpr int kLogInfo = 0;
constexpr int kLogWarning = 2;
constexpr DWORD kSkippedAttributes = FILE_ATTRIBUTE_DIRECTORY | 0x08; // folders and volume labels

// The import worker of the table's type: iCalendar for the calendar tables and the event list, vCard
// for the contact tables; null for the others.
std::unique_ptr<CThreadImportBase> DropImportWorkerOf(int tableType)
{
    switch (tableType) {
    case tabletype::kMultiDay:
    case tabletype::kWeekAgendaPrint:
    case tabletype::kMonth:
    case tabletype::kEvents: return std::make_unique<CThreadImportICAL>();
    case tabletype::kContacts:
    case tabletype::kBusinessCards:
    case tabletype::kPeople: return std::make_unique<CThreadImportVCARD>();
    default: return nullptr;
    }
}

// The dropped path at the index, however long it is (the length is asked first).
CString DroppedPath(HDROP drop, UINT index)
{
    // With a null buffer the call returns the length without the terminator, hence the extra
    // character below: a path of 12 characters needs a buffer of 13, and the second call returns
    // 12 again.
    const UINT length = DragQueryFileW(drop, index, nullptr, 0);
    if (length == 0)
        return CString();
    std::vector<WCHAR> buffer(size_t(length) + 1, 0);
    const UINT copied = DragQueryFileW(drop, index, buffer.data(), length + 1);
    return CString(buffer.data(), int(copied));
}

// The files of the drop (folders are skipped, each logged); the drop is released.
CStringArray DroppedFiles(HDROP drop)
{
    CStringArray files;
    // The index 0xFFFFFFFF asks for the number of files instead of a path.
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const CString path = DroppedPath(drop, i);
        if (path.IsEmpty())
            continue;
        WIN32_FILE_ATTRIBUTE_DATA status{};
        // A path whose attributes cannot be read is logged and left out; the remaining files are
        // still imported.
        if (!GetFileAttributesExW(path.GetString(), GetFileExInfoStandard, &status)) {
            QLOG_ERROR(HRESULT_FROM_WIN32(GetLastError()), path);
            continue;
        }
        CString line;
        if (status.dwFileAttributes & kSkippedAttributes) {
            line.Format(u"Skipped (attributes %#x): %s", unsigned(status.dwFileAttributes), path.GetString());
            GetAppLog()->LogError(0, line, CString(), kLogWarning, __FILE__, __LINE__);
            continue;
        }
        // The high half is widened to 64 bits before the shift, because shifting a 32-bit value by
        // 32 is undefined. High 1 and low 0 give 4294967296 bytes.
        line.Format(u"Dropped file (%llu bytes): %s",
                    (unsigned long long)(ULONGLONG(status.nFileSizeHigh) << 32 | status.nFileSizeLow),
                    path.GetString());
        QLOG_LINE(line, kLogInfo);
        files.Add(path);
    }
    // This frees the handle, so it has to follow the last DragQueryFileW. The returned paths are
    // copies and stay valid.
    DragFinish(drop);
    return files;
}

} // namespace

// Reloads the requested parts in the order folders, custom fields, categories, and stops at the
// first nonzero result, which is shown to the user. With nothing requested it returns TRUE,
// provided there is an item manager.
BOOL ITableCommandHost::ReloadAfterImport(BOOL folders, BOOL categories, BOOL customFields)
{
    CItemObjMan* items = GetItemManager();
    if (items == nullptr)
        return FALSE;
    HRESULT hr = 0;
    if (folders)
        hr = items->GetDbManager().LoadFolderTree(items->GetFolderTreeStorage());
    if (hr == 0 && customFields)
        hr = items->ReloadCustomFields();
    if (hr == 0 && categories)
        hr = items->ReloadCategories();
    if (hr != 0) {
        ShowErrorCodeMessage(hr);
        return FALSE;
    }
    return TRUE;
}

// Returns 0 when the import and the reload after it succeeded, and QRVN_S_NOTHING_DONE when
// ImportDroppedFiles returned FALSE, for example because only folders were dropped.
HRESULT CBaseTable::PasteFiles(COleDataObject* data, int value)
{
    CWaitCursor wait;
    // This worker is made only to test the table type and is discarded at once, so an unsuitable
    // table is refused before the drop data is fetched. ImportDroppedFiles makes the one that
    // runs.
    if (DropImportWorkerOf(m_nTableType) == nullptr)
        return QLOG_ERROR(QRVN_E_INVALID_DATA, u"This table imports no files");
    HGLOBAL drop = data ? data->GetGlobalData(CF_HDROP) : nullptr;
    if (drop == nullptr)
        return QLOG_ERROR(QRVN_E_INVALID_DATA, u"No files in the drop");
    try {
        return ImportDroppedFiles(drop) ? 0 : QRVN_S_NOTHING_DONE;
    } catch (CException* e) {
        e->Delete();
        return QLOG_ERROR(E_UNEXPECTED, u"The dropped files were not imported");
    }
}

// TRUE means that the worker ended with 0 and the reload worked; it does not promise that an item
// was stored.
BOOL CBaseTable::ImportDroppedFiles(HDROP drop)
{
    std::unique_ptr<CThreadImportBase> worker = DropImportWorkerOf(m_nTableType);
    CItemObjMan* items = m_pCommandHost ? m_pCommandHost->GetItemManager() : nullptr;
    if (worker == nullptr || items == nullptr) {
        // DroppedFiles is not reached on this path, so the handle is released here.
        DragFinish(drop);
        QLOG_ERROR(QRVN_E_INVALID_DATA, u"This table imports no files");
        return FALSE;
    }
    const CStringArray files = DroppedFiles(drop);
    if (files.GetSize() == 0)
        return FALSE;

    CThreadImportBase::CInputParams input;
    input.folderStorage = &items->GetFolderTreeStorage();
    input.dbManager = &items->GetDbManager();
    input.categories = items->GetCategories();
    input.rootFolder = &items->GetFolderTreeStorage();
    input.customFields = &items->GetCustomColumns();
    input.userName = items->GetDbManager().GetUserName();
    // Only the address is passed, so the list must live until RunImportWorker has returned.
    input.sourcePaths = &files;
    // One folder shown gives that folder's id; none or several give 0, which leaves the choice to
    // the default folders.
    input.targetFolderUid = m_folders.GetSize() == 1 ? m_folders[0].GetTargetFolderId() : 0;
    if (!worker->Start(input)) {
        QLOG_ERROR(worker->GetResult(), u"The import could not start");
        return FALSE;
    }

    // Set only once the worker has started, so the returns above have nothing to reset. From here
    // on the code must reach the matching call with FALSE below.
    m_pCommandHost->SetImportRunning(TRUE);
    HWND owner = ::GetAncestor(m_hWnd, GA_ROOT);
    // Disabling the top window keeps the user from working in it while the import runs. It has to
    // be enabled again before it can take the focus.
    if (owner)
        ::EnableWindow(owner, FALSE);
    const HRESULT result = RunImportWorker(*worker, owner, ImportRunKind::TableOrFile);
    if (owner) {
        ::EnableWindow(owner, TRUE);
        ::SetFocus(owner);
    }

    const CThreadImportBase::Results& done = worker->GetResults();
    BOOL answer = result == 0;
    if (result == 0) {
        // The worker's counts decide what is read again: an import that added two categories and
        // no folders or fields reloads only the categories. The refresh waits for this, so the
        // views draw from current lists.
        answer = m_pCommandHost->ReloadAfterImport(done.newFolderCount > 0, done.categoryWriteCount > 0,
                                                   done.newCustomFieldCount > 0);
        if (answer && done.storedItemCount > 0) {
            CString line;
            line.Format(u"Imported %d items", done.storedItemCount);
            QLOG_LINE(line, kLogInfo);
            m_pCommandHost->RefreshAfterImport(done.newFolderCount > 0);
        }
    }
    // Results 0 and 1 and the quiet program codes bring up no message. A failure with one file
    // shows its own error, while several files share a general text.
    const bool silent = result == 0 || result == 1 || IsQuietProgramCode(result);
    if (!silent) {
        if (files.GetSize() == 1)
            ShowErrorCodeMessage(result, m_hWnd);
        else
            ErrorMessageBox(CString(u"There is a problem with importing data."), m_hWnd);
    }
    m_pCommandHost->SetImportRunning(FALSE);
    // Opening comes last, with the window enabled and the running state cleared. Exactly one
    // stored item is required, so a file with two events opens none.
    if (answer && done.storedItemCount == 1 && done.firstItemUid != 0)
        OpenImportedItem(done.firstItemKind, done.firstItemUid, input.userName);
    return answer;
}

// Loads the stored item by its uid into a new object of the given kind and passes that object to
// the host's editor. A failed load is only logged, as the import itself is already complete.
void CBaseTable::OpenImportedItem(int kind, int uid, const CString& user)
{
    CItemObjMan* items = m_pCommandHost->GetItemManager();
    try {
        CNewObjContainer holder(kind);
        CBaseObj* item = holder.GetObj();
        if (item == nullptr)
            return;
        // The uid and user are set before the load, because the load parameters refer to this same
        // object.
        item->SetUid(uid);
        item->SetCurrentUser(user);
        CLoadItemParams load(0.0, item, 0);
        if (const HRESULT hr = items->GetItemForEdit(holder, load)) {
            QLOG_ERROR(hr, u"The imported item could not be loaded");
            return;
        }
        m_pCommandHost->OpenItem(holder.Detach(), COleDateTime(), FALSE, items->GetDbManager().IsReadOnly());
    } catch (const std::bad_alloc&) {
        ShowErrorCodeMessage(QRVN_E_OUT_OF_MEMORY, m_hWnd);
    }
}
