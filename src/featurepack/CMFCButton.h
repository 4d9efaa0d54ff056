// CMFCButton: the framework's flat push button: an image of the framework's glyphs (or a text)
// centred on a surface the visual manager's colours fill. With auto-repeat on, a held button sends
// BN_CLICKED at once and then every period while the pointer stays on it.
#pragma once

#include "featurepack/CMenuImages.h"
#include "featurepack/LibraryExport.h"
#include "framework/CWnd.h"

class QRVN_FEATUREPACK_EXPORT CMFCButton : public CWnd {
    DECLARE_DYNAMIC(CMFCButton)
public:
    CMFCButton() = default;

    using CWnd::Create;
    BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // One of the framework's glyphs as the button's image (-1: none).
    void SetStdImage(int glyph) { m_nStdImage = glyph; }
    // Sends BN_CLICKED every period (ms) while held; 0 turns it off.
    void SetAutorepeatMode(int period = 100) { m_nAutoRepeatPeriod = period; }
    BOOL IsPressed() const { return m_bPressed; }
    BOOL IsHighlighted() const { return m_bHighlighted; }

protected:
    // The button was clicked (or repeats): tells the parent.
    void Click();
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);
    LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool PointerOnButton(const POINT& client) const;

    int m_nStdImage = -1;
    int m_nAutoRepeatPeriod = 0;
    BOOL m_bPressed = FALSE;
    BOOL m_bHighlighted = FALSE;
    BOOL m_bTracking = FALSE;
};
