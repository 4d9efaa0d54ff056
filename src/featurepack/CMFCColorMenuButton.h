// CMFCColorMenuButton: a tool-bar menu button that picks a colour. It shows its text or image with a
// strip of its colour and a drop-down arrow; clicked, it opens a colour pop-up menu of its palette (the
// framework's forty colours without one), with an automatic and an other-colours button when enabled.
// The colour chosen becomes the button's and that of its command id in the colour map every button of
// the id shares, and the command goes to the window the button belongs to (a bar's parent), which
// reads GetColor or GetColorByCmdID.
#pragma once

#include "featurepack/CMFCToolBarMenuButton.h"
#include "featurepack/LibraryExport.h"

#include <memory>
#include <vector>

class CMFCColorPopupMenu;
class CPalette;

class QRVN_FEATUREPACK_EXPORT CMFCColorMenuButton : public CMFCToolBarMenuButton {
public:
    // The colours of the palette in order, or the framework's forty without one.
    CMFCColorMenuButton(UINT id, LPCWSTR text, CPalette* palette = nullptr);
    ~CMFCColorMenuButton() override;

    virtual void SetColor(COLORREF color, BOOL notify = TRUE);
    COLORREF GetColor() const { return m_Color; }
    void EnableAutomaticButton(LPCWSTR label, COLORREF automatic, BOOL enable = TRUE);
    void EnableOtherButton(LPCWSTR label, BOOL enable = TRUE);
    void SetColumnsNumber(int columns) { m_nColumns = columns; }
    int GetColumnsNumber() const { return m_nColumns; }
    const std::vector<COLORREF>& GetColors() const { return m_Colors; }
    BOOL HasAutomaticButton() const { return !m_strAutomaticButtonLabel.IsEmpty(); }
    BOOL HasOtherButton() const { return !m_strOtherButtonLabel.IsEmpty(); }

    // The colour last chosen for a command id by any colour button; -1 (0xFFFFFFFF) none.
    static void SetColorByCmdID(UINT id, COLORREF color);
    static COLORREF GetColorByCmdID(UINT id);

    // Takes the other button's colours, texts, palette and columns (not its open menu).
    virtual void CopyFrom(const CMFCColorMenuButton& source);
    // The menu the button opens; the button keeps it until the next one.
    virtual CMFCColorPopupMenu* CreatePopupMenu();
    // Opens the menu under the button on the window (a tool bar, whose parent then gets the command,
    // or any window, which gets it itself). FALSE when it is open already or could not open.
    virtual BOOL OnClick(CWnd* window, BOOL delay = FALSE);
    BOOL OpenPopupMenu(CWnd* parent) override { return OnClick(parent); }
    // The open menu, or null.
    CMFCColorPopupMenu* GetPopupMenu() const;
    // The menu told the button that it closed.
    void OnPopupClosed() { m_bPopupOpen = FALSE; }

    void OnDraw(HDC dc, CMFCToolBar* bar, BOOL highlighted) override;

protected:
    COLORREF m_Color = 0xFFFFFFFF;
    COLORREF m_clrAutomatic = 0;
    std::vector<COLORREF> m_Colors;
    int m_nColumns = 0;
    CString m_strAutomaticButtonLabel, m_strOtherButtonLabel;
    std::unique_ptr<CMFCColorPopupMenu> m_pPopup;
};
