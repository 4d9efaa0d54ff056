// The agenda table: its range and settings, the rows of each day and their day groups, the order,
// the row layout, painting and the keys.
#include "ui/calendar/CAgendaTable.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DateTimeUtils.h"
#include "core/dates/DurationTexts.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodeBasics.h"
#include "core/paths/Profile.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "items/CFolderInfo.h"
#include "items/CNewObjContainer.h"
#include "items/ItemDates.h"
#include "items/ItemFlags.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "platform/window/Cursors.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageCore.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/ColorMaths.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiSettings.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/tables/ITableCommandHost.h"
#include "ui/extensions/MainCommands.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr DWORD AgendakWholeDay = rowflag::kAllDay;
constexpr DWORD AgendakSpansDays = rowflag::kSpansDays;
constexpr DWORD AgendakEarlier = rowflag::kContinuesEarlier;
constexpr DWORD AgendakLater = rowflag::kContinuesLater;
constexpr DWORD AgendakEnded = rowflag::kPast;
// The row-position marks of the layout, kept in the rows' state beside the tables' own bits.
constexpr DWORD AgendakFirstOfGroup = 0x10000;
// Layout clears both marks and sets them again on each pass; GetVisualItemRect reads them to
// decide which margin to take off a row.
constexpr DWORD AgendakLastOfGroup = 0x20000;
constexpr UINT AgendakStartField = 15;
constexpr UINT AgendakEndField = 16;
constexpr UINT AgendakAscending = 1024;

// Gives midnight of the date by rebuilding it from year, month and day, so the time of day is
// dropped.
COleDateTime AgendaDayOf(const COleDateTime& date)
{
    return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), 0, 0, 0);
}

// Dates are fractions of days in a double, so sums of spans can differ in the last digits. Two
// dates count as the same when their status is equal and they lie closer than kSameOccurrenceDays.
bool AgendaSameInstant(const COleDateTime& a, const COleDateTime& b)
{
    return a.GetStatus() == b.GetStatus() && std::fabs(a.m_dt - b.m_dt) < kSameOccurrenceDays;
}

// The tolerant form of <=: a date that rounding has put just after b still counts as not later.
bool AgendaAtOrBefore(const COleDateTime& a, const COleDateTime& b)
{
    return AgendaSameInstant(a, b) || a < b;
}

int AgendaSign(bool less, bool greater)
{
    return less ? -1 : (greater ? 1 : 0);
}

// Dates of different status are ordered by the status value before m_dt is looked at, so a null or
// invalid date still gets a fixed place in the sort.
int AgendaCompareDates(const COleDateTime& a, const COleDateTime& b)
{
    if (a.GetStatus() != b.GetStatus())
        return a.GetStatus() < b.GetStatus() ? -1 : 1;
    if (AgendaSameInstant(a, b))
        return 0;
    return a < b ? -1 : 1;
}

// The static cast is valid only after IsCalendarItem has said yes. Callers treat a null result as
// "not a row of this table".
const CCalendarVisualItem* AgendaAsCalendar(const CBaseVisualItem* item)
{
    return item && item->IsCalendarItem() ? static_cast<const CCalendarVisualItem*>(item) : nullptr;
}

} // namespace

// Derives the row layout from the text line height L and the day header height H. From(18, 36)
// gives q 5 (4.5 rounded up), spare 8, R 4, W 36, V 4, rowGap 2, groupBottomMargin 5 and rowHeight
// 27.
AgendaRowMetrics AgendaRowMetrics::From(int L, int H)
{
    AgendaRowMetrics m;
    m.q = MulDiv(L, 1, 4);
    const int spare = H - 2 * m.q - L;
    // A header lower than the text line with its padding makes spare negative. R then stays 0 and
    // W follows the line height, so the text still fits.
    m.R = std::max(0, spare / 2);
    m.m1 = m.R + m.q;
    m.m2 = m.m1 + spare % 2;
    // The size is kept odd so that the arrow can end in a tip one pixel high: L = 18 gives 6,
    // which becomes 5.
    m.arrowSize = L / 3 - ((L / 3) % 2 == 0 ? 1 : 0);
    m.W = m.m1 + m.m2 + L;
    m.V = std::min(9, (m.W - L) / 4);
    m.groupTopMargin = m.V;
    m.rowGap = std::max(2, m.V / 2);
    m.groupBottomMargin = m.V + 1;
    // Top margin, row height and bottom margin add up to W, so a day with a single row is exactly
    // W high: 4 + 27 + 5 = 36 for From(18, 36). The day header beside it needs that height.
    m.rowHeight = m.W - 2 * m.V - 1;
    return m;
}

CAgendaTable::CAgendaTable()
{
    m_nViewKind = kAgendaViewKind;
    m_nTableType = tabletype::kAgenda;
    m_startDate = GetCurrentDate();
    // The end is exclusive: the last day listed is the one before m_endDate.
    m_endDate = m_startDate + COleDateTimeSpan(double(m_nDayCount));
    // Starting values, in use until CalcRowMetrics gets a device context to measure with.
    m_metrics = AgendaRowMetrics::From(18, 36);
}

// The table owns its day groups through plain pointers, apart from the rows, which the base's item
// array owns.
CAgendaTable::~CAgendaTable()
{
    for (CGroupVisualItem* group : m_groups)
        delete group;
}

// ---- Range and settings ----

void CAgendaTable::LoadSettings(int loadColumns)
{
    CBaseTableCalendar::LoadSettings(loadColumns);
    const CString section = SectionName();
    // Goes through SetDayCount so that a profile value out of range is clamped and m_endDate
    // follows.
    SetDayCount(int(GetProfileInt(section, u"MDN", 30)));
    m_bDimPastItems = GetProfileInt(section, u"LPI", 0) != 0;
    m_bStripe = GetProfileInt(section, u"SA", 1) != 0;
    m_nOptionC = int(GetProfileInt(section, u"C", 1));
    m_bFullRowSelection = int(GetProfileInt(section, u"LSM", 0)) > 0;
    m_bSelectWholeOccurrence = GetProfileInt(section, u"PMIS", 0) != 0;
    m_bDrawFocusRect = GetProfileInt(section, u"DFR", 1) != 0;
    m_bUseFolderColors = TRUE;
}

void CAgendaTable::SetDayCount(int days)
{
    // At least one day and at most 366. The end is computed again at once, because AddVisualItem
    // cuts items off at m_endDate.
    m_nDayCount = std::clamp(days, 1, 366);
    m_endDate = m_startDate + COleDateTimeSpan(double(m_nDayCount));
}

void CAgendaTable::OnOptionsChanged(const CReloadItemsParamsNEW* request)
{
    CBaseTableCalendar::OnOptionsChanged(request);
    // The rows go before the request is looked at. Without a request or a focus date the table is
    // therefore left empty, with its old range unchanged.
    DeleteAllVisualItems();
    if (!request || request->m_focusDate.GetStatus() == COleDateTime::null)
        return;
    m_startDate = request->m_focusDate;
    m_endDate = m_startDate + COleDateTimeSpan(double(m_nDayCount));
    m_endDate.SetStatus(COleDateTime::valid);
    // The old index pointed into rows that have just been deleted.
    m_nTopRow = 0;
}

