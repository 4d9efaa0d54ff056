// CMFCRibbonQuickAccessToolBar: the quick-access tool bar: copies of ribbon buttons the user put
// there, and the customize button last, which opens the list of the default commands. Its default
// state is the list of commands it offers, each shown or not at first.
#pragma once

#include "featurepack/CMFCRibbonButton.h"
#include "featurepack/CMFCRibbonButtonsGroup.h"
#include "featurepack/LibraryExport.h"

#include <memory>

#include <vector>

class CMFCRibbonPanel;

class QRVN_FEATUREPACK_EXPORT CMFCRibbonQuickAccessToolBarDefaultState {
public:
    void AddCommand(UINT command, BOOL visible = TRUE)
    {
        m_arCommands.push_back(command);
        m_arVisibleState.push_back(visible);
    }
    void RemoveAll()
    {
        m_arCommands.clear();
        m_arVisibleState.clear();
    }
    std::vector<UINT> m_arCommands;
    std::vector<BOOL> m_arVisibleState;
};

// The button at the end of the quick-access tool bar that opens its customize menu.
class QRVN_FEATUREPACK_EXPORT CMFCRibbonQuickAccessCustomizeButton : public CMFCRibbonButton {
    DECLARE_DYNAMIC(CMFCRibbonQuickAccessCustomizeButton)
public:
    CMFCRibbonQuickAccessCustomizeButton();
    // Buttons of the tool bar had no room: the button shows a chevron and opens them first.
    BOOL HasOverflow() const { return m_bOverflow; }
    void SetOverflow(BOOL on) { m_bOverflow = on; }
    // The copy at the end of the overflow pop-up, which opens the customize menu itself.
    void SetInOverflowPopup(BOOL on) { m_bInOverflowPopup = on; }
    CSize GetRegularSize(HDC dc) override;
    CSize GetCompactSize(HDC dc) override { return GetRegularSize(dc); }
    void OnDraw(HDC dc) override;
    void OnLButtonDown(CPoint point) override;
    void OnLButtonUp(CPoint) override {}

private:
    BOOL m_bOverflow = FALSE, m_bInOverflowPopup = FALSE;
};

class QRVN_FEATUREPACK_EXPORT CMFCRibbonQuickAccessToolBar : public CMFCRibbonButtonsGroup {
    DECLARE_DYNAMIC(CMFCRibbonQuickAccessToolBar)
public:
    CMFCRibbonQuickAccessToolBar();
    ~CMFCRibbonQuickAccessToolBar() override;

    const CMFCRibbonQuickAccessToolBarDefaultState& GetDefaultState() const { return m_DefaultState; }
    void SetDefaultState(const CMFCRibbonQuickAccessToolBarDefaultState& state) { m_DefaultState = state; }
    // The command's button (its copy), null when the command is not on the bar.
    CMFCRibbonBaseElement* FindCommand(UINT command) const;
    // Adds a copy of the element before the customize button; FALSE when it cannot be added or is there.
    BOOL AddCopyOf(const CMFCRibbonBaseElement& element);
    BOOL RemoveCommand(UINT command);
    std::vector<UINT> GetCommands() const;
    // The customize button is always last.
    CMFCRibbonQuickAccessCustomizeButton* GetCustomizeButton() const;
    // Places the buttons that fit before the customize button, which keeps its room; the others
    // have none and overflow.
    void OnAfterChangeRect(HDC dc) override;
    // The shown buttons that had no room.
    std::vector<CMFCRibbonBaseElement*> GetOverflowButtons() const;
    // A pop-up panel of copies of the overflowing buttons, in a row, with a customize button last
    // (owned by the tool bar until the next one is made).
    CMFCRibbonPanel* MakeOverflowPanel();
    CMFCRibbonPanel* GetOverflowPanel() const { return m_pOverflow.get(); }

private:
    CMFCRibbonQuickAccessToolBarDefaultState m_DefaultState;
    std::unique_ptr<CMFCRibbonPanel> m_pOverflow;
};
