// CMultiDayViewPrintWnd: the print window of the daily and weekly calendar styles. It is the day and
// week view with one table printer (CMultiDayTablePrint): it takes the style's days, widens the
// requested range to whole pages (blocks of the days, or whole weeks), reads the range's events,
// notes and tasks in the job's transaction, divides the range into grid pages with overflow pages
// after a grid page that had no room for some items, and prints a page: the heading band, then the
// grid.
#pragma once

#include "ui/calendar/CMultiDayViewWnd.h"
#include "ui/printing/CMultiDayTablePrint.h"
#include "ui/printing/CPrintPageInfo.h"
#include "ui/printing/IPrintWindow.h"
#include "ui/printing/LibraryExport.h"

#include <memory>

class QRVN_UIPRINTING_EXPORT CMultiDayViewPrintWnd : public CMultiDayViewWnd, public IPrintWindow {
public:
    // Kind 1 (days; view type 68, one day) for the daily style, 3 (week; view type 70) for the weekly.
    explicit CMultiDayViewPrintWnd(int viewType);
    ~CMultiDayViewPrintWnd() override;

    BOOL IsPrintView() override { return TRUE; }
    CBaseTable* GetActiveTable() override { return nullptr; }
    CBaseTable* GetPrintTable() override { return m_printer.get(); }
    CMultiDayTablePrint* GetTablePrinter() { return m_printer.get(); }

    BOOL CreatePrintTables(CPrintInfoVL& info) override;
    // Kind 1: "MDN" days (1..14); the week kind: the week. The table printer takes them.
    void ApplyPrintSettings(CPrintInfoVL& info) override;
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
    void CollectOverflowItems(std::vector<std::shared_ptr<CCalendarVisualItem>>& list);

private:
    // The table printer moved to the page's date and given the job's objects.
    void LoadPage(const CPrintPageInfo& page, CPrintInfoVL& info);

    std::unique_ptr<CMultiDayTablePrint> m_printer;
    int m_nPrintDays = 1;
    int m_nPrintMode = multidaymode::kDays;
};