void CAgendaTable::GetStartDate(COleDateTime& date)
{
    // The caller gets a date no earlier than RangeStart, while m_startDate keeps its value; the
    // day indexes of the rows are still counted from m_startDate.
    date = m_startDate;
    if (m_startDate.GetStatus() == COleDateTime::valid && m_startDate < itemdates::RangeStart())
        date = itemdates::RangeStart();
}

CShownPeriod CAgendaTable::GetShownPeriod()
{
    CShownPeriod period;
    GetStartDate(period.start);
    period.end = m_endDate;
    period.anchor = period.start;
    // kind carries the number of days here, and at least 1.
    period.kind = std::max(1, GetPeriodDays());
    return period;
}

// The arguments are ignored: the agenda has a fixed order of start, then end, both ascending. Two
// columns already present are taken as that order and kept. The rows themselves are sorted by
// CompareRows, which doesn't read these columns.
void CAgendaTable::SetSortingColumns(const std::vector<CSortingColumnInfo>&, BOOL, BOOL)
{
    if (m_sortingColumns.size() == 2)
        return;
    m_sortingColumns.clear();
    CSortingColumnInfo start, end;
    start.m_nColumn = AgendakStartField;
    start.m_nDirection = AgendakAscending;
    end.m_nColumn = AgendakEndField;
    end.m_nDirection = AgendakAscending;
    m_sortingColumns.push_back(start);
    m_sortingColumns.push_back(end);
}

// A range within the current year shows no year. Thirty days from 20 December 2024 end on 18
// January 2025, so both dates get their year. A single day is shown without year or day count.
void CAgendaTable::GetTitle(CString& title)
{
    const COleDateTime first = m_startDate;
    title = FormatDayMonth(first, true);
    if (m_nDayCount == 1)
        return;
    // One day less than the count, because the title names the last day listed and not the
    // exclusive end.
    const COleDateTime last = first + COleDateTimeSpan(double(m_nDayCount - 1));
    if (first.GetYear() != last.GetYear())
        title += first.Format(u", %Y");
    title += u" - ";
    title += FormatDayMonth(last, true);
    if (first.GetYear() != last.GetYear() || last.GetYear() != GetCurrentDate().GetYear())
        title += last.Format(u", %Y");
    CString days;
    days.Format(u" (%d days)", m_nDayCount);
    title += days;
}

int CAgendaTable::GetContextMenuId(CPoint point)
{
    int row = -1;
    // A point of (-1, -1) is how Windows reports a context menu opened from the keyboard; the
    // first selected row then stands in for the row under the mouse. With nothing selected the row
    // stays -1 and the general menu 12 is used.
    if (GetSelectedCount() > 0)
        row = point.x == -1 && point.y == -1 ? GetFirstSelectedIndex() : HitTestItem(point);
    const CBaseVisualItem* item = GetVisualItem(row);
    if (!item)
        return 12;
    switch (item->m_kind) {
    case itemkind::kEvent: return 22;
    case itemkind::kNote: return 23;
    case itemkind::kTask: return 24;
    default: return 12;
    }
}

// ---- Rows and day groups ----

int CAgendaTable::GroupKeyOf(const COleDateTime& day)
{
    // Packs the date into one integer that sorts like the date: 15 March 2024 gives 2024 * 65536 +
    // 3 * 256 + 15 = 132645647. Rows and groups are matched by this key.
    return day.GetYear() * 65536 + day.GetMonth() * 256 + day.GetDay();
}

// Puts the row under its day's group, making the group if there is none yet, and counts the row in
// it. The count sets the height of the day in Layout, so a caller that then fails to keep the row
// has to take it back, as AppendRow does.
bool CAgendaTable::FileInDayGroup(CCalendarVisualItem& row, const COleDateTime& day)
{
    for (CGroupVisualItem* group : m_groups) {
        if (AgendaSameInstant(group->m_begin, day)) {
            row.m_spareIndex = group->m_spareIndex;
            ++group->m_itemCount;
            return true;
        }
    }
    // No group is made for a date that is not valid or lies before the year 100. The row is left
    // untouched, and the caller still owns it.
    if (day.GetStatus() != COleDateTime::valid || day.GetYear() < 100)
        return false;
    auto group = std::make_unique<CGroupVisualItem>();
    group->m_spareIndex = GroupKeyOf(day);
    // The negated key keeps a group's uid below zero.
    group->m_uid = -group->m_spareIndex;
    group->m_instanceDate = day;
    group->m_begin = day;
    group->m_caption = day.Format(u"%A");
    group->m_itemCount = 1;
    row.m_spareIndex = group->m_spareIndex;
    // Inserting before the first later day keeps m_groups in date order. Layout walks the groups
    // and the rows side by side, and Draw stops at the first group below the clip; both depend on
    // this order.
    auto later = std::find_if(m_groups.begin(), m_groups.end(), [&](const CGroupVisualItem* g) { return g->m_begin > day; });
    m_groups.insert(later, group.release());
    return true;
}

// Takes ownership of the row in every case: on failure it has been deleted, either here or by the
// base, and the caller must not touch it again. The day has to be a midnight, as AddVisualItem
// passes it.
bool CAgendaTable::AppendRow(CCalendarVisualItem* row, const COleDateTime& day, const COleDateTime& now)
{
    // The day index counts from midnight of the start day: with a start on 10 March, a row on 12
    // March gets 2. Rounding absorbs small errors in the date difference, where plain truncation
    // could turn 1.9999999 into 1.
    const int index = int(std::lround(double(day - AgendaDayOf(m_startDate))));
    row->m_firstCell = row->m_lastCell = index;
    if (!FileInDayGroup(*row, day)) {
        delete row;
        return false;
    }
    // An item that ends exactly now is not yet marked as ended, and one without a valid end
    // doesn't get the mark here.
    if (row->m_end.GetStatus() == COleDateTime::valid && now.GetStatus() == COleDateTime::valid && now > row->m_end)
        row->m_flags |= AgendakEnded;
    // Read beforehand, because the row no longer exists once the base has refused it.
    const int key = row->m_spareIndex;
    if (!CBaseTableCalendar::AddVisualItem(row)) { // the base deleted it
        // Takes back the count made by FileInDayGroup. A group left without rows is removed, or
        // Layout would still reserve space for its header.
        auto group = std::find_if(m_groups.begin(), m_groups.end(), [key](const CGroupVisualItem* g) { return g->m_spareIndex == key; });
        if (group != m_groups.end() && --(*group)->m_itemCount == 0) {
            delete *group;
            m_groups.erase(group);
        }
        return false;
    }
    return true;
}

