/*
 * Lays out and scrolls a grid of days against times, with a band for all-day items on top. A cell
 * number is column * rows per day + row, where row 0 is the band and row 1 starts at midnight.
 * Dates first become cells counted in days and are then mapped to columns, since a work week
 * leaves days out. Settings change the scale and the row range, which renumbers the cells, so
 * selection and scroll position are carried over as times. After a change of the first date or the
 * mode, the header is brought up to date.
 */
#include "ui/calendar/CMultiDayTable.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DateTimeUtils.h"
#include "core/log/CoreOptions.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/WindowSurfaces.h"
#include "items/ItemDates.h"
#include "items/views/CCalendarVisualItem.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/FontSettings.h"
#include "ui/common/UiSettings.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/tables/TableSettings.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kDaySection = 68; // "Calendar\Day"
// GetCellSpan returns an invalid span for more days than this.
constexpr LONG kMaxSpanDays = 3615897;
// Dates are fractions of a day in floating point, so equal times may differ by a hair; half a
// second is the tolerance.
constexpr double kHalfSecond = 0.5 / 86400.0;

bool HasDate(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid;
}

COleDateTimeSpan DaySpan(int days)
{
    return COleDateTimeSpan(LONG(days), 0, 0, 0);
}

COleDateTimeSpan InvalidSpan()
{
    COleDateTimeSpan span;
    span.SetStatus(COleDateTimeSpan::invalid);
    return span;
}

// A count of rows or days from one cell to another, both ends counted (one for the same cell).
int InclusiveCount(int difference)
{
    // 3 becomes 4, 0 becomes 1 and -2 becomes -3: the sign keeps the direction.
    return difference > 0 ? difference + 1 : difference < 0 ? difference - 1 : 1;
}

} // namespace

CMultiDayTable::CMultiDayTable(int viewKind)
{
    m_nTableType = tabletype::kMultiDay;
    m_nViewKind = viewKind;
    m_firstDate = GetCurrentDate();
    m_nFocusCell = m_nAnchorCell = 0;
    m_lastLineTime.SetStatus(COleDateTime::null);
    // The extra row is the band: with 30 minutes a row, 48 time rows and the band make 49. It has
    // to be known before SetDayMode, which sizes the cells by it.
    m_nRowsPerDay = 1440 / m_nMinutesPerRow + 1;
    SetDayMode(m_nDaySpan, multidaymode::kDays);
    ApplyRowRange();
    // The first row depends on the row range, so the top row is set last.
    m_nTopRow = m_nFirstRow;
}

CMultiDayTable::~CMultiDayTable()
{
    StopLineTimer();
}

// ---- Modes ----

void CMultiDayTable::SetDayMode(int daySpan, int mode)
{
    m_nMode = mode;
    // The span counts the days covered, not the columns: a work week covers 7 days though it shows
    // fewer.
    m_nDaySpan = mode == multidaymode::kDays ? std::clamp(daySpan, 1, 14) : 7;
    // -1 marks a column without a day and a day without a column.
    m_columnToDay.fill(-1);
    m_dayToColumn.fill(-1);
    int columns = 0;
    if (mode == multidaymode::kWorkWeek) {
        const DWORD workDays = GetCoreOptions()->workDays; // bit 0 Sunday ... bit 6 Saturday
        const int firstDay = GetFirstDayOfWeekSetting();    // 0 Monday ... 6 Sunday
        for (int day = 0; day < 7; ++day) {
            // The setting counts from Monday and the bits from Sunday, hence the 1 added: with the
            // week starting on Monday, day 0 tests bit 1 and day 6 wraps to bit 0.
            if (workDays & (1u << ((firstDay + day + 1) % 7))) {
                m_columnToDay[size_t(columns)] = day;
                m_dayToColumn[size_t(day)] = columns++;
            }
        }
        if (columns == 0) { // no work day: the view shows the whole week
            // The nested call uses another mode and does not come back here, and it finishes the
            // cells and the header itself.
            SetDayMode(7, multidaymode::kWeek);
            return;
        }
    } else {
        // Filled for seven days only; outside the work week the lookups return their argument and
        // do not read these tables, so up to 14 columns work.
        for (int day = 0; day < 7; ++day)
            m_columnToDay[size_t(day)] = m_dayToColumn[size_t(day)] = day;
        columns = mode == multidaymode::kWeek ? 7 : m_nDaySpan;
    }
    m_nColumns = columns;
    ResizeCells();
    UpdateDayHeader();
}

void CMultiDayTable::ResizeCells()
{
    m_cellCount = m_nColumns * m_nRowsPerDay;
    // A changed size keeps the states by cell number, not by date.
    if (int(m_cellStates.size()) != m_cellCount)
        m_cellStates.resize(size_t(m_cellCount), 0);
}

int CMultiDayTable::GetColumnDayIndex(int column) const
{
    if (m_nMode != multidaymode::kWorkWeek)
        return column;
    // -1 for a number outside the week, as for a column without a day.
    return column >= 0 && column < 7 ? m_columnToDay[size_t(column)] : -1;
}

int CMultiDayTable::GetDayColumn(int day) const
{
    if (m_nMode != multidaymode::kWorkWeek)
        return day;
    return day >= 0 && day < 7 ? m_dayToColumn[size_t(day)] : -1;
}

int CMultiDayTable::GetPeriodDays()
{
    return m_nMode == multidaymode::kWeek ? 7 : m_nMode == multidaymode::kWorkWeek ? 5 : 1;
}

// ---- Cells and dates ----

int CMultiDayTable::DayIndexOf(const COleDateTime& date) const
{
    // The difference is cut toward zero, so a moment less than a day before the first date also
    // gives 0. Compare with m_firstDate first where that matters.
    return int((date - m_firstDate).GetDays());
}

// The band cell and the first time row both give midnight; with 30 minutes a row, row 3 gives
// 01:00.
COleDateTime CMultiDayTable::GetDayDate(int cell)
{
    const int row = CellRow(cell);
    const int day = GetColumnDayIndex(CellColumn(cell));
    COleDateTime date = m_firstDate + DaySpan(std::max(0, day));
    if (row > 0)
        date += COleDateTimeSpan(0, 0, (row - 1) * m_nMinutesPerRow, 0);
    return date;
}

