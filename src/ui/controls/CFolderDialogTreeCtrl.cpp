/*
 * Fills a folder tree from the program's folder elements and finds or selects items by folder uid.
 * InsertElement recurses through the children and hands each folder to InsertRecord, which stores
 * a copy and puts its address in the item's data. Lookups read that address back through
 * GetItemFolder, so a record must outlive its item.
 */
#include "ui/controls/CFolderDialogTreeCtrl.h"

#include "core/log/CLogMan.h"
#include "items/CDbTreeFolderElem.h"

HTREEITEM CFolderDialogTreeCtrl::InsertRecord(HTREEITEM parent, const CString& name, const CFolderInfo& record)
{
    auto copy = std::make_unique<CFolderInfo>();
    copy->CopyFolderInfo(record);
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<LPWSTR>(name.GetString());
    // The address is that of the heap object, not of the vector slot, so it stays valid when
    // m_records grows.
    insert.item.lParam = reinterpret_cast<LPARAM>(copy.get());
    HTREEITEM item = InsertItem(&insert);
    if (!item) {
        QLOG_ERROR(HRESULT(1), CString(u"A folder could not be inserted into the folder tree"));
        return nullptr;
    }
    m_records.push_back(std::move(copy));
    return item;
}

HTREEITEM CFolderDialogTreeCtrl::InsertElement(HTREEITEM parent, const CDbTreeFolderElem& element,
                                               const ChildFilter& children, int selectUid)
{
    HTREEITEM item = InsertRecord(parent, element.GetName(), element);
    if (!item)
        return nullptr;
    if (selectUid != 0 && element.m_uid == selectUid)
        SelectItem(item);
    for (int i = 0; i < element.GetChildCount(); ++i) {
        const CDbTreeFolderElem& child = *element.GetChildAt(i);
        if (children && !children(child))
            continue;
        // A failure below unwinds the whole recursion; items already inserted stay in the tree.
        if (!InsertElement(item, child, children, selectUid))
            return nullptr;
    }
    Expand(item, TVE_EXPAND);
    return item;
}

void CFolderDialogTreeCtrl::DeleteAllFolders()
{
    // The items go before the records they point to.
    if (GetSafeHwnd())
        DeleteAllItems();
    m_records.clear();
}

HTREEITEM CFolderDialogTreeCtrl::FindItemByUid(int uid) const
{
    for (HTREEITEM item = GetRootItem(); item; item = GetNextItemInOrder(item))
        if (const CFolderInfo* folder = GetItemFolder(item); folder && folder->m_uid == uid)
            return item;
    return nullptr;
}

const CFolderInfo* CFolderDialogTreeCtrl::GetSelectedFolder() const { return GetItemFolder(GetSelectedItem()); }

void CFolderDialogTreeCtrl::SelectAfterFill(int uid)
{
    HTREEITEM first = GetRootItem();
    if (first)
        EnsureVisible(first);
    // With uid 0 or an unknown uid, a selection made during the filling is kept.
    if (HTREEITEM wanted = uid != 0 ? FindItemByUid(uid) : nullptr)
        SelectItem(wanted);
    else if (!GetSelectedItem() && first)
        SelectItem(first);
    if (HTREEITEM selected = GetSelectedItem())
        EnsureVisible(selected);
}
