// The month-calendar engine: construction and settings, the grid of months and their cells, the focus
// and the range, hit testing, the pointer and the paging timers, and the notifications. The painting
// is in CDatePickerManDraw.cpp.
#include "ui/calendar/CDatePickerMan.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "core/log/CoreOptions.h"
#include "core/text/CStringTable.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "platform/base/LocaleData.h"
#include "platform/window/Cursors.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowMessages.h"
#include "ui/common/FontSettings.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <algorithm>

namespace {

// COleDateTimeSpan takes days, hours, minutes and seconds, so date arithmetic here moves by whole
// days and keeps midnight dates at midnight.
COleDateTimeSpan PickerDays(int days) { return COleDateTimeSpan(days, 0, 0, 0); }

// Block months, the grid's bounds and the month tests are all compared as midnight on the 1st, so
// a time of day must not survive here.
COleDateTime PickerMonthStart(const COleDateTime& date) { return COleDateTime(date.GetYear(), date.GetMonth(), 1, 0, 0, 0); }

// Expects any day of a month and gives the first of the month that many months away; negative
// counts go back.
COleDateTime PickerAddMonths(const COleDateTime& firstOfMonth, int months)
{
    // Months are counted from year 0 with January as 0, so year changes need no special case.
    // January 2024 less one month is 24288 - 1 = 24287, which splits into year 2023 and remainder
    // 11, thus December 2023.
    const int index = firstOfMonth.GetYear() * 12 + firstOfMonth.GetMonth() - 1 + months;
    return COleDateTime(index / 12, index % 12 + 1, 1, 0, 0, 0);
}

// 0 Monday ... 6 Sunday.
int PickerWeekday(const COleDateTime& date) { return (date.GetDayOfWeek() + 5) % 7; }

// The engine's hit rectangles and the host's client area.
bool PickerContains(const RECT& rect, POINT point)
{
    // The right and bottom edges are outside, so touching rectangles never both claim a point and
    // an empty rectangle holds none.
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

} // namespace

// Gives the engine a usable month, focus and texts before it has a window. Sizes, fonts and
// colours come from Init, and the month blocks from RecalcGrid.
CDatePickerMan::CDatePickerMan()
{
    const auto locale = platform::GetUserLocaleData();
    // Full names cut to two letters where the locale's first name is Monday, else the abbreviations
    // cut to one; both upper-cased.
    const bool mondayNamed = CString(locale->dayNames[1].c_str()).CompareNoCase(u"Monday") == 0;
    for (int i = 0; i < 7; ++i) {
        // The locale's list starts with Sunday, while m_dayNames starts with Monday to match
        // PickerWeekday: i = 0 takes entry 1 and i = 6 wraps to entry 0.
        const int sundayFirst = (i + 1) % 7;
        CString name(mondayNamed ? locale->dayNames[sundayFirst].c_str() : locale->dayAbbrevs[sundayFirst].c_str());
        name = name.Left(mondayNamed ? 2 : 1);
        name.MakeUpper();
        m_dayNames.push_back(name);
    }
    const COleDateTime today = GetCurrentDate();
    m_firstMonth = PickerMonthStart(today);
    m_endMonth = PickerAddMonths(m_firstMonth, 1);
    m_focusDate = today;
    // Equal bounds make the span of visible days empty until SetFirstMonth has blocks to fill.
    m_firstVisibleDay = m_endVisibleDay = m_firstMonth;
    CString format = LoadResourceString(IDS_DATEPICKER_TODAY);
    if (format.IsEmpty())
        format = u"Today %s";
    // The text must hold one %s, which receives the formatted date.
    m_todayText.Format(format.GetString(), FormatDate(today).GetString());
    m_nFirstDayOfWeek = GetFirstDayOfWeekSetting();
}

CDatePickerMan::~CDatePickerMan() = default;

// Takes the host and options, then derives fonts, sizes and colours from the settings and the
// host's device context. It has to succeed before RecalcGrid, which refuses to lay out while the
// month size is not positive. On FALSE the options are already stored, but the sizes and colours
// are not updated.
BOOL CDatePickerMan::Init(HWND host, UINT notifyId, BOOL systemColors, BOOL fillMonthBody, BOOL weekNumbers,
                          BOOL todayBand)
{
    m_host = host;
    m_nNotifyId = notifyId;
    m_bSystemColors = systemColors;
    m_bFillMonthBody = fillMonthBody;
    m_bWeekNumbers = weekNumbers;
    m_bTodayBand = todayBand;
    const CCoreOptions& options = *GetCoreOptions();
    m_nFirstDayOfWeek = GetFirstDayOfWeekSetting();
    m_nFirstWeekRule = GetFirstWeekRuleSetting();
    m_nFirstMonthOfYear = std::clamp(options.firstMonthOfYear, 1, 12);

    HDC screen = GetDC(host);
    // A missing device context gets 96 here only to keep the font arithmetic valid; Init still
    // fails below.
    m_nDpi = screen ? std::max(1, GetDeviceCaps(screen, LOGPIXELSY)) : 96;
    LOGFONTW font;
    LoadLogFontSetting(font, u"DN", u"Font", 8, FW_NORMAL);
    // The loaded height is read as points, whatever its sign, and not as pixels. Both sizes are
    // held to at least 6 points.
    const int points = std::max(6, std::abs(int(font.lfHeight)));
    const int smallPoints = std::max(6, points - 1);
    // The old handles go first, since a font object that still owns one cannot take a new one.
    m_font.DeleteObject();
    m_fontBold.DeleteObject();
    m_fontSmall.DeleteObject();
    // A negative height asks GDI for the character height without internal leading. 8 points at 96
    // dpi give MulDiv(8, 96, 72) = 11, so -11.
    font.lfHeight = -MulDiv(points, m_nDpi, 72);
    font.lfWeight = FW_NORMAL;
    BOOL made = m_font.CreateFontIndirect(&font);
    font.lfWeight = FW_BOLD;
    made = made && m_fontBold.CreateFontIndirect(&font);
    font.lfHeight = -MulDiv(smallPoints, m_nDpi, 72);
    font.lfWeight = FW_NORMAL;
    made = made && m_fontSmall.CreateFontIndirect(&font);
    // Each font is created only if the one before succeeded, so this one test covers all three.
    // The device context is released on this path too.
    if (!made || !screen) {
        if (screen)
            ReleaseDC(host, screen);
        return FALSE;
    }

    // Saving the state lets RestoreDC put the original font back before the release, so none of
    // the engine's fonts stays selected in the device context.
    const int saved = SaveDC(screen);
    TEXTMETRICW normal{}, bold{};
    SelectObject(screen, m_fontSmall);
    GetTextExtentPoint32W(screen, u"33", 2, &m_smallDigits);
    SelectObject(screen, m_fontBold);
    GetTextExtentPoint32W(screen, u"33", 2, &m_boldDigits);
    GetTextMetricsW(screen, &bold);
    SelectObject(screen, m_font);
    GetTextMetricsW(screen, &normal);
    RestoreDC(screen, saved);
    ReleaseDC(host, screen);

    const int average = std::max(1, int(normal.tmAveCharWidth));
    // The order counts from here: the cell height copies the title height, and the month size adds
    // up the parts set before it. Painting and hit testing must use these same sizes to agree.
    m_nTitleHeight = DpiScale(8) + int(bold.tmHeight);
    m_nDayRowHeight = DpiScale(8) + int(normal.tmHeight);
    // A band or week column that is switched off has size 0, so the rectangle arithmetic elsewhere
    // needs no separate case for it.
    m_nTodayHeight = m_bTodayBand ? DpiScale(8) + int(normal.tmHeight) + 3 : 0;
    m_nWeekNumberWidth = m_bWeekNumbers ? DpiScale(2) + 3 * average : 0;
    m_nMarkFrameWidth = std::max(1, DpiScale(1));
    m_nGapX = DpiScale(3);
    m_nGapY = DpiScale(2);
    m_nCellWidth = DpiScale(5) + 3 * average;
    m_nCellHeight = m_nTitleHeight;
    m_nMonthWidth = 7 * m_nCellWidth + m_nWeekNumberWidth;
    // A month has six rows of days whatever its length, so the blocks keep one height while
    // paging. The height of the today band is reserved in every block, though GetTodayBandRect
    // places the band in the first one.
    m_nMonthHeight = m_nTitleHeight + 6 * m_nCellHeight + m_nTodayHeight + m_nDayRowHeight;
    m_bTodayInBold = GetProfileInt(u"DN", u"TIB", 1) != 0;
    m_nMarkerThickness = GetProfileInt(u"DN", u"DTL", 1) != 0 ? 3 : 0;

    // Theme colours apply only if the host did not ask for system colours and a visual manager is
    // active; otherwise the system colours below are used.
    const CVLMFCVisualManagerFlat* manager = systemColors ? nullptr : CVLMFCVisualManagerFlat::GetActive();
    if (manager) {
        m_clrGrid = manager->m_clrCalGrid;
        m_clrBackground = manager->m_clrCalBackground;
        m_clrText = manager->m_clrCalText;
        m_clrTitle = manager->m_clrCalHeader;
        m_clrTitleText = manager->m_clrCalHeaderText;
        // Today's frame, its weekday marker and its month's title share the theme's today colour.
        m_clrTodayFrame = m_clrTodayMarker = m_clrTodayTitleText = manager->m_clrCalTF;
    } else {
        m_clrGrid = m_clrTitle = GetSysColor(COLOR_BTNSHADOW);
        m_clrBackground = m_clrTitleText = m_clrTodayTitleText = GetSysColor(COLOR_WINDOW);
        m_clrText = m_clrTodayMarker = GetSysColor(COLOR_WINDOWTEXT);
        m_clrTodayFrame = RGB(255, 0, 0);
    }
    m_clrHighlight = GetSysColor(COLOR_HIGHLIGHT);
    m_clrHighlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    // The default 255 is pure red, because a COLORREF keeps red in its lowest byte.
    m_clrMarkFrame = COLORREF(GetProfileInt(u"DN", u"CA", 255));
    return TRUE;
}

// Fits as many whole months as the area holds, at least one even if it is then cut off, and
// rebuilds the blocks. FALSE means that nothing was laid out again: the area is too narrow, Init
// has not set the sizes, or nothing changed and force is not set.
BOOL CDatePickerMan::RecalcGrid(int width, int height, BOOL force)
{
    if (width < 50 || m_nMonthWidth <= 0 || m_nMonthHeight <= 0)
        return FALSE;
    const int innerWidth = width - m_margins.left - m_margins.right;
    const int innerHeight = height - m_margins.top - m_margins.bottom;
    int rows = std::max(1, innerHeight / m_nMonthHeight);
    int columns = std::max(1, innerWidth / m_nMonthWidth);
    // The division above ignores the gaps, so a column that fits only without them is dropped.
    // With months of 150, gaps of 3 and a width of 451, the division gives 3, but 3 * 150 + 2 * 3
    // = 456 is too wide, so 2 remain.
    if (columns > 1 && columns * m_nMonthWidth + (columns - 1) * m_nGapX > innerWidth)
        --columns;
    if (rows > 1 && rows * m_nMonthHeight + (rows - 1) * m_nGapY > innerHeight)
        --rows;
    if (!force && !m_months.empty() && columns == m_nColumns && rows == m_nRows && width == m_nWidth &&
        height == m_nHeight)
        return FALSE;
    m_nWidth = width;
    m_nHeight = height;
    m_nColumns = columns;
    m_nRows = rows;
    // New blocks lose their dates, flags and day data, so the dates and the selection have to be
    // set again below.
    m_months.assign(size_t(columns * rows), CDatePickerData());
    const int gridWidth = columns * m_nMonthWidth + (columns - 1) * m_nGapX + m_margins.left + m_margins.right;
    // Spare width is split to centre the grid; spare height stays at the bottom.
    const int shift = gridWidth < width ? (width - gridWidth) / 2 : 0;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const int left = m_margins.left + shift + column * (m_nMonthWidth + m_nGapX);
            const int top = m_margins.top + row * (m_nMonthHeight + m_nGapY);
            // Blocks are stored row by row, so a block's index is also its distance in months from
            // the first one.
            m_months[size_t(row * columns + column)].m_rect = RECT{left, top, left + m_nMonthWidth, top + m_nMonthHeight};
        }
    // The rectangles and the number of blocks must be in place first. SetFirstMonth fills the
    // cells and pulls the grid back if more blocks now run past the calendar's end; SetFocusDate
    // then marks the range on those cells.
    SetFirstMonth(m_firstMonth);
    SetFocusDate(m_focusDate);
    return TRUE;
}

