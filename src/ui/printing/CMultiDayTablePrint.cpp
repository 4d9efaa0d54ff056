// The day and week grid on paper: settings, scale and layout. Drawing is in CMultiDayTablePrintDraw.cpp.
#include "ui/printing/CMultiDayTablePrint.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "items/views/CCalendarVisualItem.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "ui/views/CPrintInfoVL.h"

#include <algorithm>
#include <cmath>

namespace {

// Fits the shown days onto one printed page by choosing a time scale, sizing the header and rows,
// and giving each item a rectangle. LayoutForArea builds on the settings from InitForPrinting and
// the minimum sizes from CalcRowMetrics, chooses between a time grid and a plain list, and hands
// over to Layout. Layout places the all-day band, may coarsen the scale again, then places the
// timed items and splits overlapping ones into lanes. The steps share the row range, ruler width
// and header height. Column and row edges are computed from these on demand, so changing one of
// them outdates rectangles already set.
constexpr int kBoxInset = 3;
constexpr int kDefaultStart = 8 * 60;
constexpr int kDefaultEnd = 17 * 60;
constexpr int kDayMinutes = 24 * 60;

// The comparisons are strict, so boxes that only touch at an edge do not overlap and can share a
// lane.
bool OverlapAcross(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right;
}

// y grows upwards: a box runs from its top down to its bottom.
bool OverlapInRows(const RECT& a, const RECT& b)
{
    // Strict here too: an item ending at 9:00 and one starting at 9:00 meet at the same row edge
    // and do not count as overlapping.
    return a.bottom < b.top && b.bottom < a.top;
}

// Zero height is the mark for "no room on the page". Width is no test for it, because a timed item
// has zero width until it gets a lane.
bool HasHeight(const RECT& rect)
{
    return rect.top != rect.bottom;
}

void Empty(CBaseVisualItem& item)
{
    item.SetRect(0, 0, 0, 0);
}

// Seconds are dropped: 9:30:45 gives 570.
int MinuteOfDay(const COleDateTime& date)
{
    return date.GetHour() * 60 + date.GetMinute();
}

// Rounds up for a value of zero or more and a positive step: 1020 by 30 gives 34, 1025 by 30 gives
// 35.
int CeilDiv(int value, int step)
{
    return (value + step - 1) / step;
}

} // namespace

CMultiDayTablePrint::CMultiDayTablePrint() : CMultiDayTable(68)
{
    // An equal first row and row end is an empty range, which HasTimeRows reads as "no time rows".
    m_nFirstRow = m_nRowEnd = -1;
    SetDayMode(5, multidaymode::kDays);
    m_nMinItemWidth = 25;
}

// A value off the ladder, such as 20, goes straight to 60. Loops that run while the scale is below
// 60 therefore always end.
int CMultiDayTablePrint::NextScale(int minutes)
{
    switch (minutes) {
    case 5: return 6;
    case 6: return 10;
    case 10: return 15;
    case 15: return 30;
    default: return 60;
    }
}

// The start is rounded down and the end up, so partly covered rows count. For 8:15 to 17:10 at 30
// minutes: 1030 / 30 rounds up to 35, 495 / 30 rounds down to 16, which makes 19 rows.
int CMultiDayTablePrint::RowsNeededAt(int minutes) const
{
    return CeilDiv(m_nEndMinutes, minutes) - m_nStartMinutes / minutes;
}

