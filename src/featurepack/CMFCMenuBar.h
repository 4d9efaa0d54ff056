// CMFCMenuBar: the main window's menu bar.
// Its buttons are the titles of a menu's top items; a click opens the title's menu under it. It takes
// the keyboard: Alt alone (or the system's key-menu command) and F10 select its first title, Left and
// Right move between titles, Down and Enter open one, a title's mnemonic (also with Alt) opens it,
// Escape leaves; the chosen command goes to the frame.
#pragma once

#include "featurepack/CMFCToolBar.h"
#include "framework/MenuHandles.h"

class QRVN_FEATUREPACK_EXPORT CMFCMenuBar : public CMFCToolBar {
    DECLARE_DYNAMIC(CMFCMenuBar)
public:
    CMFCMenuBar() { m_bShowTips = FALSE; }

    // The titles of the menu's top items (the menu stays the caller's).
    BOOL CreateFromMenu(HMENU menu);
    HMENU GetMenu() const { return m_hMenu; }
    int GetRowHeight() const override;
    // Offers a frame's key (Alt alone, F10, Alt with a mnemonic); TRUE when the bar took it.
    BOOL TranslateFrameKey(const MSG* msg);
    BOOL TranslateChar(UINT character) override;
    // The keyboard selects a title (the hot one); -1 when it does not.
    BOOL IsKeyboardMode() const { return m_bKeyboard; }
    void EnterKeyboardMode();
    void LeaveKeyboardMode();
    // Opens the title's menu below it; the chosen command (0: none) is sent to the frame.
    virtual UINT OpenMenu(int index);
    // The title whose mnemonic is the character, -1 for none.
    int FindMnemonic(UINT character) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDown(UINT flags, CPoint point) override;

private:
    HMENU m_hMenu = nullptr;
    BOOL m_bKeyboard = FALSE, m_bAltAlone = FALSE;
    HWND m_hFocusBefore = nullptr;
};
