// IPrintWindow: the steps a print job takes with the print window of its style: create its table
// printers, take the style's settings, widen the requested range to whole pages, load the items,
// count the pages (dry runs that fill the page list) and print one page. RunPrintPreparation runs
// the steps up to the loading in the job's order.
#pragma once

#include "draw/Gdi.h"
#include "platform/dates/COleDateTime.h"
#include "ui/printing/LibraryExport.h"

class CBaseTable;
class CPrintInfoVL;

class QRVN_UIPRINTING_EXPORT IPrintWindow {
public:
    virtual ~IPrintWindow() = default;
    // False when a table printer could not be made (the job ends).
    virtual BOOL CreatePrintTables(CPrintInfoVL& info) = 0;
    virtual void ApplyPrintSettings(CPrintInfoVL& info) {}
    virtual void AdjustPrintRange(COleDateTime& first, COleDateTime& last) {}
    // Throws the database layer's status on a failed read.
    virtual void LoadPrintItems(CPrintInfoVL& info) = 0;
    virtual int CountPrintPages(HDC dc, CPrintInfoVL& info, const RECT& body) = 0;
    virtual int PrintPage(HDC dc, const RECT& body, CPrintInfoVL& info) = 0;
    // The window's table printer (the first), or null.
    virtual CBaseTable* GetPrintTable() = 0;
};

// The job's preparation: tables, settings, each table's print settings and fonts for the context, the
// range (first and last date of the job) widened, the items loaded. False when the tables could not
// be made.
QRVN_UIPRINTING_EXPORT BOOL RunPrintPreparation(IPrintWindow& window, CPrintInfoVL& info, HDC dc, int calendarViewKind);
