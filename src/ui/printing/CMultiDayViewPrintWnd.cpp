// The daily and weekly calendar styles' print window: range, items, pages.
#include "ui/printing/CMultiDayViewPrintWnd.h"

#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "db/CDbTransaction.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbEnumItemsParams.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/printing/CalendarPrintItems.h"
#include "ui/views/CBaseViewCalendar.h"
#include "ui/views/PrintRequest.h"

#include <algorithm>

CMultiDayViewPrintWnd::CMultiDayViewPrintWnd(int viewType) : CMultiDayViewWnd(viewType)
{
    m_nPrintDays = viewType == multidayview::kDays ? 1 : 7;
    m_nPrintMode = viewType == multidayview::kDays       ? multidaymode::kDays
                   : viewType == multidayview::kWorkWeek ? multidaymode::kWorkWeek
                                                         : multidaymode::kWeek;
}

CMultiDayViewPrintWnd::~CMultiDayViewPrintWnd() = default;

BOOL CMultiDayViewPrintWnd::CreatePrintTables(CPrintInfoVL&)
{
    // The window owns the table printer; AddTable gets a bare pointer. ApplyPrintSettings may run
    // before or after this: it sets the two fields either way, and passes them to the printer once
    // there is one.
    m_printer = std::make_unique<CMultiDayTablePrint>();
    m_printer->SetDayMode(m_nPrintDays, m_nPrintMode);
    m_printer->m_nViewKind = GetViewType() == multidayview::kDays ? 68 : 70;
    AddTable(m_printer.get());
    return TRUE;
}

void CMultiDayViewPrintWnd::ApplyPrintSettings(CPrintInfoVL& job)
{
    if (GetViewType() == multidayview::kDays) {
        // Clamping turns a stored 0 into 1 and 30 into 14, so no zero block length is handed on
        // for AdjustPrintRange to divide by.
        m_nPrintDays = std::clamp(int(GetProfileInt(job.GetStyleProfileKey(), u"MDN", 1)), 1, 14);
        m_nPrintMode = multidaymode::kDays;
    } else {
        m_nPrintDays = 7;
        m_nPrintMode = GetViewType() == multidayview::kWorkWeek ? multidaymode::kWorkWeek : multidaymode::kWeek;
    }
    if (m_printer)
        m_printer->SetDayMode(m_nPrintDays, m_nPrintMode);
}

void CMultiDayViewPrintWnd::AdjustPrintRange(COleDateTime& first, COleDateTime& last)
{
    if (!m_printer)
        return;
    if (m_printer->GetMode() == multidaymode::kDays) {
        const int n = m_printer->GetDayCount();
        if (n == 1)
            return;
        // The tolerance keeps truncation from losing a day when the difference comes out a hair
        // below a whole number. With n = 3 and a range from the 1st to the 5th, days is 4, 4 / 3 +
        // 1 gives 2 blocks, and last becomes the 1st plus 5 days, the 6th.
        const int days = int(double(last - first) + kSameOccurrenceDays);
        last = first + COleDateTimeSpan(LONG(n * (days / n + 1) - 1), 0, 0, 0);
        return;
    }
    // The week starts on the program's first day of the week f (0 Monday ... 6 Sunday); a date of
    // weekday w (1 Sunday ... 7 Saturday) lies w + 5 - f days (modulo 7) after it.
    const int f = GetFirstDayOfWeekSetting();
    // The sum runs from 0 to 12, so one subtraction of 7 is enough. With Monday first (f = 0), a
    // Wednesday (4) gives 9, then 2; a Sunday (1) gives 6.
    auto offset = [f](const COleDateTime& date) {
        const int o = date.GetDayOfWeek() + 5 - f;
        return o >= 7 ? o - 7 : o;
    };
    // With Monday first, a range from a Wednesday to the next Tuesday moves back 2 days and
    // forward 5: two full weeks.
    first -= COleDateTimeSpan(LONG(offset(first)), 0, 0, 0);
    last += COleDateTimeSpan(LONG(6 - offset(last)), 0, 0, 0);
}

void CMultiDayViewPrintWnd::LoadPrintItems(CPrintInfoVL& info)
{
    if ((info.m_nFlags & printflags::kBlankCalendar) || !m_printer)
        return;
    LoadCalendarStyleItems(*this, info, *m_printer);
}

void CMultiDayViewPrintWnd::LoadPage(const CPrintPageInfo& page, CPrintInfoVL& info)
{
    LoadCalendarStylePage(*m_printer, page, info);
}

