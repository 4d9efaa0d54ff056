// The weekly agenda style's week: grid, day copies of the items, their places, the drawing.
#include "ui/printing/CWeekAgendaTablePrint.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "items/views/CCalendarVisualItem.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "ui/printing/CalendarPrintShapes.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/views/ICalendarPrintJob.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kDays = 7;
// Half a second as a fraction of a day: the tolerance for rounding errors in floating-point dates.
constexpr double kHalfSecond = 0.5 / 86400.0;

bool AtMidnight(const COleDateTime& date)
{
    const double days = double(date);
    return std::fabs(days - std::round(days)) < kHalfSecond;
}

// At least 1, because PlaceDay divides by the result.
int LineHeightOf(HDC dc)
{
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    return std::max(1, int(metrics.tmHeight + metrics.tmExternalLeading));
}
} // namespace

CWeekAgendaTablePrint::CWeekAgendaTablePrint()
{
    m_nTableType = 2;
    m_nViewKind = 72;
    SetShownDates(WeekStartOf(GetCurrentDate(), false), kDays);
}

COleDateTime CWeekAgendaTablePrint::WeekStartOf(const COleDateTime& date, bool mondayFirst)
{
    // The week starts on day f (0 Monday ... 6 Sunday); a date of weekday w (1 Sunday ... 7 Saturday)
    // lies w + 5 - f days (modulo 7) after it.
    const int f = mondayFirst ? 0 : GetFirstDayOfWeekSetting();
    // With a Monday start (f = 0) a Wednesday has w = 4, and (4 + 5) % 7 goes back 2 days; a
    // Sunday goes back 6. The sum is not negative for f up to 6, so neither is the remainder.
    const int offset = (date.GetDayOfWeek() + 5 - f) % 7;
    return GetDatePart(date) - COleDateTimeSpan(LONG(offset), 0, 0, 0);
}

void CWeekAgendaTablePrint::InitForPrinting(const CTablePrintJob& job)
{
    CBaseTableCalendar::InitForPrinting(job);
    m_bWrapText = GetProfileInt(job.section, u"WT", 0) != 0;
    m_bAllDayFrames = GetProfileInt(job.section, u"ADF", 1) != 0;
    m_nCategoryBars = std::clamp(int(GetProfileInt(job.section, u"CCBL", 2)), 0, 2);
    // The first day of the week is the on-screen agenda's.
    m_bMondayFirst = GetProfileInt(u"Calendar\\Week\\Agenda", u"WE", 0) != 0;
    m_clrText = kPrintBlack;
    m_clrBackground = kPrintWhite;
}

// Takes the row, header and margin sizes from the default font on the given device. LayoutWeek
// relies on them, so this has to run first; without a device context the earlier sizes stay.
void CWeekAgendaTablePrint::CalcRowMetrics(HDC dc)
{
    if (!dc)
        return;
    m_nPixelUnit = GetDeviceCaps(dc, LOGPIXELSX) == 72 ? 2 : 1;
    const int saved = SaveDC(dc);
    if (HFONT font = GetDefaultFont())
        SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    RestoreDC(dc, saved);
    const int text = std::max(1, int(metrics.tmHeight));
    m_nAverageChar = std::max(1, int(metrics.tmAveCharWidth));
    m_nItemGap = 2 * m_nLineWidth + 2;
    m_nItemRowHeight = text + 8;
    m_nHeaderHeight = text + 2;
    m_nRowHeight = text; // the lines of the overflow pages
    m_nTextMargin = std::max(4, m_nAverageChar / 2);
}

void CWeekAgendaTablePrint::OnOptionsChanged(const CReloadItemsParamsNEW* request)
{
    CBaseTable::OnOptionsChanged(request);
    // The entries point to the table's visual items, so they are dropped here. The cleared page
    // number and rectangle make the next PrintTablePage lay the week out anew.
    m_entries.clear();
    m_nLaidOutPage = -1;
    m_rcDraw = RECT{0, 0, 0, 0};
    if (!request || request->m_focusDate.GetStatus() != COleDateTime::valid) {
        // Without a valid focus date the first date stays but no days are shown.
        SetShownDates(m_firstDate, 0);
        return;
    }
    SetShownDates(WeekStartOf(request->m_focusDate, m_bMondayFirst), kDays);
}

void CWeekAgendaTablePrint::GetTitle(CString& title)
{
    const COleDateTime last = m_firstDate + COleDateTimeSpan(kDays - 1, 0, 0, 0);
    auto day = [](const COleDateTime& date) {
        // The "#" drops the leading zero of the day number.
        return IsMonthFirst() ? date.Format(u"%B %#d, %Y") : FormatDayMonth(date, true) + date.Format(u" %Y");
    };
    title = day(m_firstDate) + u" - " + day(last);
}

