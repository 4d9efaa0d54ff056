/*
 * Paints and runs a child strip with one hand-drawn chevron button and a subclassed Edit control
 * as search box. WM_SIZE sets the button rectangle, which painting, hover tracking and clicks then
 * share. EN_CHANGE from the edit passes its text to the navigation bar, unless ClearText has
 * raised m_clearing. ApplyColors, ClearText and SetExtended test for a window handle, so they may
 * be called before CreatePane. The chevron and the command sent both follow m_extendedShown, which
 * SetExtended sets.
 */
#include "ui/navigation/CNavigationBarInfoPane.h"

#include "controls/EditControl.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/CDC.h"
#include "draw/FlatShapes.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/navigation/CNavigationBar.h"
#include "ui/extensions/MainCommands.h"

IMPLEMENT_DYNAMIC(CNavigationBarInfoPane, CWnd)

namespace {

COLORREF StripBackground()
{
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    return manager ? manager->GetPaneBackgroundColor() : GetSysColor(COLOR_WINDOW);
}

COLORREF StripText()
{
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    return manager ? manager->GetPaneTextColor() : GetSysColor(COLOR_WINDOWTEXT);
}

} // namespace

CNavigationBarInfoPane::~CNavigationBarInfoPane()
{
    // The child goes before its parent, and both go in the destructor body, while m_edit and this
    // class's message handling still exist.
    if (m_edit.GetSafeHwnd())
        m_edit.DestroyWindow();
    if (GetSafeHwnd())
        DestroyWindow();
}

int CNavigationBarInfoPane::PaneHeight()
{
    // The base height is 22 pixels at 96 DPI and MulDiv rounds: 120 DPI gives 28, 144 DPI gives
    // 33.
    return MulDiv(22, GetScreenDpiY(), 96);
}

BOOL CNavigationBarInfoPane::CreatePane(CWnd* parent)
{
    const int height = PaneHeight();
    // The width of 200 is provisional until the first WM_SIZE. The strip is created without
    // WS_VISIBLE, so the caller has to show it. If a later step fails, this window stays until the
    // destructor destroys it.
    if (!CWnd::Create(nullptr, u"", WS_CHILD | WS_CLIPCHILDREN, CRect(0, 0, 200, height), parent, kControlId))
        return FALSE;
    RegisterEditClass();
    HWND edit = ::CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 100,
                                  height, m_hWnd, reinterpret_cast<HMENU>(UINT_PTR(kEditId)), nullptr, nullptr);
    if (!edit || !m_edit.SubclassWindow(edit))
        return FALSE;
    m_edit.ShowSearchButton(FALSE);
    m_edit.SetCueText(CString(u"Search Folders (Ctrl+F)"));
    ApplyColors();
    // The edit was created at x 0, over the button. Sizes that arrived before it was subclassed
    // placed just the button, so the layout runs once more here.
    LayOut(200, height);
    return TRUE;
}