// The length from one cell to another with both counted, negative when going backward. The start
// cell's row decides whether time rows or whole days are counted.
COleDateTimeSpan CMultiDayTable::GetCellSpan(int from, int to)
{
    if (CellRow(from) != 0) {
        // Numbers the time rows without the bands. With 48 of them a day, from the last row of one
        // column to the first of the next is 47 to 48: two rows, 60 minutes at half an hour each.
        auto ordinal = [this](int cell) { return CellColumn(cell) * (m_nRowsPerDay - 1) + CellRow(cell) - 1; };
        const long long minutes = (long long)InclusiveCount(ordinal(to) - ordinal(from)) * m_nMinutesPerRow;
        if (std::llabs(minutes) / 1440 > kMaxSpanDays)
            return InvalidSpan();
        return COleDateTimeSpan(double(minutes) / 1440.0);
    }
    // Counted by day, not by column, so hidden days between the two cells are part of the length.
    const int days = InclusiveCount(GetColumnDayIndex(CellColumn(to)) - GetColumnDayIndex(CellColumn(from)));
    return COleDateTimeSpan(LONG(days), 0, 0, 0);
}

// Gives the index of a date's day and clamps dates outside the span to its first or last day,
// reporting that through outside.
int CMultiDayTable::GetDayIndexOfDate(const COleDateTime& date, BOOL* midnight, BOOL* outside)
{
    BOOL atMidnight = IsMidnight(date);
    BOOL cut = FALSE;
    int result = 0;
    if (date < m_firstDate) {
        cut = TRUE;
    } else if (const int k = DayIndexOf(date); k < m_nDaySpan) {
        result = k;
    } else if (k > m_nDaySpan || !atMidnight) {
        cut = TRUE;
        result = m_nDaySpan - 1;
    } else if (m_nMode != multidaymode::kDays && m_nDaySpan > 1) {
        // An end at midnight after the last day is not cut off: for a week of 7 days the result is
        // 7 with midnight set, and the caller comes to 6.
        result = m_nDaySpan; // the caller takes one off an exclusive end
    } else {
        // With single days the last day is returned directly, so midnight is cleared to keep the
        // caller from taking one off again.
        atMidnight = FALSE;
        result = m_nDaySpan - 1;
    }
    if (midnight)
        *midnight = atMidnight;
    if (outside)
        *outside = cut;
    return result;
}

// The result numbers the cells by day, not by shown column; pass it through MapToColumnCell before
// using it as a cell.
int CMultiDayTable::GetCellOfDateTime(const COleDateTime& dateTime, BOOL* onBoundary, BOOL* outside)
{
    BOOL boundary = FALSE, cut = FALSE;
    int result;
    const COleDateTime spanEnd = m_firstDate + DaySpan(m_nDaySpan);
    if (dateTime < m_firstDate) {
        result = 1;
        // The end of the span and later times give the last row of the last day. The boundary
        // stays unset, so a caller does not step back from it.
        cut = TRUE;
    } else if (dateTime > spanEnd || std::abs(double(dateTime - spanEnd)) < kHalfSecond) {
        result = m_nRowsPerDay * m_nDaySpan - 1;
        cut = TRUE;
    } else {
        const int minute = dateTime.GetHour() * 60 + dateTime.GetMinute();
        // 09:40 on day 1 with 30 minutes a row: 49 + 580 / 30 + 1 = 69, which is row 20, starting
        // at 09:30.
        result = DayIndexOf(dateTime) * m_nRowsPerDay + minute / m_nMinutesPerRow + 1;
        boundary = minute % m_nMinutesPerRow == 0;
    }
    if (onBoundary)
        *onBoundary = boundary;
    if (outside)
        *outside = cut;
    return result;
}

// Exchanges the day for its column and keeps the row. A day without a column gives -1, which
// callers have to handle.
int CMultiDayTable::MapToColumnCell(int dayCell) const
{
    const int column = GetDayColumn(dayCell / m_nRowsPerDay);
    return column < 0 || column >= m_nColumns ? -1 : column * m_nRowsPerDay + dayCell % m_nRowsPerDay;
}

COleDateTime CMultiDayTable::GetPeriodStartDate(const COleDateTime& requested)
{
    const COleDateTime date = GetDatePart(std::max(requested, itemdates::RangeStart()));
    if (m_nMode != multidaymode::kDays) {
        const COleDateTime start = GetWeekStart(date);
        // The range end itself is excluded: a week starting there gives way to the week of the day
        // before.
        return start >= itemdates::RangeEnd() ? GetWeekStart(itemdates::RangeEnd() - DaySpan(1)) : start;
    }
    // Near the end the start moves back so that the whole span still fits in the range.
    return std::min(date, itemdates::RangeEnd() - DaySpan(m_nDaySpan));
}

COleDateTime CMultiDayTable::ClampDateToView(const COleDateTime& date)
{
    if (date < m_firstDate)
        return m_firstDate;
    // Later dates give the day of the last column, which in a work week is the last shown work
    // day.
    if (DayIndexOf(date) >= m_nDaySpan)
        return GetDayDate((m_nColumns - 1) * m_nRowsPerDay);
    return date;
}

void CMultiDayTable::SetFirstShownDate(const COleDateTime& date)
{
    m_firstDate = GetPeriodStartDate(date);
    UpdateDayHeader();
}

