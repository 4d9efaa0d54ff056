/*
 * Shows a print job on screen, one or two pages at a time, and lets the user turn pages, zoom,
 * change the style or its setup, and print. SetPrintView takes over the job and the printer DC;
 * painting then lays out the page rectangles and prints each visible page into a preview DC
 * modelled on that printer DC. Commands come in through OnCmdMsg, mouse, keys and scroll bars
 * through WindowProc. A new style or setup goes through PrepareAgain, which rebuilds the same job
 * object in place; when that fails, the window closes.
 */
#include "ui/printing/CPreviewWnd.h"

#include "core/windowing/MessageBoxes.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "featurepack/CMFCRibbonComboBox.h"
#include "ui/printing/CPrintDialogVL.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/CPrintingSettings.h"
#include "ui/views/PrintRequest.h"
#include "draw/PrinterDc.h"
#include "draw/WindowSurfaces.h"
#include "framework/CCmdUI.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CustomScrollBar.h"
#include "ui/extensions/CustomScrollBarDraw.h"
#include "ui/printing/PrintPageFrame.h"
#include "ui/views/CBaseViewWnd.h"
#include "ui/views/CPrintInfoVL.h"

#include <algorithm>

namespace {
// An id needs a case in both switches of OnCmdMsg: one that the first switch does not know goes on
// to the base class. kStyleList is the exception and is handled before them.
constexpr UINT kClose = 58112;
constexpr UINT kTogglePages = 58113;
constexpr UINT kNext = 58114;
constexpr UINT kPrevious = 58115;
constexpr UINT kPrint = 58116;
constexpr UINT kZoomIn = 58117;
constexpr UINT kZoomOut = 58118;
constexpr UINT kStyleList = 35232;
constexpr UINT kStyleSetup = 35233;
constexpr UINT kPageSetup = 35234;
} // namespace

CPreviewWnd::CPreviewWnd() = default;

CPreviewWnd::~CPreviewWnd()
{
    // The window owns the printer DC from SetPrintView or PrepareAgain on.
    if (m_printerDc)
        DeleteDC(m_printerDc);
}

BOOL CPreviewWnd::SetPrintView(std::unique_ptr<CPrintInfoVL> job, HDC printerDc)
{
    m_job = std::move(job);
    // Passing the DC already held must not delete it, hence the comparison.
    if (m_printerDc && m_printerDc != printerDc)
        DeleteDC(m_printerDc);
    m_printerDc = printerDc;
    if (!m_job || !m_printerDc)
        return FALSE;
    // The job is marked as a preview before BeginPrintJob sees it; PrepareAgain keeps the same
    // order.
    m_job->m_bPreview = TRUE;
    BeginPrintJob(m_printerDc, *m_job);
    m_nPagesShown = std::clamp(int(m_job->m_nNumPreviewPages), 1, 2);
    // Zooming in always shows one page, so the count for the zoomed-out state is remembered apart,
    // and DoZoom brings it back.
    m_nZoomOutPages = m_nPagesShown;
    m_nZoom = 0;
    ShowBar(SB_HORZ, false);
    ShowBar(SB_VERT, false);
    SetCurrentPage(1);
    UpdatePageBar();
    return TRUE;
}

int CPreviewWnd::GetLastPage() const
{
    // The result is at least 1 even without a job, which keeps the bounds of the clamp in
    // SetCurrentPage in order.
    return m_job ? std::max(1, int(m_job->GetMaxPage())) : 1;
}

void CPreviewWnd::FillStyleCombo()
{
    if (!m_styleCombo || !m_job)
        return;
    m_styleCombo->RemoveAllItems();
    for (int style : CPrintDialogVL::StylesOfViewKind(m_nViewKind)) {
        CString name = GetPrintStyleName(style);
        if ((m_nViewKind == 11 && (style == 5 || style == 6)) || (m_nViewKind == 15 && style == 6))
            name += u" (date range)";
        // The style number travels as item data, and both selecting and OnCmdMsg go by it, so the
        // added text affects only what is shown.
        m_styleCombo->AddItem(name.GetString(), DWORD_PTR(style));
    }
    m_styleCombo->SelectItem(DWORD_PTR(m_job->m_nStyle));
}

