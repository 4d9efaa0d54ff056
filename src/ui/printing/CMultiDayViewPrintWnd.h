// CMultiDayViewPrintWnd: the print window of the daily and weekly calendar styles. It is the day and
// week view with one table printer (CMultiDayTablePrint): it takes the style's days, widens the
// requested range to whole pages (blocks of the days, or whole weeks), reads the range's events,
// notes and tasks in the job's transaction, divides the range into grid pages with overflow pages
// after a grid page that had no room for some items, and prints a page: the heading band, then the
// grid.
#pragma once

#include "ui/calendar/CMultiDayViewWnd.h"
#include "ui/printing/CMultiDayTablePrint.h"
#include "ui/printing/CalendarPrintItems.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/printing/LibraryExport.h"

#include <memory>

class QRVN_UIPRINTING_EXPORT CMultiDayViewPrintWnd : public CMultiDayViewWnd {
public:
    // Kind 1 (days; view type 68, one day) for the daily style, 3 (week; view type 70) for the weekly.
    explicit CMultiDayViewPrintWnd(int viewType);
    ~CMultiDayViewPrintWnd() override;

    BOOL IsPrintView() override { return TRUE; }
    CBaseTable* GetActiveTable() override { return nullptr; }
    CMultiDayTablePrint* GetTablePrinter() { return m_printer.get(); }

    // The print-window protocol (CBaseViewWnd): the table printer is made first.
    int PreparePrintJob(CPrintInfoVL& job) override { return CreatePrintTables(job); }
    BOOL CreatePrintTables(CPrintInfoVL& job);
    // Kind 1: "MDN" days (1..14); the week kind: the week. The table printer takes them.
    void ApplyPrintSettings(CPrintInfoVL& job) override;
    // Whole blocks of the table printer's days from the first date, or whole weeks.
    void AdjustPrintRange(COleDateTime& first, COleDateTime& last) override;
    // The range's items into the job's object list (nothing for a blank calendar).
    void LoadPrintItems(CPrintInfoVL& info) override;
    // A grid page per block of days, each followed by the overflow pages its items without room need
    // (with "POI"). The number of pages.
    int CountPrintPages(HDC dc, CPrintInfoVL& info, const RECT& body) override;
    int PrintPage(HDC dc, const RECT& body, CPrintInfoVL& info) override;
    // The heading band and the grid of a grid page.
    int PrintPageBody(HDC dc, const RECT& body, CPrintInfoVL& info);

    // The copies of the table printer's items that a grid page had no room for, a piece per day, each
    // occurrence once (tasks once at all), in the calendar's overflow order.
    void CollectOverflowItems(COverflowList& list);
    const CCalendarOverflowPages& GetOverflowPages() const { return m_overflow; }

private:
    // The table printer moved to the page's date and given the job's objects.
    void LoadPage(const CPrintPageInfo& page, CPrintInfoVL& job);

    std::unique_ptr<CMultiDayTablePrint> m_printer;
    CCalendarOverflowPages m_overflow;
    int m_nPrintDays = 1;
    int m_nPrintMode = multidaymode::kDays;
};
