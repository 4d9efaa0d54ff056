/*
 * Fits a tall page into a smaller frame control and scrolls its children there. OnInitDialog
 * records the full height and moves the page into the frame; from then on WM_WINDOWPOSCHANGING
 * holds it there. Bar, wheel and focus messages all ask m_content for a step, which ApplyScroll
 * turns into movement, so the scroll position has a single owner. WM_SIZE passes the new height to
 * m_content and the bar.
 */
#include "ui/controls/CPropertyPageScroll.h"

#include "controls/ControlStyles.h"
#include "controls/Themes.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/ScrollWindow.h"
#include "draw/WindowSurfaces.h"
#include "framework/ControlMessages.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

IMPLEMENT_DYNAMIC(CPropertyPageScroll, CMFCPropertyPage)

CPropertyPageScroll::CPropertyPageScroll(UINT templateId, LPCWSTR caption)
    : CMFCPropertyPage(templateId, caption), m_content(GetScreenDpiX())
{
}

BOOL CPropertyPageScroll::OnInitDialog()
{
    CMFCPropertyPage::OnInitDialog();
    // The border reserves the outer pixel that PaintFrame draws on. The new style takes effect
    // through SWP_FRAMECHANGED in both calls below.
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, GetWindowLongPtrW(m_hWnd, GWL_STYLE) | WS_BORDER);
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    m_content = ScrollingContent(GetScreenDpiX());
    // The template's full height must be read before the page is shrunk to the frame, as it cannot
    // be had from the window afterwards.
    m_content.SetContentHeight(window.bottom - window.top);
    AskButtonsForFocusNotes(m_hWnd);
    RECT place;
    if (FramePlace(place))
        ::SetWindowPos(m_hWnd, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    else
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

bool CPropertyPageScroll::FramePlace(RECT& place) const
{
    HWND sheet = ::GetParent(m_hWnd);
    HWND host = sheet ? ::GetParent(sheet) : nullptr;
    HWND frame = host ? ::GetDlgItem(host, kOptionsPageFrameId) : nullptr;
    // Without the frame control, place is left unset and the page stays where the sheet puts it.
    if (!frame)
        return false;
    ::GetWindowRect(frame, &place);
    ::MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&place), 2);
    return true;
}

void CPropertyPageScroll::ApplyScroll(int step)
{
    // A step of 0 means the position did not change. A step of 16 moves the children up by 16
    // pixels, hence the minus sign below.
    if (step == 0)
        return;
    ::SetScrollPos(m_hWnd, SB_VERT, m_content.Position(), TRUE);
    ::ScrollWindow(m_hWnd, 0, -step, nullptr, nullptr);
}

void CPropertyPageScroll::ScrollControlIntoView(int id)
{
    int top = 0, bottom = 0;
    if (ChildSpan(m_hWnd, id, top, bottom))
        ApplyScroll(m_content.BringIntoView(top, bottom));
}

void CPropertyPageScroll::PaintFrame()
{
    HDC dc = GetWindowDC(m_hWnd);
    if (!dc)
        return;
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    // A window DC has its origin at the window's corner, so the screen rectangle is shifted to
    // start at 0, 0.
    const RECT frame{0, 0, window.right - window.left, window.bottom - window.top};
    // Only the outermost pixel: the tree view's themed frame, or the window frame colour.
    ExcludeClipRect(dc, frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1);
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    HTHEME theme = manager ? manager->GetThemeHandle(u"TREEVIEW") : nullptr;
    // The solid frame also steps in when the theme exists but its drawing fails.
    if (!theme || FAILED(DrawThemeBackground(theme, dc, TVP_TREEITEM, 1, &frame, nullptr)))
        FrameSolid(dc, frame, GetSysColor(COLOR_WINDOWFRAME));
    ReleaseDC(m_hWnd, dc);
}

LRESULT CPropertyPageScroll::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        const LRESULT result = CMFCPropertyPage::WindowProc(message, wParam, lParam);
        // The height is set before the scroll data is read, so that page and position match the
        // new size.
        m_content.SetVisibleHeight(short(HIWORD(lParam)));
        SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, m_content.ContentHeight(),
                      UINT(m_content.VisibleHeight()), m_content.Position(), 0};
        ::SetScrollInfo(m_hWnd, SB_VERT, &si, FALSE);
        return result;
    }
    case WM_VSCROLL: {
        const int code = LOWORD(wParam);
        // SB_TOP, SB_BOTTOM and SB_ENDSCROLL lie above SB_THUMBTRACK and are dropped here.
        if (code > SB_THUMBTRACK)
            return 0;
        ApplyScroll(m_content.Scroll(code, short(HIWORD(wParam))));
        break;
    }
    case WM_MOUSEWHEEL: {
        // The wheel delta is signed, so the high word goes through short; rolling back would
        // otherwise look like a large forward turn.
        ApplyScroll(m_content.Wheel(short(HIWORD(wParam))));
        break;
    }
    case WM_COMMAND: {
        const WORD code = HIWORD(wParam);
        // A nonzero lParam means that a control sent the message, not a menu or an accelerator.
        if (lParam && (code == EN_SETFOCUS || code == BN_SETFOCUS || code == CBN_SETFOCUS))
            ScrollControlIntoView(LOWORD(wParam));
        break;
    }
    case WM_WINDOWPOSCHANGING: {
        // The sheet lays its pages out in its own page area; this page keeps the frame's place.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        RECT place;
        // The height test leaves the page alone until its content height is set.
        if (pos && m_content.ContentHeight() > 0 && FramePlace(place)) {
            pos->x = place.left;
            pos->y = place.top;
            pos->cx = place.right - place.left;
            pos->cy = place.bottom - place.top;
            // Clearing both flags makes the frame's place count even when the caller asked for no
            // move or no resize.
            pos->flags &= ~UINT(SWP_NOMOVE | SWP_NOSIZE);
        }
        break;
    }
    case WM_NCPAINT: {
        // The base class paints first; otherwise it would draw its border over the frame.
        const LRESULT result = CMFCPropertyPage::WindowProc(message, wParam, lParam);
        PaintFrame();
        return result;
    }
    }
    return CMFCPropertyPage::WindowProc(message, wParam, lParam);
}
