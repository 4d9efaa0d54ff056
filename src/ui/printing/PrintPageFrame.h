// PrintPageFrame: what every printed page shares, whatever its style: the header and footer texts
// with their field codes replaced, the page rectangle inside the margins, the set-up of the context
// for a page, the page count's dry run, and one page drawn into its body. The print command's page
// loop and the preview both go through these, so paper and preview show the same pages.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/window/WindowTypes.h"
#include "ui/printing/LibraryExport.h"

class CPrintInfoVL;

// The texts with "[Page #]", "[Current Date]", "[Current Time]" and "[Current Folder]" replaced: the
// page label, today's short date, the current time, and the folder the job prints ("Multiple folders"
// for more than one, empty for none or an item list).
QRVN_UIPRINTING_EXPORT CString ReplacePrintFieldCodes(const CString& text, CPrintInfoVL& job);
// The label of the current page: "Page 3"; for the table style whose columns spread over n pages
// side by side, "1 (a)", "1 (b)", "2 (a)" ...
QRVN_UIPRINTING_EXPORT CString GetPrintPageLabel(CPrintInfoVL& job);
// Draw (or, while the pages are counted, only measure) the header at the top or the footer at the
// bottom of the body rectangle; the height taken (0 when its three texts are empty), also stored in
// the job.
QRVN_UIPRINTING_EXPORT int PrintPageHeader(HDC dc, const RECT& body, CPrintInfoVL& job);
QRVN_UIPRINTING_EXPORT int PrintPageFooter(HDC dc, const RECT& body, CPrintInfoVL& job);
// 0.1 mm with y up, transparent background, black text.
QRVN_UIPRINTING_EXPORT void SetUpPrintDC(HDC dc);
// The printable area less the job's margins (both in printer dots), in logical units.
QRVN_UIPRINTING_EXPORT RECT GetPrintPageRect(HDC dc, const CPrintInfoVL& job);
// The begin step of a job: the context set up, the drawing rectangle, the job's fonts and margins for
// the context, and the page count's dry run (all output clipped away) that fills the page list; the
// page count, which also becomes the job's last page.
QRVN_UIPRINTING_EXPORT int BeginPrintJob(HDC dc, CPrintInfoVL& job);
// One page: the header and footer drawn, the clip removed, and the print window's page in the body.
QRVN_UIPRINTING_EXPORT void PrintJobPage(HDC dc, CPrintInfoVL& job);