// The result is clamped to 0 to 6, so a date off the week looks like its first or last day; a
// caller that must tell them apart has to pass outside. The half second keeps a date that lies a
// rounding error below midnight from falling on the day before.
int CWeekAgendaTablePrint::DateToDayIndex(const COleDateTime& date, bool asEnd, bool* outside) const
{
    const double offset = double(date) - double(m_firstDate);
    int day = int(std::floor(offset + kHalfSecond));
    if (asEnd && AtMidnight(date))
        day -= 1; // an end at midnight closes the day before
    const bool out = day < 0 || day >= kDays;
    if (outside)
        *outside = out;
    return std::clamp(day, 0, kDays - 1);
}

// The y axis points up the page, so a cell's top is greater than its bottom. Days 0 to 2 fill the
// left column, 3 and 4 the upper two cells of the right one, and 5 and 6 share its last cell. With
// a grid top of 900 and cells 300 high, day 5 runs from 300 to 150 and day 6 from 150 to 0.
RECT CWeekAgendaTablePrint::GetDayRect(int day, int part) const
{
    const int column = day < 3 ? 0 : 1;
    const int row = day < 3 ? day : std::min(day - 3, 2);
    RECT cell{m_rcGrid.left + column * m_nCellWidth, m_rcGrid.top - row * m_nCellHeight, 0, 0};
    cell.right = cell.left + m_nCellWidth;
    cell.bottom = cell.top - m_nCellHeight;
    if (day == 5)
        cell.bottom = cell.top - m_nCellHeight / 2;
    else if (day == 6)
        cell.top -= m_nCellHeight / 2;
    // The header strip and the item area share an edge: the items begin exactly where the header
    // ends.
    if (part == agendapart::kHeader)
        return RECT{cell.left + 1, cell.top - m_nPixelUnit, cell.right, cell.top - m_nPixelUnit - m_nHeaderHeight};
    if (part == agendapart::kItems)
        return RECT{cell.left + 2, cell.top - m_nPixelUnit - m_nHeaderHeight, cell.right - 2, cell.bottom};
    return cell;
}

// Makes one entry for each day of the week an item touches, so an event over three days gives
// three entries with the same item pointer. The pointers are not owned and last only as long as
// the table's items.
void CWeekAgendaTablePrint::BuildEntries()
{
    m_entries.clear();
    for (int i = 0; i < GetVisualItemCount(); ++i) {
        CBaseVisualItem* base = GetVisualItem(i);
        if (!base || !base->IsCalendarItem() || base->HasState(visualstate::kHidden))
            continue;
        auto& item = static_cast<CCalendarVisualItem&>(*base);
        COleDateTime begin = item.m_begin, end = item.m_end;
        if (item.m_kind == itemkind::kTask) {
            // A task takes the one day the calendar's task rules give it.
            MoveTaskDatesToToday(item, begin, end);
            bool outside = false;
            const int day = DateToDayIndex(begin, false, &outside);
            // The index alone would put a task from another week on the nearest edge day, so the
            // outside flag decides.
            if (!outside)
                m_entries.push_back({&item, day, false, false});
            continue;
        }
        // Days counted from the week's first; an end at midnight closes the day before, an item of no
        // length stays on its day.
        auto dayOf = [this](const COleDateTime& date, bool asEnd) {
            // Not clamped, unlike DateToDayIndex: the overlap test below needs to see days before
            // 0 and after 6.
            int day = int(std::floor(double(date) - double(m_firstDate) + kHalfSecond));
            return asEnd && AtMidnight(date) ? day - 1 : day;
        };
        int first = dayOf(begin, false);
        // An item of no length at midnight would otherwise end on the day before it begins and be
        // dropped by the next test.
        int last = std::fabs(double(end) - double(begin)) < kHalfSecond ? first : dayOf(end, true);
        if (last < first || last < 0 || first >= kDays)
            continue;
        // Must be taken before the clamping, which loses the fact that the item runs past the
        // week. An item over days -1 to 2 becomes 0 to 2 with before set.
        const bool before = first < 0, after = last >= kDays;
        first = std::max(first, 0);
        last = std::min(last, kDays - 1);
        const bool allDay = item.HasFlags(rowflag::kAllDay);
        const bool spans = last > first || before || after;
        for (int day = first; day <= last; ++day) {
            DayEntry entry{&item, day};
            if (allDay) {
                // An all-day item over days 1 to 3 continues on day 1, has both marks on day 2 and
                // is only continued on day 3.
                entry.continued = day > first || before;
                entry.continues = day < last || after;
            } else if (spans) {
                if (day == first) {
                    entry.continued = before;
                    entry.continues = last > first || after;
                } else {
                    entry.continued = true;
                    entry.continues = day == last && after;
                }
            }
            m_entries.push_back(entry);
        }
    }
    // Day by day, each in the table's order.
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const DayEntry& a, const DayEntry& b) { return a.day < b.day; });
}

