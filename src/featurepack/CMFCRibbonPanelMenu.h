// CMFCRibbonPanelMenu: a pop-up of the ribbon: a minimized ribbon's category under its tab, a
// collapsed panel's elements under its button, or the application menu under its button. It takes
// the pointer while open; a click outside it, Escape or a command run from it closes it. The arrows
// move through a panel's items, Enter runs the highlighted one.
#pragma once

#include "featurepack/LibraryExport.h"
#include "framework/CWnd.h"

#include <vector>

// Posted to the ribbon by a pop-up that closes itself.
constexpr UINT kRibbonClosePopup = 0x0400 + 0x5A1;
// Posted to the ribbon by the overflow pop-up's customize button: close the pop-up, open the menu.
constexpr UINT kRibbonQuickAccessCustomize = 0x0400 + 0x5A3;

class CMFCRibbonBar;
class CMFCRibbonBaseElement;
class CMFCRibbonCategory;
class CMFCRibbonPanel;

class QRVN_FEATUREPACK_EXPORT CMFCRibbonPanelMenu : public CWnd {
    DECLARE_DYNAMIC(CMFCRibbonPanelMenu)
public:
    CMFCRibbonPanelMenu(CMFCRibbonBar* ribbon, CMFCRibbonCategory* category, CMFCRibbonPanel* panel);
    ~CMFCRibbonPanelMenu() override;

    // Shows the pop-up with its top-left corner at the screen point, the width given (0: its own).
    BOOL Show(CPoint screenTopLeft, int width);
    CMFCRibbonCategory* GetCategory() const { return m_pCategory; }
    CMFCRibbonPanel* GetPanel() const { return m_pPanel; }
    // A key for a panel's items (Up, Down, Home, End, Right, Enter, Space, Escape); TRUE when taken.
    BOOL OnMenuKey(UINT key);
    // The panel's item highlighted now (null: none).
    CMFCRibbonBaseElement* GetHighlighted() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    void Paint();
    void Track(CPoint point);
    void Close();
    CMFCRibbonBaseElement* HitTest(CPoint point) const;
    // The panel's items the pointer and the keys reach.
    std::vector<CMFCRibbonBaseElement*> Items() const;
    void HighlightItem(CMFCRibbonBaseElement* item);
    // Runs the item: its own menu, else its command after the pop-up is gone.
    void RunItem(CMFCRibbonBaseElement* item);

    CMFCRibbonBar* m_pRibbon;
    CMFCRibbonCategory* m_pCategory;
    CMFCRibbonPanel* m_pPanel;
    CMFCRibbonBaseElement* m_pPressed = nullptr;
    BOOL m_bClosing = FALSE;
};
