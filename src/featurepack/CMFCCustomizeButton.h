// CMFCCustomizeButton: the button at the right end of a tool bar that holds the buttons the bar has no
// room for. Its menu lists them (in row order), then the bar's customize command; a chosen item goes
// to the bar's owner as WM_COMMAND, as a click on the button itself would.
#pragma once

#include "featurepack/CMFCToolBar.h"
#include "featurepack/LibraryExport.h"

#include <vector>

class QRVN_FEATUREPACK_EXPORT CMFCCustomizeButton : public CMFCToolBarButton {
public:
    // customizeCommand 0: the menu has no customize item.
    explicit CMFCCustomizeButton(UINT customizeCommand = 0, LPCWSTR customizeText = nullptr);

    // The buttons that did not fit, in row order (their commands and texts).
    void SetHiddenButtons(std::vector<CMFCToolBarButton> hidden) { m_hidden = std::move(hidden); }
    const std::vector<CMFCToolBarButton>& GetHiddenButtons() const { return m_hidden; }
    // The menu: the hidden buttons, a separator when any, the customize item. The caller destroys it.
    virtual HMENU CreatePopupMenu();
    // Tracks the menu below the button and sends the chosen command to the bar's owner.
    BOOL OpenPopupMenu(CWnd* bar) override;
    void OnDraw(HDC dc, CMFCToolBar* bar, BOOL highlighted) override;

    UINT m_uiCustomizeCmdId;
    CString m_strCustomizeText;
    // The glyphs' colour (CMenuImages' states: 0 black, 3 white).
    int m_nGlyphState = 0;

private:
    std::vector<CMFCToolBarButton> m_hidden;
};
