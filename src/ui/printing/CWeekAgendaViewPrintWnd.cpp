// The weekly agenda style's print window: range, items, pages.
#include "ui/printing/CWeekAgendaViewPrintWnd.h"

#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "items/CDbEnumItemsParams.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/views/PrintRequest.h"

#include <algorithm>

// Drives a weekly agenda print job through one table printer, which PreparePrintJob creates and
// the later steps use. The items are read once into the job, and CountPrintPages builds the page
// list that PrintPage then follows by the 1-based current page. With overflow asked for, counting
// lays each week out in a dry run and turns the entries left unplaced into further pages. The
// number of the last laid-out page tells PrintPage whether the table must be refilled.
CWeekAgendaViewPrintWnd::CWeekAgendaViewPrintWnd()
{
    SetKind(3, 72);
}

CWeekAgendaViewPrintWnd::~CWeekAgendaViewPrintWnd() = default;

int CWeekAgendaViewPrintWnd::PreparePrintJob(CPrintInfoVL&)
{
    m_printer = std::make_unique<CWeekAgendaTablePrint>();
    AddTable(m_printer.get());
    m_printer->m_nViewKind = 72;
    m_printer->SetMondayFirst(GetProfileInt(u"Calendar\\Week\\Agenda", u"WE", 0) != 0);
    return TRUE;
}

// Works before PreparePrintJob too, by reading the profile setting the printer would be given.
// With Monday weeks, a Wednesday to the Tuesday after it becomes 14 days, from the first week's
// Monday to the second week's Sunday.
void CWeekAgendaViewPrintWnd::AdjustPrintRange(COleDateTime& first, COleDateTime& last)
{
    const bool monday = m_printer ? m_printer->IsMondayFirst() : GetProfileInt(u"Calendar\\Week\\Agenda", u"WE", 0) != 0;
    first = CWeekAgendaTablePrint::WeekStartOf(first, monday);
    last = CWeekAgendaTablePrint::WeekStartOf(last, monday) + COleDateTimeSpan(6, 0, 0, 0);
}

void CWeekAgendaViewPrintWnd::LoadPrintItems(CPrintInfoVL& info)
{
    if ((info.m_nFlags & printflags::kBlankCalendar) || !m_printer)
        return;
    LoadCalendarStyleItems(*this, info, *m_printer);
}

void CWeekAgendaViewPrintWnd::LoadPage(const CPrintPageInfo& page, CPrintInfoVL& info)
{
    LoadCalendarStylePage(*m_printer, page, info);
}

int CWeekAgendaViewPrintWnd::CountPrintPages(HDC dc, CPrintInfoVL& info, const RECT& body)
{
    info.m_pages.clear();
    m_overflow.Clear();
    if (!m_printer)
        return 0;
    CountingClip clip(dc);
    // Dates are floating-point days, so the tolerance keeps a week that starts on the range's last
    // date from being lost to rounding.
    const COleDateTime end = info.m_dtRangeEnd + COleDateTimeSpan(kSameOccurrenceDays);
    for (COleDateTime week = info.m_dtRangeStart;
         info.m_dtRangeStart.GetStatus() == COleDateTime::valid && info.m_dtRangeEnd.GetStatus() == COleDateTime::valid &&
         week < end;
         week += COleDateTimeSpan(7, 0, 0, 0)) {
        CPrintPageInfo page;
        page.m_dtFirst = week;
        page.m_nPart = info.m_nTwoPagesPerMonth ? 1 : 0;
        info.m_pages.push_back(page);
        if (!info.m_nPrintOverflowItems)
            continue;
        // The dry run leaves its placed marks in the printer's entries, which must be collected
        // before the next week replaces them. The overflow pages thus directly follow their own
        // week.
        info.m_nCurPage = UINT(info.m_pages.size());
        PrintPage(dc, body, info);
        COverflowList overflow;
        CollectOverflowItems(overflow);
        m_overflow.Append(*m_printer, dc, body, info, week, std::move(overflow));
    }
    // Pages count from 1, so 0 matches none and the first grid page printed loads its week afresh.
    info.m_nLastLaidOutPage = 0;
    return int(info.m_pages.size());
}

void CWeekAgendaViewPrintWnd::CollectOverflowItems(COverflowList& list)
{
    const COleDateTime first = m_printer->GetFirstShownDate();
    for (const CWeekAgendaTablePrint::DayEntry& entry : m_printer->GetEntries()) {
        if (entry.placed)
            continue;
        CollectOverflowPiece(*entry.item, first + COleDateTimeSpan(LONG(entry.day), 0, 0, 0), entry.day, entry.continued,
                             entry.continues, list);
    }
    SortOverflowItems(list);
}

int CWeekAgendaViewPrintWnd::PrintPage(HDC dc, const RECT& body, CPrintInfoVL& info)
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
    if (int(info.m_nCurPage) != info.m_nLastLaidOutPage)
        LoadPage(*page, info);
    // Keeps half the frame line's width free at each edge, 2 units for a width of 4; as y grows
    // upwards, the top is lowered and the bottom raised.
    const int half = m_printer->GetFrameLineWidth() / 2;
    RECT rect{body.left + half, body.top - half, body.right - half, body.bottom + half};
    rect.top -= DrawPeriodHeader(dc, rect, info);
    if (rect.top > rect.bottom)
        m_printer->PrintTablePage(dc, rect, info);
    info.m_nLastLaidOutPage = int(info.m_nCurPage);
    if (last)
        info.m_bContinuePrinting = FALSE;
    return 0;
}
