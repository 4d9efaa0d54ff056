// CEditRO: the read-only field of the item editors and detail panes that, once given a background and
// a text colour, draws its one-pixel border in a shade of the background (the field painters derive
// from it and paint their own content). Without colours it is the plain edit.
#pragma once

#include "controls/CEdit.h"
#include "draw/CGdiObject.h"
#include "ui/controls/LibraryExport.h"

class QRVN_UICONTROLS_EXPORT CEditRO : public CEdit {
    DECLARE_DYNAMIC(CEditRO)
public:
    CEditRO();

    // Returns the border colour derived from the background.
    COLORREF SetColors(COLORREF background, COLORREF text);
    BOOL HasColors() const { return m_colorsSet; }
    COLORREF GetBackgroundColor() const { return m_background; }
    COLORREF GetTextColor() const { return m_text; }
    COLORREF GetBorderColor() const { return m_border; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The text of a coloured field takes its colours.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void PaintBorder();
    // A field that paints its own content says so and paints it into the client area.
    virtual bool PaintsContent() const { return false; }
    virtual void PaintContent(HDC) {}
    // Fills the client area with the field's background (the button face without colours) and sets the
    // text colours; returns the background.
    COLORREF FillContent(HDC dc);
    // The window text from x to the right edge, opaque and clipped, one pixel above the middle.
    void DrawContentText(HDC dc, int x);
    // The window text from x to the right edge in the colour, transparent, on one line centred
    // vertically, ending in an ellipsis when it does not fit.
    void DrawEllipsisText(HDC dc, int x, COLORREF color);
    // The field's own colours: its background and text once given, else the button face's.
    COLORREF FieldBackground() const;
    COLORREF FieldText() const;

    BOOL m_colorsSet = FALSE;
    COLORREF m_background;
    COLORREF m_text;
    COLORREF m_border;
    CBrush m_brush; // the background's, while colours are set
};