// Gives the largest height not above the proposed one that holds whole months, or 0 if not even
// one fits. With months of 150, a gap of 2, no margins and a height of 460, the rest is 310, so
// two more fit: 3 * 150 + 2 * 2 = 454.
int CDatePickerMan::FitHeight(int height) const
{
    const int margins = m_margins.top + m_margins.bottom;
    const int rest = height - margins - m_nMonthHeight;
    if (rest < 0)
        return 0;
    const int more = rest / (m_nMonthHeight + m_nGapY);
    return (more + 1) * m_nMonthHeight + more * m_nGapY + margins;
}

// Gives the date in a block's top left cell: the start of the week that holds the 1st.
COleDateTime CDatePickerMan::FirstCellDate(int month) const
{
    const COleDateTime& first = m_months[size_t(month)].m_month;
    // Adding 7 keeps the step back between 0 and 6 days. A 1st on a Wednesday (2) with weeks from
    // Sunday (6) gives (2 - 6 + 7) % 7 = 3 days back. If the 1st starts a week, there are no
    // leading days.
    return first - PickerDays((PickerWeekday(first) - m_nFirstDayOfWeek + 7) % 7);
}

// A cell index runs through all blocks: the block number times kDatePickerCells plus the place in
// the block. Blank cells get a date too, so callers that need a shown day must test the flag.
COleDateTime CDatePickerMan::GetCellDate(int cell) const
{
    return FirstCellDate(cell / kDatePickerCells) + PickerDays(cell % kDatePickerCells);
}