// Measuring and drawing both take their caption from here, so the height reserved belongs to the
// text that is printed.
CString CWeekAgendaTablePrint::CaptionOf(const DayEntry& entry) const
{
    return entry.item->BuildCaption(m_bShowStartTime, m_bShowEndTime, m_bShowLocation, entry.continued, entry.continues);
}

bool CWeekAgendaTablePrint::HasPrintedNotes(const CCalendarVisualItem& item) const
{
    return m_bShowNotes && item.HasFlags(rowflag::kHasNotes) && !item.GetNotesText().IsEmpty();
}

// Gives the height an entry needs when text wraps, never less than one row. A timed item that runs
// over several days gets just one row, as does an item with neither caption nor notes.
int CWeekAgendaTablePrint::MeasureEntry(HDC dc, const DayEntry& entry, int width)
{
    const CCalendarVisualItem& item = *entry.item;
    const bool runsOverDays = !item.HasFlags(rowflag::kAllDay) && (entry.continued || entry.continues);
    const CString caption = CaptionOf(entry);
    if (runsOverDays || (caption.IsEmpty() && !HasPrintedNotes(item)))
        return m_nItemRowHeight;
    const int saved = SaveDC(dc);
    if (HFONT font = GetItemFont(&item, FALSE))
        SelectObject(dc, font);
    // The far negative bottom lets the text run down the page practically without limit while it
    // is measured.
    const RECT box{0, 0, std::max(1, width), -1000000};
    int consumed = 0;
    int height = DrawTextWrapped(dc, caption, box, printtext::kWrap | printtext::kMeasure, &consumed);
    // Notes count only after the complete caption, the same condition PrintEntry applies when it
    // draws them.
    if (consumed >= caption.GetLength() && HasPrintedNotes(item)) {
        if (HFONT small = GetItemFontEx(&item, FALSE))
            SelectObject(dc, small);
        // PrintEntry replaces tabs in the same way; otherwise the measured and the printed lines
        // could differ.
        CString notes = item.GetNotesText();
        notes.Replace(u"\t", u" ");
        height += DrawTextWrapped(dc, notes, RECT{0, -height, std::max(1, width), -1000000},
                                  printtext::kWrap | printtext::kMeasure);
    }
    RestoreDC(dc, saved);
    // With a row height of 20 and a gap of 4, text 30 high needs 34 units, while text 12 high
    // still takes 20.
    return std::max(m_nItemRowHeight, height + m_nItemGap);
}

// Stacks the day's entries downwards from the top of its item area, with y as the upper edge of
// the next one. It relies on the fresh entries of BuildEntries, as an entry that does not fit is
// merely left unplaced and only marks the day as having more.
void CWeekAgendaTablePrint::PlaceDay(HDC dc, int day)
{
    const RECT area = GetDayRect(day, agendapart::kItems);
    // In the right column an item is one unit narrower at the right.
    const int right = area.right - (day >= 3 ? 1 : 0);
    int y = area.top;
    bool full = false;
    for (DayEntry& entry : m_entries) {
        if (entry.day != day)
            continue;
        // With a bottom of 100 and rows of 20, y = 120 is refused and 121 is accepted.
        if (full || y - m_nItemRowHeight <= area.bottom) {
            // A row that would end on the bottom or below does not fit.
            m_dayFlags[size_t(day)] |= kDayHasMore;
            full = full || m_bWrapText; // wrapped, the day takes nothing after the first that does not fit
            continue;
        }
        int height = m_nItemRowHeight;
        if (m_bWrapText) {
            height = MeasureEntry(dc, entry, right - area.left - 2 * m_nTextMargin);
            if (y - height < area.bottom) {
                // Cut to the gap and the whole lines that fit, at least a row.
                const int saved = SaveDC(dc);
                if (HFONT font = GetItemFont(entry.item, FALSE))
                    SelectObject(dc, font);
                const int line = LineHeightOf(dc);
                RestoreDC(dc, saved);
                const int room = y - area.bottom - m_nItemGap;
                // With y at 200, the bottom at 100, a gap of 4 and lines of 15, room is 96, which
                // holds 6 lines, and the height becomes 4 + 90 = 94. No line is cut through its
                // middle.
                height = std::max(m_nItemRowHeight, m_nItemGap + std::max(0, room / line) * line);
                height = std::min(height, y - area.bottom);
            }
        }
        entry.placed = true;
        entry.rect = RECT{area.left, y, right, y - height};
        y -= height;
    }
}