// TRUE means that the window can stay, also when nothing was switched; FALSE comes only from a
// failed PrepareAgain and makes OnCmdMsg close the window.
BOOL CPreviewWnd::SwitchStyle(int style)
{
    if (!m_job || style == m_job->m_nStyle || style == 0)
        return TRUE;
    CBaseTable* source = m_job->m_pSourceTable;
    if (style == 8 && (!source || source->GetSelectedCount() == 0)) {
        // The user's choice already stands in the combo box, so it is set back to the style the
        // job still has.
        if (m_styleCombo)
            m_styleCombo->SelectItem(DWORD_PTR(m_job->m_nStyle));
        WarningMessageBox(CString(u"There are no selected items in the current view to print using the Memo style."), m_hWnd);
        return TRUE;
    }
    GetPrintRequest().Style = style;
    GetPrintRequest().Flags = style == 8 ? 1 : 0;
    return PrepareAgain(style);
}

BOOL CPreviewWnd::PrepareAgain(int style, HDC newPrinterDc)
{
    if (!m_job)
        return FALSE;
    // These values, and the owner below, are copied out before Reset and put back after it. The
    // print window is destroyed first, while the rest of the job is still in place.
    CBaseTable* source = m_job->m_pSourceTable;
    const int sourceKind = m_job->m_nSourceKind;
    m_job->m_pPrintWnd.reset();
    const HWND owner = m_job->m_hOwner;
    m_job->Reset();
    m_job->m_hOwner = owner;
    m_job->m_bPreview = TRUE;
    m_job->m_pSourceTable = source;
    m_job->m_nSourceKind = sourceKind;
    // Without a new DC the present one stays in use. A new one is owned from here on and replaces
    // the old, which is deleted.
    if (newPrinterDc) {
        if (m_printerDc)
            DeleteDC(m_printerDc);
        m_printerDc = newPrinterDc;
    }
    GetPrintRequest().Style = style;
    // On failure the job stays in its reset state, so callers must close the window rather than go
    // on showing it.
    if (!m_job->PreparePrintData(source))
        return FALSE;
    BeginPrintJob(m_printerDc, *m_job);
    // The rebuilt job may have a different number of pages, so the preview starts again at the
    // first.
    SetCurrentPage(1);
    UpdateScrollSizes();
    ::UpdateWindow(m_hWnd);
    return TRUE;
}

void CPreviewWnd::RunStyleSetup()
{
    if (!m_job || !m_runStyleSetup)
        return;
    const int style = m_job->m_nStyle;
    BOOL pageSetupChanged = FALSE;
    const BOOL accepted = m_runStyleSetup(style, m_nViewKind, m_hWnd, pageSetupChanged);
    // Page setup can change from within the style setup, and that change counts even if the outer
    // dialog is cancelled.
    if (!accepted && !pageSetupChanged)
        return;
    // A new printer DC is asked for only after a page setup change; null tells PrepareAgain to
    // keep the present one.
    HDC dc = pageSetupChanged && m_makePrinterDc ? m_makePrinterDc(style) : nullptr;
    if (!PrepareAgain(style, dc))
        Close();
}

void CPreviewWnd::RunPageSetup()
{
    if (!m_job || !m_runPageSetup)
        return;
    const int style = m_job->m_nStyle;
    if (!m_runPageSetup(style, m_hWnd))
        return;
    HDC dc = m_makePrinterDc ? m_makePrinterDc(style) : nullptr;
    if (!PrepareAgain(style, dc))
        Close();
}

void CPreviewWnd::SetCurrentPage(int page)
{
    m_nCurrentPage = std::clamp(page, 1, GetLastPage());
    // Zoomed out, the vertical bar's position is the page number. Zoomed in, it is the offset
    // within the page and must not be overwritten here.
    if (m_nZoom == 0 && HasBar(SB_VERT)) {
        SCROLLINFO si{sizeof(si), SIF_POS, 0, 0, 0, m_nCurrentPage, 0};
        CustomScrollBar_SetInfo(m_hWnd, SB_VERT, &si);
    }
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    if (m_showStatus)
        m_showStatus(GetStatusText());
}

