// The calendar view base's share of printing: the selected days as the print range, and the heading
// band of the calendar print pages (0.1 mm, y up).
#include "ui/views/CBaseViewCalendar.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DateTimeUtils.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/CBaseTableCalendar.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/views/PrintDrawing.h"
#include "ui/views/PrintRequest.h"

#include <algorithm>

namespace {
// The first day of the month that lies months after (or before) the first day of the date's month.
COleDateTime AddMonths(const COleDateTime& date, int months)
{
    // Counts months from year 0, so a step across a year end needs no special case. January 2024
    // with -1 gives 2024 * 12 + 0 - 1 = 24287, which splits into year 2023 and remainder 11, that
    // is December 2023.
    int index = date.GetYear() * 12 + (date.GetMonth() - 1) + months;
    return COleDateTime(index / 12, index % 12 + 1, 1, 0, 0, 0);
}
} // namespace

// Without a calendar table, the range is the first visible day alone. Otherwise it runs from the
// earlier to the later of the anchor and focus cells, whichever way the selection was made.
void CBaseViewCalendar::GetSelectedRange(int& style, COleDateTime& first, COleDateTime& last)
{
    style = PrintStyleOfViewKind(m_nKind);
    CBaseTableCalendar* table = dynamic_cast<CBaseTableCalendar*>(GetActiveTable());
    if (!table) {
        first = last = GetDatePart(GetFirstVisibleDate());
        return;
    }
    int lo = std::min(table->GetAnchorCell(), table->GetFocusCell());
    int hi = std::max(table->GetAnchorCell(), table->GetFocusCell());
    // A negative cell means that end of the selection is unset. The other end then stands for
    // both, or cell 0 when neither is set.
    if (lo < 0)
        lo = hi = std::max(hi, 0);
    const COleDateTime start = table->GetDayDate(lo);
    COleDateTime end = start + table->GetCellSpan(lo, hi);
    end.SetStatus(COleDateTime::valid);
    first = GetDatePart(start);
    last = GetDatePart(end);
    // The end of the span is exclusive, while the print range includes its last day. Two whole
    // days from the 3rd end at midnight on the 5th, so the last day becomes the 4th. A span within
    // one day has equal dates and stays as it is.
    if (first < last)
        last = last - COleDateTimeSpan(1.0);
}