void CMultiDayTable::UpdateDayHeader()
{
    m_nTodayColumn = ComputeTodayColumn();
    UpdateWeekNumbers();
    // The header lives in the frame, which a redraw of the client area leaves as it was: the days, the
    // today frame and the week label drawn there follow the days shown now.
    if (m_hWnd && !IsPrintTable())
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void CMultiDayTable::GetFocusDate(COleDateTime& date)
{
    date = GetDatePart(GetDayDate(std::max(0, m_nFocusCell)));
}

// -1 means that today has no column, either outside the span or not a work day in a work week.
int CMultiDayTable::ComputeTodayColumn()
{
    const COleDateTime today = GetCurrentDate();
    if (m_nMode == multidaymode::kWorkWeek && !IsWorkDay(today))
        return -1;
    const int day = DayIndexOf(today);
    if (today < m_firstDate || day < 0 || day >= m_nDaySpan)
        return -1;
    return GetDayColumn(day);
}

void CMultiDayTable::UpdateWeekNumbers()
{
    const CCoreOptions& options = *GetCoreOptions();
    auto weekNumber = [&](const COleDateTime& date) {
        // The number is taken for the last day of the date's week, so the days of one week share
        // it even across a new year.
        const COleDateTime lastOfWeek = GetWeekStart(date) + DaySpan(6);
        return GetWeekNumber(GetFirstWeekRuleSetting(), GetFirstDayOfWeekSetting(), options.firstMonthOfYear,
                             lastOfWeek);
    };
    m_nFirstWeekNumber = weekNumber(m_firstDate);
    m_nLastWeekNumber = m_nDaySpan > 1 ? weekNumber(m_firstDate + DaySpan(m_nDaySpan - 1)) : m_nFirstWeekNumber;
}

void CMultiDayTable::GetPeriodTitle(CString& title)
{
    if (m_nDaySpan < 2) {
        title = FormatLongDate(m_firstDate);
        return;
    }
    const COleDateTime first = m_firstDate, last = m_firstDate + DaySpan(GetDayCount() - 1);
    auto dayMonth = [](const COleDateTime& date) {
        return IsMonthFirst() ? date.Format(u"%B %#d") : FormatDayMonth(date, true);
    };
    title = dayMonth(first);
    // The year follows the first date only if the two differ; otherwise the one at the end serves
    // for both.
    if (first.GetYear() != last.GetYear())
        title += first.Format(u", %Y");
    title += u" - ";
    title += dayMonth(last);
    title += last.Format(u", %Y");
}

// Both ends have to be existing cells in the band or in the shown rows, and both in the same of
// the two areas.
BOOL CMultiDayTable::IsSelectionValid()
{
    auto valid = [this](int cell) {
        if (cell < 0 || cell >= m_cellCount)
            return false;
        const int row = CellRow(cell);
        return row == 0 || (row >= m_nFirstRow && row < m_nRowEnd);
    };
    return valid(m_nFocusCell) && valid(m_nAnchorCell) && (CellRow(m_nFocusCell) == 0) == (CellRow(m_nAnchorCell) == 0);
}

void CMultiDayTable::FocusDate(const COleDateTime& requested)
{
    COleDateTime date = requested;
    if (m_nMode == multidaymode::kWorkWeek && !IsWorkDay(date)) {
        COleDateTime forward = date;
        for (int step = 0; step < 7 && !IsWorkDay(forward); ++step)
            forward += DaySpan(1);
        // A hidden day gives way to the next work day, or to the one before if that would leave
        // the shown span.
        if (DayIndexOf(forward) < m_nDaySpan) {
            date = forward;
        } else {
            for (int step = 0; step < 7 && !IsWorkDay(date); ++step)
                date -= DaySpan(1);
        }
    }
    int column = GetDayColumn(DayIndexOf(date));
    if (column < 0 || column >= m_nColumns)
        column = 0;
    // Only the column changes: focus and anchor keep their rows, so the selected times move to the
    // new day.
    const int focus = column * m_nRowsPerDay + CellRow(m_nFocusCell);
    const int anchor = column * m_nRowsPerDay + CellRow(m_nAnchorCell);
    SetFocusIndex(focus);
    SetAnchorIndex(anchor);
    SetCellSelection(m_nAnchorCell, m_nFocusCell, TRUE);
}

// ---- The scale ----

int CMultiDayTable::MinutesOfScaleSetting(int setting)
{
    // The stored value is an index, not minutes; 4 and unknown values give the half hour.
    switch (setting) {
    case 0: return 5;
    case 1: return 6;
    case 2: return 10;
    case 3: return 15;
    case 5: return 60;
    default: return 30;
    }
}

void CMultiDayTable::ApplyRowRange()
{
    const int start = m_nWorkStartHour * 60 + m_nWorkStartMinute;
    const int end = m_nWorkEndHour * 60 + m_nWorkEndMinute;
    if (m_bWorkHoursOnly && end > start) {
        // 08:15 to 17:10 with 30 minutes a row gives first row 17 (08:00) and end 36. The end is
        // excluded, and a started row counts in full, so row 35 from 17:00 is the last.
        m_nFirstRow = start / m_nMinutesPerRow + 1;
        m_nRowEnd = std::min(m_nRowsPerDay, end / m_nMinutesPerRow + 1 + (end % m_nMinutesPerRow != 0 ? 1 : 0));
    } else {
        m_nFirstRow = 1;
        m_nRowEnd = m_nRowsPerDay;
    }
}

// Changes the minutes per row. Selection and scroll position are read in the old rows first, as
// each cell number has a new meaning afterwards.
void CMultiDayTable::SetScale(int requested, BOOL workHoursOnly)
{
    // Only the scales whose rows divide an hour; anything else is the default half hour.
    const int minutes = requested == 5 || requested == 6 || requested == 10 || requested == 15 || requested == 60
                            ? requested
                            : 30;
    const bool timeSelection = m_nFocusCell >= 0 && m_nFocusCell < m_cellCount && CellRow(m_nFocusCell) != 0 &&
                               m_nAnchorCell >= 0 && m_nAnchorCell < m_cellCount;
    COleDateTime selectionStart;
    LONG selectionMinutes = 0;
    // Remembers which end had the focus, so the selection keeps its direction.
    const bool focusFirst = m_nFocusCell <= m_nAnchorCell;
    if (timeSelection) {
        selectionStart = GetDayDate(std::min(m_nFocusCell, m_nAnchorCell));
        const double span = double(GetCellSpan(std::min(m_nFocusCell, m_nAnchorCell), std::max(m_nFocusCell, m_nAnchorCell)));
        // Half a second is added before cutting to whole minutes; a span stored as 89.9999 minutes
        // would otherwise lose one.
        selectionMinutes = LONG(span * 1440.0 + 0.5 / 60.0);
    }
    // Carries the scroll position over in minutes: row 17 of 30 minutes gives 510, which is row 34
    // of 15.
    const int topMinutes = m_nMinutesPerRow * std::max(0, m_nTopRow);

    // Work hours that end before they start turn the option off.
    const bool emptyWorkDay = m_nWorkEndHour * 60 + m_nWorkEndMinute <= m_nWorkStartHour * 60 + m_nWorkStartMinute;
    m_bWorkHoursOnly = workHoursOnly && !emptyWorkDay;
    m_nMinutesPerRow = minutes;
    m_nRowsPerDay = 60 / minutes * 24 + 1;
    m_cellCount = m_nColumns * m_nRowsPerDay;
    // Old states belong to other times now, so they are cleared instead of resized.
    m_cellStates.assign(size_t(m_cellCount), 0);
    ApplyRowRange();

    // Held back so that a full page of rows stays below the top where there are enough, then kept
    // inside the shown rows.
    int top = std::min(topMinutes / minutes, m_nRowEnd - std::max(m_nVisibleRows, 1));
    m_nTopRow = std::clamp(std::max(top, m_nFirstRow), m_nFirstRow, m_nRowEnd - 1);

    if (timeSelection) {
        int first = -1, last = -1;
        TimeCellsOf(selectionStart, selectionStart + COleDateTimeSpan(0, 0, int(selectionMinutes), 0), first, last);
        // A start on a day without a column gives -1 and falls back to cell 0.
        first = std::max(0, first);
        const int end = std::max(first, last);
        SetFocusIndex(focusFirst ? first : end);
        SetAnchorIndex(focusFirst ? end : first);
    }
    // The metrics are recalculated only once the fonts exist.
    if (m_fontNormal.m_hObject)
        UpdateLayoutMetrics();
}

void CMultiDayTable::TimeCellsOf(const COleDateTime& start, const COleDateTime& end, int& first, int& last)
{
    first = MapToColumnCell(GetCellOfDateTime(start, nullptr, nullptr));
    BOOL boundary = FALSE;
    last = MapToColumnCell(GetCellOfDateTime(end, &boundary, nullptr));
    // 09:00 to 10:00 ends in the row from 09:30, not in the one from 10:00.
    if (boundary && last > 0)
        --last; // an end on a row's start belongs to the row before
    // Needed for an end at midnight: the step above goes from the day's first time row to its
    // band, and this one to the last row of the column before.
    if (last >= 0 && CellRow(last) == 0 && last > 0)
        --last; // the day before's last row, not the next day's band
}

int CMultiDayTable::WorkStartRow() const
{
    // 08:00 with 30 minutes a row gives 480 / 30 + 1 = 17.
    return (m_nWorkStartHour * 60 + m_nWorkStartMinute) / m_nMinutesPerRow + 1;
}

// Selects a stored start and length again, in the band for whole days and in the time rows
// otherwise, and brings the selected time into view.
void CMultiDayTable::RestoreSelection(const COleDateTime& start, const COleDateTimeSpan& length)
{
    int first = -1, last = -1;
    const bool allDay = start == GetDatePart(start) && length.GetStatus() == COleDateTimeSpan::valid &&
                        double(length) >= 1.0 && IsWholeDaysSpan(length);
    if (allDay) {
        const int day = DayIndexOf(start);
        // The last day is part of the length: three days from day 1 end on day 3.
        const int from = GetDayColumn(day), to = GetDayColumn(day + int(length.GetDays()) - 1);
        // If either end has no column, the first column's band cell is selected instead.
        const bool shown = from >= 0 && from < m_nColumns && to >= 0 && to < m_nColumns;
        first = shown ? from * m_nRowsPerDay : 0;
        last = shown ? to * m_nRowsPerDay : 0;
    } else {
        const COleDateTimeSpan minute(0, 0, 1, 0);
        const COleDateTime gridStart = m_firstDate + COleDateTimeSpan(0, 0, (m_nFirstRow - 1) * m_nMinutesPerRow, 0);
        const COleDateTime gridEnd = m_firstDate + COleDateTimeSpan(LONG(m_nDaySpan - 1), 0, (m_nRowEnd - 1) * m_nMinutesPerRow, 0);
        // The whole length has to fit between the first shown row of the first day and the last
        // shown row of the last day.
        const auto within = [&](const COleDateTime& from) { return from >= gridStart && from + length <= gridEnd; };
        COleDateTime from = start;
        if (!within(from)) // the same time of day on the first shown day
            from = m_firstDate + COleDateTimeSpan(0, start.GetHour(), start.GetMinute(), 0);
        if (within(from))
            TimeCellsOf(from, from + length, first, last);
        // Neither the stored time nor the same time on the first day fits, or its day is hidden:
        // the start of work is selected.
        if (first < 0 || last < 0)
            first = last = WorkStartRow();
    }
    SetFocusIndex(first);
    SetAnchorIndex(last);
    // The time grid opens where the picked times are, or on the working day for picked days.
    const int row = allDay ? WorkStartRow() : CellRow(first);
    // Scrolls only when the row is out of view. A time row below goes to the bottom: row 30 with
    // 20 visible gives top row 11. Before the first layout nothing is visible, and the row itself
    // becomes the top.
    if (m_nVisibleRows <= 0 || row < m_nTopRow || row >= m_nTopRow + m_nVisibleRows)
        SetTopRow(allDay || m_nVisibleRows <= 0 ? row : row - m_nVisibleRows + 1);
}

// Returns whether the scale or the work hours option changed. If so, the selection moves to the
// present time of day on the first shown day.
BOOL CMultiDayTable::ApplyScaleSettings()
{
    // The old values are kept because LoadSettings overwrites them.
    const int minutes = m_nMinutesPerRow;
    const BOOL workHoursOnly = m_bWorkHoursOnly;
    LoadSettings(0); // applies a changed scale
    if (m_nMinutesPerRow == minutes && m_bWorkHoursOnly == workHoursOnly)
        return FALSE;
    const COleDateTime now = GetCurrentDateTime();
    const COleDateTime atNow = m_firstDate + COleDateTimeSpan(0, now.GetHour(), now.GetMinute(), 0);
    const int cell = std::max(0, MapToColumnCell(GetCellOfDateTime(atNow, nullptr, nullptr)));
    SetFocusIndex(cell);
    SetAnchorIndex(m_nFocusCell);
    // The current hour goes to the top; SelectDayColumn then scrolls further if the focused row is
    // still not visible.
    SetTopRow(now.GetHour() * 60 / m_nMinutesPerRow + 1);
    SelectDayColumn(m_nFocusCell);
    return TRUE;
}

void CMultiDayTable::LoadWorkHours()
{
    // Hour in the high word, minute in the low word; taken only when sound and the end not before the start.
    DWORD start = 0, end = 0;
    uisettings::WorkingHours(start, end);
    SetWorkHours(int(start >> 16), int(start & 0xFFFF), int(end >> 16), int(end & 0xFFFF));
}

void CMultiDayTable::SetWorkHours(int startHour, int startMinute, int endHour, int endMinute)
{
    // Just stores the hours. The shown rows follow when ApplyRowRange runs, so LoadSettings
    // compares the old and new hours and calls SetScale.
    m_nWorkStartHour = startHour;
    m_nWorkStartMinute = startMinute;
    m_nWorkEndHour = endHour;
    m_nWorkEndMinute = endMinute;
}

// ---- Selection ----

void CMultiDayTable::SetCellSelection(int anchor, int focus, BOOL redraw)
{
    const int count = int(m_cellStates.size());
    if (count == 0)
        return;
    // The new selection is worked out in full first, so that only cells whose state differs are
    // changed and redrawn.
    std::vector<BYTE> selected(size_t(count), 0);
    // -1 at either end selects nothing and so clears the old selection.
    if (anchor != -1 && focus != -1) {
        const int a = std::clamp(std::min(anchor, focus), 0, count - 1);
        const int b = std::clamp(std::max(anchor, focus), 0, count - 1);
        if (CellRow(a) != 0 || CellRow(b) != 0) {
            // Cell numbers run down one column and on into the next, so one range covers a
            // selection across days. The band cells caught inside it are taken out again.
            std::fill(selected.begin() + a, selected.begin() + b + 1, BYTE(1));
            for (int column = CellColumn(a); column <= CellColumn(b); ++column)
                selected[size_t(column * m_nRowsPerDay)] = 0;
            if (CellColumn(a) != CellColumn(b)) {
                // Whole days of a selection over midnight take the band's cells too.
                const bool wholeDays = double(GetCellSpan(a, b)) + kHalfSecond >= 1.0;
                for (int column = CellColumn(a); column <= CellColumn(b); ++column)
                    selected[size_t(column * m_nRowsPerDay)] = wholeDays ? 1 : 0;
            }
        } else {
            for (int column = CellColumn(a); column <= CellColumn(b); ++column)
                selected[size_t(column * m_nRowsPerDay)] = 1;
        }
    }
    for (int cell = 0; cell < count; ++cell) {
        BYTE& state = m_cellStates[size_t(cell)];
        // Bit 0 is the selection; the other bits of the state are left as they are.
        if ((state & 1) == selected[size_t(cell)])
            continue;
        state = BYTE((state & ~1) | selected[size_t(cell)]);
        if (redraw && m_hWnd) {
            RECT rect{};
            GetCellRect(cell, rect, 2);
            InvalidateRect(m_hWnd, &rect, FALSE);
        }
    }
}

// ---- Geometry ----

void CMultiDayTable::SetMetrics(int headerHeight, int bandRowHeight, int lineHeight)
{
    m_allDay.headerHeight = headerHeight;
    m_allDay.rowHeight = bandRowHeight;
    m_nLineHeight = lineHeight;
    // The natural height of a time row; UpdateLayoutMetrics may stretch it to fill the grid.
    m_nTimeRowHeight = lineHeight + 3;
}

void CMultiDayTable::SetAreaRects(const RECT& band, const RECT& grid)
{
    m_rcBand = band;
    m_rcGrid = grid;
    UpdateLayoutMetrics();
}

void CMultiDayTable::GetCellRect(int cell, RECT& rect, int)
{
    const int row = CellRow(cell), column = CellColumn(cell);
    const RECT& area = row == 0 ? m_rcBand : m_rcGrid;
    const int x0 = area.left + m_nRulerWidth;
    // The division drops the remainder, which goes to the last column: 450 for seven columns gives
    // 64 each, and the last one runs on to the right edge.
    const int width = (area.right - x0) / std::max(1, m_nColumns);
    rect.left = x0 + column * width;
    rect.right = column == m_nColumns - 1 ? area.right - 1 : rect.left + width;
    if (row == 0) {
        rect.top = area.top;
        rect.bottom = area.bottom;
    } else {
        // Not clipped: a row above the top row gets a rectangle above the grid.
        rect.top = area.top + (row - m_nTopRow) * m_nTimeRowHeight;
        rect.bottom = rect.top + m_nTimeRowHeight;
    }
}

// Derives row height and visible rows from the two areas. It may move the top row, so it has to
// run after a change of size, scale or font.
void CMultiDayTable::UpdateLayoutMetrics()
{
    CalcRulerWidth();
    // No area has been set yet, so there is nothing to divide up.
    if (m_rcGrid.right <= m_rcGrid.left && m_rcBand.right <= m_rcBand.left)
        return;
    m_allDay.visibleRows = m_allDay.rowHeight > 0 ? (m_rcBand.bottom - m_rcBand.top) / m_allDay.rowHeight : 0;
    const int rows = std::max(1, m_nRowEnd - m_nFirstRow);
    const int height = m_rcGrid.bottom - m_rcGrid.top - 1;
    // With 1000 of height and 48 rows, each row gets 20 if a text row needs less than that.
    if (m_nLineHeight + 3 < height / rows) {
        m_nTimeRowHeight = height / rows; // every shown row fits: the rows stretch to fill the grid
        m_nVisibleRows = height / m_nTimeRowHeight;
        m_nTopRow = m_nFirstRow;
    } else {
        m_nTimeRowHeight = m_nLineHeight + 3;
        m_nVisibleRows = std::max(0, height / m_nTimeRowHeight);
        // Pulls the top back after the grid has grown, so that no empty space opens below the last
        // row.
        if (m_nTopRow > m_nFirstRow && m_nRowEnd - m_nTopRow < m_nVisibleRows)
            SetTopRow(std::max(m_nFirstRow, m_nRowEnd - m_nVisibleRows));
    }
}

int CMultiDayTable::CalcRulerWidth()
{
    // Without a window there is nothing to measure with, and the width set before stays.
    if (!m_hWnd)
        return m_nRulerWidth;
    HDC dc = ::GetDC(m_hWnd);
    const int saved = SaveDC(dc);
    const int dpi = GetScreenDpiX();
    int width = 0;
    if (m_nMinutesPerRow == 60) {
        SelectObject(dc, GetDefaultFont());
        // With one row per hour the labels are full texts, and the widest of three samples
        // decides.
        for (const int hour : {0, 10, 22}) {
            const CString text = FormatHourLabel(hour, TRUE);
            SIZE size{0, 0};
            GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &size);
            width = std::max(width, int(size.cx));
        }
    } else {
        if (m_fontHour.m_hObject)
            SelectObject(dc, m_fontHour);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        // Otherwise room for five average characters of the hour font.
        width = int(metrics.tmAveCharWidth) * 5;
    }
    RestoreDC(dc, saved);
    ::ReleaseDC(m_hWnd, dc);
    // The margin follows the screen's resolution: 11 at 96 dpi, 17 at 144.
    m_nRulerWidth = width + MulDiv(11, dpi, 96);
    return m_nRulerWidth;
}

