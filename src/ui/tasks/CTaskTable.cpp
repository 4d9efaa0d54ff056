/*
 * Keeps a list of tasks down to those that pass a filter, and supplies its columns, default order
 * and commands. SetFilter stores the filter and the day it is judged on, and has to be called
 * before the rows arrive. Rows come in directly through AddVisualItem or through the adapter
 * m_rows, and both ways put them to Passes and delete the refused ones. Rows already in the table
 * are not judged again when the filter changes, so a new load has to follow.
 */
#include "ui/tasks/CTaskTable.h"

#include "core/dates/DateTimeUtils.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "ui/extensions/MainCommands.h"
#include "ui/tasks/TaskViewFilter.h"
#include "ui/views/CBaseViewWnd.h"

namespace {

// Every column the user can choose, and the columns of a new table.
constexpr UINT kAllColumns[] = {
    fieldid::kIcon,      fieldid::kRecurring,  fieldid::kPriority,      fieldid::kReminder,
    fieldid::kLocked,    fieldid::kNotesIcon,  fieldid::kAttachment,    fieldid::kComplete,
    fieldid::kFolder,    fieldid::kTitle,      fieldid::kLocation,      fieldid::kStartDate,
    fieldid::kDueDate,   fieldid::kDateCompleted, fieldid::kReminderTime, fieldid::kTaskStatus,
    fieldid::kPercentComplete, fieldid::kCategories, fieldid::kNotes,   fieldid::kCreated,
    fieldid::kModified};
// The user can add the other five: folder, date completed, notes, created and modified.
constexpr UINT kDefaultColumns[] = {
    fieldid::kIcon,     fieldid::kPriority,  fieldid::kReminder,     fieldid::kRecurring,
    fieldid::kLocked,   fieldid::kNotesIcon, fieldid::kAttachment,   fieldid::kComplete,
    fieldid::kTitle,    fieldid::kLocation,  fieldid::kStartDate,    fieldid::kDueDate,
    fieldid::kReminderTime, fieldid::kTaskStatus, fieldid::kPercentComplete, fieldid::kCategories};

void AddOnce(CUIntArray& ids, UINT id)
{
    for (int i = 0; i < ids.GetSize(); ++i)
        if (ids[i] == id)
            return;
    ids.Add(id);
}

} // namespace

CTaskTable::CTaskTable() : m_rows(*this)
{
    m_nTableType = tabletype::kTasks;
    m_nViewKind = kViewKind;
    m_today = GetCurrentDate();
}

CTaskTable::~CTaskTable() = default;

void CTaskTable::SetFilter(int filter, const COleDateTime& today)
{
    m_nFilter = filter;
    m_today = today;
}

// Rows that are not tasks pass unjudged, since the filter's facts apply to tasks only.
bool CTaskTable::Passes(const CBaseVisualItem& item) const
{
    return item.m_kind != itemkind::kTask || PassesTaskFilter(m_nFilter, TaskFilterFactsOfRow(item), m_today);
}

BOOL CTaskTable::AddVisualItem(CBaseVisualItem* item)
{
    if (item && !Passes(*item)) {
        delete item; // refused rows are the table's to free
        return FALSE;
    }
    return CBaseTableReport::AddVisualItem(item);
}

// The filter is asked here first so that a refusal can be told from a failure: a refused row gives
// true, and false is left for a row that could not be added.
bool CTaskTable::CRows::AddVisualItem(CBaseVisualItem* item)
{
    if (item && !m_table.Passes(*item)) {
        delete item;
        return true;
    }
    return m_table.AddVisualItem(item) != FALSE;
}

// The name belongs to the parent view. Without a window, or under a parent of another class, the
// result is an empty string.
CString CTaskTable::GetUserName()
{
    const auto* view = dynamic_cast<const CBaseViewWnd*>(CWnd::FromHandlePermanent(m_hWnd ? ::GetParent(m_hWnd) : nullptr));
    return view ? view->GetUserName() : CString();
}

void CTaskTable::CRows::GetColumnFieldIds(CUIntArray& ids) const
{
    m_table.GetColumnFieldIds(ids);
    // The filter needs these two even when the user has hidden them; AddOnce prevents a duplicate
    // when they are shown.
    AddOnce(ids, fieldid::kDueDate);
    AddOnce(ids, fieldid::kTaskStatus);
}

void CTaskTable::CRows::GetSortingFieldIds(CUIntArray& ids) const
{
    ids.RemoveAll();
    for (const CSortingColumnInfo& column : m_table.m_sortingColumns)
        ids.Add(UINT(column.m_nColumn));
}

// Selector 1 asks for every column that can be chosen; other values get the columns of a new
// table.
void CTaskTable::GetDefaultSortingColumn(int selector, CSortingColumnInfo& column, CUIntArray& fieldIds)
{
    fieldIds.RemoveAll();
    if (selector == 1)
        for (UINT id : kAllColumns)
            fieldIds.Add(id);
    else
        for (UINT id : kDefaultColumns)
            fieldIds.Add(id);
    column.m_nColumn = int(fieldid::kDueDate);
    column.m_nDirection = kSortAscending;
}

void CTaskTable::RequestNewItem()
{
    CBaseViewWnd::SendToMainWindow(m_hWnd, cmd::kNewTask);
}

void CTaskTable::OnItemDoubleClick(UINT keys, int x, int y)
{
    int row = -1;
    // Both tests are needed: the column alone would also match a double click at that x position
    // outside the task rows.
    if (HitTest(CPoint(x, y), &row) == tablehit::kItem && HitTestColumn(x) == int(fieldid::kComplete))
        return;
    CBaseTableReport::OnItemDoubleClick(keys, x, y);
}
