// CReportRangeViewPrintWnd: the "Table Style (date range)" (style 5) of the events list. The list's
// events (the selected ones when asked) are read again in the job's transaction, and a recurring event
// is printed as its occurrences within the print range: from the range's first day at midnight up to
// the midnight after its last day. An event deleted meanwhile is left out without a message. Only an
// events list prints in this style.
#pragma once

#include "ui/printing/CBaseReportViewPrintWnd.h"
#include "ui/printing/LibraryExport.h"

class QRVN_UIPRINTING_EXPORT CReportRangeViewPrintWnd : public CBaseReportViewPrintWnd {
public:
    // The list's columns; 0 for a source that is not an events list.
    int PreparePrintJob(CPrintInfoVL& job) override;
    void LoadPrintItems(CPrintInfoVL& job) override;

    // The window in which recurring events become occurrences: the range's first day and its day count
    // (at least 1), kept within 1601-01-01 .. 4001-01-01.
    static void GetOccurrenceWindow(const COleDateTime& first, const COleDateTime& last, COleDateTime& from,
                                    COleDateTime& to);
};
