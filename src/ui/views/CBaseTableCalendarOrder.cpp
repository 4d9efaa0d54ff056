// The order of a calendar table's drawn items, a new item's dates from the selected cells, and the
// drawn items of an item's occurrences within the shown dates.
#include "ui/views/CBaseTableCalendar.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CoreOptions.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEnumVInstancesInfo.h"
#include "items/CEventObj.h"
#include "items/CEventObjInstance.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/FieldIds.h"
#include "items/ItemDates.h"
#include "items/ItemFlags.h"
#include "items/views/CAddInstanceParams.h"
#include "items/views/CCalendarVisualItem.h"
#include "items/views/CVisualItemRequest.h"
#include "items/views/ItemFilterPass.h"
#include "items/views/ItemVisualItems.h"
#include "platform/base/CStringT.h"
#include "ui/controls/CEditInplace.h"

#include <algorithm>
#include <cmath>

namespace {

int Sign(double value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Flags that sort the item with it after the item without it.
int CompareFlag(const CBaseVisualItem& a, const CBaseVisualItem& b, DWORD flag)
{
    return int(a.HasFlags(flag)) - int(b.HasFlags(flag));
}

int CompareText(const CString& a, const CString& b)
{
    return a.CompareNoCase(b);
}

// Gives null for an item of another kind, so callers must test the result before reading calendar
// fields.
const CCalendarVisualItem* AsCalendar(const CBaseVisualItem& item)
{
    return item.IsCalendarItem() ? static_cast<const CCalendarVisualItem*>(&item) : nullptr;
}

// The start and end an item sorts by: its own, except that an open task counts from tomorrow on
// when overdue tasks show on today.
void SortTimes(const CBaseVisualItem& item, const CCalendarVisualItem* calendar, bool overdueOnToday,
               const COleDateTime& tomorrow, COleDateTime& start, COleDateTime& end)
{
    start = calendar ? calendar->m_begin : item.m_start;
    end = calendar ? calendar->m_end : item.m_start;
    if (item.m_kind == itemkind::kTask && overdueOnToday && !item.HasFlags(rowflag::kTaskCompleted)) {
        // With today at 10 May, an open task of 3 May sorts as 11 May, while one that starts on 20
        // May keeps its date.
        start = std::max(start, tomorrow);
        end = std::max(end, tomorrow);
    }
}

// Step 7 of the order for one sorting column: 0 when the column does not tell the items apart.
int CompareByField(const CBaseVisualItem& a, const CBaseVisualItem& b, int fieldId)
{
    const CCalendarVisualItem* ca = AsCalendar(a);
    const CCalendarVisualItem* cb = AsCalendar(b);
    switch (UINT(fieldId)) {
    case fieldid::kRecurring: return CompareFlag(a, b, rowflag::kRecurring);
    case fieldid::kNotesIcon: return CompareFlag(a, b, rowflag::kHasNotes);
    case fieldid::kLocked: return CompareFlag(a, b, rowflag::kLocked);
    // The operands are swapped, so a higher priority value comes first in ascending order:
    // priority 1 against 3 gives 2, which puts the second item ahead.
    case fieldid::kPriority: return (ca && cb) ? int(cb->m_priority) - int(ca->m_priority) : 0;
    case fieldid::kTitle: return CompareText(a.m_name, b.m_name);
    case fieldid::kLocation: return (ca && cb) ? CompareText(ca->m_location, cb->m_location) : 0;
    case fieldid::kCategories: return (ca && cb) ? CompareText(ca->m_categoryNames, cb->m_categoryNames) : 0;
    case fieldid::kAvailability: return (ca && cb) ? int(ca->m_showTimeAs) - int(cb->m_showTimeAs) : 0;
    // A column without a comparison here counts as a tie, and the next sorting column decides.
    default: return 0;
    }
}

COleDateTime Clamped(const COleDateTime& date, const COleDateTime& low, const COleDateTime& high)
{
    return date < low ? low : (date > high ? high : date);
}

const COleDateTime& LastStartDay()
{
    // The latest day on which InitNewEventFromCells lets a new event start; it is built once, on
    // first use.
    static const COleDateTime day(4000, 12, 31, 0, 0, 0);
    return day;
}

} // namespace

// Takes the task option and tomorrow's midnight together, so that the comparisons of one sort work
// from the same values even if midnight passes meanwhile.
CalendarSortClock CalendarSortClock::Now()
{
    return {GetCoreOptions()->overdueTasksOnToday, GetCurrentDate() + COleDateTimeSpan(1.0)};
}

// This form reads the clock again on each call and suits a single comparison; SortItems passes its
// own clock to the other form.
int CBaseTableCalendar::CompareItems(const CBaseVisualItem& a, const CBaseVisualItem& b) const
{
    return CompareItems(a, b, CalendarSortClock::Now());
}

int CBaseTableCalendar::CompareItems(const CBaseVisualItem& a, const CBaseVisualItem& b,
                                     const CalendarSortClock& clock) const
{
    // Items hidden while dragged go last. Two of them fall through to the rest of the order, so that
    // the comparison stays consistent and the sort cannot leave its range.
    const int hidden = int(a.HasState(visualstate::kHidden)) - int(b.HasState(visualstate::kHidden));
    if (hidden != 0)
        return hidden;
    const CCalendarVisualItem* ca = AsCalendar(a);
    const CCalendarVisualItem* cb = AsCalendar(b);
    // The cell comes before any time or column, which keeps the items of one day together.
    // FocusItemStep depends on this when it searches from the selected cell.
    if (ca && cb && ca->m_firstCell != cb->m_firstCell)
        return ca->m_firstCell < cb->m_firstCell ? -1 : 1;
    // Within a cell the all-day items go first: the difference is -1 when only the first item has
    // the flag.
    const int bars = int(b.HasFlags(rowflag::kAllDay)) - int(a.HasFlags(rowflag::kAllDay));
    if (bars != 0)
        return bars;

    COleDateTime startA, endA, startB, endB;
    SortTimes(a, ca, clock.overdueTasksOnToday, clock.tomorrow, startA, endA);
    SortTimes(b, cb, clock.overdueTasksOnToday, clock.tomorrow, startB, endB);
    // Times are fractional days held as doubles, so differences below the tolerance count as equal
    // rather than letting rounding decide the order.
    if (std::fabs(startA.m_dt - startB.m_dt) >= kSameOccurrenceDays)
        return Sign(startA.m_dt - startB.m_dt);
    // For equal starts the operands are reversed so that the later end goes first: an event from 9
    // to 12 precedes one from 9 to 10.
    if (std::fabs(endA.m_dt - endB.m_dt) >= kSameOccurrenceDays)
        return Sign(endB.m_dt - endA.m_dt);

    // At equal times tasks follow the other kinds of item.
    const int tasks = int(a.m_kind == itemkind::kTask) - int(b.m_kind == itemkind::kTask);
    if (tasks != 0)
        return tasks;
    if ((a.m_uid == 0) != (b.m_uid == 0))
        return a.m_uid == 0 ? -1 : 1;

    int result = 0;
    int direction = kSortAscending;
    // The first column that tells the items apart ends the loop, and its direction is the one that
    // counts. If none does, the direction of the last column remains and also applies to the uid
    // comparison below. Without columns it stays ascending.
    for (const CSortingColumnInfo& column : m_sortingColumns) {
        direction = column.m_nDirection;
        result = CompareByField(a, b, column.m_nColumn);
        if (result != 0)
            break;
    }
    if (result == 0)
        result = a.m_uid < b.m_uid ? -1 : (a.m_uid > b.m_uid ? 1 : 0);
    // Descending order reverses only the column and uid steps. The steps above have already
    // returned, so a day still runs from early to late under a descending title.
    return direction == kSortDescending ? -result : result;
}

void CBaseTableCalendar::SortItems()
{
    std::vector<CBaseVisualItem*>& slots = m_items.Slots();
    if (slots.size() < 2)
        return;
    // The focus is an index, and sorting moves the items between slots. The focused item is
    // therefore remembered before the sort and looked up again afterwards, or the focus would land
    // on whichever item took its slot.
    const CBaseVisualItem* focus = GetVisualItem(m_nFocusIndex);
    std::unique_ptr<CBaseVisualItem> focusCopy(focus ? focus->Clone() : nullptr);
    // The options and today are read once for the whole sort.
    const CalendarSortClock clock = CalendarSortClock::Now();
    // Items that compare as equal keep their present order, so a repeated sort does not shuffle
    // them.
    std::stable_sort(slots.begin(), slots.end(), [this, &clock](const CBaseVisualItem* a, const CBaseVisualItem* b) {
        return CompareItems(*a, *b, clock) < 0;
    });
    if (focusCopy)
        m_nFocusIndex = FindVisualItemIndex(focusCopy.get());
}

void CBaseTableCalendar::GetSortFieldIds(CUIntArray& ids)
{
    ids.RemoveAll();
    for (UINT id : {fieldid::kPriority, fieldid::kAvailability, fieldid::kTitle, fieldid::kLocation, fieldid::kCategories})
        ids.Add(id);
}

void CBaseTableCalendar::GetSortingFieldIds(CUIntArray& ids) const
{
    ids.RemoveAll();
    for (const CSortingColumnInfo& column : m_sortingColumns)
        ids.Add(UINT(column.m_nColumn));
}

void CBaseTableCalendar::GetDefaultSortingColumns(std::vector<CSortingColumnInfo>& columns)
{
    columns.clear();
    SetSortingColumn(columns, int(fieldid::kTitle), kSortAscending);
}

void CBaseTableCalendar::SetSortingColumns(const std::vector<CSortingColumnInfo>& columns, BOOL save, BOOL resort)
{
    // Only predefined fields other than start, end and duration are taken over, since CompareItems
    // settles the times before it reaches the columns. A request for start and then title is thus
    // stored as title alone.
    std::vector<CSortingColumnInfo> applied;
    for (const CSortingColumnInfo& column : columns) {
        const UINT id = UINT(column.m_nColumn);
        if (IsPredefinedFieldId(id) && id != fieldid::kStart && id != fieldid::kEnd && id != fieldid::kDuration)
            SetSortingColumn(applied, column.m_nColumn, column.m_nDirection);
    }
    // The default title order applies only when the caller passes an empty list. A list whose
    // columns were all dropped leaves the applied one empty.
    if (columns.empty())
        GetDefaultSortingColumns(applied);
    // The base class is told not to re-sort, because the sort, the new layout and the repaint
    // follow here in that order. The layout has to come after the sort to place the items by their
    // new order.
    CBaseTable::SetSortingColumns(applied, save, FALSE);
    if (!resort || m_items.GetSize() < 2)
        return;
    SortItems();
    Relayout(FALSE);
    InvalidateAll();
}

// ---- Cells ----

CBaseTableCalendar::CBaseTableCalendar()
{
    m_nFocusIndex = -1;
    GetDefaultSortingColumns(m_sortingColumns);
}

CBaseTableCalendar::~CBaseTableCalendar() = default;

// Starts a new set of day cells: the time of day is dropped from the first date, a negative count
// becomes 0, and the cell states and the selection are reset. MakeCalendarItem computes cells from
// these dates, so they must be set before items are added.
void CBaseTableCalendar::SetShownDates(const COleDateTime& firstDate, int cellCount)
{
    m_firstDate = GetDatePart(firstDate);
    m_cellCount = std::max(0, cellCount);
    m_cellStates.assign(size_t(m_cellCount), 0);
    m_nAnchorCell = m_nFocusCell = -1;
}

COleDateTime CBaseTableCalendar::GetDayDate(int cell)
{
    return m_firstDate + COleDateTimeSpan(double(cell));
}

// Both end cells count and their order does not matter: cells 2 and 4 give three days, and a cell
// with itself gives one.
COleDateTimeSpan CBaseTableCalendar::GetCellSpan(int from, int to)
{
    return COleDateTimeSpan(double(std::abs(to - from) + 1));
}

void CBaseTableCalendar::MoveTaskDatesToToday(const CCalendarVisualItem& item, COleDateTime& start, COleDateTime& end)
{
    if (item.m_kind != itemkind::kTask || !GetCoreOptions()->overdueTasksOnToday)
        return;
    const COleDateTime today = GetCurrentDate();
    const COleDateTime tomorrow = today + COleDateTimeSpan(1, 0, 0, 0);
    // An overdue task is put on today alone. Another open task that began earlier only has its
    // start moved, keeping an end later than tomorrow's midnight. With today at 10 May, a task
    // from 5 to 20 May becomes 10 to 20 May.
    if (item.HasFlags(rowflag::kTaskOverdue)) {
        start = today;
        end = tomorrow;
    } else if (!item.HasFlags(rowflag::kTaskCompleted) && start < today) {
        start = today;
        if (!(end > tomorrow))
            end = tomorrow;
    }
}

// ---- New items ----

void CBaseTableCalendar::InitNewItem(CBaseObj* item, const COleDateTime* date, BOOL wholeDays)
{
    CBaseTable::InitNewItem(item, date, wholeDays);
    // A valid date from the caller takes precedence over the cells, and without a cell selection
    // the values set by the base class stand.
    if (!item || (date && date->GetStatus() == COleDateTime::valid) || m_nAnchorCell < 0 || m_nFocusCell < 0)
        return;
    const int low = std::min(m_nAnchorCell, m_nFocusCell);
    const int high = std::max(m_nAnchorCell, m_nFocusCell);
    if (CEventObj* event = item->AsEvent()) {
        InitNewEventFromCells(*event, wholeDays, low, high);
    } else if (CNoteObj* note = item->AsNote()) {
        note->SetNoteDate(ClampNewItemDay(GetDayDate(low)));
    } else if (CTaskObj* task = item->AsTask()) {
        const COleDateTime start = ClampNewItemDay(GetDayDate(low));
        // For selected days 4 to 6 May the end of the last cell is 7 May, and the step back below
        // gives 6 May. If clamping has left start and due equal, that step is skipped so that the
        // due date cannot fall before the start.
        COleDateTime due = ClampNewItemDay(GetDayDate(high) + GetCellSpan(high, high));
        // The end of the last cell is the next day's midnight: the task is due on the last selected day.
        if (start < due)
            due -= COleDateTimeSpan(1.0);
        task->SetDueDate(due);
        task->SetStartDate(start);
    }
}

// Decides between the selected cells and the event's own preset times. The cells give the day in
// both cases; whether they also give the length depends on how many are selected, on the caller's
// flag and on the table type.
void CBaseTableCalendar::InitNewEventFromCells(CEventObj& event, BOOL wholeDays, int low, int high)
{
    const COleDateTime start = Clamped(GetDayDate(low), itemdates::RangeStart(), LastStartDay());
    const COleDateTimeSpan span = GetCellSpan(low, high);
    const bool selectionWholeDays = IsMidnight(start) && IsWholeDaysSpan(span);
    BOOL allDay = event.IsAllDay();
    COleDateTime first = start;
    COleDateTimeSpan duration = event.GetDuration();
    // The selection sets the length if it covers several cells, if wholeDays is exactly 1, or if
    // it is made of whole days outside the month table.
    if (low != high || wholeDays == 1 || (selectionWholeDays && m_nTableType != tabletype::kMonth)) {
        allDay = selectionWholeDays ? TRUE : FALSE;
        duration = span;
    } else if ((allDay != FALSE) != selectionWholeDays) {
        // A single month cell keeps the event's own duration. If the event has a time of day, that
        // is put on the cell's date: a preset of 9:00 for one hour, made on 12 May, runs there
        // from 9:00 to 10:00.
        SetTimePart(first, event.GetStart());
    }
    const COleDateTime end = Clamped(first + duration, itemdates::RangeStart(), itemdates::RangeEnd());
    SetNewEventTimes(event, allDay, first, end);
    // Events of a day or longer show as free; shorter ones follow the new-item option. The
    // tolerance keeps a duration that rounding left just under 1.0 on the whole-day side.
    const BYTE showTimeAs = double(duration) >= 1.0 - kSameOccurrenceDays
                                ? showtimeas::kFree
                                : NewEventShowTimeAs(event, GetNewItemOptions().newEventAvailability);
    event.SetShowTimeAs(showTimeAs);
}

// ---- Occurrences ----

CShownPeriod CBaseTableCalendar::GetShownPeriod()
{
    CShownPeriod period;
    period.start = m_firstDate;
    // The end is the midnight after the last shown day: 42 days from 1 May end at 12 June.
    period.end = m_firstDate + COleDateTimeSpan(double(GetDayCount()));
    GetStartDate(period.anchor);
    // The period length is kept at 1 or more even when GetPeriodDays returns 0.
    period.kind = std::max(1, GetPeriodDays());
    return period;
}

void CBaseTableCalendar::GetShownPeriod(COleDateTime& from, COleDateTime& to)
{
    GetShownPeriod().GetReadRange(from, to);
}

void CBaseTableCalendar::GetShownPeriod(CEnumVInstancesInfo& pass)
{
    COleDateTime from, to;
    GetShownPeriod(from, to);
    pass.SetRange(TRUE, from, to);
}

// Builds the drawn item for the pass's current occurrence and works out its cells. The caller
// receives a new object to hand on to AddVisualItem, or null if nothing suitable could be made.
CCalendarVisualItem* CBaseTableCalendar::MakeCalendarItem(const CBaseObj& item, const CEnumVInstancesInfo& pass,
                                                          int notesMode)
{
    CVisualItemRequest request;
    request.table = this;
    request.notesMode = notesMode;
    request.categories = m_pCategories;
    request.folders = m_pFolderTree;
    // Only a recurring event with a valid current date is drawn as an occurrence; other items get
    // no instance date in the request.
    if (item.AsEvent() && pass.m_currentDate.GetStatus() == COleDateTime::valid && item.IsRecurring()) {
        request.instanceDate = pass.m_currentDate;
        request.exception = pass.m_currentException;
    }
    CBaseVisualItem* made = nullptr;
    if (!CreateVisualItem(item, &made, request) || !made)
        return nullptr;
    if (!made->IsCalendarItem()) {
        // No table has taken this object yet, so it must be freed here before returning null.
        delete made;
        return nullptr;
    }
    auto* calendar = static_cast<CCalendarVisualItem*>(made);
    const int last = std::max(0, m_cellCount - 1);
    // Days are counted from the first shown date, with a tolerance against rounding at midnight.
    // With 1 May as the first date, a begin on 3 May at 14:00 is about 2.58 and gives cell 2. An
    // end at 5 May 0:00 is 4.0, which the line below turns into cell 3, the 4 May. An item without
    // length stays in its first cell.
    const double firstDays = std::floor(double(calendar->m_begin - m_firstDate) + kSameOccurrenceDays);
    // An item ending at a midnight does not reach into the day after it.
    const double lastDays = calendar->m_end > calendar->m_begin
                                ? std::ceil(double(calendar->m_end - m_firstDate) - kSameOccurrenceDays) - 1
                                : firstDays;
    // Clamping puts an item that began before the shown dates in cell 0, and one that runs past
    // them ends in the last cell. With no cells both become 0.
    calendar->m_firstCell = int(std::clamp(firstDays, 0.0, double(last)));
    calendar->m_lastCell = int(std::clamp(lastDays, 0.0, double(last)));
    return calendar;
}

BOOL CBaseTableCalendar::AddItemOccurrences(CBaseObj& item, const CAddInstanceParams& params)
{
    CEnumVInstancesInfo pass(params.m_filter, &item);
    // The range has to be set before the loop, since it limits the pass to the occurrences around
    // the shown dates.
    GetShownPeriod(pass);
    BOOL added = FALSE;
    // The pass keeps its place between calls, so one recurring item can add several drawn items.
    // An occurrence that yields no drawn item is skipped without ending the loop.
    while (MatchesFilter(item, pass)) {
        if (CCalendarVisualItem* drawn = MakeCalendarItem(item, pass, params.m_notesMode))
            added |= AddVisualItem(drawn);
    }
    return added;
}

BOOL CBaseTableCalendar::RemoveOccurrenceVisuals(int uid, const COleDateTime& instanceDate)
{
    BOOL removed = FALSE;
    // The loop runs from the end because a removal shifts the items behind it, and counting
    // upwards would skip one.
    for (int i = m_items.GetSize() - 1; i >= 0; --i) {
        const CCalendarVisualItem* drawn = AsCalendar(*m_items.GetAt(i));
        // Drawn items without a valid instance date are left alone, and the dates are compared
        // with a tolerance since they are doubles.
        if (drawn && drawn->m_uid == uid && drawn->m_instanceDate.GetStatus() == COleDateTime::valid &&
            std::fabs(drawn->m_instanceDate.m_dt - instanceDate.m_dt) < kSameOccurrenceDays) {
            RemoveVisualItem(i);
            removed = TRUE;
        }
    }
    return removed;
}

// Returns 1 on every path, also when the record lacks a table or an item, so the result does not
// tell whether something was drawn.
int CBaseTableCalendar::AddLoadedItemToTable(const CAddLoadedItemRecord& record)
{
    if (!record.table || !record.item)
        return 1;
    CBaseObj& item = *record.item;
    if (const CEventObjInstance* occurrence = item.AsEventInstance()) {
        // The old drawing of this occurrence goes first, so that a changed one does not appear
        // twice. For a deleted occurrence the removal is the whole job, and nothing is added back.
        record.table->RemoveOccurrenceVisuals(item.GetUid(), occurrence->GetInstanceDate());
        if (item.HasStateFlags(itemstate::kDeleted))
            return 1;
    }
    CAddInstanceParams params;
    params.m_table = record.table;
    params.m_notesMode = record.contextValue;
    record.table->AddItemOccurrences(item, params);
    return 1;
}