// The cell sizes and the grid must be set before the days are placed, because GetDayRect computes
// from them. The flags are cleared first, since PlaceDay only adds to them.
void CWeekAgendaTablePrint::LayoutWeek(HDC dc, const RECT& area)
{
    m_rcDraw = area;
    m_nCellWidth = std::max(0, int(area.right - area.left) / 2);
    m_nCellHeight = std::max(0, int(area.top - area.bottom) / 3);
    // The grid is built from whole cells and can be smaller than the area: a height of 1000 gives
    // cells of 333 and a grid of 999.
    m_rcGrid = RECT{area.left, area.top, area.left + 2 * m_nCellWidth, area.top - 3 * m_nCellHeight};
    m_dayFlags.fill(0);
    BuildEntries();
    for (int day = 0; day < kDays; ++day)
        PlaceDay(dc, day);
}

void CWeekAgendaTablePrint::PrintFrame(HDC dc)
{
    DrawFrameRect(dc, m_rcGrid, m_nFrameWidth, kPrintBlack, kNoFill);
    const int right = m_rcGrid.right - 2;
    // Day 0 is left out because its top edge lies on the outer frame, as does that of day 3 in the
    // loop below.
    for (int day : {1, 2}) {
        const RECT cell = GetDayRect(day, agendapart::kCell);
        DrawPrintLine(dc, m_rcGrid.left, cell.top, right, cell.top, m_nLineWidth, kPrintBlack);
    }
    const int middle = m_rcGrid.left + m_nCellWidth;
    for (int day : {4, 5, 6}) {
        const RECT cell = GetDayRect(day, agendapart::kCell);
        DrawPrintLine(dc, middle, cell.top, right, cell.top, m_nLineWidth, kPrintBlack);
    }
    DrawPrintLine(dc, middle, m_rcGrid.top, middle, m_rcGrid.bottom + 2, m_nLineWidth, kPrintBlack);
}

void CWeekAgendaTablePrint::PrintHeaders(HDC dc)
{
    const int saved = SaveDC(dc);
    if (m_fontBold.m_hObject)
        SelectObject(dc, m_fontBold);
    SetTextColor(dc, kPrintBlack);
    SetBkMode(dc, TRANSPARENT);
    for (int day = 0; day < kDays; ++day) {
        const RECT cell = GetDayRect(day, agendapart::kCell);
        const RECT header{cell.left + m_nLineWidth, cell.top - m_nLineWidth, cell.right - m_nLineWidth,
                          cell.top - m_nLineWidth - m_nHeaderHeight};
        // The half cells of days 5 and 6 are the first to become too low for a heading, which is
        // then left out.
        if (cell.top - cell.bottom < m_nHeaderHeight)
            continue;
        const int width = header.right - header.left - m_nAverageChar / 2;
        // The width is measured on the device context that draws the text, with the heading font
        // already selected, so the form chosen fits what is printed.
        const CString text = FormatDayHeadingToFit(m_firstDate + COleDateTimeSpan(day, 0, 0, 0), width,
                                                   [dc](const CString& t) { return PrintTextWidth(dc, t); });
        DrawTextLine(dc, text, RECT{header.left + m_nAverageChar / 2, header.top, header.right, header.bottom}, 0);
    }
    RestoreDC(dc, saved);
}

