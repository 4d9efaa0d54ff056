// PrinterDc: the device contexts of printed pages. A printer context counts the printer's dots
// (600 a inch) with its origin at the corner of the printable area, reports the paper's physical size
// and the unprintable offsets (PHYSICALWIDTH ... PHYSICALOFFSETY) and draws each page into a PDF page
// of the paper's size (PostScript for a queue that takes no PDF), which StartDoc sends to the CUPS
// queue or writes to a file. Between StartDoc and EndDoc the pages are streamed: each EndPage hands
// the finished page on. A preview context reports the same printer while it draws into a picture of
// the page at screen size, so one drawing path serves paper and preview.
#pragma once

#include "draw/GdiTypes.h"
#include "draw/LibraryExport.h"
#include "platform/base/CStringT.h"

struct DOCINFOW {
    int cbSize = sizeof(DOCINFOW);
    LPCWSTR lpszDocName = nullptr;
    LPCWSTR lpszOutput = nullptr; // a file path: the document goes there instead of the queue
    LPCWSTR lpszDatatype = nullptr;
    DWORD fwType = 0;
};
using ABORTPROC = BOOL (*)(HDC dc, int error);
constexpr int SP_ERROR = -1;

// The page a printer context draws on, in the printer's dots.
struct PrinterPage {
    int dpi = 600;
    int physicalWidth = 0, physicalHeight = 0;
    int offsetX = 0, offsetY = 0;             // the unprintable border at the left and top
    int printableWidth = 0, printableHeight = 0;
};

struct PrinterDcSetup {
    CString printer;      // the CUPS queue; empty: the default queue
    int paper = 9;        // the program's paper number (platform/printing/PaperSizes.h)
    int orientation = 1;  // 1 portrait, 2 landscape
    int copies = 1;
    bool collate = false;
    int dpi = 600;
};

// The page of the setup's paper on its printer: the queue's own margins for that paper, 1/4 inch when
// the queue does not offer it; landscape swaps the sides (the left margin becomes the top). False for
// an unknown paper number.
QRVN_DRAW_EXPORT bool GetPrinterPage(const PrinterDcSetup& setup, PrinterPage& page);
// A printer context for the setup (GetPrinterPage); null for an unknown paper.
QRVN_DRAW_EXPORT HDC CreatePrinterDC(const PrinterDcSetup& setup);
// A printer context for a page given outright (no queue is asked until StartDoc).
QRVN_DRAW_EXPORT HDC CreatePrinterDCForPage(const PrinterDcSetup& setup, const PrinterPage& page);
QRVN_DRAW_EXPORT BOOL IsPrinterDC(HDC dc);
// The setup and page of a printer or preview context (false for any other context).
QRVN_DRAW_EXPORT BOOL GetPrinterDcSetup(HDC dc, PrinterDcSetup& setup, PrinterPage& page);
// Copies and collation of the jobs the context starts from now on.
QRVN_DRAW_EXPORT void SetPrinterCopies(HDC dc, int copies, bool collate);

// A context that reports the printer of printerDc but draws into a white picture of the whole page,
// width x height pixels (the page's proportions are the caller's). SelectObject of a bitmap is not
// allowed on it; GetPreviewBitmap gives the picture to copy on screen. Null for a context that is not
// a printer's.
QRVN_DRAW_EXPORT HDC CreatePreviewDC(HDC printerDc, int width, int height);
// The picture of a preview context (owned by the context); null for any other context.
QRVN_DRAW_EXPORT HBITMAP GetPreviewBitmap(HDC previewDc);

// The document calls. StartDoc answers a positive job number, or SP_ERROR when the queue refuses the
// job or the output file cannot be written; the pages are sent as they end; AbortDoc cancels the
// queue's job (nothing is printed) or removes the file. The abort procedure runs at each EndPage;
// when it answers FALSE, EndPage fails and the document must be aborted.
QRVN_DRAW_EXPORT int StartDocW(HDC dc, const DOCINFOW* info);
QRVN_DRAW_EXPORT int StartPage(HDC dc);
QRVN_DRAW_EXPORT int EndPage(HDC dc);
QRVN_DRAW_EXPORT int EndDoc(HDC dc);
QRVN_DRAW_EXPORT int AbortDoc(HDC dc);
QRVN_DRAW_EXPORT int SetAbortProc(HDC dc, ABORTPROC proc);
inline int StartDoc(HDC dc, const DOCINFOW* info) { return StartDocW(dc, info); }
