/*
 * Loads a view's items from the database into one report table whose default columns, sort order
 * and item section follow the table type. LoadItems hands the table's CRows adapter to the
 * database manager to be filled, then sorts and lays out the rows. The table type is the state
 * they share: SetListKind changes it and drops the old rows, and the next load reads by the new
 * one. The table's window is made while the view handles WM_CREATE.
 */
#include "ui/views/CStandInListView.h"

#include "db/CDbTransaction.h"
#include "dbman/CDbManager.h"
#include "items/CDbEnumItemsReportParams.h"
#include "items/CFolderInfoEx.h"
#include "items/FieldIds.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "itemman/CItemObjMan.h"
#include "platform/window/WindowMessages.h"
#include "ui/controls/CBaseWnd.h"

namespace {

constexpr UINT kTableId = 1;

// The columns of each list kind: the first is the one sorted by.
void ColumnsOfTableType(int tableType, CUIntArray& ids)
{
    ids.RemoveAll();
    switch (tableType) {
    case tabletype::kContacts:
        for (UINT id : {fieldid::kFullName, fieldid::kJobTitle, fieldid::kWorkPhone, fieldid::kFolder})
            ids.Add(id);
        break;
    case tabletype::kNotes:
        for (UINT id : {fieldid::kTitle, fieldid::kModified, fieldid::kCategories, fieldid::kFolder})
            ids.Add(id);
        break;
    case tabletype::kTasks:
        for (UINT id : {fieldid::kTitle, fieldid::kDueDate, fieldid::kPercentComplete, fieldid::kFolder})
            ids.Add(id);
        break;
    default:
        // Deleted items also land here, so without other settings their list has the event columns
        // and sorts by kStart.
        for (UINT id : {fieldid::kStart, fieldid::kTitle, fieldid::kLocation, fieldid::kEnd, fieldid::kFolder})
            ids.Add(id);
        break;
    }
}

// The section whose items a folder type's list enumerates.
int SectionOfTableType(int tableType)
{
    switch (tableType) {
    case tabletype::kContacts: return 4;
    case tabletype::kNotes: return 5;
    case tabletype::kTasks: return 6;
    default: return 3;
    }
}

} // namespace

// ---- Table ----

void CStandInListTable::GetDefaultSortingColumn(int, CSortingColumnInfo& column, CUIntArray& fieldIds)
{
    // The first id doubles as the sort column, which is why no type may have an empty column list:
    // contacts sort ascending by kFullName.
    ColumnsOfTableType(m_nTableType, fieldIds);
    column.m_nColumn = int(fieldIds[0]);
    column.m_nDirection = kSortAscending;
}

void CStandInListTable::CRows::GetColumnFieldIds(CUIntArray& ids) const
{
    // The table's own columns win; the type's defaults serve only while it reports none, so that
    // the readers are not left without fields.
    m_table.CBaseTableReport::GetColumnFieldIds(ids);
    if (ids.GetSize() == 0)
        ColumnsOfTableType(m_table.m_nTableType, ids);
}

void CStandInListTable::CRows::GetSortingFieldIds(CUIntArray& ids) const
{
    ids.RemoveAll();
    for (const CSortingColumnInfo& column : m_table.m_sortingColumns)
        ids.Add(UINT(column.m_nColumn));
}

CString CStandInListTable::CRows::GetOwnerUserName() const
{
    return m_table.GetUserName();
}

CString CStandInListTable::GetUserName()
{
    // The name is held by the parent view, not the table. A parent that is not a CBaseViewWnd, or
    // no parent at all, gives an empty name.
    const auto* view = dynamic_cast<const CBaseViewWnd*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
    return view ? view->GetUserName() : CString();
}

// ---- View ----