// Turns the stored settings into a day mode, a scale and a row range, and keeps the range as the
// configured one. LayoutForArea may coarsen the scale for a page, and OnOptionsChanged goes back
// to the values kept here.
void CMultiDayTablePrint::InitForPrinting(const CTablePrintJob& job)
{
    CBaseTableCalendar::InitForPrinting(job);
    m_nStyle = job.style;
    if (job.style == 1) {
        // A stored count outside 1 to 14 is pulled to the nearer limit, so there is at least one
        // day to divide the width by.
        const int days = std::clamp(int(GetProfileInt(job.section, u"DIW", m_nDaySpan)), 1, 14);
        SetDayMode(days, multidaymode::kDays);
    } else if (GetProfileInt(job.section, u"WW", 0) != 0 && CountWorkDays() >= 2) {
        SetDayMode(7, multidaymode::kWorkWeek);
    } else {
        SetDayMode(7, multidaymode::kWeek);
    }
    m_nConfiguredMinutes = MinutesOfScaleSetting(int(GetProfileInt(job.section, u"TimeScale", 0)));

    // Hour in the high word, minute in the low word.
    const DWORD start = GetProfileInt(job.section, u"TS", 0x80000);
    const DWORD end = GetProfileInt(job.section, u"TE", 0x110000);
    // An example of the packing: 0xE001E is hour 14 and minute 30, so 14 * 60 + 30 = 870.
    int s = int(start >> 16) * 60 + int(start & 0xFFFF), e = int(end >> 16) * 60 + int(end & 0xFFFF);
    const bool unsound = (start & 0xFFFF) >= 60 || (end & 0xFFFF) >= 60 || (start >> 16) >= 24 || (end >> 16) >= 24;
    // One bad part, or a start after the end, discards both times and gives 8:00 to 17:00. An end
    // of 0 is exempt from the order check because it stands for midnight at the end of the day.
    if (unsound || (e != 0 && s > e)) {
        s = kDefaultStart;
        e = kDefaultEnd;
    } else if (e == 0) {
        // Midnight becomes 1439, the last minute of the day. With a start of 0 as well, this gives
        // the whole day and not an empty range.
        e = kDayMinutes - 1;
    }
    m_nStartMinutes = s;
    m_nEndMinutes = e;
    SetScaleRows(m_nConfiguredMinutes);
    // Equal times are kept, and LayoutForArea later turns them into a list. SetScaleRows has just
    // left an empty row range for them, so the configured range is widened here to the full day,
    // at 30 minutes rows 1 to 48 with 49 as the end.
    if (s == e) {
        m_nFirstRow = 1;
        m_nRowEnd = m_nRowsPerDay;
    }
    m_nConfiguredFirstRow = m_nFirstRow;
    m_nConfiguredLastRow = m_nRowEnd;
    m_printStart = m_firstDate + COleDateTimeSpan(0, 0, s, 0);
    m_printEnd = m_firstDate + COleDateTimeSpan(0, 0, e, 0);
}

// Sets the scale and the row range that follows from it. The minutes must divide 60 without a
// rest, as all steps of the NextScale ladder do. Callers that need the ruler width or column edges
// must compute them again afterwards, since the width depends on the scale.
void CMultiDayTablePrint::SetScaleRows(int minutes)
{
    m_nMinutesPerRow = minutes;
    // Row 0 is the band cell, hence the extra one: at 30 minutes a day has 2 * 24 + 1 = 49 rows.
    m_nRowsPerDay = 60 / minutes * 24 + 1;
    ResizeCells();
    m_nFirstRow = m_nStartMinutes / minutes + 1;
    // The end is exclusive. For 8:00 to 17:00 at 30 minutes the first row is 480 / 30 + 1 = 17 and
    // the end is 34 + 1 = 35, which is 18 rows.
    m_nRowEnd = CeilDiv(m_nEndMinutes, minutes) + 1;
    m_nTopRow = m_nFirstRow;
}

// Gives up the time grid: the empty row range makes HasTimeRows false, and the timed items are
// marked so that LayoutTimedItems stacks them as one-row entries in their day's column. Band items
// keep their place in the band.
void CMultiDayTablePrint::SetListMode()
{
    m_bListMode = TRUE;
    m_nFirstRow = m_nRowEnd = 1;
    m_nTopRow = 1;
    for (int i = 0; i < GetVisualItemCount(); ++i) {
        CBaseVisualItem* item = GetVisualItem(i);
        if (!item->HasFlags(kBandItemFlags)) {
            item->m_state |= visualstate::kNotPrinted;
            Empty(*item);
        }
    }
}