void CMultiDayTable::OnSize(int cx, int cy)
{
    // A minimized window reports a size of zero; the last layout is kept for its return.
    if (cx == 0 || cy == 0)
        return;
    SetBandAndGrid(cx, cy);
    EndInplaceEdit(TRUE);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CMultiDayTable::SetBandAndGrid(int cx, int cy)
{
    const int rowHeight = std::max(1, m_allDay.rowHeight);
    int bandHeight = std::max(1, m_allDay.rows) * rowHeight + 1;
    // The band takes no more than half the height, cut to whole rows: with 300 in height and rows
    // of 20 it gets 7 rows, 141 with the border line. The remaining rows are reached by scrolling.
    if (cy / 2 < bandHeight)
        bandHeight = rowHeight * ((cy / 2 - 1) / rowHeight) + 1;
    m_rcBand = RECT{0, 0, cx, bandHeight};
    m_rcGrid = RECT{0, bandHeight, cx, cy};
    UpdateLayoutMetrics();
}

// ---- Scrolling ----

void CMultiDayTable::SetTopRow(int row)
{
    // The last row may come to the top here; callers that want a full page limit the row
    // themselves.
    m_nTopRow = std::clamp(row, m_nFirstRow, std::max(m_nFirstRow, m_nRowEnd - 1));
}

void CMultiDayTable::SetAllDayTopRow(int row)
{
    // The inner maximum keeps the limits in order when the band has no rows.
    m_allDay.topRow = std::clamp(row, 0, std::max(0, m_allDay.rows - 1));
}

namespace {

// Asks the scroll bar itself, since the scroll message carries just 16 bits of the position.
// Without a bar, or on failure, the position is 0.
int TrackPosition(HWND scrollBar)
{
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_TRACKPOS;
    return scrollBar && ::GetScrollInfo(scrollBar, SB_CTL, &info) ? info.nTrackPos : 0;
}

} // namespace

// Works out the new top row and the distance the picture moves, but changes nothing; the caller
// applies both. FALSE means that nothing moves, and the outputs are then left unset.
BOOL CMultiDayTable::ScrollTimeGrid(int code, HWND scrollBar, int& newTop, int& delta)
{
    const int v = m_nVisibleRows, top = m_nTopRow, first = m_nFirstRow, end = m_nRowEnd;
    int position;
    switch (code) {
    case SB_LINEUP: position = std::max(top - 1, first); break;
    case SB_LINEDOWN: position = std::max(std::min(top + 1, end - v), first); break;
    case SB_PAGEUP: position = std::max(top - v, first); break;
    case SB_PAGEDOWN:
        // With 20 visible rows and the end at 49, a page from row 5 leads to 25, but from row 12
        // to 29, where the last row just shows.
        position = end < top + 2 * v ? std::max(std::min(end - v, end - 1), first) : std::max(std::min(top + v, end - 1), first);
        break;
    case SB_THUMBTRACK: position = std::max(TrackPosition(scrollBar), first); break;
    case SB_TOP: position = first; break;
    case SB_BOTTOM: position = std::max(end - v, first); break;
    default: return FALSE;
    }
    if (position == top)
        return FALSE;
    newTop = position;
    // Negative when the content moves up: from row 5 to 25 it is minus 20 row heights.
    delta = (top - position) * m_nTimeRowHeight;
    return TRUE;
}

// The same contract as ScrollTimeGrid, but the band's rows count from 0.
BOOL CMultiDayTable::ScrollAllDayBand(int code, HWND scrollBar, int& newTop, int& delta)
{
    const int v = m_allDay.visibleRows, pos = m_allDay.topRow, rows = m_allDay.rows;
    int position;
    switch (code) {
    case SB_LINEUP: position = std::max(pos - 1, 0); break;
    case SB_LINEDOWN: position = std::max(std::min(pos + 1, rows - v), 0); break;
    case SB_PAGEUP: position = std::max(pos - v, 0); break;
    // With 10 rows and 3 visible, a page down from 5 stops at 7.
    case SB_PAGEDOWN: position = rows < pos + 2 * v ? std::max(rows - v, 0) : pos + v; break;
    case SB_THUMBTRACK: position = TrackPosition(scrollBar); break;
    case SB_TOP: position = 0; break;
    case SB_BOTTOM: position = std::max(rows - v, 0); break;
    default: return FALSE;
    }
    if (position == pos)
        return FALSE;
    newTop = position;
    delta = (pos - position) * m_allDay.rowHeight;
    return TRUE;
}

void CMultiDayTable::SelectDayColumn(int cell)
{
    // The band does not scroll with the time rows, so a band cell counts as the first time row.
    const int row = std::max(1, CellRow(cell));
    if (row >= m_nTopRow && row <= m_nTopRow + m_nVisibleRows - 1)
        return;
    // Scrolls just far enough: a row above becomes the top one, a row below the last visible one.
    SetTopRow(row < m_nTopRow ? row : row - m_nVisibleRows + 1);
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, TRUE);
}

