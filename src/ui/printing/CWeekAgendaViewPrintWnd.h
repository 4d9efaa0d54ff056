// CWeekAgendaViewPrintWnd: the print window of the weekly agenda style (style 3), a calendar view with
// one table printer (CWeekAgendaTablePrint). It widens the requested range to whole weeks, reads the
// range's items in the job's transaction (nothing for a blank calendar), gives every week a page,
// followed by overflow pages for the items that had no room when "POI" asks so, and prints a page: the
// heading band, then the week.
#pragma once

#include "ui/printing/CWeekAgendaTablePrint.h"
#include "ui/printing/CalendarPrintItems.h"
#include "ui/printing/LibraryExport.h"
#include "ui/views/CBaseViewCalendar.h"
#include "ui/views/CPrintInfoVL.h"

#include <memory>

class QRVN_UIPRINTING_EXPORT CWeekAgendaViewPrintWnd : public CBaseViewCalendar {
public:
    CWeekAgendaViewPrintWnd();
    ~CWeekAgendaViewPrintWnd() override;

    BOOL IsPrintView() override { return TRUE; }
    CBaseTable* GetActiveTable() override { return nullptr; }
    CWeekAgendaTablePrint* GetTablePrinter() { return m_printer.get(); }

    // The print-window protocol (CBaseViewWnd).
    int PreparePrintJob(CPrintInfoVL& job) override;
    // From the first day of the first week to the last day of the last.
    void AdjustPrintRange(COleDateTime& first, COleDateTime& last) override;
    void LoadPrintItems(CPrintInfoVL& info) override;
    int CountPrintPages(HDC dc, CPrintInfoVL& info, const RECT& body) override;
    int PrintPage(HDC dc, const RECT& body, CPrintInfoVL& info) override;

    // The copies of the items that had no room on the week last laid out, in the overflow order.
    void CollectOverflowItems(COverflowList& list);
    const CCalendarOverflowPages& GetOverflowPages() const { return m_overflow; }

    // A print window shows no period of its own.
    void ShowPreviousPeriod(BOOL) override {}
    void ShowNextPeriod(BOOL) override {}
    void ShowDate(int, const COleDateTime&, const COleDateTime&) override {}
    using CBaseViewCalendar::ShowDate;

private:
    void LoadPage(const CPrintPageInfo& page, CPrintInfoVL& info);

    std::unique_ptr<CWeekAgendaTablePrint> m_printer;
    CCalendarOverflowPages m_overflow;
};