// Fills the blocks with consecutive months from the date's month on. The cell flags are written
// anew, which drops the selection, so a caller must run SelectRange or SetFocusDate afterwards.
// The start of the calendar is not checked here; callers keep to it.
void CDatePickerMan::SetFirstMonth(const COleDateTime& date)
{
    const int count = int(m_months.size());
    COleDateTime first = PickerMonthStart(date);
    // The last block must begin before the calendar's end, which is exclusive. If it would not,
    // the grid moves back so that its last month is the one just before the end.
    if (count > 0 && PickerAddMonths(first, count - 1) >= datepick::CalendarEnd())
        first = PickerAddMonths(datepick::CalendarEnd(), -count);
    m_firstMonth = first;
    m_nTodayCell = -1;
    m_nFocusCell = -1;
    const COleDateTime today = GetDatePart(GetCurrentDate());
    const COleDateTime focus = GetDatePart(m_focusDate);
    for (int i = 0; i < count; ++i) {
        CDatePickerData& block = m_months[size_t(i)];
        block.m_month = PickerAddMonths(first, i);
        const int month = block.m_month.GetMonth();
        const bool last = i == count - 1;
        COleDateTime day = FirstCellDate(i);
        for (int cell = 0; cell < kDatePickerCells; ++cell, day += PickerDays(1)) {
            if (cell % 7 == 0) {
                const int row = cell / 7;
                // A row that begins in the following month gets no number, except in the last
                // block, where those days are shown. The first two rows always hold days of the
                // block's own month.
                const bool shown = day.GetMonth() == month || row < 2 || last;
                // The number is taken from the row's last day, so a week that spans two months or
                // years is numbered by where it ends.
                block.m_weekNumbers[row] =
                    shown ? GetWeekNumber(m_nFirstWeekRule, m_nFirstDayOfWeek, m_nFirstMonthOfYear, day + PickerDays(6)) : -1;
            }
            CDatePickerDay& entry = block.m_days[cell];
            const int index = i * kDatePickerCells + cell;
            if (day.GetMonth() == month) {
                entry.m_flags = 0;
                // This finds the focus only within its own month. SetFocusDate looks again with
                // FindCellOfDate, which also covers the days shown around the grid.
                if (day == focus)
                    m_nFocusCell = index;
            } else if ((i == 0 && cell < 14) || (last && cell >= 14)) {
                // Days of other months appear only before the first block's month and after the
                // last block's. Between blocks they are blank, so a date is never shown twice:
                // with April and May side by side, 1 May stands only in May's block. Cell 14
                // safely parts leading from trailing days, as at most six days lead.
                entry.m_flags = daycellflag::kOtherMonth;
            } else {
                entry.m_flags = daycellflag::kBlank;
            }
            if (!(entry.m_flags & daycellflag::kBlank) && day == today)
                m_nTodayCell = index;
            entry.m_day = day.GetDay();
        }
    }
    // Without blocks the grid still counts as one month long, so m_endMonth stays after
    // m_firstMonth.
    m_endMonth = PickerAddMonths(first, std::max(1, count));
    if (count > 0) {
        // The visible span is wider than the shown months: it includes the neighbouring days at
        // both ends, and its end is exclusive.
        m_firstVisibleDay = FirstCellDate(0);
        m_endVisibleDay = FirstCellDate(count - 1) + PickerDays(kDatePickerCells);
    }
}

