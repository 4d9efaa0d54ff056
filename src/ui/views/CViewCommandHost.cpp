/*
 * Carries out table commands by forwarding them to the view, the main window or the installed
 * questions. The last two are looked up at each call, so either may be absent: a question then
 * counts as cancelled, an item to open is deleted, and a paste falls back to the table's folder.
 * TransferToFolder joins these parts: it describes the dragged objects to the question, and the
 * chosen folder comes back through a callback that has the view do the transfer.
 */
#include "ui/views/CViewCommandHost.h"

#include "itemman/CItemObjMan.h"

#include "items/CDbTreeFolderStorage.h"

#include "ui/views/CDropFolderNode.h"

#include "ui/tables/CDragInfo.h"

#include "framework/CWnd.h"
#include "items/CBaseObj.h"
#include "items/CFolderInfo.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/tables/CBaseTable.h"
#include "ui/tables/ITableQuestions.h"
#include "ui/views/CBaseViewWnd.h"

CItemObjMan* CViewCommandHost::GetItemManager()
{
    return m_view.GetItemManager();
}

void CViewCommandHost::UpdateObjects(CUpdateObjectsParams& params)
{
    m_view.BroadcastChanges(params);
}

int CViewCommandHost::AskRecurringAction(int mode, int kind, const CString& text, BOOL offerApplyToAll,
                                         BOOL& applyToAll)
{
    // Cleared first, so that a cancelled answer without questions never leaves the caller's old
    // value standing.
    applyToAll = FALSE;
    if (ITableQuestions* questions = GetTableQuestions())
        return questions->AskRecurringAction(m_view.m_hWnd, mode, kind, text, offerApplyToAll, applyToAll);
    return recurringanswer::kCancel;
}

int CViewCommandHost::AskDeleteRecurringSimple(const CString& text, BOOL offerApplyToAll, BOOL& applyToAll)
{
    applyToAll = FALSE;
    if (ITableQuestions* questions = GetTableQuestions())
        return questions->AskDeleteRecurringSimple(m_view.m_hWnd, text, offerApplyToAll, applyToAll);
    return IDCANCEL;
}

int CViewCommandHost::EditCategories(std::vector<CBaseObj*>& items)
{
    if (ITableQuestions* questions = GetTableQuestions())
        return questions->EditCategories(m_view.m_hWnd, items);
    return IDCANCEL;
}

void CViewCommandHost::OpenItem(CBaseObj* item, const COleDateTime& instanceDate, BOOL occurrence, BOOL readOnly)
{
    // The item is handed over with the call: without a main window it is deleted here, so the
    // caller must not use it afterwards.
    if (IMainFrame* frame = GetMainFrame())
        frame->OpenItem(item, instanceDate, occurrence, readOnly);
    else
        delete item;
}

BOOL CViewCommandHost::GetPasteTarget(CFolderInfo& folder)
{
    // A main window with no selected folder also falls through to the active table. On FALSE the
    // caller's folder is left untouched.
    if (IMainFrame* frame = GetMainFrame())
        if (const CFolderInfo* selected = frame->GetSelectedFolder()) {
            folder = *selected;
            return TRUE;
        }
    const CBaseTable* table = m_view.GetActiveTable();
    if (table == nullptr || table->m_folders.GetSize() == 0)
        return FALSE;
    folder = table->m_folders[0];
    return TRUE;
}

int CViewCommandHost::DropItems(CBaseTable& table, COleDataObject* data, DWORD effect, int x, int y, CDragInfo& drag)
{
    return m_view.DropItems(&table, data, effect, x, y, &drag, nullptr);
}

// New folders reach the navigation pane, which reloads the view on its folders; otherwise the view
// reads its items again.
void CViewCommandHost::RefreshAfterImport(BOOL newFolders)
{
    constexpr int kFoldersChanged = 8;
    if (newFolders)
        if (IMainFrame* frame = GetMainFrame()) {
            frame->ReloadAfterFolderChange(kFoldersChanged);
            return;
        }
    m_view.Refresh();
}

void CViewCommandHost::TransferToFolder(CBaseTable& table, CDragInfo& drag, BOOL copy)
{
    ITableQuestions* questions = GetTableQuestions();
    CItemObjMan* items = GetItemManager();
    // With nothing dragged the user is not asked at all.
    if (questions == nullptr || items == nullptr || drag.GetObjectCount() == 0)
        return;
    std::vector<TableTransferRow> rows;
    for (int i = 0; i < drag.GetObjectCount(); ++i) {
        const CDragObjInfo& object = *drag.GetObject(i);
        TableTransferRow row;
        row.kind = object.m_kind;
        row.uid = object.m_uid;
        row.folderUid = object.m_folderUid;
        if (object.HasFlags(dragflag::kLocked))
            row.flags |= 0x1000;
        // Both flags are needed, so a recurring object that is no calendar item gets neither bit.
        // A locked recurring calendar item ends with 0x1003.
        if (object.HasFlags(dragflag::kRecurring) && object.HasFlags(dragflag::kCalendarItem))
            row.flags |= 0x1 | 0x2;
        rows.push_back(row);
    }
    // The callback captures this method's locals by reference, so it is valid only until
    // ChooseItemsFolder returns and must not be kept. Its HRESULT tells the question how the
    // transfer went.
    const auto transfer = [&](const CFolderInfo& target) -> HRESULT {
        // The name comes from the folder tree; a target the tree does not know is still passed on,
        // with an empty name.
        const CDbTreeFolderElem* folder = items->GetFolderTreeStorage().FindByUid(target.m_uid);
        const CDropFolderNode node(target, foldernode::kFolder, folder ? folder->GetName() : CString());
        return m_view.TransferItemsToFolder(copy ? DROPEFFECT_COPY : DROPEFFECT_MOVE, node, drag);
    };
    questions->ChooseItemsFolder(table.m_hWnd, rows, copy, transfer);
}