// Takes ownership of the item and turns it into one row per day it covers. The result is TRUE when
// at least one row was added; an item that isn't added has been deleted by then.
BOOL CAgendaTable::AddVisualItem(CBaseVisualItem* item)
{
    if (!item)
        return FALSE;
    if (!item->IsCalendarItem()) {
        delete item;
        return FALSE;
    }
    auto* first = static_cast<CCalendarVisualItem*>(item);
    const COleDateTime now = GetCurrentDateTime();
    COleDateTime start = first->m_begin, end = first->m_end;
    // start and end are copies that this call may change. They choose the days, while the flags
    // set in the loop go by the row's own m_begin and m_end.
    MoveTaskDatesToToday(*first, start, end);
    // An item with neither flag gets a single row under its start day, without the range being
    // checked here.
    if (!first->HasFlags(AgendakWholeDay | AgendakSpansDays))
        return AppendRow(first, AgendaDayOf(start), now) ? TRUE : FALSE;

    const COleDateTime firstDay = AgendaDayOf(std::max(start, m_startDate));
    // The bound is the midnight after the last day to list. An end on 12 March at 15:00 moves up
    // to 13 March, so the 12th still gets a row; an end on 12 March at 0:00 stays, and the 11th is
    // the last.
    COleDateTime bound = std::min(end, m_endDate);
    if (bound.GetStatus() != COleDateTime::valid || bound.GetHour() != 0 || bound.GetMinute() != 0 || bound.GetSecond() != 0)
        bound = AgendaDayOf(bound) + COleDateTimeSpan(1.0);
    // The copy is taken before the loop because AppendRow takes the item over and may delete it,
    // and because the loop changes the flags of each row. Later days are cloned from this
    // unchanged pattern, which the shared pointer frees on every way out.
    std::shared_ptr<CCalendarVisualItem> pattern;
    if (firstDay.GetStatus() == COleDateTime::valid && AgendaDayOf(bound) != firstDay)
        pattern.reset(static_cast<CCalendarVisualItem*>(first->Clone()));
    bool added = false;
    // The second test against the bound is for rounding: a day that falls a hair short of the
    // bound would otherwise get an extra row.
    for (COleDateTime day = firstDay; day.GetStatus() == COleDateTime::valid && day < bound && !AgendaSameInstant(day, bound);
         day = day + COleDateTimeSpan(1.0)) {
        // The first day uses the item itself and further days use clones. first is cleared as soon
        // as the item is in use, so that the check after the loop deletes it only if no day took
        // it.
        CCalendarVisualItem* row = !added && first ? first : static_cast<CCalendarVisualItem*>(pattern->Clone());
        if (row == first)
            first = nullptr;
        const COleDateTime next = day + COleDateTimeSpan(1.0);
        // A day covered from midnight to midnight is shown as a whole day without arrows. An event
        // from 10 March 14:00 to 12 March 10:00 gets the later mark on the 10th, whole day on the
        // 11th and the earlier mark on the 12th.
        if (AgendaAtOrBefore(row->m_begin, day) && AgendaAtOrBefore(next, row->m_end)) {
            row->m_flags = (row->m_flags | AgendakWholeDay) & ~(AgendakEarlier | AgendakLater);
        } else {
            row->m_flags &= ~AgendakWholeDay;
            if (row->m_begin.GetStatus() == COleDateTime::valid && day > row->m_begin)
                row->m_flags |= AgendakEarlier;
            else
                row->m_flags &= ~AgendakEarlier;
            // An end at the next midnight still belongs to this day, so it gives no arrow.
            if (row->m_end.GetStatus() == COleDateTime::valid && row->m_end > next && !AgendaSameInstant(row->m_end, next))
                row->m_flags |= AgendakLater;
            else
                row->m_flags &= ~AgendakLater;
        }
        // AppendRow has deleted the failed row. Rows of earlier days stay in the table, so the
        // result tells whether there are any.
        if (!AppendRow(row, day, now))
            return added ? TRUE : FALSE;
        added = true;
        if (!pattern)
            break;
    }
    if (first) { // no day of the agenda takes it
        delete first;
        return FALSE;
    }
    return added ? TRUE : FALSE;
}

// The group's count is lowered before the base call, because the key has to be read while the row
// still exists. The day's last row takes the group with it.
int CAgendaTable::RemoveVisualItem(int index)
{
    if (const CBaseVisualItem* row = GetVisualItem(index)) {
        const int key = row->m_spareIndex;
        auto group = std::find_if(m_groups.begin(), m_groups.end(), [key](const CGroupVisualItem* g) { return g->m_spareIndex == key; });
        if (group != m_groups.end() && --(*group)->m_itemCount <= 0) {
            delete *group;
            m_groups.erase(group);
        }
    }
    return CBaseTableCalendar::RemoveVisualItem(index);
}

void CAgendaTable::DeleteAllVisualItems()
{
    // Groups and rows are cleared together: a group left behind would keep a count of rows that
    // are gone.
    for (CGroupVisualItem* group : m_groups)
        delete group;
    m_groups.clear();
    CBaseTableCalendar::DeleteAllVisualItems();
}

// Orders the rows of the table; SortItems relies on it. The first key that differs decides, and 0
// is left for rows that agree in all of them, uid included.
int CAgendaTable::CompareRows(const CBaseVisualItem& a, const CBaseVisualItem& b)
{
    const CCalendarVisualItem* l = AgendaAsCalendar(&a);
    const CCalendarVisualItem* r = AgendaAsCalendar(&b);
    if (!l || !r)
        return AgendaSign(a.m_uid < b.m_uid, a.m_uid > b.m_uid);
    // The day comes before everything else, so that a day's rows stay adjacent and follow the
    // order of the groups; Layout needs both.
    if (l->m_firstCell != r->m_firstCell)
        return l->m_firstCell < r->m_firstCell ? -1 : 1;
    // Rows keep the item's real start, so on 11 March an event running since the 10th comes before
    // those that start on the 11th.
    if (const int byStart = AgendaCompareDates(l->m_begin, r->m_begin))
        return byStart;
    if (const int byEnd = AgendaCompareDates(l->m_end, r->m_end))
        return byEnd;
    if (const int bySubject = l->m_caption.CompareNoCase(r->m_caption))
        return bySubject;
    if (const int byLocation = l->m_location.CompareNoCase(r->m_location))
        return byLocation;
    if (const int byCategories = l->m_categoryNames.CompareNoCase(r->m_categoryNames))
        return byCategories;
    const bool lr = l->HasFlags(rowflag::kRecurring), rr = r->HasFlags(rowflag::kRecurring);
    // With all earlier keys equal, a single item comes before a recurring one.
    if (lr != rr)
        return lr ? 1 : -1;
    if (l->m_showTimeAs != r->m_showTimeAs)
        return l->m_showTimeAs < r->m_showTimeAs ? -1 : 1;
    return AgendaSign(l->m_uid < r->m_uid, l->m_uid > r->m_uid);
}

