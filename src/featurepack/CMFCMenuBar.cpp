/*
 * Turns a menu's top-level titles into tool bar buttons and opens the matching submenu by click or
 * keyboard. CreateFromMenu fills the buttons in menu order, so a button's index is also its
 * submenu's position, which OpenMenu relies on. TranslateFrameKey is offered the frame's key
 * messages and enters or leaves keyboard mode; while that mode lasts the bar holds the Windows
 * focus and WindowProc handles arrows and letters. Clicks, keys and mnemonics all end in OpenMenu.
 */
#include "featurepack/CMFCMenuBar.h"

#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "featurepack/CMFCRibbonBaseElement.h"
#include "framework/MenuTracking.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"

#include <cwctype>

BOOL CMFCMenuBar::CreateFromMenu(HMENU menu)
{
    m_hMenu = menu;
    RemoveAllButtons();
    // For an invalid handle the count is -1: the loop adds nothing and the result is FALSE.
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char16_t text[128] = {};
        GetMenuStringW(menu, UINT(i), text, 128, MF_BYPOSITION);
        // The button's ID is its position plus one, so the first title gets 1; it is not a command
        // of the menu.
        InsertButton(new CMFCToolBarButton(UINT(i + 1), -1, text));
    }
    AdjustLayout();
    return count > 0;
}

int CMFCMenuBar::GetRowHeight() const
{
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    return metrics.tmHeight + RibbonScale(6);
}

int CMFCMenuBar::FindMnemonic(UINT character) const
{
    const char16_t wanted = char16_t(std::towlower(wint_t(character)));
    for (int i = 0; i < GetCount(); ++i) {
        const CString& text = m_arButtons[size_t(i)]->m_strText;
        const int amp = text.Find(u'&');
        // Only the first ampersand counts: in "E&xit" it stands at 1, so the mnemonic is the
        // character at 2, "x", compared without case.
        if (amp >= 0 && amp + 1 < text.GetLength() && char16_t(std::towlower(wint_t(text[amp + 1]))) == wanted)
            return i;
    }
    return -1;
}

void CMFCMenuBar::EnterKeyboardMode()
{
    if (GetCount() == 0)
        return;
    m_bKeyboard = TRUE;
    m_hFocusBefore = ::GetFocus();
    ::SetFocus(m_hWnd);
    OnChangeHot(0);
}

void CMFCMenuBar::LeaveKeyboardMode()
{
    if (!m_bKeyboard)
        return;
    // The flag goes off before the focus moves, so the WM_KILLFOCUS that SetFocus sends finds
    // nothing left to end.
    m_bKeyboard = FALSE;
    OnChangeHot(-1);
    if (::GetFocus() == m_hWnd)
        ::SetFocus(m_hFocusBefore && ::IsWindow(m_hFocusBefore) ? m_hFocusBefore : ::GetParent(m_hWnd));
}

UINT CMFCMenuBar::OpenMenu(int index)
{
    HMENU sub = index >= 0 ? GetSubMenu(m_hMenu, index) : nullptr;
    if (!sub)
        return 0;
    OnChangeHot(index);
    CMFCToolBarButton* button = m_arButtons[size_t(index)].get();
    POINT at{button->m_rect.left, button->m_rect.bottom};
    ::ClientToScreen(m_hWnd, &at);
    HWND frame = ::GetParent(m_hWnd);
    // The frame owns the menu: its update handlers run before it opens.
    const UINT chosen = UINT(TrackPopupMenuEx(sub, TPM_RETURNCMD | TPM_LEFTBUTTON, at.x, at.y, frame, nullptr));
    if (!::IsWindow(m_hWnd))
        return chosen;
    // Keyboard mode ends before the command is posted, so the earlier window has the focus again
    // when the frame handles it.
    LeaveKeyboardMode();
    OnChangeHot(-1);
    if (chosen)
        ::PostMessageW(frame, WM_COMMAND, WPARAM(chosen), 0);
    return chosen;
}

BOOL CMFCMenuBar::TranslateChar(UINT character)
{
    const int index = FindMnemonic(character);
    if (index < 0)
        return FALSE;
    OpenMenu(index);
    return TRUE;
}

BOOL CMFCMenuBar::TranslateFrameKey(const MSG* msg)
{
    if (!m_hWnd || !::IsWindowVisible(m_hWnd))
        return FALSE;
    switch (msg->message) {
    case WM_SYSKEYDOWN:
        if (msg->wParam == VK_MENU) {
            // Bit 30 of lParam is set on auto-repeat, so only the first press of Alt arms the
            // flag; another key in between clears it.
            m_bAltAlone = !(msg->lParam & (1 << 30));
            return FALSE;
        }
        m_bAltAlone = FALSE;
        if (msg->wParam == VK_F10) {
            if (m_bKeyboard)
                LeaveKeyboardMode();
            else
                EnterKeyboardMode();
            return TRUE;
        }
        return FALSE;
    case WM_SYSKEYUP:
        if (msg->wParam == VK_MENU && m_bAltAlone) {
            m_bAltAlone = FALSE;
            if (m_bKeyboard)
                LeaveKeyboardMode();
            else
                EnterKeyboardMode();
            return TRUE;
        }
        return FALSE;
    case WM_SYSCHAR:
        m_bAltAlone = FALSE;
        return TranslateChar(UINT(msg->wParam));
    case WM_SYSCOMMAND:
        // The system uses the low four bits of the command itself, hence the mask; an lParam of 0
        // means no letter came with it.
        if ((msg->wParam & 0xFFF0) == SC_KEYMENU && msg->lParam == 0) {
            EnterKeyboardMode();
            return TRUE;
        }
        return FALSE;
    case WM_KEYDOWN: m_bAltAlone = FALSE; return FALSE;
    default: return FALSE;
    }
}

LRESULT CMFCMenuBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_bKeyboard && message == WM_KEYDOWN) {
        switch (wParam) {
        // Adding the count keeps the remainder from going negative: of 5 titles, left from 0 gives
        // (0 - 1 + 5) % 5 = 4.
        case VK_LEFT: OnChangeHot((m_iHot - 1 + GetCount()) % GetCount()); return 0;
        case VK_RIGHT: OnChangeHot((m_iHot + 1) % GetCount()); return 0;
        case VK_DOWN:
        case VK_RETURN: OpenMenu(m_iHot); return 0;
        case VK_ESCAPE: LeaveKeyboardMode(); return 0;
        default: break;
        }
    }
    if (m_bKeyboard && message == WM_CHAR) {
        if (!TranslateChar(UINT(wParam)))
            MessageBeep(0);
        return 0;
    }
    if (message == WM_KILLFOCUS && m_bKeyboard) {
        // The focus is already going elsewhere, so the mode is dropped here without
        // LeaveKeyboardMode, which could move the focus.
        m_bKeyboard = FALSE;
        OnChangeHot(-1);
    }
    return CMFCToolBar::WindowProc(message, wParam, lParam);
}

void CMFCMenuBar::OnLButtonDown(UINT, CPoint point)
{
    const int hit = HitTest(point);
    if (hit >= 0)
        OpenMenu(hit);
}
