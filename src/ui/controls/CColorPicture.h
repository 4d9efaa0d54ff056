// CColorPicture: an etched separator line drawn in two shades of a chosen colour: a light line under
// (or, when narrower than tall, right of) a dark one, over the whole window. Uncoloured, or not an
// etched static, it is the plain static.
#pragma once

#include "controls/CStatic.h"
#include "ui/controls/LibraryExport.h"

class QRVN_UICONTROLS_EXPORT CColorPicture : public CStatic {
    DECLARE_DYNAMIC(CColorPicture)
public:
    CColorPicture() = default;

    // Takes the colour and its shades; answers the dark shade.
    COLORREF SetColor(COLORREF base);
    BOOL IsColored() const { return m_bColored; }
    COLORREF GetLightShade() const { return m_clrLight; }
    COLORREF GetDarkShade() const { return m_clrDark; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The two lines in the rectangle of the context.
    void PaintLine(HDC dc, const CRect& rect) const;

    BOOL m_bColored = FALSE;
    COLORREF m_clrBase = 0, m_clrLight = 0, m_clrDark = 0;
};