// Returns the height used, including a gap of 12 units below the band, or 0 with nothing drawn
// when the band does not fit in the rectangle.
int CBaseViewCalendar::DrawPeriodHeader(HDC dc, const RECT& rect, CPrintInfoVL& job)
{
    const CPrintPageInfo* page = job.GetCurrentPageInfo();
    CBaseTable* table = GetTableCount() > 0 ? GetTable(0) : nullptr;
    RECT band = rect;
    if (table && table->m_nTableType == 2)
        band.right = band.left + ((band.right - band.left) & ~1);

    HGDIOBJ oldFont = SelectObject(dc, job.m_hHeadingFont);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const int line = tm.tmHeight + tm.tmExternalLeading;
    const bool calendars = job.m_nPrintCalendars != 0;
    const int titleHeight = calendars ? 2 * line : line;
    int padV, padH, calendarBand;
    if (calendars) {
        padV = job.m_nCalRowHeight / 2;
        padH = job.m_nCalCellWidth / 2;
        calendarBand = job.m_nCalHeight + job.m_nCalRowHeight;
    } else {
        padV = 3;
        padH = tm.tmAveCharWidth / 2;
        calendarBand = 0;
    }
    int bandHeight = titleHeight + 2 * padV;
    // The band takes the taller of title and small calendars. With a line of 60, a row height of
    // 40 and a calendar height of 280, the title needs 120 + 40 = 160 and the calendars 320, so
    // the band is 320 high.
    if (calendarBand >= bandHeight)
        bandHeight = calendarBand;
    // With y up, the band grows towards smaller values, so falling below the rectangle's bottom
    // means it does not fit.
    if (band.top - bandHeight < rect.bottom) {
        SelectObject(dc, oldFont);
        return 0;
    }
    band.bottom = band.top - bandHeight;
    // The heading font is already selected here, so RestoreDC brings that font back, and the
    // caller's font must be selected after it.
    const int saved = SaveDC(dc);
    if (calendars)
        DrawFrameRect(dc, band, PrintLineWidth(dc, TRUE), RGB(0, 0, 0), COLORREF(-1));

    RECT title = band;
    CBaseTableCalendar* calendarTable = dynamic_cast<CBaseTableCalendar*>(table);
    if (calendars) {
        int count = job.m_nCalCount;
        const int pitch = job.m_nCalCellWidth + job.m_nCalWidth;
        const int width = band.right - band.left;
        // One calendar at most is given up for width. If the rest still does not leave room for a
        // title, none is drawn.
        if (count * pitch > width)
            count = std::max(count - 1, 1);
        if (count * pitch < width && count > 0) {
            title.right -= count * pitch;
            SelectObject(dc, job.m_hCalendarFont);
            LOGBRUSH brush{BS_SOLID, RGB(0, 0, 0), 0};
            HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_MITER, 2, &brush, 0, nullptr);
            HGDIOBJ oldPen = SelectObject(dc, pen);
            COleDateTime month = calendarTable ? calendarTable->GetFirstShownDate() : GetDatePart(job.m_dtRangeStart);
            month = COleDateTime(month.GetYear(), month.GetMonth(), 1, 0, 0, 0);
            // From three calendars on, the row starts a month early, so a table starting in March
            // gets February, March and April. Table type 3 starts with its own month.
            if (count >= 3 && (!table || table->m_nTableType != 3))
                month = AddMonths(month, -1);
            const int top = band.top - (bandHeight - job.m_nCalHeight) / 2;
            for (int i = 0; i < count; ++i) {
                // Each calendar sits in a slot one pitch wide with half a cell on either side.
                // With a right edge of 1900, cell width 20, calendar width 140 and two calendars,
                // the left edges are 1590 and 1750.
                const int left = band.right - (count - i) * pitch + job.m_nCalCellWidth / 2;
                const RECT box{left, top, left + job.m_nCalWidth, top - job.m_nCalHeight};
                DrawSmallMonth(dc, box, job, AddMonths(month, i));
                // Keeps later drawing, such as the title, off the finished calendar until
                // RestoreDC brings the old clip region back.
                ExcludeClipRect(dc, box.left, box.top, box.right, box.bottom);
            }
            // GDI cannot delete a pen that is still selected, so the old one goes back first.
            SelectObject(dc, oldPen);
            DeleteObject(pen);
        }
    }
    // When a month spreads over two pages, only part 1 carries the title. Without page information
    // the title is drawn.
    const bool titleShown = !(job.m_nTwoPagesPerMonth && page && page->m_nPart != 1);
    if (titleShown) {
        title.left += padH;
        title.right -= padH;
        title.top -= padV;
        title.bottom += padV;
        SelectObject(dc, job.m_hHeadingFont);
        const bool singleDay = calendarTable && calendarTable->GetCellCount() == 1;
        CString text;
        if (calendars) {
            if (table)
                table->GetPrintTitle(text, dc, title.right - title.left);
            // Breaks a date range after its dash, to use the two lines reserved for the title
            // beside calendars.
            text.Replace(u" - ", u" -\r\n");
            if (singleDay) {
                const SIZE drawn = DrawTextLine(dc, text, text.GetLength(), title, 0);
                title.top -= drawn.cy;
                SelectObject(dc, job.m_hSubHeadingFont);
                TEXTMETRICW sub{};
                GetTextMetricsW(dc, &sub);
                // The weekday goes below the date only if a full line of the smaller font still
                // fits above the padding.
                if (title.top - sub.tmHeight >= title.bottom) {
                    const CString weekday = calendarTable->GetFirstShownDate().Format(u"%A");
                    DrawTextLine(dc, weekday, weekday.GetLength(), title, 0);
                }
            } else {
                DrawTextWrapped(dc, text, title, printtext::kWrap, nullptr);
            }
        } else {
            if (singleDay) {
                const COleDateTime day = calendarTable->GetFirstShownDate();
                text = day.GetYear() < 1900 ? day.Format(u"%m/%d/%Y") : FormatLongDate(day);
            } else if (table) {
                table->GetPrintTitle(text, dc, title.right - title.left);
            }
            DrawTextLine(dc, text, text.GetLength(), title, job.m_nTwoPagesPerMonth ? printtext::kRight : printtext::kCenter);
        }
    }
    RestoreDC(dc, saved);
    SelectObject(dc, oldFont);
    return bandHeight + 12;
}