void CAgendaTable::SortItems()
{
    if (m_items.GetSize() < 2)
        return;
    // The rows are reordered in their own slots: setting a slot of the owning array would delete the
    // row it held.
    const CBaseVisualItem* focus = GetVisualItem(m_nFocusIndex);
    // Focus and anchor are stored as indexes, which the sort makes stale. Their rows are
    // remembered here and looked up again afterwards.
    const CBaseVisualItem* anchor = GetVisualItem(m_nAnchorIndex);
    std::vector<CBaseVisualItem*>& rows = m_items.Slots();
    std::stable_sort(rows.begin(), rows.end(), [](const CBaseVisualItem* a, const CBaseVisualItem* b) { return CompareRows(*a, *b) < 0; });
    if (focus)
        SetFocusIndex(FindVisualItemIndex(focus));
    if (anchor)
        SetAnchorIndex(FindVisualItemIndex(anchor));
}

// Turns the row's day index back into a date, the reverse of what AppendRow stored. Without a row,
// or with a day before the start, it falls back to the start date.
COleDateTime CAgendaTable::GetDayDate(int index)
{
    const CCalendarVisualItem* row = AgendaAsCalendar(GetVisualItem(index));
    if (!row || row->m_firstCell < 0)
        return m_startDate;
    return AgendaDayOf(m_startDate) + COleDateTimeSpan(double(row->m_firstCell));
}

CString CAgendaTable::TimeText(const CCalendarVisualItem& row)
{
    if (row.m_kind == itemkind::kTask)
        return row.HasFlags(rowflag::kTaskOverdue) ? CString(u"Overdue") : CString(u"Task");
    if (row.m_kind == itemkind::kNote)
        return CString(u"Note");
    const bool earlier = row.HasFlags(AgendakEarlier), later = row.HasFlags(AgendakLater);
    // Equal marks mean that the item either fills the day or runs on in both directions, so no
    // time would say anything about this day.
    if (row.HasFlags(AgendakWholeDay | AgendakSpansDays) && earlier == later)
        return CString(u"All day");
    CString text;
    // A row that began on an earlier day shows its end time alone, and one that runs on shows its
    // start time alone. The event from 10 March 14:00 to 12 March 10:00 thus shows its start on
    // the 10th and its end on the 12th.
    if (!earlier)
        text = GetTimeText(row.m_begin);
    if (!later) {
        if (!earlier)
            text += u" - ";
        text += GetTimeText(row.m_end);
    }
    return text;
}

// ---- Fonts, metrics and colours ----

void CAgendaTable::CreateFonts(HDC dc, const CString& section)
{
    // The base goes first because the three header fonts are derived from the item font read
    // below.
    CBaseTableCalendar::CreateFonts(dc, section);
    const BOOL large = GetProfileInt(section, u"MC", 0) != 0;
    const int quality = int(GetProfileInt(section, u"CFQ", 4));
    // Values up to 5 are taken as they are; anything above becomes 6.
    m_nFontQuality = quality > 5 ? 6 : quality;
    LOGFONTW base{};
    if (HFONT item = GetItemFont(nullptr, FALSE))
        GetObjectW(item, sizeof(base), &base);
    LOGFONTW weekday = base, month = base, number = base;
    weekday.lfWeight = FW_BOLD;
    weekday.lfItalic = FALSE;
    month.lfWeight = FW_NORMAL;
    month.lfItalic = FALSE;
    // Each font is deleted before it is made again, so that CreateFonts can run repeatedly on the
    // same font objects.
    m_fontWeekday.DeleteObject();
    m_fontWeekday.CreateFontIndirect(&weekday);
    m_fontMonth.DeleteObject();
    m_fontMonth.CreateFontIndirect(&month);
    // Gives the full line height of a font, or 0 when there is no device context or font to
    // measure.
    auto heightOf = [dc](HFONT font) {
        if (!dc || !font)
            return 0;
        const HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        SelectObject(dc, old);
        return int(tm.tmHeight + tm.tmExternalLeading);
    };
    number.lfWeight = FW_BOLD;
    number.lfItalic = FALSE;
    // The weekday and month fonts must exist by now: the number is made as high as their two lines
    // together, so lines of 16 and 16 give -32. In a LOGFONT a negative height means the character
    // height without internal leading. The large setting doubles the item font's height instead.
    number.lfHeight = large ? 2 * base.lfHeight : -(heightOf(m_fontWeekday) + heightOf(m_fontMonth));
    number.lfQuality = BYTE(m_nFontQuality);
    m_fontDayNumber.DeleteObject();
    m_fontDayNumber.CreateFontIndirect(&number);
    if (m_nFontQuality != 4) {
        CString line;
        line.Format(u"The agenda's day numbers: height %d, face %s, quality %d", int(number.lfHeight), number.lfFaceName,
                    m_nFontQuality);
        QLOG_LINE(line, 3);
    }
}

void CAgendaTable::CalcRowMetrics(HDC dc)
{
    CBaseTableCalendar::CalcRowMetrics(dc);
    // Without a device context nothing can be measured, and the last metrics stay in force.
    if (!dc)
        return;
    // The helpers below leave their fonts selected, so the state is saved here and restored at the
    // end.
    const int saved = SaveDC(dc);
    auto extent = [dc](HFONT font, const CString& text) {
        if (font)
            SelectObject(dc, font);
        SIZE size{0, 0};
        GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &size);
        return int(size.cx);
    };
    auto lineOf = [dc](HFONT font) {
        if (font)
            SelectObject(dc, font);
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        return int(tm.tmHeight + tm.tmExternalLeading);
    };
    SelectObject(dc, GetItemFont(nullptr, FALSE));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const int dpi = std::max(96, GetDeviceCaps(dc, LOGPIXELSY));
    // The line height is never less than 16 pixels at 96 dpi, scaled with the resolution. A font
    // 16 high with a descent of 4 gives max(18, 16) + 2 = 20 at 96 dpi.
    const int line = std::max(int(tm.tmHeight) + int(tm.tmDescent) / 2, MulDiv(16, dpi, 96)) + 2;
    // A null font means the one selected at the time, which is still the item font. The space and
    // the time text must therefore be measured before the header fonts are selected.
    m_nSpaceWidth = std::max(1, extent(nullptr, CString(u" ")));
    const int timeWidth = extent(nullptr, GetTimeText(COleDateTime(1899, 12, 30, 11, 59, 0)) + u" - " +
                                              GetTimeText(COleDateTime(1899, 12, 30, 23, 59, 0)));
    m_nDayNumberWidth = 0;
    // Two-digit days are enough, as they are wider than the single digits.
    for (int day = 10; day <= 31; ++day) {
        CString text;
        text.Format(u".%d ", day); // the dot keeps the number off the today stripe
        m_nDayNumberWidth = std::max(m_nDayNumberWidth, extent(m_fontDayNumber, text));
    }
    int widest = 0;
    const COleDateTime today = GetCurrentDate();
    // Seven days in a row from any date include every weekday name.
    for (int day = 0; day < 7; ++day)
        widest = std::max(widest, extent(m_fontWeekday, (today + COleDateTimeSpan(double(day))).Format(u"%A")));
    for (int month = 1; month <= 12; ++month)
        widest = std::max(widest, extent(m_fontMonth, COleDateTime(2022, month, 1, 0, 0, 0).Format(u"%b %Y")));
    m_nDayHeaderHeight = std::max(lineOf(m_fontDayNumber), lineOf(m_fontWeekday) + lineOf(m_fontMonth));
    m_nHeaderColumnWidth = m_nDayNumberWidth + 2 * m_nSpaceWidth + widest + 1;
    // Two pixels of the width are a gap, which DrawDayHeader takes off again for the today stripe:
    // at 96 dpi the width is 7 and the stripe 5. With stripes off the width is 0, and DrawItem
    // leaves out that part.
    m_nStripeWidth = m_bStripe ? MulDiv(5, dpi, 96) + 2 : 0;
    // Two spaces are left before the text and two after it, matching the insets in DrawItem.
    m_nTimeColumnWidth = timeWidth + 4 * m_nSpaceWidth;
    // Needs the day header height computed just above, because a day with one row has to be as
    // high as its header.
    m_metrics = AgendaRowMetrics::From(line, m_nDayHeaderHeight);
    RestoreDC(dc, saved);
}