// Tells whether the focus range fits the shown months too badly to stay, in which case
// SetFocusDate moves the grid. It reads only the focus, the range and the month bounds, so paging
// can ask before the cells are refilled.
BOOL CDatePickerMan::IsRangeOutside() const
{
    const COleDateTime focus = GetDatePart(m_focusDate);
    const int n = m_nRangeLength;
    switch (m_nRangeKind) {
    // A range of days must lie wholly inside. Three days from 30 April end on 2 May, which is
    // outside if the grid ends with April. A length of 0 is tested as one day.
    case datepick::kRangeDays: return m_firstMonth > focus || !(focus + PickerDays(std::max(1, n) - 1) < m_endMonth);
    case datepick::kRangeWorkWeek:
    case datepick::kRangeWeek: {
        // Whole weeks may overlap an edge. The seven days from 29 April still count as inside a
        // grid ending with April, and for 14 days it is the start of the second week that must
        // come before the end.
        const COleDateTime start = focus - PickerDays((PickerWeekday(focus) - m_nFirstDayOfWeek + 7) % 7);
        return m_firstMonth > start + PickerDays(6) || !(start + PickerDays(n - 7) < m_endMonth);
    }
    case datepick::kRangeMonth: {
        const COleDateTime start = PickerMonthStart(focus);
        return m_firstMonth > start || !(PickerAddMonths(start, 1) - PickerDays(1) < m_endMonth);
    }
    // An unknown kind counts as outside, so setting the focus then refills the grid each time.
    default: return TRUE;
    }
}

// Gives the index of the cell that shows the date, or -1 for an invalid date, an empty grid or a
// date not shown. The time of day is ignored.
int CDatePickerMan::FindCellOfDate(const COleDateTime& date) const
{
    const int count = int(m_months.size());
    if (count == 0 || !datepick::IsValidDate(date))
        return -1;
    // The date split once: the navigator asks this for both ends of every item it marks, and each block's month
    // is the first of its month at midnight, so the day's month start compares with it directly.
    SYSTEMTIME parts;
    if (!date.GetAsSystemTime(parts))
        return -1;
    const COleDateTime day(parts.wYear, parts.wMonth, parts.wDay, 0, 0, 0);
    const COleDateTime monthStart(parts.wYear, parts.wMonth, 1, 0, 0, 0);
    for (int i = 0; i < count; ++i) {
        if (m_months[size_t(i)].m_month == monthStart)
            return i * kDatePickerCells + int((day - FirstCellDate(i)).GetDays());
    }
    // Before the first month only the leading cells can match. If 1 May is a Wednesday and weeks
    // start on Monday, 30 April is cell 1; an earlier date than the first cell gives a negative
    // number and so -1.
    if (day < m_firstMonth) {
        const int cell = int((day - FirstCellDate(0)).GetDays());
        return cell >= 0 && cell < 14 ? cell : -1;
    }
    const int cell = int((day - FirstCellDate(count - 1)).GetDays());
    return cell >= 15 && cell < kDatePickerCells ? (count - 1) * kDatePickerCells + cell : -1;
}

// Moves the focus and marks its range. It returns 1 if the grid had to move, and the day data is
// then already loaded and the window invalidated; on 0 the caller loads the data if it needs to.
// An invalid date keeps the present focus and marks it again.
int CDatePickerMan::SetFocusDate(const COleDateTime& date, CDbTransaction* transaction)
{
    if (datepick::IsValidDate(date)) {
        // Up to six days before the calendar's start are accepted, as they can appear as leading
        // cells of its first month.
        if (date < datepick::CalendarStart() - PickerDays(6) || date >= datepick::CalendarEnd()) {
            MessageBeep(MB_ICONWARNING);
            return 0;
        }
        m_focusDate = GetDatePart(date);
    }
    // Without blocks the focus is only remembered; RecalcGrid applies it later.
    if (m_months.empty())
        return 0;
    if (IsRangeOutside()) {
        // A focus on one of the days before the calendar's start must not pull the grid there, so
        // the start is the lower limit.
        SetFirstMonth(std::max(PickerMonthStart(m_focusDate), datepick::CalendarStart()));
        m_nFocusCell = FindCellOfDate(m_focusDate);
        // Cells are not invalidated one by one here, since the whole window is invalidated below.
        SelectRange(m_nFocusCell, FALSE);
        LoadDayData(transaction);
        Invalidate();
        return 1;
    }
    m_nFocusCell = FindCellOfDate(m_focusDate);
    SelectRange(m_nFocusCell, TRUE);
    return 0;
}

