/*
 * Keeps a dialog's children, its ScrollingContent and its scroll bar in step. Bar, wheel, focus,
 * resize and content changes all go to m_content first, which answers with the step its position
 * moved by; the children are then shifted by the opposite amount and the bar is set from
 * m_content. OnInitDialog supplies the content height these calculations rest on.
 */
#include "ui/controls/CDialogScroll.h"

#include "controls/ControlStyles.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/ScrollWindow.h"
#include "framework/ControlMessages.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CustomScrollBar.h"
#include "ui/extensions/CustomScrollBarDraw.h"
#include "ui/extensions/CustomScrollBarSync.h"

IMPLEMENT_DYNAMIC(CDialogScroll, CDialog)

CDialogScroll::CDialogScroll(UINT templateId, CWnd* parent) : CDialog(templateId, parent), m_content(GetScreenDpiX())
{
}

BOOL CDialogScroll::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, GetWindowLongPtrW(m_hWnd, GWL_STYLE) & ~LONG_PTR(WS_BORDER));
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    // Starts from a fresh object, so nothing the constructor's one gathered carries over; the
    // window's height at this moment counts as the full content height.
    m_content = ScrollingContent(GetScreenDpiX());
    m_content.SetContentHeight(window.bottom - window.top);
    AskButtonsForFocusNotes(m_hWnd);
    CustomScrollBar_Update(m_hWnd);
    return TRUE;
}

void CDialogScroll::UpdateBar(BOOL redraw)
{
    SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, m_content.ContentHeight(), UINT(m_content.VisibleHeight()),
                  m_content.Position(), 0};
    // A window with drawn-bar state gets its values through that bar; otherwise they go to the
    // system's own.
    if (CustomScrollBar_GetState(m_hWnd))
        CustomScrollBar_SetInfo(m_hWnd, SB_VERT, &si);
    else
        SetScrollInfo(m_hWnd, SB_VERT, &si, redraw);
}

void CDialogScroll::ApplyScroll(int step)
{
    if (step == 0)
        return;
    // The step is a change of position, so the children move the other way: from position 0 to 16
    // the step is 16 and they shift by -16 pixels.
    CustomScrollBar_SetVertPos(m_hWnd, m_content.Position());
    ::ScrollWindow(m_hWnd, 0, -step, nullptr, nullptr);
}

void CDialogScroll::AdjustScrollHeight(int delta)
{
    const int step = m_content.AdjustContent(delta);
    if (step)
        ::ScrollWindow(m_hWnd, 0, -step, nullptr, nullptr);
    UpdateBar(step == 0);
}

void CDialogScroll::ScrollControlIntoView(int id)
{
    int top = 0, bottom = 0;
    if (ChildSpan(m_hWnd, id, top, bottom))
        ApplyScroll(m_content.BringIntoView(top, bottom));
}

LRESULT CDialogScroll::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        const int step = m_content.Resize(short(HIWORD(lParam)));
        if (step)
            ::ScrollWindow(m_hWnd, 0, -step, nullptr, nullptr);
        UpdateBar(TRUE);
        return result;
    }
    case WM_VSCROLL: {
        const int code = LOWORD(wParam);
        // Codes above SB_THUMBTRACK (5), such as SB_BOTTOM (7) and SB_ENDSCROLL (8), end here and
        // do not reach the base class.
        if (code > SB_THUMBTRACK)
            return 0;
        int thumb = short(HIWORD(wParam));
        if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
            // The message holds only 16 bits of the thumb position, so during a drag the bar's
            // full nTrackPos replaces it when it can be read; on release the message's value
            // stands.
            SCROLLINFO si{};
            if (CustomScrollBar_GetInfo(m_hWnd, SB_VERT, &si, SIF_TRACKPOS) && code == SB_THUMBTRACK)
                thumb = si.nTrackPos;
        }
        ApplyScroll(m_content.Scroll(code, thumb));
        return CDialog::WindowProc(message, wParam, lParam);
    }
    case WM_MOUSEWHEEL:
        ApplyScroll(m_content.Wheel(short(HIWORD(wParam))));
        return CDialog::WindowProc(message, wParam, lParam);
    case WM_COMMAND: {
        const WORD code = HIWORD(wParam);
        // A menu or accelerator command has no window in lParam, so its code is not mistaken for a
        // focus notification.
        if (lParam && (code == EN_SETFOCUS || code == BN_SETFOCUS || code == CBN_SETFOCUS))
            ScrollControlIntoView(LOWORD(wParam));
        break;
    }
    case WM_NOTIFY: {
        auto* record = reinterpret_cast<NMCUSTOMDRAW*>(lParam);
        CVLMFCVisualManagerFlat* m = CVLMFCVisualManagerFlat::GetActive();
        if (record && record->hdr.code == NM_COOLSB_CUSTOMDRAW && m)
            return m->DrawScrollBarPart(record);
        break;
    }
    case WM_DESTROY:
        // Done ahead of the base class's handling, while the window still exists.
        CustomScrollBar_Uninstall(m_hWnd);
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
