// CMFCToolBarMenuButton: a tool-bar button with a menu: its image or text with a drop-down arrow
// beside it; pressed, it opens its menu under itself (right of itself when it opens to the right) and
// the command chosen goes to the tool bar's parent, as the bar's other commands do.
#pragma once

#include "featurepack/CMFCToolBar.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CMFCToolBarMenuButton : public CMFCToolBarButton {
public:
    // The menu is the button's from now on (null: none).
    CMFCToolBarMenuButton(UINT id, HMENU menu, int image = -1, LPCWSTR text = nullptr);
    ~CMFCToolBarMenuButton() override;
    CMFCToolBarMenuButton(const CMFCToolBarMenuButton&) = delete;
    CMFCToolBarMenuButton& operator=(const CMFCToolBarMenuButton&) = delete;

    HMENU GetMenu() const { return m_hMenu; }
    BOOL IsPopupOpen() const { return m_bPopupOpen; }
    // The menu opens right of the button instead of under it.
    BOOL m_bMenuRight = FALSE;

    SIZE OnCalculateSize(HDC dc, CMFCToolBar* bar) override;
    void OnDraw(HDC dc, CMFCToolBar* bar, BOOL highlighted) override;
    BOOL OpenPopupMenu(CWnd* parent) override;

protected:
    // The arrow's width at this DPI.
    static int ArrowWidth();
    // The drop-down arrow in its part of the button.
    virtual void DrawMenuArrow(HDC dc, CMFCToolBar* bar, const CRect& rect);
    // The menu's top-left corner on the screen for the button of the bar.
    virtual CPoint PopupPosition(CWnd* parent) const;
    // Tracks the menu for the window and sends the command chosen to the target; TRUE when shown.
    BOOL TrackMenu(HMENU menu, CPoint at, HWND owner, HWND target);

    HMENU m_hMenu = nullptr;
    BOOL m_bPopupOpen = FALSE;
};
