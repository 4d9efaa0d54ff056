/*
 * Builds the display rows of items from two sources: single items loaded by their links, and whole
 * folders enumerated as a report. For links, LoadLinkedItemRows reads all wanted items in one call
 * and FillRow copies the texts out of each loaded object. For folders, LoadFolderRows runs the
 * enumeration in a read transaction, and a RowCollector receives each visual item, makes a row of
 * it and passes the item on or deletes it. The remaining functions work on finished rows, their
 * kinds and the colours of a tree.
 */
#include "ui/details/LinkedItemRows.h"

#include "core/dates/DateTimeTexts.h"
#include "core/log/CLogMan.h"
#include "db/CDbTransaction.h"
#include "db/DbOperationBoundary.h"
#include "dbman/CDbManager.h"
#include "items/CBaseObj.h"
#include "items/CContactObj.h"
#include "items/CDbEnumItemsReportParams.h"
#include "items/CEventObj.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "items/views/CBaseVisualItem.h"
#include "items/views/IReportTable.h"
#include "itemman/CItemObjMan.h"
#include "controls/CTreeCtrl.h"
#include "ui/extensions/FlatPalette.h"

#include <memory>

namespace {

// Gives an event its start and a task its due date, and an empty text to other kinds. A task's due
// date must be valid and not zero, since a zero date stands for no date here.
CString DateOf(CBaseObj& item)
{
    switch (item.GetKind()) {
    case itemkind::kEvent:
        if (CEventObj* event = item.AsEvent())
            return FormatDateTime(event->GetStart(), true);
        break;
    case itemkind::kTask: {
        auto* task = static_cast<CTaskObj*>(&item);
        if (task->GetDueDate().GetStatus() == COleDateTime::valid && task->GetDueDate().m_dt != 0)
            return FormatDate(task->GetDueDate());
        break;
    }
    default:
        break;
    }
    return CString();
}

void FillRow(CBaseObj& item, LinkedItemRow& row)
{
    row.uid = item.GetUid();
    row.kind = item.GetKind();
    row.title = item.GetName();
    // An item without a display name falls back to its stored name, so the title is empty only
    // when both are.
    if (row.title.IsEmpty())
        row.title = item.GetStoredName();
    row.date = DateOf(item);
}

// The rows a report enumeration hands over.
class RowCollector : public IReportTable {
public:
    // The row list and the callback are kept by reference and must outlive the collector; the
    // columns may be null, which selects the built-in field lists.
    RowCollector(std::vector<LinkedItemRow>& rows, CString user, const IVisualItemTable* columns,
                 const std::function<bool(CBaseVisualItem*)>& onRow)
        : m_rows(rows), m_user(std::move(user)), m_columns(columns), m_onRow(onRow)
    {
    }
    bool IsListTable() const override { return true; }
    void GetColumnFieldIds(CUIntArray& ids) const override
    {
        if (m_columns) {
            m_columns->GetColumnFieldIds(ids);
            return;
        }
        // CollectRow reads 14, 15, 517, 518 and 256 back from the items, so a field dropped from
        // this list would no longer be there for its title and date fallbacks.
        for (UINT id : {1u, 14u, 15u, 256u, 517u, 518u, 768u, 1026u})
            ids.Add(id);
    }
    void GetSortingFieldIds(CUIntArray& ids) const override
    {
        if (m_columns)
            m_columns->GetSortingFieldIds(ids);
        // The sort must not be left without a field, so 14 steps in when the given columns name
        // none.
        if (ids.GetSize() == 0)
            ids.Add(14u);
    }
    CString GetOwnerUserName() const override { return m_user; }
    bool AddVisualItem(CBaseVisualItem* item) override
    {
        // The collector owns the item from here on. The row is copied before release() hands the
        // item to the callback, which may delete it; without a callback the item is deleted on
        // return. A refusal is only logged, and the row already collected stays.
        std::unique_ptr<CBaseVisualItem> owned(item);
        CollectRow(item);
        if (m_onRow && !m_onRow(owned.release()))
            QLOG_LINE(CString(u"Attachment\\InsertLinkedItemsControl: the table refused a row"), 1);
        return true;
    }

private:
    void CollectRow(const CBaseVisualItem* item)
    {
        LinkedItemRow row;
        row.uid = item->m_uid;
        row.kind = item->m_kind;
        row.title = item->m_name;
        // Contacts name themselves in their columns: the full name, else the name they are filed as.
        for (UINT field : {518u, 517u, 15u, 14u})
            if (row.title.IsEmpty())
                row.title = item->GetFieldText(field);
        if (item->m_kind == itemkind::kEvent) {
            // The report rows carry the start in its column; a stored occurrence also by its own date.
            const COleDateTime start = item->GetFieldDateTime(256, item->m_start);
            if (start.GetStatus() == COleDateTime::valid && start.m_dt != 0)
                row.date = FormatDateTime(start, true);
        }
        else if (item->m_kind == itemkind::kTask && item->m_date.GetStatus() == COleDateTime::valid && item->m_date.m_dt != 0)
            row.date = FormatDate(item->m_date);
        m_rows.push_back(row);
    }

    std::vector<LinkedItemRow>& m_rows;
    CString m_user;
    const IVisualItemTable* m_columns;
    const std::function<bool(CBaseVisualItem*)>& m_onRow;
};

} // namespace

