/*
 * Turns a job's margins, header and footer into a page body and passes that body to the job's
 * print window. BeginPrintJob has to run before PrintJobPage, because it stores the drawing
 * rectangle and lets the window count its pages in a pass whose output is clipped away. Both take
 * the header and footer heights off the body through the same functions, so counting and printing
 * work with bodies found the same way. The job carries the shared state: the current page feeds
 * the page label, and a non-zero layout pass makes the header and footer measure without drawing.
 */
#include "ui/printing/PrintPageFrame.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DateTimeUtils.h"
#include "core/windowing/CWaitCursor.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/CBaseViewWnd.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/views/PrintDrawing.h"

#include <algorithm>

namespace {
CString FolderText(CPrintInfoVL& job)
{
    // A job with selected items or without folders has no folder name to show. A single folder is
    // looked up by its id, and the text stays empty when it is not found.
    if (job.m_selectedItems.GetSize() > 0 || job.m_folders.GetSize() == 0)
        return CString();
    if (job.m_folders.GetSize() > 1)
        return u"Multiple folders";
    const CFolderInfo& folder = job.m_folders[0];
    if (job.m_pItems)
        if (const CDbTreeFolderElem* found = job.m_pItems->GetFolderTreeStorage().FindByUid(folder.m_uid))
            return found->GetName();
    return CString();
}

int DrawBand(HDC dc, const RECT& body, CPrintInfoVL& job, bool header)
{
    // The six texts lie in one array: 0 to 2 are the header's left, centre and right parts, 3 to 5
    // the footer's.
    const int first = header ? 0 : 3;
    const CString* texts = job.m_styleInfo.m_texts + first;
    int& stored = header ? job.m_nHeaderHeight : job.m_nFooterHeight;
    if (texts[0].IsEmpty() && texts[1].IsEmpty() && texts[2].IsEmpty()) {
        stored = 0;
        return 0;
    }
    HGDIOBJ old = SelectObject(dc, header ? job.m_hHeaderFont : job.m_hFooterFont);
    // The height of a sample text is the least height of a band that has any text, so a part that
    // measures 0 does not make the band collapse.
    SIZE sample{};
    GetTextExtentPoint32W(dc, u"[Page #]", 8, &sample);
    int height = sample.cy;
    const bool draw = job.m_nLayoutPass == 0;
    for (int part = 0; part < 3; ++part) {
        if (texts[part].IsEmpty())
            continue;
        const CString text = ReplacePrintFieldCodes(texts[part], job);
        const UINT align = part == 0 ? 0u : part == 1 ? printtext::kCenter : printtext::kRight;
        // Only the header's left part wraps at the width. The other parts start a new line only at
        // a line break in the text.
        const UINT wrap = header && part == 0 ? printtext::kWrap : 0u;
        RECT area = body;
        int consumed = 0;
        const int measured = DrawTextWrapped(dc, text, area, align | wrap | printtext::kMeasure, &consumed);
        if (draw) {
            if (!header)
                area.top = area.bottom + measured;
            DrawTextWrapped(dc, text, area, align | wrap, &consumed);
        }
        height = std::max(height, measured);
    }
    SelectObject(dc, old);
    if (header)
        height += 2 * GetDeviceCaps(dc, LOGPIXELSY) / std::max(1, GetScreenDpiY());
    stored = height;
    return height;
}
} // namespace

CString GetPrintPageLabel(CPrintInfoVL& job)
{
    CString label;
    int spread = 1;
    if (job.m_nStyle == 7 && job.m_pPrintWnd && job.m_pPrintWnd->GetTableCount() > 0)
        spread = std::max(1, job.m_nWindowValue);
    if (spread > 1) {
        // The page number is made zero-based before it is split. With a spread of 3, page 4
        // becomes 3, which gives sheet 3 / 3 + 1 = 2 and letter 'a' + 0, so "2 (a)".
        const int page = int(job.m_nCurPage) - 1;
        label.Format(u"%d (%c)", page / spread + 1, char16_t(u'a' + page % spread));
        return label;
    }
    label.Format(u"Page %u", job.m_nCurPage);
    return label;
}