// Without a context the earlier metrics stay. The values feed the scale choice, so this has to run
// before LayoutForArea for the sizes to match the page's fonts.
void CMultiDayTablePrint::CalcRowMetrics(HDC dc)
{
    if (!dc)
        return;
    m_nLineUnit = GetDeviceCaps(dc, LOGPIXELSX) == 72 ? 2 : 1;
    m_nHorzUnit = 1;
    const int saved = SaveDC(dc);
    TEXTMETRICW metrics{};
    SelectObject(dc, GetDefaultFont());
    GetTextMetricsW(dc, &metrics);
    const int line = int(metrics.tmHeight);
    const int average = int(metrics.tmAveCharWidth);
    if (HFONT hour = GetHourFont()) {
        SelectObject(dc, hour);
        GetTextMetricsW(dc, &metrics);
        // The hour font is optional; without it the last label height and character width stay in
        // use.
        m_nHourLabelHeight = int(metrics.tmHeight) - 8 * m_nLineUnit;
        m_nHourCharWidth = std::max(1, int(metrics.tmAveCharWidth));
    }
    RestoreDC(dc, saved);
    // The minimum leaves 8 line units around a line of text: a 32 high line gives 40, or 48 where
    // the line unit is 2.
    m_nMinRowHeight = m_nTimeRowHeight = line + 8 * m_nLineUnit;
    m_nLineHeight = line;
    m_nRowHeight = line; // the lines of the overflow pages
    // The 25 is a ceiling: an average character of 14 gives lanes of at least 19, one of 30 gives
    // 25.
    m_nMinItemWidth = std::min(average + 5, 25);
}

void CMultiDayTablePrint::OnOptionsChanged(const CReloadItemsParamsNEW* request)
{
    // The base class goes first because the printed start and end below are built from the first
    // date.
    CMultiDayTable::OnOptionsChanged(request);
    m_nTimeRowHeight = m_nMinRowHeight;
    m_bListMode = FALSE;
    // The configured first row is -1 until InitForPrinting has run, and then there is nothing to
    // restore.
    if (m_nConfiguredFirstRow >= 0) {
        SetScaleRows(m_nConfiguredMinutes);
        // The kept range replaces the one SetScaleRows just derived. The two differ when the
        // printed start equals the end, where the derived range is empty.
        m_nFirstRow = m_nConfiguredFirstRow;
        m_nRowEnd = m_nConfiguredLastRow;
        m_nTopRow = m_nFirstRow;
    }
    m_printStart = m_firstDate + COleDateTimeSpan(0, 0, m_nStartMinutes, 0);
    m_printEnd = m_firstDate + COleDateTimeSpan(0, 0, m_nEndMinutes, 0);
}

// Without a bold font this measures whichever font the caller has selected.
int CMultiDayTablePrint::BoldLineHeight(HDC dc)
{
    const int saved = SaveDC(dc);
    if (m_fontBold.m_hObject)
        SelectObject(dc, m_fontBold);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    RestoreDC(dc, saved);
    return int(metrics.tmHeight);
}

// Must run after SetScaleRows, because one day at 60 minutes has its own rule: the width is that
// of the widest label measured for 0, 10 and 22 hours. Otherwise five characters of the hour font
// are reserved, so a character width of 20 gives 100 plus 11 units.
int CMultiDayTablePrint::CalcTimeRulerWidth(HDC dc)
{
    int width = 5 * m_nHourCharWidth;
    if (m_nColumns == 1 && m_nMinutesPerRow == 60) {
        const int saved = SaveDC(dc);
        SelectObject(dc, GetDefaultFont());
        width = 0;
        for (int hour : {0, 10, 22}) {
            const COleDateTime time(2000, 1, 1, hour, 0, 0);
            const CString label = IsTwelveHourClock() ? time.Format(u"%I %p") : FormatTime(time);
            SIZE size{0, 0};
            GetTextExtentPoint32W(dc, label.GetString(), label.GetLength(), &size);
            width = std::max(width, int(size.cx));
        }
        RestoreDC(dc, saved);
    }
    return width + 11 * m_nHorzUnit;
}

