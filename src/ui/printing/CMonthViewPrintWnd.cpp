// The monthly style's print window: range, items, pages.
#include "ui/printing/CMonthViewPrintWnd.h"

#include "core/dates/DateTimeUtils.h"
#include "items/CDbEnumItemsParams.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/printing/CalendarPrintItems.h"
#include "ui/views/PrintRequest.h"

#include <algorithm>

CMonthViewPrintWnd::CMonthViewPrintWnd() = default;

CMonthViewPrintWnd::~CMonthViewPrintWnd() = default;

BOOL CMonthViewPrintWnd::CreatePrintTables(CPrintInfoVL&)
{
    m_printer = std::make_unique<CMonthTablePrint>();
    // The table list gets a plain pointer while m_printer keeps ownership, so the printer has to
    // live as long as the window uses that table.
    AddTable(m_printer.get());
    m_printer->m_nViewKind = 73;
    return TRUE;
}

void CMonthViewPrintWnd::ApplyPrintSettings(CPrintInfoVL& info)
{
    if (m_printer)
        m_printer->SetPageSettings(info.m_nTwoPagesPerMonth, info.m_nColorMode);
}

// The lower limit of 1 keeps the divisor in AdjustPrintRange above zero and makes the week step in
// CountPrintPages always move forward.
int CMonthViewPrintWnd::WeeksPerPage() const
{
    return m_printer ? std::max(1, m_printer->GetWeekRows()) : 5;
}

void CMonthViewPrintWnd::AdjustPrintRange(COleDateTime& first, COleDateTime& last)
{
    if (!m_printer)
        return;
    if (!m_printer->IsWeekMode()) {
        first = CMonthTable::FirstOfMonth(first);
        // For 10 March to 5 April, the end goes to 1 April, then 1 May, then back one day to 30
        // April, so month lengths need no special case.
        COleDateTime next = CMonthTable::FirstOfMonth(last);
        AddMonthsClampDay(next, 1, 1);
        last = next - COleDateTimeSpan(1, 0, 0, 0);
        return;
    }
    first = GetWeekStart(GetDatePart(first));
    const int pageDays = WeeksPerPage() * 7;
    // The small tolerance is added before truncation, so a difference stored just below a whole
    // number does not lose a day. With 5 weeks a page and a last day 40 days after the first,
    // there are 41 days, (41 + 34) / 35 = 2 pages, and the range ends on day offset 69.
    const int days = int(double(GetDatePart(last) - first) + kSameOccurrenceDays) + 1;
    const int pages = std::max(1, (days + pageDays - 1) / pageDays);
    last = first + COleDateTimeSpan(LONG(pages * pageDays - 1), 0, 0, 0);
}

void CMonthViewPrintWnd::LoadPrintItems(CPrintInfoVL& info)
{
    // A blank calendar is printed without reading any items.
    if ((info.m_nFlags & printflags::kBlankCalendar) || !m_printer)
        return;
    LoadCalendarStyleItems(*this, info, *m_printer);
}

void CMonthViewPrintWnd::LoadPage(const CPrintPageInfo& page, CPrintInfoVL& info)
{
    LoadCalendarStylePage(*m_printer, page, info);
}