void CAgendaTable::UpdateColors()
{
    CBaseTableCalendar::UpdateColors();
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    m_clrRule = manager ? manager->m_clrCalGrid : GetSysColor(COLOR_WINDOWFRAME);
    m_clrSelectionFill = GetSysColor(COLOR_HIGHLIGHT);
    m_clrSelectionText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_clrToday = manager ? manager->m_clrCalTF : GetSysColor(COLOR_HIGHLIGHT);
    // On a dark background the rule is derived from the background, as darkening the grid colour
    // would make it disappear. On a light one each channel is scaled by 235/255, so 255 becomes
    // 235.
    if (IsDarkColor(m_clrBackground))
        m_clrRule = LightenColor(20, m_clrBackground);
    else
        m_clrRule = RGB(MulDiv(GetRValue(m_clrRule), 235, 255), MulDiv(GetGValue(m_clrRule), 235, 255),
                        MulDiv(GetBValue(m_clrRule), 235, 255));
}

// ---- Layout ----

void CAgendaTable::Relayout(BOOL sortFirst)
{
    // Sorting has to come before Layout, which expects the rows of a day next to each other. FALSE
    // saves the sort when the order still holds.
    if (sortFirst)
        SortItems();
    Layout(nullptr);
    const int width = m_nClientWidth;
    UpdateScrollBars();
    // A scroll bar that came or went changed the width the rows were laid out to.
    RECT client{0, 0, 0, 0};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    // One repeat is enough: the heights come from the metrics and not from the width, so the
    // second pass moves just the right edges.
    if (client.right - client.left != width)
        Layout(nullptr);
    InvalidateAll();
}

// Places everything in unscrolled coordinates, counted from the top of the first day. The first
// loop stacks the groups, the second puts the rows into them. Painting and hit testing subtract or
// add LayoutTopOf(m_nTopRow).
void CAgendaTable::Layout(HDC)
{
    RECT client{0, 0, 0, 0};
    if (m_hWnd)
        GetClientRect(&client);
    m_nClientWidth = client.right - client.left;
    // Without a window or a width the old rectangles are kept.
    if (m_nClientWidth <= 0)
        return;
    const AgendaRowMetrics& m = m_metrics;
    int top = client.top;
    for (CGroupVisualItem* group : m_groups) {
        // Must agree with the row heights set below. With the From(18, 36) metrics two rows give
        // 29 * 2 + 5 + 4 - 2 = 65; the rows themselves take 33 and 29, and the bottom margin
        // replacing the last gap adds 3.
        const int bottom = top + (m.rowGap + m.rowHeight) * group->m_itemCount + m.groupBottomMargin + m.groupTopMargin - m.rowGap;
        group->SetRect(client.left, top, client.left + m_nHeaderColumnWidth, bottom);
        top = bottom;
    }
    size_t nextGroup = 0;
    int previousKey = 0;
    int y = 0;
    CBaseVisualItem* previous = nullptr;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CBaseVisualItem* row = m_items.GetAt(i);
        row->m_state &= ~(AgendakFirstOfGroup | AgendakLastOfGroup);
        const bool first = previous == nullptr || row->m_spareIndex != previousKey;
        if (first) {
            // The search moves forward only, which works because rows and groups are both in date
            // order.
            while (nextGroup < m_groups.size() && m_groups[nextGroup]->m_spareIndex != row->m_spareIndex)
                ++nextGroup;
            if (nextGroup < m_groups.size())
                y = m_groups[nextGroup]->top;
            ++nextGroup;
            if (previous) {
                // The row before a new day was the last of its own, which shows only now. Its gap
                // is replaced by the larger bottom margin; the final row gets the same after the
                // loop.
                previous->m_state |= AgendakLastOfGroup;
                previous->bottom += m.groupBottomMargin - m.rowGap;
            }
            row->m_state |= AgendakFirstOfGroup;
        }
        const int height = m.rowGap + m.rowHeight + (first ? m.groupTopMargin : 0);
        row->SetRect(client.left + m_nHeaderColumnWidth, y, client.right, y + height);
        y += height;
        previous = row;
        previousKey = row->m_spareIndex;
    }
    if (previous) {
        previous->m_state |= AgendakLastOfGroup;
        previous->bottom += m.groupBottomMargin - m.rowGap;
    }
}

// The scroll offset in pixels: the table scrolls by whole rows, so it is the top of the row shown
// first, or 0 when there is none.
int CAgendaTable::LayoutTopOf(int row) const
{
    const CBaseVisualItem* item = GetVisualItem(row);
    return item ? item->top : 0;
}

// Gives the painted part of a row in client coordinates, without the margins and gaps that the
// layout rectangle includes. With the From(18, 36) metrics the only row of the first day is laid
// out from 0 to 36 and painted from 4 to 31.
BOOL CAgendaTable::GetVisualItemRect(const CBaseVisualItem* item, RECT& rect)
{
    rect = RECT{0, 0, 0, 0};
    const CCalendarVisualItem* row = AgendaAsCalendar(item);
    if (!row)
        return FALSE;
    rect = RECT{row->left, row->top, row->right, row->bottom};
    if (row->HasState(AgendakFirstOfGroup))
        rect.top += m_metrics.groupTopMargin;
    rect.bottom -= row->HasState(AgendakLastOfGroup) ? m_metrics.groupBottomMargin : m_metrics.rowGap;
    const int offset = LayoutTopOf(m_nTopRow);
    rect.top -= offset;
    rect.bottom -= offset;
    rect.right = std::max(rect.left, m_nClientWidth - 3);
    return TRUE;
}

// ---- Painting ----