int CMultiDayViewPrintWnd::CountPrintPages(HDC dc, CPrintInfoVL& info, const RECT& body)
{
    info.m_pages.clear();
    m_overflow.Clear();
    if (!m_printer)
        return 0;
    // A work-week page advances a full calendar week, whatever day count the table printer
    // reports.
    const int step = m_printer->GetMode() == multidaymode::kWorkWeek ? 7 : m_printer->GetDayCount();
    CountingClip clip(dc);
    // The tolerance keeps a page that starts on the last date, so a one-day range still gives one
    // page.
    for (COleDateTime p = info.m_dtRangeStart; p < info.m_dtRangeEnd + COleDateTimeSpan(kSameOccurrenceDays);
         p += COleDateTimeSpan(LONG(step), 0, 0, 0)) {
        CPrintPageInfo page;
        page.m_dtFirst = p;
        page.m_nPart = info.m_nTwoPagesPerMonth ? 1 : 0;
        info.m_pages.push_back(page);
        if (!info.m_nPrintOverflowItems)
            continue;
        // Page numbers start at 1, so the list's size names the page just added. The trial
        // PrintPage lays its items out, and those without room must be collected before the table
        // printer moves on to the next page.
        info.m_nCurPage = UINT(info.m_pages.size());
        PrintPage(dc, body, info);
        COverflowList overflow;
        CollectOverflowItems(overflow);
        m_overflow.Append(*m_printer, dc, body, info, p, std::move(overflow));
    }
    // No page has the number 0, so the first real PrintPage loads its page again instead of
    // relying on what counting left behind.
    info.m_nLastLaidOutPage = 0;
    return int(info.m_pages.size());
}

void CMultiDayViewPrintWnd::CollectOverflowItems(COverflowList& list)
{
    const COleDateTime first = m_printer->GetFirstShownDate();
    for (int i = 0; i < m_printer->GetVisualItemCount(); ++i) {
        const CBaseVisualItem* base = m_printer->GetVisualItem(i);
        // No height means that the layout had no room for the item.
        if (!base->IsCalendarItem() || base->top != base->bottom)
            continue;
        const auto& item = static_cast<const CCalendarVisualItem&>(*base);
        if (item.HasFlags(rowflag::kAllDay | rowflag::kSpansDays)) {
            // A band item: its column range, a piece per day.
            for (int column = item.m_firstCell; column <= item.m_lastCell; ++column) {
                // A negative day index counts as the first shown day. An item over columns 2 to 4
                // gives three pieces, whose flags tell whether it has an earlier and a later
                // column: no and yes, yes and yes, yes and no.
                const int day = m_printer->GetColumnDayIndex(column);
                CollectOverflowPiece(item, first + COleDateTimeSpan(LONG(std::max(0, day)), 0, 0, 0), column,
                                     column > item.m_firstCell, column < item.m_lastCell, list);
            }
        } else {
            // A timed piece already lies on the one day its first cell names.
            CollectOverflowPiece(item, first + COleDateTimeSpan(LONG(std::max(0, item.m_firstCell)), 0, 0, 0),
                                 item.m_firstCell, FALSE, FALSE, list);
        }
    }
    SortOverflowItems(list);
}

int CMultiDayViewPrintWnd::PrintPage(HDC dc, const RECT& body, CPrintInfoVL& info)
{
    CPrintPageInfo* page = info.GetCurrentPageInfo();
    if (!page || !m_printer)
        return 0;
    if (page->m_nPart == 3) {
        const int used = m_overflow.Print(*m_printer, dc, body, info);
        if (info.m_nCurPage == info.m_pages.size())
            info.m_bContinuePrinting = FALSE;
        return used;
    }
    if (int(info.m_nCurPage) != info.m_nLastLaidOutPage)
        LoadPage(*page, info);
    return PrintPageBody(dc, body, info);
}

int CMultiDayViewPrintWnd::PrintPageBody(HDC dc, const RECT& body, CPrintInfoVL& info)
{
    const int half = m_printer->GetFrameLineWidth() / 2;
    // Here y grows upwards, so the inset subtracts from top and adds to bottom. Half a line width
    // leaves room for the outer frame lines inside the body.
    RECT rect{body.left + half, body.top - half, body.right - half, body.bottom + half};
    rect.top -= DrawPeriodHeader(dc, rect, info);
    if (rect.top > rect.bottom)
        m_printer->PrintTablePage(dc, rect, info);
    if (info.m_nCurPage == info.m_pages.size())
        info.m_bContinuePrinting = FALSE;
    return 0;
}
