// CVLMFCToolBarMenuButton: the program's tool-bar menu button (the attachments control's view modes).
// Its arrow follows the manager's tool-bar button text: black when that is dark, white when it is
// light, grey when the button is disabled. Unless its pop-up is themed (and the flat manager's theme
// options with "OEW" and "OEB" are on) it shows the view-mode menu, the second pop-up of menu
// resource 367, as a plain menu whose choice goes to the tool bar.
#pragma once

#include "featurepack/CMFCToolBarMenuButton.h"
#include "ui/extensions/LibraryExport.h"

// The menu resource whose second pop-up holds the view modes.
constexpr UINT kViewModeMenuResource = 367;

class QRVN_UIEXTENSIONS_EXPORT CVLMFCToolBarMenuButton : public CMFCToolBarMenuButton {
public:
    CVLMFCToolBarMenuButton(UINT id, HMENU menu, int image = -1, LPCWSTR text = nullptr)
        : CMFCToolBarMenuButton(id, menu, image, text)
    {
    }
    ~CVLMFCToolBarMenuButton() override;

    // Set by the owner: the framework's pop-up drawn by the visual manager when its switches allow.
    BOOL m_bThemedPopup = FALSE;

    BOOL OpenPopupMenu(CWnd* parent) override;

protected:
    void DrawMenuArrow(HDC dc, CMFCToolBar* bar, const CRect& rect) override;
    CPoint PopupPosition(CWnd* parent) const override;
};