// Draws one placed entry: first its box in the mapped colours, then the caption as a single line
// or as wrapped text with the notes below. It needs the rectangle that PlaceDay stored.
void CWeekAgendaTablePrint::PrintEntry(HDC dc, const DayEntry& entry, CPrintInfoVL& info)
{
    CCalendarVisualItem& item = *entry.item;
    const bool allDay = item.HasFlags(rowflag::kAllDay);
    BOOL hasColor = FALSE;
    COLORREF text = kPrintBlack, fill = kPrintWhite, frame = kPrintBlack, gradient1 = 0, gradient2 = 0;
    GetItemColors(dc, &item, hasColor, text, fill, frame, gradient1, gradient2);
    // The item's colours are mapped to the job's colour mode first; the frame rule below depends
    // on the hasColor and frame that come out of it.
    MapPrintItemColors(info.m_nColorMode, hasColor, text, fill, frame);
    if (!hasColor || info.m_nColorMode == printcolor::kBlackAndWhite)
        frame = allDay ? kPrintBlack : kPrintWhite; // a timed entry without colours has no frame
    const RECT& rect = entry.rect;
    const RECT box{rect.left + 3, rect.top - 3, rect.right - 3, rect.bottom + 3};
    // Leaves before SaveDC, so there is no saved state to restore on this path.
    if (box.right <= box.left || box.top <= box.bottom)
        return;
    DrawFrameRect(dc, box, m_nLineWidth, frame, fill);
    RECT textRect{rect.left + m_nTextMargin, rect.top - 3, rect.right - m_nTextMargin, rect.bottom + 3};
    const int saved = SaveDC(dc);
    if (HFONT font = GetItemFont(&item, FALSE))
        SelectObject(dc, font);
    SetTextColor(dc, text);
    SetBkColor(dc, fill);
    SetBkMode(dc, TRANSPARENT);
    CString caption = CaptionOf(entry);
    const bool notes = HasPrintedNotes(item);
    // In wrap mode, too, an entry that got no more than one row is drawn as a single line.
    const bool oneRow = !m_bWrapText || rect.top - rect.bottom <= m_nItemRowHeight;
    if (oneRow) {
        const bool runsOverDays = !allDay && (entry.continued || entry.continues);
        if (m_bShowEndTime && runsOverDays && !entry.continues) {
            // Where it ends on this day, at the right.
            const CString end = u" " + FormatTimeCompact(item.m_end);
            const int width = PrintTextWidth(dc, end);
            if (entry.continued || (textRect.right - textRect.left) * 10 >= 22 * (width + 3)) {
                DrawTextLine(dc, end, RECT{textRect.left, textRect.top, textRect.right - 3, textRect.bottom},
                             printtext::kRight | printtext::kVCenter);
                textRect.right -= width + 3;
            }
        }
        // One row has no room for the notes that wrapping would print, so the dots point to them.
        if (m_bWrapText && notes)
            caption += u"...";
        DrawTextLine(dc, caption, textRect, printtext::kVCenter | printtext::kEllipsis);
    } else {
        int consumed = 0;
        const int used = DrawTextWrapped(dc, caption, textRect, printtext::kWrap | printtext::kEllipsis, &consumed);
        // Notes follow only when the whole caption was printed; they start below it, at the height
        // it used.
        if (notes && consumed >= caption.GetLength()) {
            if (HFONT small = GetItemFontEx(&item, FALSE))
                SelectObject(dc, small);
            CString body = item.GetNotesText();
            body.Replace(u"\t", u" ");
            DrawTextWrapped(dc, body, RECT{textRect.left, textRect.top - used, textRect.right, textRect.bottom},
                            printtext::kWrap | printtext::kEllipsis);
        }
    }
    RestoreDC(dc, saved);
}

// Returns the height taken, or 0 for an empty area. The layout is kept between calls and used
// again while page number and area stay the same.
int CWeekAgendaTablePrint::PrintTablePage(HDC dc, const RECT& area, CPrintInfoVL& info)
{
    if (area.top <= area.bottom)
        return 0;
    // A new page number empties the remembered area, so the comparison below fails and the week is
    // laid out again even in an equal area.
    if (int(info.m_nCurPage) != m_nLaidOutPage)
        m_rcDraw = RECT{0, 0, 0, 0};
    // A week without entries passes this test on each call and is simply laid out again.
    if (!EqualRect(&m_rcDraw, &area) || m_entries.empty()) {
        CalcRowMetrics(dc);
        LayoutWeek(dc, area);
    }
    m_nLaidOutPage = int(info.m_nCurPage);
    PrintFrame(dc);
    PrintHeaders(dc);
    for (const DayEntry& entry : m_entries)
        if (entry.placed)
            PrintEntry(dc, entry, info);
    if (info.m_nOverflowArrows) {
        for (int day = 0; day < kDays; ++day) {
            if (!(m_dayFlags[size_t(day)] & kDayHasMore))
                continue;
            const RECT items = GetDayRect(day, agendapart::kItems);
            // The arrow is 40 wide and 20 high and keeps 5 units from the right and bottom edges
            // of the day's item area.
            const RECT arrow{items.right - 5 - 40, items.bottom + 5 + 20, items.right - 5, items.bottom + 5};
            DrawArrowTriangle(dc, arrow, TRUE);
        }
    }
    return area.top - area.bottom;
}
