// CMFCColorPopupMenu: a pop-up menu whose content is a colour bar. It opens at a point of the screen
// (kept on the work area), gives the bar the keyboard on the selected colour, and closes when a colour
// is chosen, on Escape, or when the focus goes elsewhere. The bar's command goes to the target window;
// the menu button that opened the menu (if any) takes the chosen colour first.
#pragma once

#include "featurepack/CMFCColorBar.h"
#include "featurepack/LibraryExport.h"
#include "framework/CWnd.h"

#include <vector>

class CMFCColorMenuButton;

class QRVN_FEATUREPACK_EXPORT CMFCColorPopupMenu : public CWnd {
    DECLARE_DYNAMIC(CMFCColorPopupMenu)
public:
    // The bar's colours and selected colour, its automatic and other-colours texts (null: no such
    // button), columns (0: 8), automatic colour and command id; the button that opens the menu.
    CMFCColorPopupMenu(const std::vector<COLORREF>& colors, COLORREF color, LPCWSTR automaticText, LPCWSTR otherText,
                       int columns, COLORREF automaticColor, UINT commandId, CMFCColorMenuButton* parentBtn = nullptr);
    ~CMFCColorPopupMenu() override;

    using CWnd::Create;
    // Opens the menu with its top-left corner at the screen point (moved above or left of it when the
    // work area ends there); the bar's command goes to the target. FALSE when no window was made.
    virtual BOOL Create(CWnd* target, int x, int y);
    // The bar the menu shows.
    virtual CMFCColorBar* GetMenuBar() { return &m_wndColorBar; }
    // The window that receives the bar's command from now on.
    void SetCommandTarget(HWND target);
    CMFCColorMenuButton* GetParentButton() const { return m_pParentBtn; }
    // The button is going away: the menu no longer tells it anything.
    void DetachButton();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CMFCColorBar m_wndColorBar;
    CMFCColorMenuButton* m_pParentBtn = nullptr;
};