void CAgendaTable::Draw(HDC dc)
{
    // Paints front to back: each header and row is cut out of the clip region once drawn, and the
    // background fills what is left at the end. No pixel is first cleared and then painted over,
    // which avoids flicker.
    RECT client{0, 0, 0, 0};
    GetClientRect(&client);
    RECT clip = client;
    GetClipBox(dc, &clip);
    const int offset = LayoutTopOf(m_nTopRow);
    for (const CGroupVisualItem* group : m_groups) {
        RECT rect{group->left, group->top - offset, group->right, group->bottom - offset};
        if (rect.bottom < client.top)
            continue;
        // The groups run downwards, so all further ones lie below the clip as well.
        if (rect.top > clip.bottom)
            break;
        DrawDayHeader(dc, *group, rect);
        FillSolid(dc, RECT{rect.left, rect.bottom - 1, client.right, rect.bottom}, m_clrRule);
        ExcludeClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
        ExcludeClipRect(dc, rect.left, rect.bottom - 1, client.right, rect.bottom);
    }
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CBaseVisualItem* row = m_items.GetAt(i);
        RECT rect;
        GetVisualItemRect(row, rect);
        if (rect.bottom < client.top)
            continue;
        if (rect.top > clip.bottom)
            break;
        DrawItem(dc, i, row, rect);
        ExcludeClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    }
    // Reaches just the margins and the empty space, since the headers and rows are excluded by
    // now.
    FillSolid(dc, client, m_clrBackground);
}

void CAgendaTable::DrawDayHeader(HDC dc, const CGroupVisualItem& group, const RECT& rect)
{
    FillSolid(dc, rect, m_clrBackground);
    SetBkMode(dc, TRANSPARENT);
    COLORREF ink = m_clrText;
    if (AgendaSameInstant(group.m_begin, GetCurrentDate())) {
        // At least one pixel, so that today stays marked when stripes are off and the width would
        // come to -2.
        FillSolid(dc, RECT{rect.left, rect.top, rect.left + std::max(1, m_nStripeWidth - 2), rect.bottom}, m_clrToday);
        ink = m_clrToday;
    }
    SetTextColor(dc, ink);
    const HGDIOBJ old = SelectObject(dc, m_fontDayNumber);
    // The # drops the leading zero. The trailing space keeps the right-aligned number apart from
    // the weekday beside it.
    const CString number = group.m_begin.Format(u"%#d ");
    RECT numberRect{rect.left, rect.top, rect.left + m_nDayNumberWidth, rect.bottom};
    DrawTextW(dc, number.GetString(), number.GetLength(), &numberRect, DT_SINGLELINE | DT_RIGHT);
    SelectObject(dc, m_fontWeekday);
    const CString weekday = group.m_begin.Format(u"%A");
    // The weekday sits at the bottom of the upper half and the month begins at the middle, so the
    // two lines meet there.
    RECT weekdayRect{rect.left + m_nDayNumberWidth, rect.top, rect.right, rect.top + m_nDayHeaderHeight / 2};
    DrawTextW(dc, weekday.GetString(), weekday.GetLength(), &weekdayRect, DT_SINGLELINE | DT_BOTTOM);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, m_fontMonth);
    const CString month = group.m_begin.Format(u"%b %Y");
    RECT monthRect{rect.left + m_nDayNumberWidth, rect.top + m_nDayHeaderHeight / 2, rect.right, rect.bottom};
    DrawTextW(dc, month.GetString(), month.GetLength(), &monthRect, DT_SINGLELINE);
    SelectObject(dc, old);
}

// A stripe in the table's own background colour would vanish: it gets a frame.
bool CAgendaTable::StripeNeedsFrame(int showTimeAs) const
{
    const PV_DATA* d = GetUiResources();
    // Without the colour resources nothing can be compared, and the frame is drawn to be on the
    // visible side.
    if (!d)
        return true;
    switch (showTimeAs) {
    case kShowTimeAsFree: return m_clrBackground == d->m_freeColor;
    case kShowTimeAsBusy: return m_clrBackground == d->m_busyColor;
    case kShowTimeAsOutOfOffice: return m_clrBackground == d->m_outOfOfficeColor;
    default: return false;
    }
}

// Draws a filled triangle column by column. With a height of 5 it is 3 columns wide, and pointing
// left their heights are 1, 3 and 5; pointing right reverses them.
void CAgendaTable::DrawArrow(HDC dc, int left, int centreY, bool pointsLeft, COLORREF color)
{
    const int height = std::max(3, m_metrics.arrowSize);
    const int width = (height + 1) / 2;
    const int top = centreY - height / 2;
    for (int column = 0; column < width; ++column) {
        const int reach = pointsLeft ? width - 1 - column : column;
        FillSolid(dc, RECT{left + column, top + reach, left + column + 1, top + height - reach}, color);
    }
}