// Applies a new date, range and length, and loads the day data at most once. A return of 1 means
// that the grid moved or that the request changed neither date nor range.
int CDatePickerMan::Reload(const CReloadDatePickerParams& request)
{
    // A positive period is itself used as the range kind; anything else means a range of days.
    const int kind = request.m_periodDays > 0 ? request.m_periodDays : datepick::kRangeDays;
    // With no window or no blocks the request is only stored, and RecalcGrid shows it when the
    // grid is built.
    if (!m_host || !::IsWindow(m_host) || m_months.empty()) {
        m_focusDate = datepick::IsValidDate(request.m_date) ? GetDatePart(request.m_date) : GetDatePart(GetCurrentDate());
        m_nRangeKind = kind;
        m_nRangeLength = request.m_dayCount;
        return 0;
    }
    // A request without a valid date leaves the focus where it is.
    const bool sameDate = !datepick::IsValidDate(request.m_date) || GetDatePart(request.m_date) == m_focusDate;
    if (sameDate && kind == m_nRangeKind && request.m_dayCount == m_nRangeLength) {
        if (request.m_reloadDayData) {
            LoadDayData(request.m_transaction);
            Invalidate();
            Update();
        }
        return 1;
    }
    // The new range must be stored before SetFocusDate, which uses it both to decide whether the
    // grid moves and to mark the cells.
    m_nRangeKind = kind;
    m_nRangeLength = request.m_dayCount;
    const int refilled = SetFocusDate(request.m_date, request.m_transaction);
    // A move has already loaded the data in SetFocusDate, so a second load is avoided.
    if (!refilled && request.m_reloadDayData)
        LoadDayData(request.m_transaction);
    if (request.m_repaint) {
        if (!refilled && request.m_reloadDayData)
            Invalidate();
        Update();
    }
    return refilled;
}

// Invalidates only what was marked, which keeps dragging from repainting the whole grid.
void CDatePickerMan::ClearSelection(BOOL redraw)
{
    for (int cell = 0; cell < int(m_months.size()) * kDatePickerCells; ++cell) {
        CDatePickerDay& day = GetDay(cell);
        if (day.m_flags & daycellflag::kSelected) {
            day.m_flags &= ~daycellflag::kSelected;
            if (redraw)
                InvalidateCell(cell);
        }
    }
    if (m_state & kTodayHighlighted) {
        m_state &= ~kTodayHighlighted;
        if (redraw && m_bTodayBand) {
            RECT band;
            GetTodayBandRect(band);
            ::InvalidateRect(m_host, &band, FALSE);
        }
    }
}

// Marks the range that would start at a cell, or the today band, without moving the focus. The
// pointer code can thus show a choice before it is made and go back by passing m_nFocusCell.
void CDatePickerMan::SelectRange(int start, BOOL redraw)
{
    ClearSelection(redraw);
    const int cells = int(m_months.size()) * kDatePickerCells;
    if (start == datepick::kTodayTarget) {
        if (m_bTodayBand) {
            m_state |= kTodayHighlighted;
            if (redraw) {
                RECT band;
                GetTodayBandRect(band);
                ::InvalidateRect(m_host, &band, FALSE);
            }
        }
        return;
    }
    // An index of -1, as FindCellOfDate gives for a date not shown, ends here with nothing marked.
    if (start < 0 || start >= cells || (GetDay(start).m_flags & daycellflag::kBlank))
        return;
    int n = m_nRangeLength;
    // A length of 0 marks no day in the days kind, except that a single one is marked while the
    // host holds the mouse capture.
    if (n == 0 && ::GetCapture() == m_host)
        n = 1;
    const COleDateTime startDate = GetCellDate(start);
    // Every non-blank cell stands for a date no other cell shows, so a range of days is the cells
    // whose dates it holds: blank cells are skipped and a range runs on into the next month.
    COleDateTime from = startDate, to = startDate + PickerDays(n);
    bool workDaysOnly = false;
    switch (m_nRangeKind) {
    case datepick::kRangeWorkWeek: workDaysOnly = true; [[fallthrough]];
    case datepick::kRangeWeek:
        // The range is moved back to the start of the week, so any day of a week marks the same
        // cells; a length of 14 covers that week and the next.
        from = startDate - PickerDays((PickerWeekday(startDate) - m_nFirstDayOfWeek + 7) % 7);
        to = from + PickerDays(n);
        break;
    case datepick::kRangeMonth: {
        const int month = start / kDatePickerCells;
        // The month is that of the block, not of the date: 30 April shown as a leading day in
        // May's block marks May.
        from = m_months[size_t(month)].m_month;
        to = PickerAddMonths(from, 1);
        break;
    }
    default: break;
    }
    for (int cell = 0; cell < cells; ++cell) {
        CDatePickerDay& day = GetDay(cell);
        if (day.m_flags & daycellflag::kBlank)
            continue;
        if (m_nRangeKind == datepick::kRangeMonth && (day.m_flags & daycellflag::kOtherMonth))
            continue;
        const COleDateTime date = GetCellDate(cell);
        // The end is exclusive: three days from 30 April give an end of 3 May and mark 30 April, 1
        // May and 2 May.
        if (date < from || !(date < to) || (workDaysOnly && !IsWorkDay(date)))
            continue;
        day.m_flags |= daycellflag::kSelected;
        if (redraw)
            InvalidateCell(cell);
    }
}