// Chooses the mode and a first scale from the caption and the rows alone. The band's lanes are not
// known yet, so Layout may coarsen the scale further.
void CMultiDayTablePrint::LayoutForArea(HDC dc, const RECT& area)
{
    m_rcPrintArea = area;
    m_bCramped = FALSE;
    m_bListMode = FALSE;
    const int height = area.top - area.bottom;
    if (m_nStartMinutes == m_nEndMinutes) {
        SetListMode();
        m_nRulerWidth = m_nColumns == 1 ? 0 : 5 * m_nHourCharWidth + 11 * m_nHorzUnit;
    } else {
        const int bold = BoldLineHeight(dc);
        const int caption = bold + bold / 3 + 2 * m_nLineUnit;
        int minutes = m_nConfiguredMinutes;
        // With 2000 of height, a caption of 50, rows of 40 and 8:00 to 17:00, 1949 is available.
        // Ten minutes needs 54 * 40 = 2160, fifteen needs 36 * 40 = 1440, so 15 is taken.
        while (minutes < 60 && RowsNeededAt(minutes) * m_nMinRowHeight > height - caption - 1)
            minutes = NextScale(minutes);
        if (RowsNeededAt(minutes) > height - caption - 1) {
            SetListMode(); // not even rows of one unit fit
            m_nRulerWidth = m_nColumns == 1 ? 0 : 5 * m_nHourCharWidth + 11 * m_nHorzUnit;
        } else {
            SetScaleRows(minutes);
            m_nRulerWidth = CalcTimeRulerWidth(dc);
        }
    }
    // Layout and its helpers only add marks and index this array by column, so it must be sized
    // and cleared before they run.
    m_dayMarks.assign(size_t(m_nColumns), 0);
    m_noLaneMarks.clear();
    Layout(dc);
}

CMultiDayTablePrint::Column CMultiDayTablePrint::GetColumn(int column) const
{
    const int x0 = m_rcPrintArea.left + m_nRulerWidth;
    const int width = (m_rcPrintArea.right - x0) / std::max(1, m_nColumns);
    Column result{x0 + column * width, x0 + (column + 1) * width};
    // The division rest goes to the last column: 1000 over 7 days gives 142 each, and the last
    // runs from 852 to 1000.
    if (column == m_nColumns - 1)
        result.right = m_rcPrintArea.right;
    return result;
}

// Row 0 spans from below the captions down to the grid's top. Other rows are valid only with the
// current row range, since their edges count from the first printed row.
void CMultiDayTablePrint::CalcCellLayout(int cell, RECT& rect)
{
    const int column = CellColumn(cell), row = CellRow(cell);
    const Column edges = GetColumn(column);
    if (row == 0) {
        rect = RECT{edges.left, m_rcPrintArea.top - m_nCaptionHeight, edges.right, GridTop()};
        return;
    }
    rect = RECT{edges.left, RowTop(row), edges.right, RowBottom(row)};
}

