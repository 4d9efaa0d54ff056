/*
 * Reads one section's items into a report table and brings the table up to date on screen. The
 * request decides which folders are read, one enumeration request is filled with the common fields
 * and then by the view, and the rows arrive on the caller's transaction. Sorting, focus and layout
 * follow in that order, since each depends on the rows the step before it left.
 */
#include "ui/views/ListTableLoad.h"

#include "db/CDbTransaction.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbEnumItemsReportParams.h"
#include "items/CFolderInfoEx.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/CBaseViewWnd.h"

void LoadListTable(CBaseViewWnd& view, CDbTransaction& tr, const CReloadItemsParamsNEW& request, CBaseTable& table,
                   IReportTable& rows, int section, const ListTableEnumeration& how)
{
    CItemObjMan* items = view.GetItemManager();
    CDbManager* db = view.GetDbManager();
    CArray<CFolderInfo> folders;
    CArray<CFolderInfo> removed;
    if (request.m_folderSource == reloadfolders::kIncremental)
        CBaseViewWnd::BuildEnumFolderLists(table.m_folders, request.m_folders, folders, removed);
    else if (request.m_folderSource == reloadfolders::kExactly)
        folders.Copy(request.m_folders);
    else
        folders.Copy(table.m_folders);
    // The focus is remembered by item id, because row indexes change when rows are removed, added
    // and sorted. 0 means there is nothing to restore.
    int focusUid = 0;
    if (request.m_folderSource == reloadfolders::kIncremental) {
        const CBaseVisualItem* focus = table.GetVisualItem(table.m_nFocusIndex);
        focusUid = focus ? focus->m_uid : 0;
    } else {
        table.OnOptionsChanged(&request);
        ::SendMessageW(table.m_hWnd, WM_HSCROLL, SB_LEFT, 0);
    }
    if (items)
        table.SetItemSources(&items->GetCategoryMan(), &items->GetFolderTreeStorage());
    // Even without reading items the table takes over the requested folders, so that the next
    // incremental request is compared with the right list.
    if (!request.m_loadItems || !db || !items) {
        if (request.m_folderSource != reloadfolders::kShown)
            table.m_folders.Copy(request.m_folders);
        view.UpdateStatusBarCount();
        return;
    }
    for (int i = 0; i < removed.GetSize(); ++i)
        table.OnFolderRemoved(removed[i].m_uid);
    CDbEnumItemsReportParams plain;
    CDbEnumItemsReportParams& enumeration = how.request ? *how.request : plain;
    enumeration.m_table = &rows;
    enumeration.m_privateMode = 2;
    enumeration.m_section = section;
    enumeration.m_categories = &items->GetCategoryMan();
    enumeration.m_folderTree = &items->GetFolderTreeStorage();
    if (view.IsSearchResults())
        enumeration.m_filter = view.GetRunningSearch();
    for (int i = 0; i < folders.GetSize(); ++i)
        enumeration.m_folders.Add(CFolderInfoEx(folders[i]));
    // Runs after the common fields are set, so the view can override any of them, the folder list
    // included; the list is therefore tested for emptiness only afterwards.
    if (how.prepare)
        how.prepare(enumeration);
    if (enumeration.m_folders.GetSize() > 0) {
        if (how.enumerate)
            how.enumerate(*db, tr, enumeration);
        else if (how.byFolderGroups)
            db->EnumItemsForReportGroups(tr, enumeration);
        else
            db->EnumItemsForReport(tr, enumeration);
    }
    table.SortItems();
    // The focused item may have gone with its folder or not been found again; the focus is then
    // not set here.
    if (focusUid != 0)
        if (CBaseVisualItem* again = table.FindVisualItemById(focusUid)) {
            const int index = table.FindVisualItemIndex(again);
            table.SetFocusIndex(index);
            table.SetAnchorIndex(index);
        }
    if (request.m_folderSource != reloadfolders::kShown)
        table.m_folders.Copy(request.m_folders);
    RECT client{};
    if (view.m_hWnd)
        ::GetClientRect(view.m_hWnd, &client);
    // A view without a window, or with an empty client area, skips the layout.
    if (client.right > client.left && client.bottom > client.top) {
        table.Relayout(FALSE);
        table.InvalidateAll();
    }
    view.UpdateStatusBarCount();
}
