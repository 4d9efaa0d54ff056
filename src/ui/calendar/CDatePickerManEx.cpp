/*
 * Marks the days that hold events in the visible months, in bold, in colour or both, as the
 * marking mode says. LoadDayData queries the visible span inside a transaction, and each row goes
 * through AddItemMarks and MarkDays into the item lists of the day cells, from which the cell
 * colours are worked out. Between reads OnItemsChanged keeps those lists current by taking a
 * changed item's marks away and adding them anew. The span last read is remembered and an
 * unchanged one is not read again, so a forced reload needs ResetDayData first.
 */
#include "ui/calendar/CDatePickerManEx.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "db/CDbTransaction.h"
#include "db/DbOperationBoundary.h"
#include "dbman/CDbManager.h"
#include "items/CCategoryMan.h"
#include "items/CDbEnumDateNavigatorParams.h"
#include "items/CDbTreeFolderElem.h"
#include "items/CEnumVInstancesInfo.h"
#include "items/CEventObj.h"
#include "items/CEventObjInstance.h"
#include "items/ItemFlags.h"
#include "items/views/CUpdateObjectsParams.h"
#include "items/views/ItemFilterPass.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "procs/DbCalendarEvents.h"
#include "ui/common/UiSettings.h"

#include <algorithm>
#include <new>

namespace {

// The local start and end of the occurrence the pass stands on (the item's own for a single one).
bool PickerOccurrenceTimes(const CBaseObj& item, const CEnumVInstancesInfo& pass, COleDateTime& start, COleDateTime& end)
{
    const CEventObj* event = item.AsEvent();
    if (!event)
        return false;
    // A recurring item takes the times worked out for the date the pass stands on. Without a valid
    // pass date it falls back to the event's own start and end, which must both be valid.
    if (item.IsRecurring() && datepick::IsValidDate(pass.m_currentDate))
        return event->GetOccurrenceTimes(pass.m_currentDate, start, end);
    start = event->GetStart();
    end = event->GetEndTime();
    return datepick::IsValidDate(start) && datepick::IsValidDate(end);
}

} // namespace

CDatePickerManEx::CDatePickerManEx() = default;

BOOL CDatePickerManEx::LoadSettings(HWND host, UINT notifyId)
{
    // The mode is a pair of bits, 1 for bold and 2 for colours, so 3 means both and 0 no marking.
    // A profile value out of range is pulled in: 7 becomes 3, -1 becomes 0.
    m_nMarkingMode = std::clamp(int(GetProfileInt(u"DN", u"BD", 2)), 0, 3);
    if (m_nMarkingMode != 0) {
        m_bMarkEvents = GetProfileInt(u"DN", u"SE", 1) != 0;
        m_bMarkNotes = GetProfileInt(u"DN", u"SN", 0) != 0;
        m_bMarkTasks = GetProfileInt(u"DN", u"ST", 0) != 0;
    } else {
        m_bMarkEvents = m_bMarkNotes = m_bMarkTasks = FALSE;
    }
    m_bBoldMarked = (m_nMarkingMode & 1) != 0;
    m_bMarkColors = (m_nMarkingMode & 2) != 0;
    const BOOL made = Init(host, notifyId, FALSE, FALSE, uisettings::DateNavigatorWeekNumbers(), FALSE);
    // Init reads the mark frame colour; without marking the frame takes the window's colour.
    if (m_nMarkingMode == 0)
        m_clrMarkFrame = GetSysColor(COLOR_WINDOW);
    return made;
}