void CAgendaTable::DrawItem(HDC dc, int, CBaseVisualItem* item, const RECT& rect)
{
    const CCalendarVisualItem* row = AgendaAsCalendar(item);
    if (!row)
        return;
    const HGDIOBJ oldFont = SelectObject(dc, GetItemFont(row, FALSE));
    BOOL hasColor = FALSE;
    COLORREF text = m_clrText, fill = m_clrBackground, frame = m_clrRule, gradient1 = fill, gradient2 = fill;
    GetItemColors(dc, row, hasColor, text, fill, frame, gradient1, gradient2);
    // An item without a colour of its own is filled with a shade slightly off the background,
    // lighter on dark and darker on light, so that the row stays visible.
    if (!hasColor) {
        text = m_clrText;
        fill = IsDarkColor(m_clrBackground) ? LightenColor(15, m_clrBackground) : DarkenColor(15, m_clrBackground);
        gradient1 = gradient2 = fill;
    }
    RECT content = rect;
    if (m_nStripeWidth > 0) {
        const RECT stripe{rect.left, rect.top, rect.left + m_nStripeWidth, rect.bottom};
        FillSolid(dc, stripe, m_clrBackground);
        // The pattern is drawn for events whose showTimeAs is not 0; other rows keep a plain
        // background there.
        if (row->m_kind == itemkind::kEvent && row->m_showTimeAs != 0)
            FillPatternBackground(StripeNeedsFrame(row->m_showTimeAs), FALSE, hasColor, hasColor ? frame : m_clrRule, stripe,
                                  dc, row->m_showTimeAs);
        content.left = stripe.right;
    }
    const bool selected = row->HasState(visualstate::kSelected);
    // Events leave their stripe uncovered, so showTimeAs can still be read when the row is
    // selected. Notes and tasks have no pattern and are filled over the full width.
    const RECT& filled = row->m_kind == itemkind::kEvent ? content : rect;
    if (m_bFullRowSelection && selected) {
        // A row that is selected but not focused gets the button colours in place of the
        // highlight.
        const bool active = row->HasState(visualstate::kFocused);
        FillSolid(dc, filled, active ? m_clrSelectionFill : GetSysColor(COLOR_BTNFACE));
        text = active ? m_clrSelectionText : GetSysColor(COLOR_BTNTEXT);
    } else {
        FillSolid(dc, filled, fill);
    }
    InflateRect(&content, -1, 0);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    const int space = m_nSpaceWidth;
    RECT timeRect{content.left + 2 * space, content.top, content.left + m_nTimeColumnWidth, content.bottom};
    const CString time = TimeText(*row);
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    const bool earlier = row->HasFlags(AgendakEarlier), later = row->HasFlags(AgendakLater);
    // Compares with the literal text from TimeText, so the two strings have to be changed
    // together.
    const bool arrows = row->m_kind == itemkind::kEvent && time != u"All day";
    // A row continued from an earlier day has its time aligned right, which leaves room for the
    // left arrow in front of it.
    if (earlier) {
        format |= DT_RIGHT;
        timeRect.right -= 2 * space;
    }
    DrawTextW(dc, time.GetString(), time.GetLength(), &timeRect, format);
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, time.GetString(), time.GetLength(), &extent);
    const int centreY = (timeRect.top + timeRect.bottom) / 2;
    if (arrows && earlier)
        DrawArrow(dc, timeRect.right - extent.cx - 3 * space + 1, centreY, true, text);
    if (arrows && later)
        DrawArrow(dc, timeRect.left + extent.cx + 2 * space, centreY, false, text);
    const int ruleX = content.left + m_nTimeColumnWidth;
    FillSolid(dc, RECT{ruleX, content.top, ruleX + 1, content.bottom}, m_clrRule);
    CString caption = row->m_caption;
    // A negative age means that there is none to show.
    if (row->m_age >= 0)
        caption += FormatAgeSuffix(row->m_age);
    if (m_bShowLocation && !row->m_location.IsEmpty())
        caption += CString(u"; ") + row->m_location;
    RECT textRect{ruleX + 2 * space, content.top, content.right, content.bottom};
    // DT_NOPREFIX keeps an ampersand in the subject from being drawn as an underline.
    DrawTextW(dc, caption.GetString(), caption.GetLength(), &textRect,
              DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
    SelectObject(dc, oldFont);
    // Drawn last so that the fills don't cover it: two nested rings make a frame two pixels wide.
    if (!m_bFullRowSelection && selected) {
        const COLORREF mark = GetSelectionFrameColor();
        RECT box = rect;
        for (int ring = 0; ring < 2; ++ring) {
            FillSolid(dc, RECT{box.left, box.top, box.right, box.top + 1}, mark);
            FillSolid(dc, RECT{box.left, box.bottom - 1, box.right, box.bottom}, mark);
            FillSolid(dc, RECT{box.left, box.top, box.left + 1, box.bottom}, mark);
            FillSolid(dc, RECT{box.right - 1, box.top, box.right, box.bottom}, mark);
            InflateRect(&box, -1, -1);
        }
    }
}

// ---- Hit testing and input ----

int CAgendaTable::HitTestItem(CPoint point)
{
    // Back to layout coordinates. The rectangles tested here include the margins, so a click in
    // the gap below a row still hits it.
    const int y = point.y + LayoutTopOf(m_nTopRow);
    for (int i = std::max(0, m_nTopRow); i < m_items.GetSize(); ++i) {
        const CBaseVisualItem* row = m_items.GetAt(i);
        if (row->HasState(visualstate::kHidden))
            continue;
        if (point.x >= row->left && point.x < row->right && y >= row->top && y < row->bottom)
            return i;
        // Rows run downwards, so once one ends below the point no later row can contain it.
        if (row->bottom > y)
            break;
    }
    return -1;
}

int CAgendaTable::HitTestCell(CPoint point, BOOL* outside)
{
    const int row = HitTestItem(point);
    if (outside)
        *outside = row < 0;
    return row;
}

// The meaning of index depends on the result: a row index for kItem, a position in m_groups for
// kGroupHeader, and -1 for kNothing.
int CAgendaTable::HitTest(CPoint point, int* index)
{
    if (index)
        *index = -1;
    if (point.y < 0)
        return tablehit::kNothing;
    if (const int row = HitTestItem(point); row >= 0) {
        if (index)
            *index = row;
        return tablehit::kItem;
    }
    const int y = point.y + LayoutTopOf(m_nTopRow);
    for (int i = 0; i < int(m_groups.size()); ++i) {
        const CGroupVisualItem* group = m_groups[size_t(i)];
        if (point.x >= group->left && point.x < group->right && y >= group->top && y < group->bottom) {
            if (index)
                *index = i;
            return tablehit::kGroupHeader;
        }
    }
    return tablehit::kNothing;
}

void CAgendaTable::SelectOccurrenceOf(int index)
{
    const CCalendarVisualItem* row = AgendaAsCalendar(GetVisualItem(index));
    if (!row)
        return;
    // With the setting on, the flags are changed by uid and start instead of by index, which
    // reaches the rows the same event has under its other days.
    if (m_bSelectWholeOccurrence)
        ModifyItemFlags(row->m_uid, row->m_start, TRUE, visualstate::kSelected | visualstate::kFocused,
                        visualstate::kSelected | visualstate::kFocused, TRUE);
    else
        m_items.GetAt(index)->m_state |= visualstate::kSelected | visualstate::kFocused;
}

// Adds the rows between the two indexes, in either order, to the selection. Rows outside keep
// their state, so callers clear the selection first when they want a fresh one.
void CAgendaTable::SelectRange(int anchor, int focus)
{
    if (anchor < 0 || focus < 0)
        return;
    const int low = std::min(anchor, focus), high = std::max(anchor, focus);
    for (int i = 0; i < m_items.GetSize(); ++i) {
        if (i < low || i > high)
            continue;
        SelectOccurrenceOf(i);
    }
    InvalidateAll();
}

void CAgendaTable::OnItemDoubleClick(UINT, int x, int y)
{
    if (m_hWnd && GetCapture() == m_hWnd) {
        POINT cursor{0, 0};
        ::GetCursorPos(&cursor);
        const HWND under = ::WindowFromPoint(cursor);
        // The capture is given up when the cursor is over another window.
        if (under && under != m_hWnd)
            ReleaseCapture();
    }
    int index = -1;
    switch (HitTest(CPoint(x, y), &index)) {
    case tablehit::kGroupHeader:
        // On a day header the index refers to m_groups, and m_begin is that day's midnight.
        if (index >= 0 && index < int(m_groups.size()))
            OpenNewEventOn(m_groups[size_t(index)]->m_begin);
        return;
    case tablehit::kItem:
        OpenSelectedItem();
        return;
    case tablehit::kNothing:
        if (IsReadOnlyUser())
            MessageBeep(MB_ICONWARNING);
        else
            RequestNewItem();
        return;
    default:
        return;
    }
}

COleDateTime CAgendaTable::WorkDayStartOn(const COleDateTime& day)
{
    const DWORD start = uisettings::WorkingDayStart();
    // The setting holds hours in the high word and minutes in the low word: 0x0008001E is 8:30.
    return GetDatePart(day) + COleDateTimeSpan(0, int(start >> 16), int(start & 0xFFFF), 0);
}

