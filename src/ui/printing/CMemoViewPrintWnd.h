// CMemoViewPrintWnd: the print window of the memo style (8): the job's items one by one as labelled
// memos, each starting on a new page (CMemoTablePrint draws them). The items are the job's own (an
// editor's item, the selected items), else the source table's selected items read whole.
#pragma once

#include "ui/printing/CMemoTablePrint.h"
#include "ui/printing/LibraryExport.h"
#include "ui/views/CBaseViewWnd.h"

class QRVN_UIPRINTING_EXPORT CMemoViewPrintWnd : public CBaseViewWnd {
public:
    CMemoViewPrintWnd();
    BOOL IsPrintView() override { return TRUE; }
    CBaseTable* GetActiveTable() override { return nullptr; }
    int PreparePrintJob(CPrintInfoVL& job) override;
    void LoadPrintItems(CPrintInfoVL& job) override;
    int CountPrintPages(HDC dc, CPrintInfoVL& job, const RECT& body) override;
    int PrintPage(HDC dc, const RECT& body, CPrintInfoVL& job) override;

    CMemoTablePrint m_table;
};

// Reads the source table's selected rows whole (notes included) in the job's transaction into the
// job's items, in the table's order; rows whose item is gone are skipped. The memo and card styles
// share it.
QRVN_UIPRINTING_EXPORT void LoadSelectedPrintItems(CBaseViewWnd& window, CPrintInfoVL& job);