ListViewKind ListViewKind::OfFolderType(int folderType)
{
    switch (folderType) {
    case foldertype::kContacts: return {viewkind::kContactList, 59, tabletype::kContacts};
    case foldertype::kNotes: return {viewkind::kNoteDetailedList, 66, tabletype::kNotes};
    case foldertype::kTasks: return {viewkind::kTasks, 67, tabletype::kTasks};
    // kAnyItem is the folder type of the deleted items; a type not named here is shown as an event
    // list.
    case foldertype::kAnyItem: return {viewkind::kDeletedItems, 75, tabletype::kDeletedItems};
    default: return {viewkind::kEventList, 63, tabletype::kEvents};
    }
}

CStandInListView::CStandInListView(int viewKind, int sectionId, int tableType) : m_table(tableType)
{
    SetKind(viewKind, sectionId);
}

void CStandInListView::SetListKind(int viewKind, int sectionId, int tableType)
{
    // Opening another folder of the same kind keeps the rows, columns and settings as they are.
    if (m_nKind == viewKind && m_table.m_nTableType == tableType)
        return;
    SetKind(viewKind, sectionId);
    m_table.m_nViewKind = sectionId;
    m_table.m_nTableType = tableType;
    m_table.DeleteAllVisualItems();
    // Without a window there is nothing to reload yet: WM_CREATE loads the settings later, when
    // the new type is already set.
    if (m_table.m_hWnd) {
        m_table.LoadSettings(1);
        m_table.ResetColumns();
    }
}

void CStandInListView::LoadItems(CDbTransaction& tr, const CReloadItemsParamsNEW& request)
{
    CDbManager* db = GetDbManager();
    if (!db)
        return;
    // A kShown request reads the folders of the previous load again. The folders are replaced
    // before m_loadItems is tested, so a request that loads nothing still changes them and leaves
    // the list empty.
    if (request.m_folderSource != reloadfolders::kShown)
        m_table.m_folders.Copy(request.m_folders);
    m_table.DeleteAllVisualItems();
    if (!request.m_loadItems)
        return;
    CItemObjMan* items = GetItemManager();
    // The folder cells show the folder's name and colour from the tree.
    m_table.SetItemSources(&items->GetCategoryMan(), &items->GetFolderTreeStorage());
    CDbEnumItemsReportParams enumeration;
    enumeration.m_table = &m_table.Rows();
    enumeration.m_privateMode = 2;
    enumeration.m_section = SectionOfTableType(m_table.m_nTableType);
    enumeration.m_categories = &items->GetCategoryMan();
    enumeration.m_folderTree = &items->GetFolderTreeStorage();
    for (int i = 0; i < m_table.m_folders.GetSize(); ++i)
        enumeration.m_folders.Add(CFolderInfoEx(m_table.m_folders[i]));
    // Deleted items go through the grouped enumeration; the other types read the single section
    // set above.
    if (m_table.m_nTableType == tabletype::kDeletedItems)
        db->EnumItemsForReportGroups(tr, enumeration);
    else
        db->EnumItemsForReport(tr, enumeration);
    // Sorting comes before the layout, so that the rows are placed in their final order.
    m_table.SortItems();
    m_table.Relayout(FALSE);
    m_table.InvalidateAll();
}

LRESULT CStandInListView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        const LRESULT result = CBaseViewWnd::WindowProc(message, wParam, lParam);
        // Returning -1 from WM_CREATE makes the creation of the view's window fail, here and when
        // the table cannot be made.
        if (result == -1)
            return -1;
        if (!m_table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL,
                              RECT{0, 0, 0, 0}, this, kTableId))
            return -1;
        // The list is emptied first, so that a view whose window is made again does not register
        // its table twice.
        m_tables.clear();
        AddTable(&m_table);
        m_table.LoadSettings(1);
        return result;
    }
    // The table is a member and outlives its window, so only its registration is dropped, before
    // the base class handles the message.
    if (message == WM_DESTROY)
        m_tables.clear();
    return CBaseViewWnd::WindowProc(message, wParam, lParam);
}
