// CMonthViewPrintWnd: the print window of the monthly style. It is the month view with one table
// printer (CMonthTablePrint): it widens the requested range to whole months (or whole pages of the
// chosen number of weeks), reads the range's items in the job's transaction, gives every month (or
// block of weeks) a page, or two side by side, followed by overflow pages for the items whose cells
// had no room, and prints a page: the heading band, then the grid.
#pragma once

#include "ui/calendar/CMonthViewWnd.h"
#include "ui/printing/CMonthTablePrint.h"
#include "ui/printing/CalendarPrintItems.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/printing/LibraryExport.h"

#include <memory>

class QRVN_UIPRINTING_EXPORT CMonthViewPrintWnd : public CMonthViewWnd {
public:
    CMonthViewPrintWnd();
    ~CMonthViewPrintWnd() override;

    BOOL IsPrintView() override { return TRUE; }
    CBaseTable* GetActiveTable() override { return nullptr; }
    CMonthTablePrint* GetTablePrinter() { return m_printer.get(); }

    // The print-window protocol (CBaseViewWnd): the table printer is made first.
    int PreparePrintJob(CPrintInfoVL& job) override { return CreatePrintTables(job); }
    BOOL CreatePrintTables(CPrintInfoVL& job);
    // The page's split layout and colour mode for the table printer, before it reads the style.
    void ApplyPrintSettings(CPrintInfoVL& info) override;
    // Month mode: from the first day of the first month to the last day of the last. Weeks mode: from
    // the start of the first week over whole pages of weeks.
    void AdjustPrintRange(COleDateTime& first, COleDateTime& last) override;
    void LoadPrintItems(CPrintInfoVL& info) override;
    int CountPrintPages(HDC dc, CPrintInfoVL& info, const RECT& body) override;
    int PrintPage(HDC dc, const RECT& body, CPrintInfoVL& info) override;

    // The copies of the items whose cells had no room, a piece per day, in the overflow order.
    void CollectOverflowItems(COverflowList& list);
    const CCalendarOverflowPages& GetOverflowPages() const { return m_overflow; }

private:
    void LoadPage(const CPrintPageInfo& page, CPrintInfoVL& info);
    int WeeksPerPage() const;

    std::unique_ptr<CMonthTablePrint> m_printer;
    CCalendarOverflowPages m_overflow;
};