// ---- Settings and life ----

void CMultiDayTable::LoadSettings(int loadColumns)
{
    CBaseTableCalendar::LoadSettings(loadColumns);
    const CString section = SectionName();
    const int minutes = MinutesOfScaleSetting(int(GetProfileInt(section, u"TimeScale", 4)));
    const BOOL workHoursOnly = GetProfileInt(section, u"WTO", 0) != 0;
    m_bThickHourLines = GetProfileInt(section, u"MOH", 0) != 0;
    m_nMinuteLabels = int(GetProfileInt(section, u"MTS", 2));
    m_bShowWeekNumber = GetProfileInt(section, u"SWN", 1) != 0;
    m_bExtraAllDayRow = GetProfileInt(section, u"AER", 0) != 0;
    // A copy from before LoadWorkHours, which overwrites the members; the comparison below needs
    // both sets.
    const int hours[4] = {m_nWorkStartHour, m_nWorkStartMinute, m_nWorkEndHour, m_nWorkEndMinute};
    LoadWorkHours();
    const int now[4] = {m_nWorkStartHour, m_nWorkStartMinute, m_nWorkEndHour, m_nWorkEndMinute};
    m_nTimeLineOptions = 0;
    if (GetProfileInt(u"Common", u"CTL", 1))
        m_nTimeLineOptions |= timeline::kShown;
    if (GetProfileInt(u"Common", u"CTLE", 0))
        m_nTimeLineOptions |= timeline::kDouble;
    if (GetProfileInt(u"Common", u"CTLO", 1))
        m_nTimeLineOptions |= timeline::kHalo;
    // The rows follow the scale at once: the cells, the row range and the kept selection.
    if (minutes != m_nMinutesPerRow || workHoursOnly != m_bWorkHoursOnly || !std::equal(hours, hours + 4, now) ||
        int(m_cellStates.size()) != m_nColumns * m_nRowsPerDay)
        SetScale(minutes, workHoursOnly);
}