void CDatePickerMan::GetCellRect(int month, int cell, RECT& rect) const
{
    // A cell index that counts through all blocks replaces the month argument. Below
    // kDatePickerCells the index is taken within the given month, so callers with a running index
    // pass month 0.
    if (cell >= kDatePickerCells) {
        month = cell / kDatePickerCells;
        cell %= kDatePickerCells;
    }
    const RECT& block = m_months[size_t(month)].m_rect;
    const int left = block.left + m_nWeekNumberWidth + (cell % 7) * m_nCellWidth;
    const int top = block.top + m_nTitleHeight + m_nDayRowHeight + (cell / 7) * m_nCellHeight;
    rect = RECT{left, top, left + m_nCellWidth, top + m_nCellHeight};
}

// The rectangle stays empty if the band is off or there are no blocks, so a hit test on it fails
// without a further check.
void CDatePickerMan::GetTodayBandRect(RECT& rect) const
{
    rect = RECT{0, 0, 0, 0};
    if (!m_bTodayBand || m_months.empty())
        return;
    const RECT& block = m_months[0].m_rect;
    rect = RECT{block.left, block.bottom - m_nTodayHeight, block.right, block.bottom};
}

// Gives the arrow's own rectangle, or with hit a wider one over the full title height that is
// easier to press.
void CDatePickerMan::GetPrevButtonRect(RECT& rect, BOOL hit) const
{
    rect = RECT{0, 0, 0, 0};
    if (m_months.empty())
        return;
    const RECT& block = m_months[0].m_rect;
    // With a title height of 24, k is 10, c is 8 * 2 - 5 = 11 and w is 6. The arrow is then 6 wide
    // and 11 high, and its hit area runs from x - 6 to x + 12.
    const int t = m_nTitleHeight, k = std::max(10, t / 3), c = (t / 3) * 2 - 5, w = (c + 1) / 2;
    const int x = block.left + k + (m_nColumns >= 2 ? m_nWeekNumberWidth : 0);
    if (hit)
        rect = RECT{x - w, block.top, x + 2 * w, block.top + t};
    else
        rect = RECT{x, block.top + (t - c) / 2, x + w, block.top + (t - c) / 2 + c};
}

void CDatePickerMan::GetNextButtonRect(RECT& rect, BOOL hit) const
{
    rect = RECT{0, 0, 0, 0};
    if (m_months.empty())
        return;
    // The arrow belongs to the last block of the top row, and mirrors the other arrow from that
    // block's right edge.
    const RECT& block = m_months[size_t(std::min(m_nColumns, int(m_months.size())) - 1)].m_rect;
    const int t = m_nTitleHeight, k = std::max(10, t / 3), c = (t / 3) * 2 - 5, w = (c + 1) / 2;
    const int x = block.right - k;
    if (hit)
        rect = RECT{x - 2 * w, block.top, x + w, block.top + t};
    else
        rect = RECT{x - w, block.top + (t - c) / 2, x, block.top + (t - c) / 2 + c};
}

// Sorts a point in client coordinates into an area of the grid. The cell is set only for a day and
// is -1 in the other cases.
int CDatePickerMan::HitTest(POINT point, int* cell)
{
    if (cell)
        *cell = -1;
    RECT client{0, 0, 0, 0};
    ::GetClientRect(m_host, &client);
    if (!PickerContains(client, point))
        return datepick::kHitOutside;
    if (m_months.empty())
        return datepick::kHitNothing;
    // The title strip of the top row is settled first, over its full width, because the arrows'
    // hit areas reach beyond the arrows.
    if (point.y < m_months[0].m_rect.top + m_nTitleHeight) {
        RECT button;
        GetPrevButtonRect(button, TRUE);
        if (PickerContains(button, point))
            return datepick::kHitPrevious;
        GetNextButtonRect(button, TRUE);
        if (PickerContains(button, point))
            return datepick::kHitNext;
        return datepick::kHitNothing;
    }
    if (m_bTodayBand) {
        RECT band;
        GetTodayBandRect(band);
        if (PickerContains(band, point))
            return datepick::kHitToday;
        if (point.y >= band.top && point.x >= band.left && point.x < band.right)
            return datepick::kHitNothing;
    }
    for (int month = 0; month < int(m_months.size()); ++month) {
        const RECT& block = m_months[size_t(month)].m_rect;
        const RECT days{block.left + m_nWeekNumberWidth, block.top + m_nTitleHeight + m_nDayRowHeight, block.right,
                        block.bottom - m_nTodayHeight};
        if (!PickerContains(days, point))
            continue;
        // This is the reverse of GetCellRect, so both must change together. The limits keep column
        // and row within the block's 7 by 6 cells.
        const int column = std::min(6, int(point.x - days.left) / m_nCellWidth);
        const int row = std::min(5, int(point.y - days.top) / m_nCellHeight);
        const int index = month * kDatePickerCells + row * 7 + column;
        // A blank cell has a date, but another block shows it, so it cannot be chosen here.
        if (GetDay(index).m_flags & daycellflag::kBlank)
            return datepick::kHitNothing;
        if (cell)
            *cell = index;
        return datepick::kHitDay;
    }
    return datepick::kHitNothing;
}

// The outputs are written only on success; both pointers may be null.
BOOL CDatePickerMan::GetDateAtPoint(POINT point, int* cell, COleDateTime* date)
{
    int index = -1;
    if (HitTest(point, &index) != datepick::kHitDay)
        return FALSE;
    const COleDateTime day = GetCellDate(index);
    if (!datepick::IsValidDate(day))
        return FALSE;
    if (cell)
        *cell = index;
    if (date)
        *date = day;
    return TRUE;
}

