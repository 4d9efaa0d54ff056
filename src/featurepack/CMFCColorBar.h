// CMFCColorBar: a bar of colour swatches, in a pop-up or on its own: an optional "automatic" button
// across the top, the colour cells in rows, and an optional button for other colours across the
// bottom. The mouse and the keyboard (arrows, Enter, Escape) choose; a choice is sent as WM_COMMAND
// with the bar's command id to the window that opened the bar, which reads GetColor. A colour bar
// that wants the flat manager's background (the folder colour bar) says so through FillsFlat. Inside a
// colour pop-up menu (CMFCColorPopupMenu) a choice or Escape closes the menu, and a choice becomes the
// colour of the menu button that opened it.
#pragma once

#include "featurepack/CMFCPopupMenuBar.h"
#include "featurepack/LibraryExport.h"

#include <vector>

class CMFCColorMenuButton;

class QRVN_FEATUREPACK_EXPORT CMFCColorBar : public CMFCPopupMenuBar {
    DECLARE_DYNAMIC(CMFCColorBar)
public:
    CMFCColorBar() = default;
    // The colours of the cells, the selected one, the texts of the automatic and other-colours
    // buttons (empty: none), the automatic colour, the command id and the number of columns (0: 8).
    CMFCColorBar(const std::vector<COLORREF>& colors, COLORREF selected, LPCWSTR automaticText, LPCWSTR otherText,
                 COLORREF automaticColor, UINT commandId, int columns = 0);

    // TRUE when the flat manager fills the bar: with the menu background when themed, else with the
    // window colour. FALSE leaves the bar to the framework.
    virtual BOOL FillsFlat(BOOL& themed) const
    {
        themed = FALSE;
        return FALSE;
    }

    // A child bar of the parent, or (owner set, style WS_POPUP) a pop-up that closes itself after a
    // choice or on Escape.
    BOOL CreateBar(CWnd* parent, const RECT& rect, UINT id, DWORD style = WS_CHILD | WS_VISIBLE);
    // Opens the bar as a pop-up below the anchor rectangle (screen) for the owner, with the focus.
    BOOL ShowPopup(CWnd* owner, const RECT& anchor);
    // The size the bar needs at the screen's DPI.
    virtual SIZE CalcSize() const;
    // Makes the buttons again from the colours and texts (the constructor has made them once).
    virtual void Rebuild();
    // Places the buttons in the client rectangle.
    virtual void AdjustLocations();
    // The bar is the content of a pop-up menu: a choice or a cancel closes the menu, and a choice
    // becomes the colour of the button (may be null) that opened it.
    void SetPopupHost(CWnd* menu, CMFCColorMenuButton* button);
    // The window that receives the bar's command.
    void SetCommandTarget(HWND target) { m_hOwner = target; }
    HWND GetCommandTarget() const { return m_hOwner; }
    // The keyboard starts on the selected colour's cell.
    void HotSelected();
    // The framework's forty colours, five rows of eight, as colour buttons offer them by default.
    static std::vector<COLORREF> GetDefaultColors();

    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color) { m_color = color; }
    UINT GetCommandId() const { return m_nCommandID; }
    // The cell the keyboard or the mouse is on (-1 none), counted over all buttons in order.
    int GetHotIndex() const { return m_nHot; }
    int GetButtonCount() const { return int(m_cells.size()); }
    // The rectangle of a button (client coordinates).
    RECT GetButtonRect(int index) const;

    // How the other-colours button chooses; null: the system's colour dialog. The program sets its own.
    using ColorChooser = int (*)(COLORREF& color, HWND owner);
    static void SetColorChooser(ColorChooser chooser);

protected:
    struct Cell {
        enum Kind { Automatic, Color, Other } kind = Color;
        COLORREF color = 0;
        CRect rect;
        COLORREF text = 0xFF000000; // a cell's own text colour (0xFF000000: none)
        bool checked = false;        // drawn as the selected colour by bars that mark it themselves
        bool hidden = false;         // laid out nowhere, never hit
    };
    // A button was chosen: the colour taken, the owner told, a pop-up closed.
    virtual void OnSendCommand(int index);
    // The colour was taken (GetColor has it) and the owner is about to be told.
    virtual void OnColorTaken() {}
    virtual void DrawCell(HDC dc, const Cell& cell, bool hot, bool selected) const;
    // A label button's text in the colour, centred on one line in the interface font.
    void DrawLabel(HDC dc, const CRect& rect, const CString& label, COLORREF colour) const;
    // The labels' ink, which also frames the chosen colour.
    COLORREF LabelColour(bool hot) const;
    // Closes a pop-up (or the pop-up menu holding the bar) without a choice.
    void Cancel();
    // Closes the pop-up or the menu holding the bar after a choice; TRUE when one was closed.
    BOOL ClosePopup();
    // The cell of the selected colour that HotSelected and the painting mark; -1 none.
    virtual int SelectedIndex() const;
    int HitTest(POINT client) const;
    void SetHot(int index);
    void MoveHot(int key);

    void OnPaint();
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    UINT OnGetDlgCode();
    void OnSize(UINT type, int cx, int cy);
    void OnKillFocus(CWnd* next);
    DECLARE_MESSAGE_MAP()

    std::vector<COLORREF> m_colors;
    std::vector<Cell> m_cells;
    COLORREF m_color = 0xFFFFFFFF; // -1: none chosen
    COLORREF m_colorAutomatic = 0;
    CString m_strAutoColor, m_strOtherColor;
    UINT m_nCommandID = 0;
    int m_nNumColumns = 8;
    int m_nHot = -1;
    HWND m_hOwner = nullptr;
    BOOL m_bPopup = FALSE;
    BOOL m_bClosing = FALSE;
    CWnd* m_pPopupMenu = nullptr;                 // the pop-up menu holding the bar
    CMFCColorMenuButton* m_pParentBtn = nullptr; // the button that opened that menu
};