void CMultiDayTable::ReloadSettings()
{
    // Kept from before the base call, to tell afterwards whether the row numbering has changed.
    const int minutes = m_nMinutesPerRow;
    const BOOL workHoursOnly = m_bWorkHoursOnly;
    CBaseTableCalendar::ReloadSettings(); // LoadSettings applies a new scale or new work hours
    if (minutes != m_nMinutesPerRow || workHoursOnly != m_bWorkHoursOnly) {
        SetFocusIndex(m_nFocusCell);
        // Setting the same row again brings it inside the new range.
        SetTopRow(m_nTopRow);
    }
}

void CMultiDayTable::OnOptionsChanged(const CReloadItemsParamsNEW* request)
{
    CBaseTableCalendar::OnOptionsChanged(request);
    // Without a valid focus date the shown period and the selection stay as they are.
    if (!request || !HasDate(request->m_focusDate))
        return;
    m_firstDate = GetPeriodStartDate(request->m_focusDate);
    // Clamped against the first date just set, so the order of these two lines matters.
    const COleDateTime target = ClampDateToView(request->m_focusDate);
    if (!IsPrintTable()) {
        // A change of folders only moves the focus to the date's column; times and scroll position
        // stay.
        if (request->m_folderSource != 0) {
            FocusDate(target);
        } else {
            if (request->m_sessionOpened) {
                // Starts a few days earlier to show some context, but never so many that the
                // requested day leaves the view: five columns allow four days at most.
                if (m_nMode == multidaymode::kDays && m_nContextRows > 0)
                    m_firstDate -= DaySpan(std::min(m_nContextRows, m_nColumns - 1));
                SetTopRow(GetCurrentDateTime().GetHour() * 60 / m_nMinutesPerRow + 1);
            }
            if (HasDate(request->m_rangeStart)) {
                // The request's end value is read as a length here, not as a date.
                RestoreSelection(request->m_rangeStart, COleDateTimeSpan(double(request->m_rangeEnd)));
            } else if (!IsSelectionValid()) {
                // A selection that no longer fits the grid gives way to the start of work on the
                // first day.
                SetFocusIndex(WorkStartRow());
                SetAnchorIndex(WorkStartRow());
            }
            SetCellSelection(m_nAnchorCell, m_nFocusCell, FALSE);
        }
    }
    // Comes last, as the first date may have changed twice above.
    UpdateDayHeader();
}