// Works top down, but the band is laid out first, because its lane count decides how much height
// is left for the rows. Timed items come last, when the header and row heights are final.
void CMultiDayTablePrint::Layout(HDC dc)
{
    const int height = m_rcPrintArea.top - m_rcPrintArea.bottom;
    m_nCaptionHeight = 0;
    if (m_nColumns > 1) {
        const int bold = BoldLineHeight(dc);
        m_nCaptionHeight = bold + bold / 3;
    }
    m_nLaneHeight = m_nMinRowHeight;

    // Items inside the printed hours first, each group in its order.
    std::stable_partition(m_items.Slots().begin(), m_items.Slots().end(),
                          [](const CBaseVisualItem* item) { return !item->HasState(visualstate::kNotPrinted); });
    std::vector<CCalendarVisualItem*> band, timed;
    for (int i = 0; i < GetVisualItemCount(); ++i) {
        CBaseVisualItem* item = GetVisualItem(i);
        if (!item->IsCalendarItem())
            continue;
        // A lane shortage in an earlier layout must not carry over: the new scale or area may have
        // room.
        item->m_state &= ~visualstate::kNotPlaced;
        auto* drawn = static_cast<CCalendarVisualItem*>(item);
        (item->HasFlags(kBandItemFlags) ? band : timed).push_back(drawn);
    }
    PlaceBandItems(band);
    LayoutBandLanes(band);

    // A coarser scale while the rows and the whole band do not fit; at 60 minutes the rows squeeze.
    bool squeezed = false;
    if (HasTimeRows()) {
        const int bandHeight = m_nCaptionHeight + m_nBandLanes * m_nLaneHeight + 2 * m_nLineUnit;
        int minutes = m_nMinutesPerRow;
        while (minutes < 60 && RowsNeededAt(minutes) * m_nMinRowHeight > height - bandHeight)
            minutes = NextScale(minutes);
        if (minutes != m_nMinutesPerRow) {
            SetScaleRows(minutes);
            m_nRulerWidth = CalcTimeRulerWidth(dc);
            // The new scale can change the ruler width and with it every column edge, so the
            // band's left and right sides, and the lanes derived from them, are computed again.
            PlaceBandItems(band);
            LayoutBandLanes(band);
        }
        // Only possible at 60 minutes, because the loop above leaves a finer scale only when the
        // rows fit.
        squeezed = (m_nRowEnd - m_nFirstRow) * m_nMinRowHeight > height - m_nCaptionHeight;
    }

    // The header: the caption row, the band's lanes that fit and 2 line units.
    const int rows = m_nRowEnd - m_nFirstRow;
    // Normally the rows keep their minimum height and the band gives up lanes. When squeezed, the
    // rows cannot have that height anyway, so the band is measured against the full height and the
    // rows share what remains.
    const int remaining = squeezed ? height : height - rows * m_nMinRowHeight;
    const int fixed = m_nCaptionHeight + 2 * m_nLineUnit;
    if (remaining >= fixed + m_nBandLanes * m_nLaneHeight) {
        m_nShownLanes = m_nBandLanes;
    } else {
        // With 640 left, 62 fixed and lanes of 40, (640 - 62) / 40 shows 14 lanes at most. The
        // clamp turns a negative rest into 0.
        m_nShownLanes = std::clamp((remaining - fixed) / std::max(1, m_nLaneHeight), 0, m_nBandLanes);
    }
    m_nHeaderHeight = fixed + m_nShownLanes * m_nLaneHeight;
    const int gridHeight = height - m_nHeaderHeight;
    if (rows > 0) {
        // At least 1, so that loops stepping by the row height move on. The rest of the division
        // falls to the last row, which reaches down to the area's bottom.
        m_nTimeRowHeight = std::max(1, (gridHeight - 1) / rows);
        m_bCramped = m_nTimeRowHeight < m_nMinRowHeight;
    } else {
        m_nTimeRowHeight = m_nMinRowHeight;
        for (CCalendarVisualItem* item : timed)
            item->m_state |= visualstate::kNotPrinted;
    }
    LayoutTimedItems(timed);
    LayoutOverlaps(timed);

    // Band items below the lanes that fit have no room.
    const int bandBottom = GridTop() + 2 * m_nLineUnit;
    for (CCalendarVisualItem* item : band) {
        if (!HasHeight(*item) || item->bottom >= bandBottom)
            continue;
        // The cells are unclamped here and may lie outside the shown columns, hence the range
        // check.
        for (int column = item->m_firstCell; column <= item->m_lastCell; ++column)
            if (column >= 0 && column < int(m_dayMarks.size()))
                m_dayMarks[size_t(column)] |= daymark::kBandFull;
        Empty(*item);
    }
}

// Sets only the left and right sides, cut to the shown columns. LayoutBandLanes compares these
// sides, so it must run after this and then fills in top and bottom.
void CMultiDayTablePrint::PlaceBandItems(std::vector<CCalendarVisualItem*>& band)
{
    for (CCalendarVisualItem* item : band) {
        const int first = std::clamp(item->m_firstCell, 0, m_nColumns - 1);
        const int last = std::clamp(item->m_lastCell, first, m_nColumns - 1);
        item->left = GetColumn(first).left + kBoxInset * m_nHorzUnit;
        item->right = GetColumn(last).right - kBoxInset * m_nHorzUnit;
        item->top = item->bottom = 0;
    }
}

// Splits the band into runs of items connected by overlap and numbers the lanes of each run from
// 0, so separate runs share lanes.
void CMultiDayTablePrint::LayoutBandLanes(std::vector<CCalendarVisualItem*>& band)
{
    const int bandTop = m_rcPrintArea.top - m_nCaptionHeight;
    std::vector<int> lanes(band.size(), -1);
    int used = 0;
    size_t runStart = 0;
    auto layRun = [&](size_t first, size_t last) {
        bool waiting = true;
        for (int lane = 0; waiting; ++lane) {
            waiting = false;
            const CCalendarVisualItem* placed = nullptr;
            for (size_t i = first; i <= last; ++i) {
                if (lanes[i] >= 0)
                    continue;
                // Only the last item placed in this lane is compared. With Monday-Tuesday,
                // Tuesday-Wednesday and Wednesday-Thursday in that order, the first and third take
                // lane 0 and the second waits for lane 1. Each pass places at least one item, so
                // the loop ends.
                if (placed && OverlapAcross(*band[i], *placed)) {
                    waiting = true;
                    continue;
                }
                lanes[i] = lane;
                used = std::max(used, lane + 1);
                placed = band[i];
            }
        }
    };
    // The extra step past the last index joins nothing and so closes the final run.
    for (size_t i = 1; i <= band.size(); ++i) {
        bool joins = false;
        for (size_t j = runStart; i < band.size() && j < i && !joins; ++j)
            joins = OverlapAcross(*band[i], *band[j]);
        if (!joins) {
            layRun(runStart, i - 1);
            runStart = i;
        }
    }
    for (size_t i = 0; i < band.size(); ++i) {
        band[i]->top = bandTop - lanes[i] * m_nLaneHeight;
        band[i]->bottom = band[i]->top - m_nLaneHeight;
    }
    // An empty band still keeps one lane of space.
    m_nBandLanes = std::max(1, used);
}