BOOL CDatePickerMan::IsPopupHost() const { return (DWORD(::GetWindowLongPtrW(m_host, GWL_STYLE)) & WS_POPUP) != 0; }

void CDatePickerMan::KillRepeatTimer()
{
    if (m_nRepeatTimer)
        ::KillTimer(m_host, m_nRepeatTimer);
    m_nRepeatTimer = 0;
    m_nRepeatInterval = 0;
}

// There is one repeat timer at a time. Its id is kept only if SetTimer succeeded, because a
// non-zero m_nRepeatTimer also makes OnMouseMove ignore the pointer.
void CDatePickerMan::StartRepeatTimer(UINT_PTR id, UINT interval)
{
    KillRepeatTimer();
    m_nRepeatTimer = ::SetTimer(m_host, id, interval, nullptr) ? id : 0;
    m_nRepeatInterval = m_nRepeatTimer ? interval : 0;
}

// A press on a day or on the today band only marks it; OnLButtonUp makes the choice. An arrow
// pages at once and then repeats while held.
void CDatePickerMan::OnLButtonDown(POINT point)
{
    KillRepeatTimer();
    int cell = -1;
    const int hit = HitTest(point, &cell);
    switch (hit) {
    case datepick::kHitPrevious:
    case datepick::kHitNext:
        if (hit == datepick::kHitPrevious)
            ShowPreviousMonth();
        else
            ShowNextMonth();
        StartRepeatTimer(hit == datepick::kHitPrevious ? datepick::kTimerPrevious : datepick::kTimerNext,
                         datepick::kFirstRepeatMs);
        break;
    case datepick::kHitToday:
        m_nPressed = m_nDragTarget = datepick::kTodayTarget;
        SelectRange(datepick::kTodayTarget, TRUE);
        Update();
        break;
    case datepick::kHitDay:
        m_nPressed = m_nDragTarget = cell;
        SelectRange(cell, TRUE);
        Update();
        break;
    // The press chooses nothing: the target is told of the cancel, and neither capture nor a
    // pressed cell is set.
    case datepick::kHitOutside: Notify(2, datepick::kActionCancel, GetDatePart(GetCurrentDate())); return;
    default: return;
    }
    // The capture brings moves and the release to the host even outside its window. A popup host
    // does not get it from here.
    if (!IsPopupHost())
        ::SetCapture(m_host);
}

void CDatePickerMan::OnMouseMove(POINT point)
{
    if (m_nRepeatTimer || ::GetCapture() != m_host)
        return;
    int cell = -1;
    const int hit = HitTest(point, &cell);
    const int target = hit == datepick::kHitToday ? datepick::kTodayTarget : hit == datepick::kHitDay ? cell : -1;
    // The pressed target stays: only a release over it chooses.
    if (target == m_nDragTarget)
        return;
    m_nDragTarget = target;
    // Off the days and the band, the focus range is shown again, since a release there chooses
    // nothing.
    SelectRange(target >= 0 ? target : m_nFocusCell, TRUE);
    Update();
}

// Completes a choice only if the button is released over the target it was pressed on.
void CDatePickerMan::OnLButtonUp(POINT point)
{
    // The capture must go before the cells are marked again, or SelectRange would still mark one
    // day for a range length of 0.
    if (::GetCapture() == m_host)
        ::ReleaseCapture();
    KillRepeatTimer();
    // Nothing is pressed after an arrow was used or once a notice has cleared the press.
    if (m_nPressed < 0) {
        if (m_nRangeLength == 0)
            ClearSelection(TRUE);
        return;
    }
    int cell = -1;
    const int hit = HitTest(point, &cell);
    const int target = hit == datepick::kHitToday ? datepick::kTodayTarget : hit == datepick::kHitDay ? cell : -1;
    const int pressed = m_nPressed;
    // The press is over from here on, whichever way the method leaves.
    m_nPressed = -1;
    if (target != pressed) {
        SelectRange(m_nFocusCell, TRUE);
        return;
    }
    COleDateTime date = GetDatePart(GetCurrentDate());
    if (pressed != datepick::kTodayTarget) {
        date = GetCellDate(pressed);
        const bool leading = (GetDay(pressed).m_flags & daycellflag::kOtherMonth) && pressed < kDatePickerCells &&
                             date < m_firstMonth;
        // SetFocusDate accepts the few days before the calendar's start, so a click on them is
        // refused here. Trailing days past the calendar's end are refused in the same way, and the
        // old range is marked again.
        if ((leading && m_firstMonth == datepick::CalendarStart()) || date >= datepick::CalendarEnd()) {
            SelectRange(m_nFocusCell, TRUE);
            Update();
            MessageBeep(MB_ICONWARNING);
            return;
        }
    }
    // The focus is moved and painted before the notice goes out, so its receiver finds the engine
    // already showing the new date.
    SetFocusDate(date);
    Update();
    m_state |= kChangedByUser;
    Notify(1, datepick::kActionChosen, m_focusDate);
}

void CDatePickerMan::OnRButtonDown() { KillRepeatTimer(); }

