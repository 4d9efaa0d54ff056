// CColorPickerComboBox: shows a folder colour pair as the word "Text" in the text colour on the
// background colour, or "None" (background 0xFFFFFFFF) in window colours. A click or F4 opens the
// folder colour pop-up under it; a pick takes the pair (or, for "Custom Colors...", what the custom
// colours dialog returns, run in the program's modal state) and repaints. The parent is not told: it
// reads the colours when it needs them. The pop-up's pick goes through the shared FolderColorPick.
#pragma once

#include "draw/CGdiObject.h"
#include "ui/controls/CCustomComboBox.h"
#include "ui/controls/LibraryExport.h"

#include <memory>

class CFolderColorMenuButton;
class CFolderColorPopupMenu;

class QRVN_UICONTROLS_EXPORT CColorPickerComboBox : public CCustomComboBox {
    DECLARE_DYNAMIC(CColorPickerComboBox)
public:
    CColorPickerComboBox();
    ~CColorPickerComboBox() override;

    // The pair shown; background 0xFFFFFFFF is "None".
    void SetFolderColors(COLORREF background, COLORREF text);
    COLORREF GetBackgroundColor() const { return m_clrBackground; }
    COLORREF GetTextColor() const { return m_clrText; }
    // The pop-up offers a "None" entry.
    void SetOfferNone(BOOL offer) { m_bOfferNone = offer; }
    // Opens (TRUE) or closes the pop-up; opening an open one, or closing a closed one, does nothing.
    void DropDown(BOOL open);
    BOOL IsDropped() const { return m_bDropped; }
    // The open pop-up, or null.
    CFolderColorPopupMenu* GetPopupMenu() const;

    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    // Runs the custom colours dialog on the pair; IDOK with the pair changed, else unchanged.
    virtual INT_PTR RunCustomColorsDialog(COLORREF& text, COLORREF& background);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnColorPicked();
    LRESULT OnMenuClosed();

private:
    BOOL m_bDropped = FALSE;
    COLORREF m_clrBackground = 0xFF000000;
    COLORREF m_clrText = 0xFF000000;
    CPalette m_palette;
    std::unique_ptr<CFolderColorMenuButton> m_pMenuButton;
    BOOL m_bOfferNone = FALSE;
};