void CMultiDayTablePrint::LayoutTimedItems(std::vector<CCalendarVisualItem*>& timed)
{
    const bool grid = HasTimeRows();
    // In grid mode the list starts at the area's bottom, so it has no room from the outset: items
    // outside the printed hours end up empty and only leave marks.
    std::vector<int> listTop(size_t(m_nColumns), grid ? m_rcPrintArea.bottom : GridTop());
    for (CCalendarVisualItem* item : timed) {
        // A piece of the print table lies on the day its first cell names.
        const int column = GetDayColumn(item->m_firstCell);
        if (column < 0 || column >= m_nColumns) {
            Empty(*item);
            continue;
        }
        const COleDateTime day = m_firstDate + COleDateTimeSpan(LONG(item->m_firstCell), 0, 0, 0);
        // The piece is cut to its own day, so an item running over midnight does not reach into
        // another day's minutes.
        const COleDateTime start = std::max(item->m_begin, day);
        COleDateTime end = std::min(item->m_end, day + COleDateTimeSpan(1, 0, 0, 0));
        const int startMinute = start >= day + COleDateTimeSpan(1, 0, 0, 0) ? kDayMinutes : MinuteOfDay(start);
        // An end within the last second of the day, or later, counts as 1440 and not as minute 0
        // of the next day.
        int endMinute = end >= day + COleDateTimeSpan(1, 0, 0, 0) - COleDateTimeSpan(0, 0, 0, 1) ? kDayMinutes
                                                                                                : MinuteOfDay(end);
        if (endMinute <= startMinute)
            endMinute = startMinute + 1; // an item without length takes its start row
        const bool before = endMinute <= m_nStartMinutes;
        const bool after = startMinute >= m_nEndMinutes;
        if (!grid || item->HasState(visualstate::kNotPrinted) || before || after) {
            Empty(*item);
            m_dayMarks[size_t(column)] |= before ? daymark::kEarlier : daymark::kLater;
            int& top = listTop[size_t(column)];
            if (top - m_nTimeRowHeight >= m_rcPrintArea.bottom) {
                const Column edges = GetColumn(column);
                item->SetRect(edges.left + kBoxInset * m_nHorzUnit, top, edges.right - kBoxInset * m_nHorzUnit,
                              top - m_nTimeRowHeight);
                top -= m_nTimeRowHeight;
            } else {
                m_dayMarks[size_t(column)] |= daymark::kListFull;
            }
            continue;
        }
        PlaceTimedItem(*item, column, startMinute, endMinute);
    }
}

// An item from 8:00 to 9:30 at 30 minutes takes rows 480 / 30 + 1 = 17 to 570 / 30 = 19. Needs at
// least one printed row, or the clamp limits would cross. Left and right are set equal, which
// LayoutOverlaps reads as "still waiting for a lane".
void CMultiDayTablePrint::PlaceTimedItem(CCalendarVisualItem& item, int column, int startMinute, int endMinute)
{
    const int firstRow = std::clamp(startMinute / m_nMinutesPerRow + 1, m_nFirstRow, m_nRowEnd - 1);
    const int lastRow = std::clamp(CeilDiv(endMinute, m_nMinutesPerRow), firstRow, m_nRowEnd - 1);
    const Column edges = GetColumn(column);
    item.SetRect(edges.left, RowTop(firstRow), edges.left, RowBottom(lastRow));
}