CString CPreviewWnd::GetStatusText() const
{
    CString text;
    const int last = GetLastPage();
    // Near the end fewer pages are visible than m_nPagesShown says. With 5 pages and two shown,
    // page 4 gives "Page 4-5 of 5" and page 5 gives "Page 5 of 5".
    const int shown = std::min(m_nPagesShown, last - m_nCurrentPage + 1);
    if (shown <= 1)
        text.Format(u"Page %u of %u", unsigned(m_nCurrentPage), unsigned(last));
    else
        text.Format(u"Page %u-%u of %u", unsigned(m_nCurrentPage), unsigned(m_nCurrentPage + shown - 1), unsigned(last));
    return text;
}

BOOL CPreviewWnd::CanTogglePages() const
{
    // A job of one page can still toggle while two are shown, so that the user can get back to
    // one.
    return m_nZoom == 0 && (GetLastPage() > 1 || m_nPagesShown == 2);
}

void CPreviewWnd::TogglePages()
{
    if (!CanTogglePages())
        return;
    // Subtracting from 3 swaps 1 and 2.
    m_nPagesShown = 3 - m_nPagesShown;
    m_nZoomOutPages = m_nPagesShown;
    if (m_job)
        m_job->m_nNumPreviewPages = UINT(m_nPagesShown);
    UpdatePageBar();
    // The page stays the same; the call is for the repaint and the new status text.
    SetCurrentPage(m_nCurrentPage);
}

void CPreviewWnd::SetZoom(int state)
{
    DoZoom(std::clamp(state, 0, 2), -1, POINT{0, 0});
}

void CPreviewWnd::DoZoom(int state, int slot, POINT click)
{
    // Where the click fell on its page, as a share of the page, to find it again on the larger page.
    double shareX = 0, shareY = 0;
    if (slot >= 0) {
        const RECT& r = m_pageRects[slot];
        shareX = double(click.x - r.left) / std::max(1, int(r.right - r.left));
        shareY = double(click.y - r.top) / std::max(1, int(r.bottom - r.top));
        // With two pages side by side, a click on the second makes it the current page, as only
        // one is shown after zooming in.
        if (m_nZoom == 0 && slot == 1)
            m_nCurrentPage = std::min(m_nCurrentPage + 1, GetLastPage());
    }
    m_nZoom = state;
    m_nPagesShown = m_nZoom == 0 ? m_nZoomOutPages : 1;
    m_scroll = POINT{0, 0};
    if (m_nZoom == 0) {
        UpdatePageBar();
    } else {
        // This comes before the target position is worked out, because that reads the total size,
        // the bars and their limits.
        UpdateScrollSizes();
        if (slot >= 0 && m_hWnd) {
            RECT client;
            ::GetClientRect(m_hWnd, &client);
            // This puts the clicked spot in the middle of the window. The 8 is the margin before
            // the page and the 16 both margins. With a share of 0.5, a total width of 1016 and a
            // client width of 600, x is 8 + 500 - 300 = 208.
            const int x = 8 + int(shareX * (m_totalSize.cx - 16)) - client.right / 2;
            const int y = 8 + int(shareY * (m_totalSize.cy - 16)) - client.bottom / 2;
            m_scroll.x = HasBar(SB_HORZ) ? std::clamp(x, 0, ScrollLimit(SB_HORZ)) : 0;
            m_scroll.y = HasBar(SB_VERT) ? std::clamp(y, 0, ScrollLimit(SB_VERT)) : 0;
            UpdateBars();
        }
    }
    SetCurrentPage(m_nCurrentPage);
}

int CPreviewWnd::GetLastFirstPage() const
{
    // With two pages shown, the last start is one page earlier, so that both places are filled:
    // page 6 of 7. A job of one page still gives 1.
    const bool twoShown = m_nZoom == 0 && m_nPagesShown == 2;
    return std::max(1, GetLastPage() - (twoShown ? 1 : 0));
}

int CPreviewWnd::GetPageStep() const
{
    // A tenth of the distance from first to last page, rounded up: 0 for one page, 1 for 2 to 11
    // pages, 2 for 12.
    return (GetLastPage() - 1 + 9) / 10;
}