void CNavigationBarInfoPane::ApplyColors()
{
    if (!GetSafeHwnd())
        return;
    m_edit.UpdateColors();
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CNavigationBarInfoPane::ClearText()
{
    if (!m_edit.GetSafeHwnd() || ::GetWindowTextLengthW(m_edit.m_hWnd) == 0)
        return;
    // Setting the text sends EN_CHANGE to this strip before the call returns. The flag must be up
    // by then, or WindowProc would pass the empty text to the bar.
    m_clearing = TRUE;
    m_edit.SetSearchState(CEditSearchCtrl::kIdle);
    // The length is read again so that a box already empty after the state change is not set a
    // second time.
    if (::GetWindowTextLengthW(m_edit.m_hWnd) > 0)
        m_edit.SetWindowText(u"");
    m_clearing = FALSE;
}

void CNavigationBarInfoPane::SetExtended(BOOL extended)
{
    m_extendedShown = extended;
    if (GetSafeHwnd())
        ::InvalidateRect(m_hWnd, &m_button, TRUE);
}

UINT CNavigationBarInfoPane::GetButtonCommand() const
{
    return m_extendedShown ? cmd::kRestorePanel : cmd::kExtendPanel;
}

void CNavigationBarInfoPane::LayOut(int width, int height)
{
    // A strip without width keeps its last button rectangle.
    if (width <= 0)
        return;
    // The button is a square as high as the strip, cut to the width. At 200 by 22 it ends at x 22
    // and the edit starts at 23 with width 177; at width 20 the edit's width is held at 0 instead
    // of -1.
    m_button = RECT{0, 0, std::min(height, width), height};
    if (m_edit.GetSafeHwnd())
        ::SetWindowPos(m_edit.m_hWnd, nullptr, m_button.right + 1, 0, std::max(0, width - int(m_button.right) - 1),
                       height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CNavigationBarInfoPane::OnPaint()
{
    CPaintDC dc(m_hWnd);
    CRect client;
    GetClientRect(&client);
    const COLORREF background = StripBackground();
    // The whole client area is filled here because WM_ERASEBKGND erases nothing.
    FillSolid(dc.GetSafeHdc(), client, background);
    const COLORREF ink = m_buttonHot ? MixColors(StripText(), background, 30) : StripText();
    if (m_buttonHot)
        FillSolid(dc.GetSafeHdc(), m_button, MixColors(background, ink, 12));
    DrawChevron(dc.GetSafeHdc(), m_button, m_extendedShown ? ChevronDirection::Left : ChevronDirection::Right, ink);
}

// The button's command goes where the main window's commands are routed; without a main window the
// bar is widened or restored directly.
void CNavigationBarInfoPane::OnButton()
{
    if (IMainFrame* main = GetMainFrame(); main && main->GetFrameWnd() && main->GetFrameWnd()->GetSafeHwnd()) {
        main->GetFrameWnd()->SendMessage(WM_COMMAND, GetButtonCommand());
        return;
    }
    // The chevron is not flipped here: it changes when SetExtended is called.
    m_bar.ExtendPane(!m_bar.IsExtended());
}

BOOL CNavigationBarInfoPane::PreTranslateMessage(MSG* msg)
{
    // Keys are taken here before dispatch; returning TRUE keeps them from the edit.
    if (msg->message != WM_KEYDOWN || !m_edit.GetSafeHwnd() || msg->hwnd != m_edit.m_hWnd)
        return CWnd::PreTranslateMessage(msg);
    switch (msg->wParam) {
    case VK_TAB:
        // Tab moves the focus but leaves the widening as it is, unlike Enter and Escape.
        m_bar.SetFocus();
        return TRUE;
    case VK_RETURN:
        if (::GetWindowTextLengthW(m_edit.m_hWnd) == 0)
            m_edit.SetSearchState(CEditSearchCtrl::kIdle);
        m_bar.EndExtendAndFocus(&m_bar);
        return TRUE;
    case VK_ESCAPE:
        m_edit.SetSearchState(CEditSearchCtrl::kIdle);
        // m_clearing stays FALSE here, unlike in ClearText, so the bar hears of the emptied box
        // and drops its search text.
        if (::GetWindowTextLengthW(m_edit.m_hWnd) > 0)
            m_edit.SetWindowText(u"");
        m_bar.EndExtendAndFocus(&m_bar);
        return TRUE;
    default:
        return CWnd::PreTranslateMessage(msg);
    }
}

LRESULT CNavigationBarInfoPane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        LayOut(LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEMOVE: {
        // The casts to short keep the sign, as client coordinates can be negative.
        const POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
        const BOOL hot = ::PtInRect(&m_button, at);
        // The button is repainted when the hover state flips, not on every mouse move.
        if (hot != m_buttonHot) {
            m_buttonHot = hot;
            ::InvalidateRect(m_hWnd, &m_button, TRUE);
        }
        break;
    }
    case WM_LBUTTONUP: {
        const POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
        if (::PtInRect(&m_button, at))
            OnButton();
        return 0;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kEditId && reinterpret_cast<HWND>(lParam) == m_edit.m_hWnd && HIWORD(wParam) == EN_CHANGE) {
            // The edit keeps its clear button in step with its text first.
            LRESULT ignored = 0;
            ReflectLastMsg(m_edit.m_hWnd, WM_COMMAND, wParam, lParam, &ignored);
            if (!m_clearing)
                m_bar.SetFolderSearchText(m_edit.GetWindowText(), nullptr);
            return 0;
        }
        break;
    case WM_NOTIFY: {
        // The clear button emptied the box: the widening ends and the view takes the focus.
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->hwndFrom == m_edit.m_hWnd && header->code == CEditSearchCtrl::kClear) {
            m_bar.SetFolderSearchText(CString(), nullptr);
            IMainFrame* main = GetMainFrame();
            // Without a main window or canvas the bar gets null as the window to focus.
            m_bar.EndExtendAndFocus(main && main->GetCanvas() ? main->GetCanvas()->GetWnd() : nullptr);
            return 1;
        }
        break;
    }
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
