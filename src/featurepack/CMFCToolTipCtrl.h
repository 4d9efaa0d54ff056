// CMFCToolTipCtrl: the framework's tooltip: the control's label in the framework's tooltip font, bold
// when a description follows, and under it the description in the window's own font wrapped to a
// width, in the look the visual manager hands out (CMFCToolTipInfo: fill, text and border colours, bold label, separator). It routes the tooltip
// window's messages through itself: it sizes the tip whenever the control places it, and paints it.
// The ribbon sets the description (and where the tip goes) just before a tip shows.
#pragma once

#include "controls/CToolTipCtrl.h"
#include "featurepack/CMFCToolTipInfo.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CMFCToolTipCtrl : public CToolTipCtrl {
    DECLARE_DYNAMIC(CMFCToolTipCtrl)
public:
    // params: the look; null takes the visual manager's.
    explicit CMFCToolTipCtrl(const CMFCToolTipInfo* params = nullptr);
    ~CMFCToolTipCtrl() override;

    // A tooltip window routed through this object.
    using CToolTipCtrl::Create;
    BOOL Create(CWnd* parent, DWORD style = 0);

    // The look; null takes the visual manager's again.
    void SetParams(const CMFCToolTipInfo* params);
    const CMFCToolTipInfo& GetParams() const { return m_Params; }
    void SetDescription(const CString& description) { m_strDescription = description; }
    const CString& GetDescription() const { return m_strDescription; }
    // The width of a tip that has a description (0: as wide as its texts); the second for the tips of
    // elements shown with large images.
    void SetFixedWidth(int regular, int largeImage);
    void SetLargeImageTip(BOOL on) { m_bLargeImage = on; }
    int GetFixedWidth() const;
    // Where the next tip's top-left corner goes, in screen coordinates; (-1, -1): where the control puts it.
    void SetLocation(CPoint screenPoint) { m_ptLocation = screenPoint; }
    // The size the tip takes for its label and description.
    CSize CalcSize();
    // The owner's one tool, which follows the part under the pointer (null: none). Each part is a new
    // tool, so the pointer rests on it anew before its tip shows; the owner answers TTN_NEEDTEXT.
    void FollowPart(CWnd* owner, const RECT* part);
    // Hands the owner's message on when it is one the tip watches (pointer moves and leaving,
    // presses, keys).
    void RelayOwnerMessage(HWND owner, UINT message, WPARAM wParam, LPARAM lParam);
    static BOOL WatchesMessage(UINT message);
    static constexpr UINT_PTR kPartTool = 1;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    // The label (the control's text) measured (calcOnly) or drawn in the rectangle; its size.
    virtual CSize OnDrawLabel(HDC dc, CRect rect, BOOL calcOnly);
    virtual CSize OnDrawDescription(HDC dc, CRect rect, BOOL calcOnly);
    virtual void OnFillBackground(HDC dc, CRect rect, COLORREF& text, COLORREF& line);
    virtual void OnDrawBorder(HDC dc, CRect rect, COLORREF line);
    virtual void OnDrawSeparator(HDC dc, int x1, int x2, int y);

    // The label measured or drawn in the font given.
    CSize DrawLabelWith(HDC dc, CRect rect, BOOL calcOnly, HFONT font);
    // The label's text: tabs as four spaces.
    CString GetLabel() const;
    // The tooltip window's own font (the framework's when it has none); the framework's tooltip font
    // at the screen's DPI, and its bold form.
    HFONT GetOwnFont();
    HFONT GetGlobalFont();
    HFONT GetBoldFont();
    CPoint GetMargin() const;

private:
    void Paint(HDC dc);
    void ReleaseFonts();

    CMFCToolTipInfo m_Params;
    BOOL m_bOwnParams = FALSE;
    CString m_strDescription;
    int m_nFixedWidthRegular = 0, m_nFixedWidthLarge = 0;
    BOOL m_bLargeImage = FALSE;
    CPoint m_ptLocation{-1, -1};
    int m_nLabelHeight = 0;
    HFONT m_hFallbackFont = nullptr, m_hBoldFont = nullptr;
    int m_nFontDpi = 0;
};