CString LinkedItemKindText(int kind)
{
    switch (kind) {
    case itemkind::kEvent:
        return CString(u"Event");
    case itemkind::kContact:
        return CString(u"Contact");
    case itemkind::kNote:
        return CString(u"Note");
    case itemkind::kTask:
        return CString(u"Task");
    default:
        return CString();
    }
}

bool IsLinkableKind(int kind)
{
    return kind == itemkind::kEvent || kind == itemkind::kContact || kind == itemkind::kNote || kind == itemkind::kTask;
}

HRESULT LoadLinkedItemRows(CItemObjMan& manager, const CLinkedItemContainer& links, std::vector<LinkedItemRow>& rows,
                           const std::function<void(const CBaseObj&)>& onItem)
{
    rows.clear();
    // Other users' items are read as the user who signed on, so a private item of someone else stays theirs.
    const CString user = manager.GetDbManager().GetSessionUserName();
    // The holders own the containers and the plain pointers mirror them in the same order for the
    // batch read. Moving a unique_ptr leaves the container at its address, so the pointers stay
    // valid while the holders grow.
    std::vector<std::unique_ptr<CNewObjContainer>> holders;
    std::vector<CNewObjContainer*> pointers;
    for (int i = 0; i < links.GetSize(); ++i) {
        const CLinkedItemInfo& link = links[i];
        if (link.m_state == linkstate::kHiddenInOccurrence || link.m_state == linkstate::kRemoved ||
            !IsLinkableKind(link.m_linkedKind))
            continue;
        auto holder = std::make_unique<CNewObjContainer>(link.m_linkedKind);
        holder->GetObj()->SetUid(link.m_linkedUid);
        holder->GetObj()->SetCurrentUser(user);
        // The pointer has to be taken before the move, which leaves holder null.
        pointers.push_back(holder.get());
        holders.push_back(std::move(holder));
    }
    if (pointers.empty())
        return 0;
    const std::vector<HRESULT> results = manager.GetItemsForEdit(pointers);
    HRESULT first = 0;
    for (size_t i = 0; i < pointers.size(); ++i) {
        // Results run parallel to the pointers, and one failure does not stop the rest. If the
        // second of three items fails, rows holds the first and third and the second's code is
        // returned, so a nonzero result can come with usable rows.
        if (i < results.size() && results[i] != 0) {
            if (first == 0)
                first = results[i];
            continue;
        }
        LinkedItemRow row;
        FillRow(*pointers[i]->GetObj(), row);
        rows.push_back(row);
        // The object's holder goes away when this function returns, so the callback must copy what
        // it wants to keep.
        if (onItem)
            onItem(*pointers[i]->GetObj());
    }
    return first;
}

HRESULT LoadLinkedItemRow(CItemObjMan& manager, int uid, int kind, LinkedItemRow& row)
{
    CLinkedItemContainer one;
    CLinkedItemInfo link;
    link.m_linkedUid = uid;
    link.m_linkedKind = kind;
    one.Add(link);
    std::vector<LinkedItemRow> rows;
    const HRESULT hr = LoadLinkedItemRows(manager, one, rows);
    // A kind that cannot be linked is skipped with result 0 and no row, which would look like
    // success; E_FAIL takes its place. The caller's row is written only on success.
    if (rows.empty())
        return hr != 0 ? hr : E_FAIL;
    row = rows.front();
    return 0;
}

HRESULT LoadFolderRows(CItemObjMan& manager, const CFolderInfo& folder, std::vector<LinkedItemRow>& rows,
                       const IVisualItemTable* columns, const std::function<bool(CBaseVisualItem*)>& onRow)
{
    rows.clear();
    CDbManager& db = manager.GetDbManager();
    // The collector lives on this stack frame and the enumeration gets only its address, so it
    // must be declared outside the lambda and outlast the transaction.
    RowCollector collector(rows, db.GetSessionUserName(), columns, onRow);
    return RunDbTransaction(
        db.GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) {
            CDbEnumItemsReportParams enumeration;
            enumeration.m_table = &collector;
            enumeration.m_privateMode = 1;
            enumeration.m_section = 255;
            enumeration.m_categories = &manager.GetCategoryMan();
            enumeration.m_folderTree = &manager.GetFolderTreeStorage();
            enumeration.m_folders.Add(CFolderInfoEx(folder));
            db.EnumItemsForReport(tr, enumeration);
        },
        __FILE__, __LINE__);
}

void ApplyTreeColors(CTreeCtrl& tree, const ControlColorSet* colors, COLORREF background)
{
    // Without a window there is nothing to colour. The background argument counts only together
    // with a colour set.
    if (!tree.GetSafeHwnd())
        return;
    // As the page's lists: on the page's background in the theme's text, the system's colours without one.
    tree.SetBkColor(colors ? background : GetSysColor(COLOR_WINDOW));
    tree.SetTextColor(colors ? colors->text : GetSysColor(COLOR_WINDOWTEXT));
    tree.Invalidate();
}

bool RowMatches(const LinkedItemRow& row, const CString& lowerText)
{
    if (lowerText.IsEmpty())
        return true;
    // The title is lowered on a copy, but lowerText is compared as given, so the caller must lower
    // it first. The kind's text counts too: "con" finds each contact whatever its title.
    CString title = row.title;
    title.MakeLower();
    CString kind = LinkedItemKindText(row.kind);
    kind.MakeLower();
    return title.Find(lowerText) >= 0 || kind.Find(lowerText) >= 0;
}
