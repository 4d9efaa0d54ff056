// CDetailsRangeViewPrintWnd: the print window of the details style, the table style's print window
// with a list of its own. It reads the events, notes and tasks of the range (reminders, categories and
// notes with them) into its table printer
// (CDetailsTablePrint), orders them, counts the pages by dry runs that record where each page starts
// and stops, and prints a page as the card style does: the table printer over the whole body.
#pragma once

#include "ui/printing/CBaseReportViewPrintWnd.h"
#include "ui/printing/CDetailsTablePrint.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/printing/LibraryExport.h"

#include <memory>

class QRVN_UIPRINTING_EXPORT CDetailsRangeViewPrintWnd : public CBaseReportViewPrintWnd {
public:
    CDetailsRangeViewPrintWnd();
    ~CDetailsRangeViewPrintWnd() override;

    BOOL IsPrintView() override { return TRUE; }
    CBaseTable* GetActiveTable() override { return nullptr; }
    CDetailsTablePrint* GetTablePrinter() { return m_printer.get(); }

    // The print-window protocol (CBaseViewWnd): the table printer is made first.
    int PreparePrintJob(CPrintInfoVL& job) override { return CreatePrintTables(job); }
    BOOL CreatePrintTables(CPrintInfoVL& job);
    // The range's items (occurrences apart) into the table printer, sorted.
    void LoadPrintItems(CPrintInfoVL& info) override;
    // Pages until the last entry is placed; a body too low for a single heading still gives one page.
    int CountPrintPages(HDC dc, CPrintInfoVL& info, const RECT& body) override;
    int PrintPage(HDC dc, const RECT& body, CPrintInfoVL& info) override;

private:
    std::unique_ptr<CDetailsTablePrint> m_printer;
};
