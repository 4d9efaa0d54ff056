// CPrintInfo: what the framework keeps of one printing or preview run: the printer context and its
// dialog choices (printer, copies, collation, print to file), the page limits and the range the user
// chose, the preview and direct flags, the current page, the continue flag that ends an open-ended
// run, and the drawing rectangle of the current page (logical units).
#pragma once

#include "framework/Geometry.h"
#include "platform/base/CStringT.h"

class CPrintInfo {
public:
    virtual ~CPrintInfo() = default;

    void SetMinPage(UINT page) { m_nMinPage = page; }
    void SetMaxPage(UINT page) { m_nMaxPage = page; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
    UINT GetFromPage() const { return m_nFromPage; }
    UINT GetToPage() const { return m_nToPage; }

    HDC m_hPrinterDC = nullptr;   // the printer context of the run (owned by the run)
    CString m_strPrinter;         // the CUPS queue chosen (empty: the default queue)
    int m_nCopies = 1;
    BOOL m_bCollate = FALSE;
    BOOL m_bPrintToFile = FALSE;
    UINT m_nMinPage = 1, m_nMaxPage = 0xFFFF;
    UINT m_nFromPage = 1, m_nToPage = 0xFFFF;
    BOOL m_bPreview = FALSE;
    BOOL m_bDirect = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    CString m_strPageDesc;
    CRect m_rectDraw;
};