void CAgendaTable::OpenNewEventOn(const COleDateTime& day)
{
    if (!m_pCommandHost)
        return;
    CNewObjContainer made(itemkind::kEvent);
    // The container owns the new event until Detach hands it to the host, so an early return frees
    // it.
    CBaseObj* event = made.GetObj();
    if (!event) {
        QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No new event for the day");
        return;
    }
    CFolderInfo folder;
    // When the host names no paste target, the event keeps the folder it was created with.
    if (m_pCommandHost->GetPasteTarget(folder))
        event->SetFolderUid(folder.GetTargetFolderId());
    const COleDateTime start = WorkDayStartOn(day);
    InitNewItem(event, &start, FALSE);
    m_pCommandHost->OpenItem(made.Detach(), COleDateTime(), FALSE, FALSE);
}

void CAgendaTable::OnItemButtonDown(UINT keys, int x, int y)
{
    if (m_hWnd)
        SetFocus();
    int row = -1;
    if (HitTest(CPoint(x, y), &row) != tablehit::kItem)
        return;
    const bool control = (keys & MK_CONTROL) != 0, shift = (keys & MK_SHIFT) != 0;
    const bool selected = m_items.GetAt(row)->HasState(visualstate::kSelected);
    if (control && selected) {
        // Ctrl on a selected row leaves the selection as it is and just records the click in
        // m_nClickState.
        m_nClickState = 2;
    } else if (!control && !shift && selected) {
        // A plain click on a selected row keeps the whole selection, so that several rows can be
        // dragged together; just the focus moves.
        m_nClickState = 1;
        SetFocusIndex(row);
    } else {
        // Ctrl and Shift add to the selection; a plain click starts a new one.
        if (!control && !shift)
            ModifyAllItemFlags(0, visualstate::kSelected | visualstate::kFocused, TRUE);
        SelectOccurrenceOf(row);
        SetFocusIndex(row);
        m_nClickState = 0;
    }
    // Shift extends from the anchor of an earlier click. Any other click moves the anchor to the
    // focus, ready for the next Shift.
    if (shift)
        SelectRange(m_nAnchorIndex, m_nFocusIndex);
    else
        SetAnchorIndex(m_nFocusIndex);
    InvalidateAll();
    // The pending drag of the selected rows (the table's mouse moves start it past the drag threshold).
    if (m_hWnd) {
        m_ptButtonDown = CPoint(x, y);
        m_bButtonDown = TRUE;
        SetCapture(m_hWnd);
    }
}

void CAgendaTable::OnItemButtonUp(UINT, int, int)
{
    m_nClickState = 0;
    // Releases the capture taken on button down, but not one that another window holds by now.
    if (m_hWnd && GetCapture() == m_hWnd)
        ReleaseCapture();
}

void CAgendaTable::MoveFocusByKey(UINT key)
{
    if (m_items.GetSize() == 0)
        return;
    const bool shiftOrAlt = GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_MENU) < 0;
    if (key == VK_LEFT || key == VK_RIGHT) {
        // Left and Right switch the whole period through the main window and don't move the focus;
        // with Shift or Alt there is just a beep.
        if (shiftOrAlt)
            MessageBeep(MB_ICONWARNING);
        else
            SendToMainWindow(key == VK_LEFT ? cmd::kPreviousPeriod : cmd::kNextPeriod);
        return;
    }
    const int last = m_items.GetSize() - 1;
    // With no focused row the index may be -1, and the keys then start from row 0.
    const int focus = std::clamp(m_nFocusIndex, 0, last);
    const int visible = WholeRowsFrom(m_nTopRow);
    int target = -1, code = -1;
    switch (key) {
    case VK_PRIOR:
        // The extra -1 lets the search return the page's target row itself when it is shown: focus
        // 12 with 5 visible rows searches after 6, so 7 is the first candidate.
        target = std::max(0, FirstShownRowAfter(std::max(focus - visible, 0) - 1));
        code = SB_PAGEUP;
        break;
    case VK_NEXT:
        target = std::max(0, LastShownRowBefore(std::min(focus + visible, last) + 1));
        code = SB_PAGEDOWN;
        break;
    case VK_END:
        target = std::max(0, LastShownRowBefore(last + 1));
        code = SB_BOTTOM;
        break;
    case VK_HOME:
        target = FirstShownRowAfter(-1);
        // Home, Up and Down scroll just when the target is outside the visible rows; the page keys
        // and End always send their scroll code.
        code = target >= 0 && target < m_nTopRow ? SB_TOP : -1;
        break;
    case VK_UP:
        target = LastShownRowBefore(focus);
        code = target >= 0 && target < m_nTopRow ? SB_LINEUP : -1;
        break;
    case VK_DOWN:
        target = FirstShownRowAfter(focus);
        code = target > m_nTopRow + visible - 1 ? SB_LINEDOWN : -1;
        break;
    default: return;
    }
    // No shown row lies in that direction, so focus and selection stay as they are.
    if (target < 0)
        return;
    // Has to run before the focus moves, while the index still names the row whose focus rectangle
    // must be erased.
    if (m_bDrawFocusRect)
        InvalidateItem(GetVisualItem(m_nFocusIndex));
    SetFocusIndex(target);
    if (code >= 0)
        ScrollVertical(code);
    // Without Shift the old selection goes and the anchor joins the target, so SelectRange below
    // picks that one row. With Shift the anchor stays, and the range reaches from it to the
    // target.
    if (GetKeyState(VK_SHIFT) >= 0) {
        ModifyAllItemFlags(0, visualstate::kSelected | visualstate::kFocused, TRUE);
        SetAnchorIndex(target);
    }
    SelectRange(m_nAnchorIndex, m_nFocusIndex);
    EnsureVisible(GetVisualItem(target), 0);
    ScheduleDetailsUpdate();
}

void CAgendaTable::EnsureVisible(const CBaseVisualItem* item, int)
{
    const int index = FindVisualItemIndex(item);
    if (index < 0 || !m_hWnd)
        return;
    RECT client{0, 0, 0, 0}, rect;
    GetClientRect(&client);
    GetVisualItemRect(m_items.GetAt(index), rect);
    // A row above the view becomes the top row.
    if (rect.top < client.top) {
        m_nTopRow = index;
    } else if (rect.bottom > client.bottom) {
        int top = index;
        const int bottom = m_items.GetAt(index)->bottom;
        // Goes up from the row as long as everything down to its bottom still fits. With rows 40
        // high and a client height of 100, row 4 ends at 200: from row 3 that is 80, from row 2 it
        // is 120, so row 3 becomes the top. A row higher than the client becomes the top row
        // itself.
        while (top > 0 && bottom - m_items.GetAt(top - 1)->top <= client.bottom - client.top)
            --top;
        m_nTopRow = top;
    } else {
        return;
    }
    UpdateScrollBars();
    InvalidateAll();
}