void CPreviewWnd::Close()
{
    if (m_isModal && m_isModal())
        return;
    // The page last shown is left in the job before m_onClose runs. Nothing of this object is used
    // after that call, so the handler may destroy the window.
    if (m_job)
        m_job->m_nCurPage = UINT(m_nCurrentPage);
    if (m_onClose)
        m_onClose();
}

void CPreviewWnd::PrintDocument()
{
    // The handler is copied first because Close may end this window's life; from then on only the
    // local copy is used. While a modal dialog is up the window stays open, but the handler still
    // runs.
    std::function<void()> print = m_onPrint;
    if (!(m_isModal && m_isModal()))
        Close();
    if (print)
        print();
}

SIZE CPreviewWnd::ScaledPageSize(SIZE display) const
{
    const int physW = GetDeviceCaps(m_printerDc, PHYSICALWIDTH), physH = GetDeviceCaps(m_printerDc, PHYSICALHEIGHT);
    const int dpiX = std::max(1, GetDeviceCaps(m_printerDc, LOGPIXELSX)), dpiY = std::max(1, GetDeviceCaps(m_printerDc, LOGPIXELSY));
    // The page at screen size, then the zoomed-out ratio that fits the display.
    const int pageW = std::max(1, MulDiv(physW, GetScreenDpiX(), dpiX)), pageH = std::max(1, MulDiv(physH, GetScreenDpiY(), dpiY));
    // The scale is the fraction n / d. Fitting the height is tried first, and the width takes over
    // if the page would be too wide. A page of 816 by 1056 in a display of 600 by 528 gets 528 /
    // 1056, one half, and is 408 wide.
    int n = std::max(1, int(display.cy)), d = pageH;
    if (MulDiv(pageW, n, d) > display.cx)
        n = std::max(1, int(display.cx)), d = pageW;
    // Below full size, the first zoom step goes halfway to full size and the second all the way:
    // 528 / 1056 becomes 792 / 1056, then 1056 / 1056. When the fitted page is already larger than
    // full size, the steps go on upwards: a scale of 2 becomes 2.5, then 3.
    if (m_nZoom == 1)
        n = n < d ? (n + d) / 2 : (3 * n - d) / 2;
    else if (m_nZoom == 2)
        n = n < d ? d : 2 * n - d;
    return SIZE{MulDiv(pageW, n, d), MulDiv(pageH, n, d)};
}

void CPreviewWnd::LayoutPages(const RECT& client)
{
    const int width = client.right - client.left, height = client.bottom - client.top;
    SIZE withoutBars = ClientSizeWithoutBars();
    // Without a window to ask, the given client area serves as the size.
    if (!m_hWnd)
        withoutBars = SIZE{width, height};
    int secondOffset = 0;
    const SIZE display = CalcPageDisplaySize(withoutBars, &secondOffset);
    const SIZE page = ScaledPageSize(display);
    for (int slot = 0; slot < 2; ++slot) {
        // The extra 3 pixels are for the frame. DrawPreview takes off 1 at the left and top and 2
        // at the right and bottom, which leaves exactly the scaled page size for the picture.
        RECT r{8, 8, 8 + page.cx + 3, 8 + page.cy + 3};
        if (m_nZoom == 0) {
            OffsetRect(&r, (display.cx - (r.right - r.left)) / 2 - 1 + (slot == 1 ? secondOffset : 0),
                       (display.cy - (r.bottom - r.top)) / 2 - 1);
        } else {
            // A page smaller than the window stands in its middle.
            const int x = m_totalSize.cx < width ? (width - m_totalSize.cx) / 2 : -m_scroll.x;
            const int y = m_totalSize.cy < height ? (height - m_totalSize.cy) / 2 : -m_scroll.y;
            OffsetRect(&r, x, y);
        }
        // The rectangles are kept because mouse clicks are tested against them and DoZoom measures
        // from them.
        m_pageRects[slot] = r;
    }
}

// Needs a job and a printer DC, which DrawPreview has checked.
void CPreviewWnd::RenderPage(HDC dc, int page, const RECT& rect)
{
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    HDC preview = CreatePreviewDC(m_printerDc, w, h);
    if (!preview)
        return;
    m_job->m_nCurPage = UINT(page);
    // Printing the last page clears this flag, so it is set again before each page.
    m_job->m_bContinuePrinting = TRUE;
    PrintJobPage(preview, *m_job);
    HBITMAP picture = GetPreviewBitmap(preview);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, picture);
    BitBlt(dc, rect.left, rect.top, w, h, memory, 0, 0, SRCCOPY);
    // The picture is released from the memory DC before both DCs are deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteDC(preview);
}

