/*
 * Turns a dialog bar's frame static and edit into a search box whose events go to the bar's
 * parent. InitSearchBar subclasses both controls and records the gaps between them, which LayOut
 * reapplies on each WM_SIZE. Focus and text changes arrive as WM_COMMAND, set two flags and
 * repaint the frame, whose WM_CTLCOLORSTATIC then picks a brush from those flags. Keys are caught
 * in PreTranslateMessage and reach the parent through Notify, while notifications from the edit
 * itself are passed on unchanged.
 */
#include "ui/controls/CEditSearchDialogBar.h"

#include "draw/Gdi.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"

IMPLEMENT_DYNAMIC(CEditSearchDialogBar, CDialogBar)

BOOL CEditSearchDialogBar::InitSearchBar()
{
    m_notifyOnChange = TRUE;
    m_framed = TRUE;
    // These options must be in place before SubclassDlgItem below attaches the edit.
    m_edit.SetPassChangeOn(TRUE);
    m_edit.SetUseVisualManagerColors(FALSE);
    m_edit.ShowSearchButton(FALSE);
    // A template without the frame static is accepted and leaves m_frame unattached, which the
    // later code checks for. A static that exists but can't be subclassed fails the call.
    if (HWND frame = ::GetDlgItem(m_hWnd, kFrameId); frame && !m_frame.SubclassWindow(frame))
        return FALSE;
    if (!m_edit.SubclassDlgItem(kEditId, this))
        return FALSE;
    if (m_frame.m_hWnd) {
        RECT frame{}, edit{};
        m_frame.GetWindowRect(&frame);
        m_edit.GetWindowRect(&edit);
        // Only differences are kept, so screen coordinates serve. A frame at 10,10-210,40 around
        // an edit at 14,16-190,34 gives margins 4,6,20,6, and LayOut(300, 30) then puts the edit
        // at 4,6-280,24.
        m_margins = RECT{edit.left - frame.left, edit.top - frame.top, frame.right - edit.right, frame.bottom - edit.bottom};
    }
    m_edit.SetCueText(CString(u"Search Text (Ctrl+F)"));
    m_brushFocus.DeleteObject();
    m_brushText.DeleteObject();
    m_brushFocus.CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
    m_brushText.CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    m_edit.UpdateColors();
    return TRUE;
}

void CEditSearchDialogBar::GetSearchText(CString& text) const
{
    text = m_edit.m_hWnd ? m_edit.GetWindowText() : CString();
}

void CEditSearchDialogBar::Notify(UINT code)
{
    // The header lives on the stack for the length of the send, so a receiver must not keep the
    // pointer.
    NMHDR header{m_hWnd, UINT_PTR(GetDlgCtrlID()), code};
    ::SendMessageW(::GetParent(m_hWnd), WM_NOTIFY, WPARAM(header.idFrom), reinterpret_cast<LPARAM>(&header));
}

// RDW_UPDATENOW paints before the call returns, so m_editFocused and m_editHasText must be set
// before calling this.
void CEditSearchDialogBar::RedrawFrame()
{
    if (m_frame.m_hWnd)
        RedrawWindow(m_frame.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CEditSearchDialogBar::LayOut(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    if (m_frame.m_hWnd)
        m_frame.MoveWindow(RECT{0, 0, width, height});
    if (m_edit.m_hWnd)
        m_edit.MoveWindow(RECT{m_margins.left, m_margins.top, width - m_margins.right, height - m_margins.bottom});
    RedrawFrame();
}

// The three keys are the bar's, whatever the edit would make of them.
BOOL CEditSearchDialogBar::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && m_edit.m_hWnd && msg->hwnd == m_edit.m_hWnd) {
        switch (msg->wParam) {
        case VK_TAB:
            Notify(CEditSearchCtrl::kLeave);
            return TRUE;
        case VK_RETURN:
            // Enter on an empty box first drops any standing search state, so the owner handles
            // kSearchNow with the edit already idle.
            if (m_notifyOnChange && ::GetWindowTextLengthW(m_edit.m_hWnd) == 0)
                m_edit.SetSearchState(CEditSearchCtrl::kIdle);
            Notify(CEditSearchCtrl::kSearchNow);
            return TRUE;
        case VK_ESCAPE:
            // The state goes to idle before the text is checked, and kClear goes out last, even if
            // the box was already empty.
            m_edit.SetSearchState(CEditSearchCtrl::kIdle);
            if (::GetWindowTextLengthW(m_edit.m_hWnd) > 0)
                m_edit.SetWindowText(u"");
            Notify(CEditSearchCtrl::kClear);
            return TRUE;
        default:
            break;
        }
    }
    return CDialogBar::PreTranslateMessage(msg);
}

LRESULT CEditSearchDialogBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        const LRESULT result = CDialogBar::WindowProc(message, wParam, lParam);
        LayOut(LOWORD(lParam), HIWORD(lParam));
        return result;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kEditId && reinterpret_cast<HWND>(lParam) == m_edit.m_hWnd) {
            switch (HIWORD(wParam)) {
            case EN_SETFOCUS:
                if (!m_editFocused) {
                    m_editFocused = TRUE;
                    RedrawFrame();
                }
                return 0;
            case EN_KILLFOCUS:
                m_editFocused = FALSE;
                RedrawFrame();
                return 0;
            case EN_CHANGE: {
                // The edit keeps its buttons in step with its text first.
                LRESULT ignored = 0;
                // This case returns without calling the base class, so the edit hears of its own
                // change only through this reflection.
                ReflectLastMsg(m_edit.m_hWnd, WM_COMMAND, wParam, lParam, &ignored);
                // The flag is set before the repaint that reads it, and the owner is told last,
                // when edit and frame are up to date.
                m_editHasText = ::GetWindowTextLengthW(m_edit.m_hWnd) > 0;
                RedrawFrame();
                if (m_notifyOnChange)
                    Notify(CEditSearchCtrl::kTextChanged);
                return 0;
            }
            default:
                break;
            }
        }
        break;
    case WM_NOTIFY: {
        // The edit's own buttons speak to the bar's owner.
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // The header still names the edit as sender, whereas Notify names the bar, so the owner
        // sees two different hwndFrom values.
        if (header && header->hwndFrom == m_edit.m_hWnd)
            return ::SendMessageW(::GetParent(m_hWnd), WM_NOTIFY, wParam, lParam);
        break;
    }
    case WM_CTLCOLORSTATIC:
        // Focus takes precedence over text; with neither, the base class chooses the colours. The
        // bar keeps ownership of the brush it returns.
        if (m_framed && m_frame.m_hWnd && reinterpret_cast<HWND>(lParam) == m_frame.m_hWnd &&
            (m_editFocused || m_editHasText)) {
            SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            return reinterpret_cast<LRESULT>(HBRUSH(m_editFocused ? m_brushFocus : m_brushText));
        }
        break;
    default:
        break;
    }
    return CDialogBar::WindowProc(message, wParam, lParam);
}