int CDatePickerManEx::RecalcLayout()
{
    // These sizes must be taken before LoadSettings, because Init sets the metrics anew and the
    // comparison below needs the old ones.
    const int weekNumberWidth = m_nWeekNumberWidth;
    const SIZE monthSize = GetMonthSize();
    // The navigator's own id stands in while no notification id has been set.
    LoadSettings(m_host, m_nNotifyId != 0 ? m_nNotifyId : kNavigatorId);
    int fit = 0;
    if (m_host && ::IsWindow(m_host)) {
        RECT client{0, 0, 0, 0};
        ::GetClientRect(m_host, &client);
        fit = FitHeight(client.bottom);
        // The pane fits itself to whole rows of months: no half month shows at its bottom.
        if (fit > 0 && fit != client.bottom && ::IsWindowVisible(m_host)) {
            // The outer size changes by the same amount as the client area: with a client height
            // of 400, an outer height of 420 and a fit of 380, the window becomes 420 + 380 - 400
            // = 400 high. The client area is then read again, as the grid is laid out in what the
            // window really got.
            RECT outer{};
            ::GetWindowRect(m_host, &outer);
            ::SetWindowPos(m_host, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top + fit - client.bottom,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            ::GetClientRect(m_host, &client);
        }
        // A new week-number column or font changes every month's size: the blocks are placed again
        // even where as many of them fit as before.
        const SIZE now = GetMonthSize();
        const bool resized = m_nWeekNumberWidth != weekNumberWidth || now.cx != monthSize.cx || now.cy != monthSize.cy;
        RecalcGrid(client.right, client.bottom, resized ? TRUE : FALSE);
    }
    // Forgetting the loaded span makes the LoadDayData below read again even when the visible days
    // are the same; otherwise new marking settings would not reach the cells.
    ResetDayData();
    if (!m_months.empty()) {
        // The months are filled first, so that the focus date is looked up in the new grid and the
        // read covers its visible days.
        SetFirstMonth(m_firstMonth);
        SetFocusDate(m_focusDate);
        LoadDayData(nullptr);
    }
    Invalidate();
    Update();
    return fit;
}

// The pointers are kept, not what they point to, so the objects must outlive their use here.
// Nothing is read or cleared: marks of an earlier source stay until the next read, and for an
// unchanged span that takes a ResetDayData. Without categories or folders the days are marked but
// get no colours of their own.
void CDatePickerManEx::SetDataSource(CDbManager* db, const CString& name, const CCategoryMan* categories,
                                     const CDbTreeFolderElem* folders)
{
    m_db = db;
    m_sourceName = name;
    m_categories = categories;
    m_folders = folders;
}

// The loaded span is left alone, so after this call by itself LoadDayData still takes the same
// days as read. ResetDayData clears both.
BOOL CDatePickerManEx::ClearDayData()
{
    BOOL had = FALSE;
    for (CDatePickerData& month : m_months)
        for (CDatePickerDay& day : month.m_days) {
            if (day.m_items.GetSize() > 0)
                had = TRUE;
            day.m_items.RemoveAll();
            day.m_backgroundColor = day.m_textColor = kNoDayColor;
        }
    return had;
}

void CDatePickerManEx::ResetDayData()
{
    m_loadedSource.Empty();
    m_loadedFrom = m_loadedTo = COleDateTime();
    ClearDayData();
}

// Returns 1 once a read was attempted, even if it failed, and 0 when it was skipped. The caller's
// transaction is used when there is one and must belong to the same connection.
int CDatePickerManEx::LoadDayData(CDbTransaction* transaction)
{
    if (!m_db || !m_db->m_connected)
        return 0;
    if (!m_bReady)
        return 0;
    if (m_nMarkingMode == 0) {
        ClearDayData();
        return 0;
    }
    if (m_months.empty()) {
        ClearDayData();
        m_loadedSource.Empty();
        return 0;
    }
    // An empty span has nothing to read, and one equal at both ends to the last span read is
    // already in the cells.
    if (m_firstVisibleDay == m_endVisibleDay || (m_firstVisibleDay == m_loadedFrom && m_endVisibleDay == m_loadedTo))
        return 0;
    // Inside the caller's transaction, or in one of its own; a failed read leaves no marks.
    const HRESULT hr = transaction ? RunDbOperation(
                                         [&]() -> HRESULT {
                                             ReadEvents(*transaction);
                                             return S_OK;
                                         },
                                         __FILE__, __LINE__)
                                   : RunDbTransaction(
                                         m_db->GetConnection(), TransactionMode::ReadNoWait,
                                         [&](CDbTransaction& own) { ReadEvents(own); }, __FILE__, __LINE__);
    // This also drops the loaded span, so the next call tries again instead of taking the failed
    // read as done.
    if (hr != 0)
        ResetDayData();
    return 1;
}

void CDatePickerManEx::ReadEvents(CDbTransaction& transaction)
{
    ClearDayData();
    // A source name set here is what lets OnItemsChanged remove marks and PassesMarkFilter accept
    // items; while it is empty, changes wait for a read.
    m_loadedSource = m_sourceName;
    CDbEnumDateNavigatorParams request;
    // The grid can show days outside the calendar, such as the last of December 1600 before
    // January 1601. At the upper end the start stops one day short of the end, so that the last
    // day remains in the range.
    request.m_rangeStart = std::clamp(m_firstVisibleDay, datepick::CalendarStart(), COleDateTime(4000, 12, 31, 0, 0, 0));
    request.m_rangeEnd = std::clamp(m_endVisibleDay, datepick::CalendarStart(), datepick::CalendarEnd());
    request.m_context = this;
    // The callback captures this and the rows write straight into the cells; a row without an item
    // is passed over.
    request.m_callback = [this](CDbEnumDateNavigatorItemResultData* row) {
        if (row->m_item)
            AddItemMarks(*row->m_item);
        return 1;
    };
    if (m_bMarkEvents) {
        ++m_nReads;
        DbExec_E_EVENTS_DN(&m_db->GetConnection(), &transaction, &request);
    }
    // The unclamped days are stored, since LoadDayData compares them with the visible span. Being
    // set last, they stay unchanged if the query throws.
    m_loadedFrom = m_firstVisibleDay;
    m_loadedTo = m_endVisibleDay;
}

// A date outside the visible span gets the nearest end of the grid, so an event reaching beyond it
// is still marked on its visible days. With two months a later date gives 2 x 42 - 1 = 83. The
// clamped flag tells the caller that the cell is not the date's own.
int CDatePickerManEx::MarkCellOfDate(const COleDateTime& date, bool& clamped) const
{
    clamped = false;
    if (date < m_firstVisibleDay) {
        clamped = true;
        return 0;
    }
    if (!(date < m_endVisibleDay)) {
        clamped = true;
        return int(m_months.size()) * kDatePickerCells - 1;
    }
    const int found = FindCellOfDate(date);
    if (found >= 0)
        return found;
    // A date in the leading days of month 0 that FindCellOfDate does not count as leading.
    return int((GetDatePart(date) - m_firstVisibleDay).GetDays());
}

BOOL CDatePickerManEx::AddItemMarks(CBaseObj& item)
{
    if (m_months.empty())
        return FALSE;
    BOOL changed = FALSE;
    if (const CEventObjInstance* occurrence = item.AsEventInstance()) {
        const COleDateTime date = occurrence->GetInstanceDate();
        // The earlier mark of this occurrence goes first, so that a changed one is not listed
        // twice. A deleted one ends here, with the removal as its only effect.
        changed = RemoveItemMarks(item.GetUid(), &date);
        if (item.HasStateFlags(itemstate::kDeleted))
            return changed;
    }
    CEnumVInstancesInfo pass(nullptr, &item);
    pass.SetRange(TRUE, m_firstVisibleDay, m_endVisibleDay);
    int added = 0;
    // A recurring item goes round once for each matching occurrence in the visible span, while a
    // single item leaves the loop once it is marked.
    while (MatchesFilter(item, pass)) {
        COleDateTime start, end;
        if (!PickerOccurrenceTimes(item, pass, start, end))
            continue;
        const CEventObjInstance* occurrence = item.AsEventInstance();
        // This date is the key RemoveItemMarks compares, so one occurrence can be taken out
        // without touching the rest of its series. It is not always the day that gets marked,
        // which follows from start and end.
        const COleDateTime date = occurrence ? occurrence->GetInstanceDate()
                                  : item.IsRecurring() ? pass.m_currentDate
                                                       : start;
        added += MarkDays(item, start, end, date);
        if (!item.IsRecurring())
            break;
    }
    return changed || added > 0;
}

// Returns the number of cells marked, not of days: a day shown both in its own month and as a
// dimmed day of a neighbouring one counts twice.
int CDatePickerManEx::MarkDays(const CBaseObj& item, const COleDateTime& start, const COleDateTime& end,
                               const COleDateTime& occurrence)
{
    bool startClamped = false, endClamped = false;
    const int first = MarkCellOfDate(start, startClamped);
    int last = MarkCellOfDate(end, endClamped);
    // An end on midnight leaves that day free, unless the occurrence ends where it starts.
    if (!endClamped && IsMidnight(end) && last > first)
        --last;
    if (first < 0 || last < 0)
        return 0;
    int added = 0;
    tagVItemInfo entry;
    entry.m_itemUid = item.GetUid();
    entry.m_folderUid = item.GetFolderUid();
    entry.m_categoryUid = int(item.GetPrimaryCategoryUid());
    entry.m_date = occurrence;
    // The cells run on across the months by date: the in-month cells of each month, then the next.
    // Every cell stands for a midnight, so whole day numbers compare them.
    const DATE from = DATE(GetCellDate(first)), to = DATE(GetCellDate(last));
    for (int month = 0; month < int(m_months.size()); ++month) {
        const DATE firstDay = DATE(FirstCellDate(month));
        // A block covers 42 days from its first cell: one starting at day 100 ends with 141, so it
        // is skipped when from is 142 or later.
        if (firstDay > to || firstDay + kDatePickerCells <= from)
            continue;
        for (int index = 0; index < kDatePickerCells; ++index) {
            const DATE date = firstDay + index;
            CDatePickerDay& day = m_months[size_t(month)].m_days[index];
            if (date < from || date > to || (day.m_flags & daycellflag::kBlank))
                continue;
            day.m_items.Add(entry);
            // The colours depend on all items of the day together, so they are worked out again
            // after every addition.
            UpdateCellColors(day);
            ++added;
        }
    }
    return added;
}

// With a null occurrence every mark of the item goes, otherwise only those entered under that
// date. Returns TRUE when at least one was removed.
BOOL CDatePickerManEx::RemoveItemMarks(int itemUid, const COleDateTime* occurrence)
{
    BOOL removed = FALSE;
    for (CDatePickerData& month : m_months)
        for (CDatePickerDay& day : month.m_days) {
            bool changed = false;
            // Counting down keeps the remaining indexes right, as RemoveAt moves only the later
            // entries. The entry reference points into the list and must not be used after the
            // removal.
            for (int i = day.m_items.GetSize() - 1; i >= 0; --i) {
                const tagVItemInfo& entry = day.m_items[i];
                if (entry.m_itemUid == itemUid && (!occurrence || entry.m_date == *occurrence)) {
                    day.m_items.RemoveAt(i);
                    changed = true;
                }
            }
            if (changed) {
                removed = TRUE;
                UpdateCellColors(day);
            }
        }
    return removed;
}

void CDatePickerManEx::UpdateCellColors(CDatePickerDay& day)
{
    // Both lists are dereferenced below, so a missing one is treated like a day without items.
    // DrawDay then falls back to the ordinary colours and, where enabled, the mark frame.
    if (day.m_items.GetSize() == 0 || !m_categories || !m_folders) {
        day.m_backgroundColor = day.m_textColor = kNoDayColor;
        return;
    }
    day.SetColorsFromItems(*m_folders, *m_categories);
}

// Needs no database read, because each mark keeps the folder and category uids of its item.
void CDatePickerManEx::UpdateMarkColors()
{
    for (CDatePickerData& month : m_months)
        for (CDatePickerDay& day : month.m_days)
            UpdateCellColors(day);
    Invalidate();
}

BOOL CDatePickerManEx::PassesMarkFilter(CBaseObj& item) const
{
    if (m_loadedSource.IsEmpty() || m_nMarkingMode == 0 || m_months.empty() || item.HasStateFlags(itemstate::kDeleted))
        return FALSE;
    // The read marks the events of every event folder the user sees, whatever the folder's own
    // navigator switch (F_SDN, 0 for a folder without the user's settings row): a changed event is
    // marked by the same rule, so that it does not wait for the next read to show.
    const int kind = item.GetKind();
    if ((kind != itemkind::kEvent && kind != itemkind::kEventInstance) || !m_bMarkEvents)
        return FALSE;
    // This pass serves the test alone; AddItemMarks builds its own and so begins again at the
    // first occurrence. One match in the visible span is enough for a recurring item.
    CEnumVInstancesInfo pass(nullptr, &item);
    pass.SetRange(TRUE, m_firstVisibleDay, m_endVisibleDay);
    return MatchesFilter(item, pass);
}

BOOL CDatePickerManEx::OnItemsChanged(const CUpdateObjectsParams& notice)
{
    BOOL changed = FALSE;
    for (int i = 0; i < notice.m_items.GetSize(); ++i) {
        CBaseObj* item = notice.m_items[i];
        if (!item)
            continue;
        const int kind = item->GetKind();
        // Kinds switched off in the settings are skipped, as are contacts. Other kinds go on to
        // the removal below, but PassesMarkFilter lets only events through to be added.
        const bool counts = kind == itemkind::kEvent || kind == itemkind::kEventInstance ? m_bMarkEvents != FALSE
                            : kind == itemkind::kNote                                    ? m_bMarkNotes != FALSE
                            : kind == itemkind::kTask                                    ? m_bMarkTasks != FALSE
                                                                                         : kind != itemkind::kContact;
        if (!counts)
            continue;
        // Old marks are found by uid, not by the item's present dates, so an event moved from the
        // 3rd to the 5th loses its mark on the 3rd before it gains one on the 5th. An occurrence
        // loses only the marks under its own date.
        if (!m_loadedSource.IsEmpty()) {
            const CEventObjInstance* occurrence = item->AsEventInstance();
            const COleDateTime date = occurrence ? occurrence->GetInstanceDate() : COleDateTime();
            if (RemoveItemMarks(item->GetUid(), occurrence ? &date : nullptr))
                changed = TRUE;
        }
        // A deleted item fails the filter and so stays removed.
        if (PassesMarkFilter(*item) && AddItemMarks(*item))
            changed = TRUE;
    }
    // The window is repainted once for the whole batch, and not at all when no mark changed.
    if (changed) {
        Invalidate();
        Update();
    }
    return changed;
}