void CPreviewWnd::DrawPreview(HDC dc, const RECT& client)
{
    HBRUSH workspace = CreateSolidBrush(GetSysColor(COLOR_APPWORKSPACE));
    // The whole client area is filled on each paint, which is why WM_ERASEBKGND can report the
    // background as done.
    FillRect(dc, &client, workspace);
    DeleteObject(workspace);
    if (!m_job || !m_printerDc)
        return;
    LayoutPages(client);
    HPEN frame = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_WINDOWFRAME));
    HPEN shadow = CreatePen(PS_SOLID, 3, GetSysColor(COLOR_BTNSHADOW));
    for (int slot = 0; slot < m_nPagesShown; ++slot) {
        const int page = m_nCurrentPage + slot;
        // At the end of the job the second place can have no page and stays empty.
        if (page > GetLastPage())
            break;
        const RECT& r = m_pageRects[slot];
        HGDIOBJ oldPen = SelectObject(dc, frame);
        // The null brush makes Rectangle draw only the outline.
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, shadow);
        MoveToEx(dc, r.right + 1, r.top + 3, nullptr);
        LineTo(dc, r.right + 1, r.bottom + 1);
        MoveToEx(dc, r.left + 3, r.bottom + 1, nullptr);
        LineTo(dc, r.right + 1, r.bottom + 1);
        // The old brush and pen go back in first, because a pen must not be deleted while a DC
        // still has it selected.
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        const RECT inside{r.left + 1, r.top + 1, r.right - 2, r.bottom - 2};
        RenderPage(dc, page, inside);
    }
    DeleteObject(frame);
    DeleteObject(shadow);
}

LRESULT CPreviewWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(m_hWnd, &paint);
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        DrawPreview(dc, client);
        EndPaint(m_hWnd, &paint);
        return 0;
    }
    // A quick second click on the page is a double click of the window class: it zooms once more.
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONDOWN: {
        // The coordinates are signed: a plain LOWORD would turn a negative position into a large
        // positive one.
        const POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
        for (int slot = 0; slot < m_nPagesShown; ++slot)
            if (PtInRect(&m_pageRects[slot], p)) {
                // Each click moves on through the three states, 0, 1, 2, and then back to 0.
                DoZoom((m_nZoom + 1) % 3, slot, p);
                break;
            }
        return 0;
    }
    case WM_MOUSEWHEEL:
        ScrollWheel(short(HIWORD(wParam)));
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        const int bar = message == WM_VSCROLL ? SB_VERT : SB_HORZ;
        const int code = LOWORD(wParam);
        // Zoomed out, the vertical bar turns pages and the horizontal one does nothing.
        if (m_nZoom == 0) {
            if (bar == SB_VERT)
                PageBarScroll(code, ThumbPosition(bar, code, short(HIWORD(wParam))));
        } else if (code != SB_ENDSCROLL) {
            // OnScroll takes both directions in one value, horizontal code in the low byte and
            // vertical in the high byte, with 0xFF for the direction that does not move. A
            // vertical code of 1 becomes 0x01FF, a horizontal one 0xFF01.
            const UINT request = bar == SB_VERT ? (UINT(code) << 8) | 0xFF : 0xFF00 | UINT(code);
            OnScroll(request, UINT(ThumbPosition(bar, code, short(HIWORD(wParam)))));
        }
        return 0;
    }
    case WM_SIZE: {
        // The base class handles the new size first; only a zoomed page then needs its scroll
        // sizes worked out again.
        const LRESULT result = CBaseWnd::WindowProc(message, wParam, lParam);
        if (m_nZoom != 0)
            UpdateScrollSizes();
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        return result;
    }
    case WM_CREATE: {
        const LRESULT result = CBaseWnd::WindowProc(message, wParam, lParam);
        UpdateScrollBarStyle();
        ShowBar(SB_HORZ, false);
        ShowBar(SB_VERT, false);
        return result;
    }
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
        UpdateScrollBarStyle();
        break;
    case WM_NOTIFY: {
        // The drawn bars ask the window for their parts: the theme's look.
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // Only the window's own bars are drawn here; with no active manager the message goes on to
        // the base class.
        if (header && header->hwndFrom == m_hWnd && header->code == NM_COOLSB_CUSTOMDRAW)
            if (CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive())
                return manager->DrawScrollBarPart(reinterpret_cast<NMCUSTOMDRAW*>(lParam));
        break;
    }
    case WM_DESTROY:
        CustomScrollBar_Uninstall(m_hWnd);
        break;
    case WM_KEYDOWN:
        switch (wParam) {
        // Zoomed in the keys scroll the page first, as they do any long document.
        case VK_NEXT:
            if (m_nZoom != 0)
                ScrollOrTurnPage(true);
            else
                SetCurrentPage(std::min(m_nCurrentPage + GetPageStep(), GetLastFirstPage()));
            return 0;
        case VK_PRIOR:
            // Going back needs no lower limit here, since SetCurrentPage clamps to 1.
            if (m_nZoom != 0)
                ScrollOrTurnPage(false);
            else
                SetCurrentPage(m_nCurrentPage - GetPageStep());
            return 0;
        case VK_HOME: SetCurrentPage(1); return 0;
        case VK_END: SetCurrentPage(GetLastFirstPage()); return 0;
        case VK_ESCAPE: Close(); return 0;
        default: break;
        }
        break;
    default: break;
    }
    return CBaseWnd::WindowProc(message, wParam, lParam);
}