BOOL CDatePickerMan::OnTimer(UINT_PTR id)
{
    // The test relies on the four timer ids being consecutive, from kTimerPrevious to
    // kTimerNextRepeat. FALSE leaves other timers to the host.
    if (id < datepick::kTimerPrevious || id > datepick::kTimerNextRepeat)
        return FALSE;
    const bool back = id == datepick::kTimerPrevious || id == datepick::kTimerPreviousRepeat;
    // The first tick ends the initial delay and replaces it with the repeat interval.
    if (id == datepick::kTimerPrevious || id == datepick::kTimerNext)
        StartRepeatTimer(back ? datepick::kTimerPreviousRepeat : datepick::kTimerNextRepeat, datepick::kRepeatMs);
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    ::ScreenToClient(m_host, &cursor);
    RECT button;
    if (back)
        GetPrevButtonRect(button, TRUE);
    else
        GetNextButtonRect(button, TRUE);
    // With the pointer off the arrow the timer keeps running without paging, so paging resumes
    // when the pointer returns.
    if (PickerContains(button, cursor)) {
        if (back)
            ShowPreviousMonth();
        else
            ShowNextMonth();
    }
    return TRUE;
}

// Finds today's cell again and repaints only if it changed. The focus and the selection stay as
// they are.
void CDatePickerMan::RefreshToday()
{
    const int old = m_nTodayCell;
    const int found = FindCellOfDate(GetCurrentDate());
    m_nTodayCell = found >= 0 && !(GetDay(found).m_flags & daycellflag::kBlank) ? found : -1;
    if (old == m_nTodayCell)
        return;
    for (int cell : {old, m_nTodayCell}) {
        if (cell < 0)
            continue;
        InvalidateCell(cell);
        const RECT& block = m_months[size_t(cell / kDatePickerCells)].m_rect;
        // The row of weekday names carries today's marker, so it is repainted along with the old
        // and the new cell.
        const RECT names{block.left, block.top + m_nTitleHeight, block.right, block.top + m_nTitleHeight + m_nDayRowHeight};
        ::InvalidateRect(m_host, &names, FALSE);
    }
    Update();
}

// Pages the grid by one month. The focus stays unless its range would leave the grid, in which
// case it moves along by a month and the target is notified.
void CDatePickerMan::ShowNextMonth()
{
    if (m_endMonth >= datepick::CalendarEnd()) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    // The bounds move first because IsRangeOutside compares the focus with them; the cells are
    // refilled only after the focus is settled.
    m_firstMonth = PickerAddMonths(m_firstMonth, 1);
    m_endMonth = PickerAddMonths(m_endMonth, 1);
    bool moved = false;
    if (IsRangeOutside()) {
        AddMonthsClampDay(m_focusDate, m_focusDate.GetDay(), 1);
        moved = true;
    }
    // Refilling clears the marks, and SetFocusDate puts them back. It may move the grid once more
    // if the range still does not fit.
    SetFirstMonth(m_firstMonth);
    const int reloaded = SetFocusDate(m_focusDate);
    if (moved)
        Notify(3, datepick::kActionPagedForward, m_focusDate);
    // Data for the new months is loaded here only if SetFocusDate has not done so.
    if (!reloaded) {
        LoadDayData(nullptr);
        Invalidate();
    }
    Update();
}

void CDatePickerMan::ShowPreviousMonth()
{
    // SetFirstMonth limits only the end of the calendar, so paging back has to stop at the start
    // by itself.
    if (m_firstMonth <= datepick::CalendarStart()) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    m_firstMonth = PickerAddMonths(m_firstMonth, -1);
    m_endMonth = PickerAddMonths(m_endMonth, -1);
    bool moved = false;
    // As in ShowNextMonth, the bounds have already moved, so this judges the focus against the
    // months about to be shown.
    if (IsRangeOutside()) {
        AddMonthsClampDay(m_focusDate, m_focusDate.GetDay(), -1);
        moved = true;
    }
    SetFirstMonth(m_firstMonth);
    const int reloaded = SetFocusDate(m_focusDate);
    if (moved)
        Notify(3, datepick::kActionPagedBack, m_focusDate);
    if (!reloaded) {
        LoadDayData(nullptr);
        Invalidate();
    }
    Update();
}

void CDatePickerMan::Notify(int code, int action, const COleDateTime& date, int param1, int param2)
{
    // A notice ends the press, so a later button release does not choose a day as well.
    m_nPressed = -1;
    // The target that was set comes first, then the host's owner, then its parent. A child window
    // has no owner, so its parent is reached.
    HWND target = m_notifyTarget ? m_notifyTarget : ::GetWindow(m_host, GW_OWNER);
    if (!target)
        target = ::GetParent(m_host);
    NMDATEPICKNOTIFY record;
    record.hdr = NMHDR{m_host, m_nNotifyId, UINT(code)};
    record.date = DATE(date);
    record.action = action;
    record.param1 = param1;
    record.param2 = param2;
    // SendMessageW returns only after the target has handled the notice. The record lives on this
    // stack, so a receiver must copy what it wants to keep.
    if (target)
        ::SendMessageW(target, WM_NOTIFY, m_nNotifyId, reinterpret_cast<LPARAM>(&record));
}

void CDatePickerMan::InvalidateCell(int cell)
{
    if (!m_host || cell < 0)
        return;
    RECT rect;
    // The index counts through all blocks, so month 0 is a placeholder that GetCellRect replaces
    // for the later ones.
    GetCellRect(0, cell, rect);
    ::InvalidateRect(m_host, &rect, FALSE);
}

void CDatePickerMan::Invalidate()
{
    if (m_host)
        ::InvalidateRect(m_host, nullptr, FALSE);
}

void CDatePickerMan::Update()
{
    // UpdateWindow paints an invalid area at once, without waiting for the message queue, so marks
    // follow the pointer.
    if (m_host)
        ::UpdateWindow(m_host);
}
