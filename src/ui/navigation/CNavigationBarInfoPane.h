// CNavigationBarInfoPane: the strip above the folder trees of the navigation pane: the button that
// widens the pane over the view (and restores it) at its left, and the folder search box over the
// rest. Each change of the box's text goes to the navigation bar, which highlights the matching
// folder names in the active tree. Tab leaves for the tree; Enter keeps the text and Escape clears it,
// both giving the focus back to the tree.
#pragma once

#include "framework/CWnd.h"
#include "ui/controls/CEditSearchCtrl.h"
#include "ui/navigation/LibraryExport.h"

class CNavigationBar;

class QRVN_UINAVIGATION_EXPORT CNavigationBarInfoPane : public CWnd {
    DECLARE_DYNAMIC(CNavigationBarInfoPane)
public:
    static constexpr UINT kEditId = 1376;
    static constexpr UINT kControlId = 59404;

    explicit CNavigationBarInfoPane(CNavigationBar& bar) : m_bar(bar) {}
    ~CNavigationBarInfoPane() override;

    BOOL CreatePane(CWnd* parent);
    // The strip's height at the screen's DPI.
    static int PaneHeight();
    // The strip and the box take the visual manager's colours again.
    void ApplyColors();
    // Empties the box (without telling the bar again).
    void ClearText();
    // The button shows "Restore" while the pane is widened, "Extend" otherwise.
    void SetExtended(BOOL extended);
    BOOL IsExtendedShown() const { return m_extendedShown; }
    UINT GetButtonCommand() const;
    // The button in client coordinates.
    const RECT& GetButtonRect() const { return m_button; }
    CEditSearchCtrl& GetEdit() { return m_edit; }
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void LayOut(int width, int height);
    void OnPaint();
    void OnButton();

    CNavigationBar& m_bar;
    CEditSearchCtrl m_edit;
    RECT m_button{};
    BOOL m_extendedShown = FALSE;
    BOOL m_buttonHot = FALSE;
    BOOL m_clearing = FALSE;
};