// Builds the page list by walking the range month by month or block by block. With overflow
// printing on, each step also does a trial print, because only the layout shows which items found
// no room.
int CMonthViewPrintWnd::CountPrintPages(HDC dc, CPrintInfoVL& info, const RECT& body)
{
    info.m_pages.clear();
    m_overflow.Clear();
    if (!m_printer)
        return 0;
    const bool split = m_printer->GetLayout() == 1;
    const int filter = m_printer->GetDayFilter();
    CountingClip clip(dc);
    COleDateTime d = info.m_dtRangeStart;
    // The tolerance makes the comparison include a page starting exactly on the end date.
    while (d < info.m_dtRangeEnd + COleDateTimeSpan(kSameOccurrenceDays)) {
        // A page of work days only (or of the other days only) starts on a day it shows.
        if (!split && filter != dayfilter::kAllDays) {
            // With work days only and a month starting on Saturday, the page starts on Monday if
            // the weekend is not worked. The limit of 7 steps ends the search even when no day
            // matches.
            for (int step = 0; step < 7 && (IsWorkDay(d) != (filter == dayfilter::kWorkDays)); ++step)
                d += COleDateTimeSpan(1, 0, 0, 0);
        }
        const size_t firstEntry = info.m_pages.size();
        CPrintPageInfo page;
        page.m_dtFirst = d;
        page.m_nPart = split ? printpage::kFirstHalf : printpage::kWhole;
        info.m_pages.push_back(page);
        if (split) {
            page.m_nPart = printpage::kSecondHalf;
            info.m_pages.push_back(page);
        }
        if (info.m_nPrintOverflowItems) {
            // Printing the first of the two halves is enough, because the layout covers all
            // columns of the month.
            info.m_nCurPage = UINT(firstEntry + 1);
            PrintPage(dc, body, info);
            COverflowList overflow;
            CollectOverflowItems(overflow);
            m_overflow.Append(*m_printer, dc, body, info, d, std::move(overflow));
        }
        if (m_printer->IsWeekMode()) {
            d += COleDateTimeSpan(LONG(WeeksPerPage() * 7), 0, 0, 0);
        } else {
            // The start may have been moved past the 1st by the day filter, so it is brought back
            // before a month is added.
            d = CMonthTable::FirstOfMonth(d);
            AddMonthsClampDay(d, 1, 1);
        }
    }
    // Page numbers start at 1, so 0 matches no page and forces the first real print to load and
    // lay out again.
    info.m_nLastLaidOutPage = 0;
    return int(info.m_pages.size());
}

void CMonthViewPrintWnd::CollectOverflowItems(COverflowList& list)
{
    for (int i = 0; i < m_printer->GetVisualItemCount(); ++i) {
        const CBaseVisualItem* base = m_printer->GetVisualItem(i);
        if (!base->IsCalendarItem() || !base->HasState(visualstate::kNotPlaced))
            continue;
        const auto& item = static_cast<const CCalendarVisualItem&>(*base);
        // An item over cells 8 to 10 gives three pieces: the first continues later, the middle one
        // continues both ways, and the last continues from earlier.
        for (int cell = item.m_firstCell; cell <= item.m_lastCell; ++cell)
            CollectOverflowPiece(item, GetDatePart(m_printer->GetDayDate(cell)), cell, cell > item.m_firstCell,
                                 cell < item.m_lastCell, list);
    }
    SortOverflowItems(list);
}

int CMonthViewPrintWnd::PrintPage(HDC dc, const RECT& body, CPrintInfoVL& info)
{
    CPrintPageInfo* page = info.GetCurrentPageInfo();
    if (!page || !m_printer)
        return 0;
    const bool last = info.m_nCurPage == info.m_pages.size();
    if (page->m_nPart == printpage::kOverflow) {
        const int used = m_overflow.Print(*m_printer, dc, body, info);
        if (last)
            info.m_bContinuePrinting = FALSE;
        return used;
    }
    // Items and the half must be set before PrintTablePage, which records this page as laid out;
    // repeated calls for the same page then skip the loading.
    if (int(info.m_nCurPage) != info.m_nLastLaidOutPage) {
        LoadPage(*page, info);
        m_printer->SetLeftHalf(page->m_nPart != printpage::kSecondHalf);
    }
    // Half the frame's width is kept free on each side, 2 units for a width of 4. Since y grows
    // upwards, the top is lowered and the bottom raised.
    const int half = m_printer->GetFrameLineWidth() / 2;
    RECT rect{body.left + half, body.top - half, body.right - half, body.bottom + half};
    rect.top -= DrawPeriodHeader(dc, rect, info);
    // If the heading used up the whole height, the grid is left out, but the end of the job is
    // still reported below.
    if (rect.top > rect.bottom)
        m_printer->PrintTablePage(dc, rect, info);
    if (last)
        info.m_bContinuePrinting = FALSE;
    return 0;
}