void CMultiDayTable::CreateFonts(HDC dc, const CString& section)
{
    CBaseTableCalendar::CreateFonts(dc, section);
    LOGFONTW font;
    const int points = m_nViewKind == kDaySection && !IsPrintTable() ? 10 : 8;
    LoadLogFontSetting(font, section, u"Font", points, FW_NORMAL);
    // On a page in 0.1 mm a point is 254 / 72 units; elsewhere the context's pixels.
    const bool page = dc && GetMapMode(dc) == MM_LOMETRIC;
    const int dpi = page ? 254 : dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    // The size is doubled for the big hour figures: 8 points at 96 dpi give -21. A negative height
    // sets the character height without the leading.
    font.lfHeight = -MulDiv(2 * std::max(1, int(std::abs(int(font.lfHeight)))), dpi > 0 ? dpi : 96, 72);
    font.lfWeight = FW_NORMAL;
    m_fontHour.DeleteObject();
    m_fontHour.CreateFontIndirect(&font);
}

// Measures the header, band and line heights from the fonts; without a context the old ones stay.
void CMultiDayTable::CalcRowMetrics(HDC dc)
{
    CBaseTableCalendar::CalcRowMetrics(dc);
    if (!dc)
        return;
    const int saved = SaveDC(dc);
    TEXTMETRICW metrics{};
    if (m_fontBold.m_hObject)
        SelectObject(dc, m_fontBold);
    GetTextMetricsW(dc, &metrics);
    // The header is a line of bold text with 8 units of margin at 96 dpi.
    const int header = int(metrics.tmHeight) + MulDiv(8, GetDeviceCaps(dc, LOGPIXELSX), 96);
    SelectObject(dc, GetDefaultFont());
    GetTextMetricsW(dc, &metrics);
    RestoreDC(dc, saved);
    const int line = int(metrics.tmHeight);
    // The icon size follows the text in steps: a line of 17 gets 14, one of 20 gets 18, one of 30
    // gets 25.
    int icon = line <= 17 ? 14 : line <= 24 ? 18 : 25;
    if (m_nReserved1 && line >= 15 && line <= 24)
        icon = 16;
    // A band row has to hold the taller of text and icon.
    SetMetrics(header, std::max(line, icon) + m_layoutValues[3], line);
}