CString ReplacePrintFieldCodes(const CString& text, CPrintInfoVL& job)
{
    CString result = text;
    // Each value is worked out only when its code occurs in the text, so a text without codes
    // needs no folder search or clock.
    if (result.Find(u"[Current Folder]") >= 0)
        result.Replace(u"[Current Folder]", FolderText(job));
    if (result.Find(u"[Current Date]") >= 0)
        result.Replace(u"[Current Date]", FormatDate(GetCurrentDate()));
    if (result.Find(u"[Current Time]") >= 0)
        result.Replace(u"[Current Time]", FormatTime(GetCurrentDateTime()));
    if (result.Find(u"[Page #]") >= 0)
        result.Replace(u"[Page #]", GetPrintPageLabel(job));
    return result;
}

int PrintPageHeader(HDC dc, const RECT& body, CPrintInfoVL& job)
{
    return DrawBand(dc, body, job, true);
}

int PrintPageFooter(HDC dc, const RECT& body, CPrintInfoVL& job)
{
    return DrawBand(dc, body, job, false);
}

void SetUpPrintDC(HDC dc)
{
    SetMapMode(dc, MM_LOMETRIC);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
}

RECT GetPrintPageRect(HDC dc, const CPrintInfoVL& job)
{
    // The margins are taken off in device dots, where y grows downwards. The conversion then
    // treats the rectangle as two points and uses the mapping mode set on the context, so
    // SetUpPrintDC must have run; in that mode the resulting top is greater than the bottom.
    RECT page{0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
    page.left += job.m_margins.left;
    page.top += job.m_margins.top;
    page.right -= job.m_margins.right;
    page.bottom -= job.m_margins.bottom;
    DPtoLP(dc, reinterpret_cast<POINT*>(&page), 2);
    return page;
}

int BeginPrintJob(HDC dc, CPrintInfoVL& job)
{
    SetUpPrintDC(dc);
    RECT area{0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
    job.PrepareDC(dc);
    area.left += job.m_margins.left;
    area.top += job.m_margins.top;
    area.right -= job.m_margins.right;
    area.bottom -= job.m_margins.bottom;
    DPtoLP(dc, reinterpret_cast<POINT*>(&area), 2);
    job.m_rectDraw = area;
    // The saved state brings back the clip region after the dry run. The empty clip set next lets
    // the window run its layout code without leaving marks on the page.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, 0, 0, 0, 0);
    job.m_pages.clear();
    job.m_nCurPage = 1;
    // Must be set before the header and footer are measured, since DrawBand draws when it is 0. It
    // goes back to 0 after the count so that the real pages are drawn.
    job.m_nLayoutPass = 1;
    RECT body = area;
    // With y growing upwards the header's height is subtracted from the top and the footer's is
    // added to the bottom.
    body.top -= PrintPageHeader(dc, body, job);
    body.bottom += PrintPageFooter(dc, body, job);
    int count = 0;
    if (job.m_pPrintWnd) {
        CWaitCursor wait;
        count = job.m_pPrintWnd->CountPrintPages(dc, job, body);
    }
    job.m_nLayoutPass = 0;
    RestoreDC(dc, saved);
    job.m_nCurPage = 1;
    // The last page is at least 1 even when the window counts none, while the returned count stays
    // 0 so that the caller can tell the difference.
    job.SetMaxPage(UINT(std::max(count, 1)));
    job.m_bContinuePrinting = TRUE;
    return count;
}

// Prints the page that m_nCurPage names and does not advance it, so the caller sets the number
// before each call.
void PrintJobPage(HDC dc, CPrintInfoVL& job)
{
    SetUpPrintDC(dc);
    RECT body = job.m_rectDraw;
    body.top -= PrintPageHeader(dc, body, job);
    body.bottom += PrintPageFooter(dc, body, job);
    SelectClipRgn(dc, nullptr);
    if (job.m_pPrintWnd)
        job.m_pPrintWnd->PrintPage(dc, body, job);
}
