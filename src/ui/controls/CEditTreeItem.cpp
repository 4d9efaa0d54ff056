/*
 * An edit control that reports to its parent when editing should end. PreTranslateMessage catches
 * the ending keys and presses outside before they are dispatched, and WindowProc follows the
 * focus. HoldPointer takes the mouse capture on gaining the focus and again after each left button
 * release, which is what brings outside presses here.
 */
#include "ui/controls/CEditTreeItem.h"

#include "platform/window/InputRouting.h"

IMPLEMENT_DYNAMIC(CEditTreeItem, CCustomEdit)

void CEditTreeItem::NotifyParent(UINT code, UINT key, UINT flags)
{
    NMKEY record{{m_hWnd, UINT_PTR(GetDlgCtrlID()), code}, key, flags};
    ::SendMessageW(::GetParent(m_hWnd), WM_NOTIFY, WPARAM(record.hdr.idFrom), reinterpret_cast<LPARAM>(&record));
}

// Presses elsewhere come here first while the editor has the focus.
void CEditTreeItem::HoldPointer()
{
    if (m_hWnd && ::GetFocus() == m_hWnd && ::GetCapture() != m_hWnd)
        SetCapture(m_hWnd);
}

BOOL CEditTreeItem::PreTranslateMessage(MSG* msg)
{
    if (msg->hwnd == m_hWnd) {
        switch (msg->message) {
        case WM_KEYDOWN:
            // The key is swallowed only if there is a parent to tell; the flags passed are the
            // high word of the key message's lParam.
            if ((msg->wParam == VK_TAB || msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE) && ::GetParent(m_hWnd)) {
                NotifyParent(NM_KEYDOWN, UINT(msg->wParam), UINT(HIWORD(msg->lParam)));
                return TRUE;
            }
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN: {
            // The casts to short keep the sign: with the capture held, a press 5 pixels left of
            // the editor has x = -5, which a plain LOWORD would turn into 65531. Client presses
            // are converted to screen coordinates, which non-client ones already use.
            POINT at{short(LOWORD(msg->lParam)), short(HIWORD(msg->lParam))};
            if (msg->message == WM_LBUTTONDOWN || msg->message == WM_RBUTTONDOWN)
                ::ClientToScreen(m_hWnd, &at);
            if (WindowFromPoint(at) != m_hWnd) {
                // The capture is given up before the parent is told, since the parent may end the
                // editing in its handler. Focus has not moved yet, so a later WM_KILLFOCUS sends
                // NM_KILLFOCUS again.
                if (::GetCapture() == m_hWnd)
                    ReleaseCapture();
                NotifyParent(NM_KILLFOCUS);
                return TRUE;
            }
            break;
        }
        default:
            break;
        }
    }
    return CCustomEdit::PreTranslateMessage(msg);
}

LRESULT CEditTreeItem::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS: {
        const LRESULT result = CCustomEdit::WindowProc(message, wParam, lParam);
        HoldPointer();
        return result;
    }
    case WM_KILLFOCUS: {
        const LRESULT result = CCustomEdit::WindowProc(message, wParam, lParam);
        // Without this the editor would go on receiving the mouse after losing the focus.
        if (::GetCapture() == m_hWnd)
            ReleaseCapture();
        NMHDR header{m_hWnd, UINT_PTR(GetDlgCtrlID()), NM_KILLFOCUS};
        ::SendMessageW(::GetParent(m_hWnd), WM_NOTIFY, WPARAM(header.idFrom), reinterpret_cast<LPARAM>(&header));
        return result;
    }
    case WM_LBUTTONUP: {
        // The edit's own selection by the pointer ends its capture: the editor holds it again.
        const LRESULT result = CCustomEdit::WindowProc(message, wParam, lParam);
        HoldPointer();
        return result;
    }
    case WM_DESTROY: {
        const LRESULT result = CCustomEdit::WindowProc(message, wParam, lParam);
        m_treeItem = nullptr;
        return result;
    }
    default:
        break;
    }
    return CCustomEdit::WindowProc(message, wParam, lParam);
}
