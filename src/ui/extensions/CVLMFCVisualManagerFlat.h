// CVLMFCVisualManagerFlat: the program's visual manager. It draws every bar, menu, tab, pane, check
// box and drawn scroll bar flat (solid fills, 1-pixel frames), and it computes the program-wide palette
// (FlatPalette) from the user's colour theme once per OnUpdateSystemColors: white (the default base),
// dark (base 0 or a near-black grey) or custom (any other base, kept far enough from the light/dark
// divide by EnsureColorContrast), or the system colours in high contrast.
// The colour settings live in the profile: "Colors" B (base), TD/TL (text on light/dark bases),
// F (accent), UCC (use "Colors\Custom" overrides); "Common" holds the theme switches OEW, OEB, OEC,
// OECB, ORH, ODS, ODN.
#pragma once

#include "controls/CustomDraw.h"
#include "draw/CGdiObject.h"
#include "featurepack/CMFCVisualManager.h"
#include "ui/extensions/FlatPalette.h"

#include <map>

// The colours the drawn scroll bars paint with, resolved once per update (the white theme and high
// contrast, whose palette leaves the bars' entries empty, get colours of their own).
struct ScrollBarLook {
    COLORREF channel, thumb, thumbHot, thumbPressed, arrowHot, arrowPressed, glyph, glyphPressed, glyphDisabled;
};

class CVLMFCVisualManagerFlat : public CMFCVisualManager, public FlatPalette {
    DECLARE_DYNCREATE(CVLMFCVisualManagerFlat)
public:
    CVLMFCVisualManagerFlat();
    ~CVLMFCVisualManagerFlat() override;

    // The active manager when it is the flat one, else null.
    static CVLMFCVisualManagerFlat* GetActive();

    void OnUpdateSystemColors() override;
    BOOL GetToolTipInfo(CMFCToolTipInfo& params, UINT type = 0) override;
    int GetSmartDockingTheme() override;
    COLORREF RibbonCategoryColorToRGB(int categoryColor) override;
    void OnDrawComboDropButton(HDC dc, const RECT& rect, BOOL disabled, BOOL droppedDown, BOOL highlighted,
                               void* button) override;

    // Palette hooks of the program's own windows.
    virtual void OnDrawMenuItemHighlight(HDC dc, BOOL disabledItem, const RECT& rect);
    virtual void OnFillPaneBackground(HDC dc, const RECT& rect);
    virtual void OnDrawPaneFrame(HDC dc, const RECT& rect, BOOL framed);
    // Every palette entry back to the reset marker, the control colour set to 0, the pens, fonts
    // and tooltip parameters dropped.
    virtual void ResetColors();
    virtual COLORREF GetBarBackgroundColor();
    virtual COLORREF GetPaneBackgroundColor();
    virtual COLORREF GetPaneTextColor();
    virtual BOOL IsPaneGradient();
    virtual void GetPaneGradientColors(COLORREF& top, COLORREF& bottom);
    // Custom-draw item state: CDIS_SELECTED (1), CDIS_HOT (0x40), CDIS_DISABLED (4).
    virtual COLORREF GetItemBackgroundColor(BOOL flat, UINT state);
    virtual COLORREF GetItemTextColor(BOOL flat, UINT state);
    virtual void GetSectionColors(COLORREF& c1, COLORREF& c2, COLORREF& c3, COLORREF& c4, COLORREF& c5,
                                  COLORREF& c6);
    virtual void GetPageButtonColors(COLORREF& text, COLORREF& color2, COLORREF& pressedText, COLORREF& hotText);

    // A base colour whose derived shades (35 and 15 lightness steps darker) stay on its own side of
    // the light/dark divide: nudged up to 5 steps at a time, white or black when nudging fails.
    static COLORREF EnsureColorContrast(COLORREF base);

    // Drawing services of the program's own controls.
    // The theme of a window class ("BUTTON", "COMBOBOX", "TAB", "TREEVIEW", "WINDOW", "EDIT", any case);
    // null for other names and while visual styles are off.
    HTHEME GetThemeHandle(LPCWSTR className);
    // A downward arrow centred in the rectangle.
    void DrawComboArrow(HDC dc, const RECT& rect, COLORREF color, BOOL disabled);
    // An arrow head: direction 1 up, 2 down, 3 left, 4 right.
    void DrawScrollArrow(HDC dc, const RECT& rect, COLORREF color, int direction, BOOL disabled);
    // Paints a part of a drawn scroll bar from its custom-draw record; always CDRF_SKIPDEFAULT.
    LRESULT DrawScrollBarPart(NMCUSTOMDRAW* record);
    // A check mark in the rectangle: up to 20 pixels wide the 11 x 9 mark, wider a drawn one whose pen
    // grows with the size (2, 4, 5 pixels at 21, 35, 55).
    void DrawCheckMark(HDC dc, const RECT& rect, COLORREF background, COLORREF mark);
    // The menu check centred in the rectangle, in the context's text colour.
    void DrawMenuCheckGlyph(HDC dc, const RECT& rect);
    ScrollBarLook GetScrollBarLook() const;
    // The pen width DrawCheckMark uses for a mark of the width (0: the 11 x 9 mark).
    static int CheckMarkPenWidth(int width);

    BOOL m_bFlatActive = FALSE;
    BOOL m_bMenuShadows = TRUE;
    BOOL m_bColorsReady = FALSE;
    BOOL m_bToolTipParams = FALSE;
    HTHEME m_hThemeEdit = nullptr;
    SIZE m_sizeCheckGlyph{11, 9};
    UINT m_nCheckGlyphId = 529;       // the picture of the check glyph by DPI and window (529..534)
    CMFCToolTipInfo m_ToolTipParams;
    std::map<HWND, BOOL> m_mapFrameActive;
    BOOL m_bThemeOptions = FALSE;
    // The theme switches, named by their profile keys.
    BOOL m_bOEW = FALSE, m_bORH = FALSE, m_bOEB = FALSE, m_bOEC = FALSE, m_bOECB = FALSE, m_bODN = FALSE,
         m_bODS = FALSE;
    BOOL m_bDarkWindow = FALSE;
    SIZE m_sizeCheckIcon{11, 9};
    CPen m_penButtonSeparator, m_penMenuSeparator, m_penWhite, m_penBlack;
    CBrush m_brMenuBackground, m_brMenuLabel;
    CFont m_fontCaption, m_fontMarlett;
    BYTE m_nTopMargin = 0, m_nBottomMargin = 0;

private:
    void ReadThemeSwitches(int mode);
    void FillSystemDependentEntries(bool highContrast);
    void ApplyCustomOverrides();
    void RebuildDrawingObjects();
    void ComputeScrollBarLook(bool highContrast);
    ScrollBarLook m_scrollLook{};
};