BOOL CPreviewWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info)
{
    if (id == kStyleList) {
        if (code == CN_UPDATE_COMMAND_UI) {
            if (auto* ui = static_cast<CCmdUI*>(extra))
                ui->Enable(TRUE);
            return TRUE;
        }
        if (code == CN_COMMAND && !extra && !info && m_styleCombo) {
            const int index = m_styleCombo->GetCurSel();
            if (index >= 0 && !SwitchStyle(int(m_styleCombo->GetItemData(index))))
                Close();
        }
        return code == CN_COMMAND;
    }
    // Gives 1 for enabled, 0 for disabled and -1 for a command that is not handled here.
    auto enabled = [&]() -> int {
        switch (id) {
        case kClose: case kPrint: return 1;
        case kStyleSetup: return m_runStyleSetup ? 1 : 0;
        case kPageSetup: return m_runPageSetup ? 1 : 0;
        case kTogglePages: return CanTogglePages() ? 1 : 0;
        // The last visible page counts, not the first: with 5 pages and two shown from page 4, 4 +
        // 2 - 1 is 5 and there is no next page.
        case kNext: return m_nCurrentPage + m_nPagesShown - 1 < GetLastPage() ? 1 : 0;
        case kPrevious: return m_nCurrentPage > 1 ? 1 : 0;
        case kZoomIn: return m_nZoom != 2 ? 1 : 0;
        case kZoomOut: return m_nZoom != 0 ? 1 : 0;
        default: return -1;
        }
    };
    const int state = enabled();
    if (state < 0)
        return CBaseWnd::OnCmdMsg(id, code, extra, info);
    if (code == CN_UPDATE_COMMAND_UI) {
        if (auto* ui = static_cast<CCmdUI*>(extra)) {
            ui->Enable(state == 1);
            if (id == kTogglePages)
                ui->SetText(m_nPagesShown == 1 ? u"Two Pages" : u"One Page");
        }
        return TRUE;
    }
    if (code != CN_COMMAND)
        return FALSE;
    if (extra || info)
        return TRUE; // a lookup: the command is handled here
    // A disabled command still counts as handled, so it does not travel on to the base class.
    if (!state)
        return TRUE;
    switch (id) {
    case kClose: Close(); break;
    case kPrint: PrintDocument(); break;
    case kStyleSetup: RunStyleSetup(); break;
    case kPageSetup: RunPageSetup(); break;
    case kTogglePages: TogglePages(); break;
    case kNext: NextPage(); break;
    case kPrevious: PreviousPage(); break;
    case kZoomIn: SetZoom(m_nZoom + 1); break;
    case kZoomOut: SetZoom(m_nZoom - 1); break;
    default: break;
    }
    return TRUE;
}