// Takes the colours from the active visual manager, or from the system if there is none.
void CMultiDayTable::UpdateColors()
{
    CBaseTableCalendar::UpdateColors();
    const CVLMFCVisualManagerFlat* m = CVLMFCVisualManagerFlat::GetActive();
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    MultiDayColors& c = m_colors;
    c.todayFrame = m ? m->m_clrCalTF : highlight;
    c.grid = m ? m->m_clrCalGrid : GetSysColor(COLOR_WINDOWFRAME);
    c.work = m ? m->m_clrCalBackground : GetSysColor(COLOR_WINDOW);
    // The halo is the colour of the work hours, so it has to follow the line above.
    c.timeLineHalo = c.work;
    c.nonWork = m ? m->m_clrCalAltBackground : GetSysColor(COLOR_BTNFACE);
    c.header = m ? m->m_clrCalHeader : GetSysColor(COLOR_BTNFACE);
    c.headerText = m ? m->m_clrCalHeaderText : GetSysColor(COLOR_BTNTEXT);
    c.todayHeaderText = m ? m->m_clrCalCHTT : highlight;
    c.selected = m ? m->m_clrCalLB : highlight;
    c.selectedText = m ? m->m_clrCalLT : GetSysColor(COLOR_HIGHLIGHTTEXT);
    c.rulerLine = m ? m->m_clrCalDarkLine : GetSysColor(COLOR_WINDOWFRAME);
    // The ruler borrows the header's colours, which must be set by now.
    c.rulerText = c.headerText;
    c.rulerBackground = c.header;
    c.rulerCurrentHour = c.todayHeaderText;
    c.timeLine = m ? m->m_clrCalMarker : highlight;
    m_clrBackground = c.work;
}

void CMultiDayTable::UpdateToday()
{
    const int today = ComputeTodayColumn();
    if (today != m_nTodayColumn) {
        m_nTodayColumn = today;
        // The frame is included because the day header is drawn there and not in the client area.
        if (m_hWnd)
            RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    }
    // Runs even if today's column stays the same, as items end during the day too.
    MarkEndedItems();
}

void CMultiDayTable::ClearAll()
{
    // Stopped before the contents go, so no tick meets a table being cleared.
    StopLineTimer();
    CBaseTableCalendar::ClearAll();
}

LRESULT CMultiDayTable::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        // The base goes first; the rows are then worked out again from the minutes per row now in
        // force.
        const LRESULT result = CBaseTableCalendar::WindowProc(message, wParam, lParam);
        m_nRowsPerDay = 1440 / m_nMinutesPerRow + 1;
        m_cellCount = m_nColumns * m_nRowsPerDay;
        m_cellStates.assign(size_t(m_cellCount), 0);
        ApplyRowRange();
        m_nTopRow = m_nFirstRow;
        // The present time is focused at the start. A time on a day without a column gives -1 and
        // becomes cell 0.
        const int now = std::max(0, MapToColumnCell(GetCellOfDateTime(GetCurrentDateTime(), nullptr, nullptr)));
        m_nFocusCell = m_nAnchorCell = std::min(now, m_cellCount - 1);
        return result;
    }
    case WM_NCCALCSIZE: {
        const LRESULT result = CBaseTableCalendar::WindowProc(message, wParam, lParam);
        auto* rect = reinterpret_cast<RECT*>(lParam);
        // Takes the header's strip from the client area. The cast fits both forms of this message,
        // since the rectangle comes first in the longer structure. The minimum keeps a tiny window
        // from turning inside out.
        if (rect)
            rect->top = std::min(rect->bottom, LONG(rect->top + m_allDay.headerHeight));
        return result;
    }
    case WM_SIZE: {
        const LRESULT result = CBaseTableCalendar::WindowProc(message, wParam, lParam);
        OnSize(LOWORD(lParam), HIWORD(lParam));
        return result;
    }
    case WM_NCPAINT: {
        // The day header lives in the strip the frame reserved above the client area.
        RECT window{};
        ::GetWindowRect(m_hWnd, &window);
        if (HDC dc = ::GetWindowDC(m_hWnd)) {
            // A window context counts from the window's corner, so the strip starts at 0, 0.
            DrawDayHeader(dc, RECT{0, 0, window.right - window.left, m_allDay.headerHeight});
            ::ReleaseDC(m_hWnd, dc);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        // A press on the cells and a move with the button held select the cells under the pointer.
        if ((wParam & MK_LBUTTON) && ::GetCapture() == m_hWnd && GetSelectedCount() == 0 && m_nEdgeDragMode == 0) {
            TrackMouseDrag(UINT(wParam), CPoint(lParam));
            return 0;
        }
        break;
    case WM_TIMER:
        // The base still gets the message below, for timers of its own.
        OnLineTimer(UINT_PTR(wParam));
        break;
    case WM_DESTROY:
        // The timer belongs to the window, so it is stopped while the handle still exists.
        StopLineTimer();
        break;
    default: break;
    }
    return CBaseTableCalendar::WindowProc(message, wParam, lParam);
}