void CMultiDayTablePrint::LayoutOverlaps(std::vector<CCalendarVisualItem*>& timed)
{
    for (int column = 0; column < m_nColumns; ++column) {
        const Column edges = GetColumn(column);
        std::vector<CCalendarVisualItem*> items;
        for (CCalendarVisualItem* item : timed)
            if (HasHeight(*item) && !item->HasState(visualstate::kNotPrinted) && item->left == edges.left &&
                item->right == edges.left && GetDayColumn(item->m_firstCell) == column)
                items.push_back(item);
        // Groups: runs in which every item overlaps in rows an earlier one of the run.
        size_t start = 0;
        while (start < items.size()) {
            size_t end = start + 1;
            int most = 0;
            for (; end < items.size(); ++end) {
                int overlaps = 0;
                for (size_t j = start; j < end; ++j)
                    overlaps += OverlapInRows(*items[end], *items[j]) ? 1 : 0;
                if (overlaps == 0)
                    break;
                most = std::max(most, overlaps);
            }
            std::vector<CCalendarVisualItem*> group(items.begin() + long(start), items.begin() + long(end));
            const int width = edges.right - edges.left;
            // Lanes are limited by width: 340 allows 337 / 28 = 12 lanes when the minimum item
            // width is 25.
            const int fit = std::max(1, (width - kBoxInset) / (m_nMinItemWidth + kBoxInset));
            const int lanes = std::clamp(1 + most, 1, fit);
            AssignOverlapLanes(group, edges, (width - kBoxInset) / lanes);
            start = end;
        }
        // Of two overlapping boxes the left one ends before the other.
        for (size_t a = 0; a < items.size(); ++a)
            for (size_t b = 0; b < items.size(); ++b) {
                CCalendarVisualItem& x = *items[a];
                CCalendarVisualItem& y = *items[b];
                if (a == b || x.HasState(visualstate::kNotPlaced) || y.HasState(visualstate::kNotPlaced))
                    continue;
                // Boxes first reach to the column's right edge. Cutting each one at every
                // overlapping box further right leaves it ending before the nearest, whatever the
                // order of the pairs.
                if (x.left < y.left && OverlapInRows(x, y) && OverlapAcross(x, y))
                    x.right = y.left - kBoxInset * m_nHorzUnit;
            }
        // An item without a lane has no room on the page: the overflow pages take it, and the day
        // shows a mark where it would have been.
        for (CCalendarVisualItem* item : items) {
            if (!item->HasState(visualstate::kNotPlaced))
                continue;
            m_dayMarks[size_t(column)] |= daymark::kNoLane;
            m_noLaneMarks.push_back(RECT{edges.left, item->top, edges.right, item->bottom});
            Empty(*item);
        }
    }
}

// Fills one lane per pass, from left to right, and skips items that overlap the last one handled
// in that lane. The first waiting item of a pass is always settled, so the loop ends. Once the
// remaining width is below the minimum, items are marked as not placed.
void CMultiDayTablePrint::AssignOverlapLanes(std::vector<CCalendarVisualItem*>& group, const Column& column,
                                             int laneStep)
{
    const int limit = column.right - kBoxInset * m_nHorzUnit;
    int x = column.left + kBoxInset * m_nHorzUnit;
    for (bool skipped = true; skipped; x += std::max(1, laneStep)) {
        skipped = false;
        const CCalendarVisualItem* previous = nullptr;
        for (CCalendarVisualItem* item : group) {
            if (item->left != item->right || item->HasState(visualstate::kNotPlaced))
                continue;
            if (previous && OverlapInRows(*item, *previous)) {
                skipped = true;
                continue;
            }
            if (x >= limit || limit - x < m_nMinItemWidth) {
                item->m_state |= visualstate::kNotPlaced;
            } else {
                item->left = x;
                item->right = limit;
            }
            previous = item;
        }
    }
}

CString CMultiDayTablePrint::GetPrintTitle()
{
    auto form = [](const COleDateTime& date) {
        return IsMonthFirst() ? date.Format(u"%B %#d, %Y") : FormatDayMonth(date, true) + date.Format(u" %Y");
    };
    CString title = form(m_firstDate);
    if (m_nColumns > 1) {
        // The column number is not used as the day offset; the day index supplies it.
        const int lastDay = GetColumnDayIndex(m_nColumns - 1);
        title += u" - ";
        title += form(m_firstDate + COleDateTimeSpan(LONG(std::max(0, lastDay)), 0, 0, 0));
    }
    return title;
}
