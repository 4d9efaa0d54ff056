// The print job's preparation steps with a print window.
#include "ui/printing/IPrintWindow.h"

#include "ui/printing/CPrintInfoVL.h"
#include "ui/tables/CBaseTable.h"

BOOL RunPrintPreparation(IPrintWindow& window, CPrintInfoVL& info, HDC dc, int calendarViewKind)
{
    // The later steps work with the tables made here, so a failure ends the preparation before any
    // setting is read or item loaded.
    if (!window.CreatePrintTables(info))
        return FALSE;
    info.ReadSettings();
    window.ApplyPrintSettings(info);
    CTablePrintJob job;
    job.style = info.GetStyle();
    job.section = info.GetStyleProfileKey();
    job.calendarViewKind = calendarViewKind;
    // A window may have no table printer; the fonts, range and items below are still prepared.
    if (CBaseTable* table = window.GetPrintTable()) {
        table->InitForPrinting(job);
        table->PreparePrinting(dc, job);
    }
    info.PrepareFonts(dc);
    // The window changes the job's dates in place, so this must come before the loading, which
    // receives the same job and its widened range.
    window.AdjustPrintRange(info.m_dtFirst, info.m_dtLast);
    window.LoadPrintItems(info);
    return TRUE;
}
