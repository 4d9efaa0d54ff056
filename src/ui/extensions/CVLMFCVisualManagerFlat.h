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
#include "ui/extensions/LibraryExport.h"

#include <map>

// The colours the drawn scroll bars paint with, resolved once per update (the white theme and high
// contrast, whose palette leaves the bars' entries empty, get colours of their own).
struct QRVN_UIEXTENSIONS_EXPORT ScrollBarLook {
    COLORREF channel, thumb, thumbHot, thumbPressed, arrowHot, arrowPressed, glyph, glyphPressed, glyphDisabled;
};

class QRVN_UIEXTENSIONS_EXPORT CVLMFCVisualManagerFlat : public CMFCVisualManager, public FlatPalette {
    DECLARE_DYNCREATE(CVLMFCVisualManagerFlat)
public:
    CVLMFCVisualManagerFlat();
    ~CVLMFCVisualManagerFlat() override;

    // The active manager when it is the flat one, else null.
    static CVLMFCVisualManagerFlat* GetActive();
    // The accent of focus, selection and checks: the theme's own where its control colours are in
    // force, else the system's highlight.
    COLORREF GetAccentColor() const;

    void OnUpdateSystemColors() override;
    BOOL GetToolTipInfo(CMFCToolTipInfo& params, UINT type = 0) override;
    int GetSmartDockingTheme() override;
    COLORREF RibbonCategoryColorToRGB(int categoryColor) override;
    void OnDrawComboDropButton(HDC dc, const RECT& rect, BOOL disabled, BOOL droppedDown, BOOL highlighted,
                               void* button) override;

    // Bars by their class (the framework's look while not flat or for a bar on a dialog).
    void OnFillBarBackground(HDC dc, CBasePane* bar, const RECT& rectClient, const RECT& rectClip,
                             BOOL ncArea = FALSE) override;
    void OnDrawSeparator(HDC dc, CBasePane* bar, const RECT& rect, BOOL horizontal) override;

    BOOL IsHighlightWholeMenuItem() override;
    COLORREF GetHighlightedMenuItemTextColor() override;
    COLORREF GetStatusBarPaneTextColor(UINT paneStyle, COLORREF paneColor) override;
    COLORREF OnFillOutlookPageButton(HDC dc, const RECT& rect, BOOL highlighted, BOOL pressed) override;
    COLORREF GetToolbarDisabledTextColor() override;
    COLORREF GetToolbarButtonTextColor(CBasePane* bar, int state, BOOL disabled, BOOL droppedDown,
                                       BOOL customizing) override;
    void OnFillToolBarButton(HDC dc, CBasePane* bar, const RECT& rect, int state, BOOL checked) override;
    BOOL AlwaysHighlight3DTabs() override;
    SIZE GetNcBtnSize(BOOL small) override;
    void AdjustTabTextRect(RECT& rect) override;
    COLORREF OnDrawPaneCaption(HDC dc, CBasePane* pane, BOOL active, const RECT& rectCaption,
                               const RECT& rectButtons) override;
    COLORREF OnFillMiniFrameCaption(HDC dc, const RECT& rectCaption, BOOL active, BOOL holdsToolBar) override;
    void OnDrawMenuItemButton(HDC dc, const RECT& rectButton, BOOL highlighted) override;
    void OnDrawScrollButtons(HDC dc, const RECT& rect, int imageId) override;
    void OnDrawTaskSeparator(HDC dc, const RECT& rect) override;

    // The ribbon (the framework's look while not flat).
    COLORREF OnDrawRibbonTabsFrame(HDC dc, CMFCRibbonBar* ribbon, const RECT& rectTabs) override;
    void OnDrawRibbonApplicationButton(HDC dc, CMFCRibbonButton* button) override;
    void OnDrawRibbonCategory(HDC dc, CMFCRibbonCategory* category, const RECT& rectCategory) override;
    COLORREF OnDrawRibbonCategoryTab(HDC dc, CMFCRibbonTab* tab, BOOL active) override;
    void OnDrawRibbonCategoryScroll(HDC dc, const RECT& rect, BOOL left, BOOL rightToLeft) override;
    COLORREF OnDrawRibbonPanel(HDC dc, CMFCRibbonPanel* panel, RECT& rectPanel, const RECT& rectCaption) override;
    void OnDrawRibbonPanelCaption(HDC dc, CMFCRibbonPanel* panel, const RECT& rectCaption) override;
    void OnDrawRibbonDefaultPaneButton(HDC dc, CMFCRibbonButton* button) override;
    COLORREF OnFillRibbonButton(HDC dc, CMFCRibbonButton* button) override;
    COLORREF GetRibbonCheckBoxTextColor(CMFCRibbonBaseElement* checkBox) override;
    void OnFillRibbonEdit(HDC dc, const RECT& rect, BOOL highlighted, BOOL paneHighlighted, BOOL disabled,
                          COLORREF& text, COLORREF& selectionBackground, COLORREF& selectionText) override;
    void OnDrawRibbonButtonBorder(HDC dc, CMFCRibbonButton* button) override;
    void OnDrawRibbonMenuCheckFrame(HDC dc, CMFCRibbonButton* button, const RECT& rect) override;
    COLORREF OnFillRibbonMainPanelButton(HDC dc, CMFCRibbonButton* button) override;
    void OnDrawRibbonMainPanelButtonBorder(HDC dc, CMFCRibbonButton* button) override;
    void OnDrawRibbonCaption(HDC dc, CMFCRibbonBar* ribbon, const RECT& rectCaption, const RECT& rectText) override;
    int GetRibbonQuickAccessToolBarChevronOffset() override;
    COLORREF GetRibbonQuickAccessToolBarTextColor(BOOL disabled = FALSE) override;
    void OnDrawRibbonCaptionButton(HDC dc, CMFCRibbonCaptionButton* button) override;
    COLORREF OnDrawRibbonButtonsGroup(HDC dc, CMFCRibbonButtonsGroup* group, const RECT& rectGroup) override;
    void OnFillRibbonMenuFrame(HDC dc, const RECT& rect) override;
    void OnDrawRibbonRecentFilesFrame(HDC dc, const RECT& rect) override;
    void OnDrawRibbonPaletteButton(HDC dc, CMFCRibbonGalleryIcon* icon) override;
    void OnDrawRibbonPaletteBorder(HDC dc, const RECT& rectBorder) override;
    COLORREF OnDrawRibbonCategoryCaption(HDC dc, CMFCRibbonContextCaption* caption) override;
    COLORREF OnDrawRibbonStatusBarPane(HDC dc, CMFCRibbonStatusBarPane* pane) override;
    void OnDrawRibbonSliderZoomButton(HDC dc, CMFCRibbonBaseElement* slider, const RECT& rect, BOOL zoomIn,
                                      BOOL highlighted, BOOL pressed, BOOL disabled) override;
    void OnDrawRibbonSliderThumb(HDC dc, CMFCRibbonBaseElement* slider, const RECT& rect, BOOL highlighted,
                                 BOOL pressed, BOOL disabled) override;
    void OnDrawRibbonProgressBar(HDC dc, CMFCRibbonBaseElement* progress, const RECT& rectProgress,
                                 const RECT& rectChunk, BOOL infinite) override;
    void OnFillRibbonQuickAccessToolBarPopup(HDC dc, CMFCRibbonPanelMenuBar* menuBar, const RECT& rect) override;
    int GetRibbonPopupBorderSize(const CMFCRibbonPanelMenuBar* menuBar) const override;
    BOOL IsLayeredRibbonKeyTip() const override;
    void OnDrawRibbonCheckBoxOnList(HDC dc, CMFCRibbonBaseElement* checkBox, const RECT& rect, BOOL selected,
                                    BOOL highlighted) override;
    COLORREF GetRibbonStatusBarTextColor() override;
    COLORREF GetRibbonEditBackgroundColor(BOOL highlighted, BOOL paneHighlighted, BOOL disabled) override;
    void OnDrawDefaultRibbonImage(HDC dc, const RECT& rectImage, BOOL disabled = FALSE, BOOL pressed = FALSE,
                                  BOOL highlighted = FALSE) override;
    BOOL OnDrawRibbonButtonImage(HDC dc, CMFCRibbonButton* button, const RECT& rectImage, BOOL large) override;

    // The colours of a context category's tab and text: for colour 2 the palette's; in high contrast
    // or on 256 colours or fewer orange and the caption text colour; -1 for every other colour.
    COLORREF GetContextTabColor(int categoryColor) const;
    COLORREF GetContextTextColor(int categoryColor) const;
    // The text drawn for glass with the "BUTTON" theme, the context's text colour 0 while it draws.
    void DrawRibbonTextOnGlass(HDC dc, const CString& text, const RECT& rect, UINT format, int glowSize,
                               COLORREF color);
    // A caption's title: centred when it fits, else cut with an ellipsis; nothing for an empty text.
    void DrawCaptionText(HDC dc, const RECT& rectText, const CString& text, BOOL active, BOOL rightToLeft,
                         BOOL onGlass, int glowSize, COLORREF glassColor);
    // A caption button (SC_CLOSE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, SC_CONTEXTHELP) in state 0
    // normal, 1 pressed, 2 hot; small for the buttons of a maximized MDI child.
    void DrawCaptionButton(HDC dc, const RECT& rect, UINT command, int state, BOOL small, BOOL active);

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
    // The arrows and check marks every control draws while this manager is active.
    static const struct FlatGlyphPainter* GlyphPainter();
    // The context's vertical DPI (the screen's when it has none).
    static int ContextDpi(HDC dc);

    // Frames, menus, tool-bar buttons, tabs and check boxes.
    // The popup menu's frame in the menu border colour, its inside in the menu background.
    virtual void OnDrawMenuBorder(HDC dc, const RECT& rect);
    // A menu label: the label background and a separator 2 pixels above its bottom; the label's text colour.
    virtual COLORREF OnDrawMenuLabel(HDC dc, const RECT& rect);
    // The popup menu's image gutter: the background and the gutter's separator line.
    virtual void OnFillPopupMenuBackground(HDC dc, const RECT& rect, int gutterWidth);
    // A menu separator starting after the gutter (0: from the left edge).
    virtual void OnDrawMenuSeparator(HDC dc, const RECT& rect, int gutterWidth);
    // Resize grip dots: flags 1 bottom right, 3 top right, else a row centred in the rectangle.
    virtual void OnDrawMenuResizeBar(HDC dc, const RECT& rect, int flags);
    virtual COLORREF GetMenuItemTextColor(BOOL highlighted, BOOL disabled);
    // The check of a checked menu item, centred in the rectangle.
    virtual void OnDrawMenuCheck(HDC dc, const RECT& rect, BOOL disabled);
    // A tool-bar button's interior: state 0 normal, 1 highlighted, 2 pressed; checked and pressed
    // style bits; themed (its tool bar is filled by the manager).
    virtual void OnFillButtonInterior(HDC dc, const RECT& rect, int state, BOOL checked, BOOL pressedStyle,
                                      BOOL themed);
    virtual void OnDrawButtonSeparator(HDC dc, const RECT& rect, BOOL horizontalBar);
    // A flat tab: clipped to its sloped outline when sloped (tabs along the bottom or the top), its text
    // in the tab's colour or the menu-bar text colours; the tab itself is neither filled nor framed.
    virtual void OnDrawTab(HDC dc, const RECT& rect, const CString& text, BOOL active, BOOL sloped, BOOL bottom,
                           COLORREF tabColor);
    // A check box: state 0 clear, 1 checked, 2 indeterminate; 13 DPI-scaled pixels plus a frame.
    void OnDrawCheckBoxEx(HDC dc, const RECT& rect, int state, BOOL highlighted, BOOL pressed, BOOL enabled) override;
    // One line: horizontal through the middle less one, vertical along the right edge.
    void DrawSeparatorLine(HDC dc, const RECT& rect, HPEN pen, BOOL horizontal);
    // Frame in the hot border colour, the checked colour inside.
    void DrawCheckedFrame(HDC dc, const RECT& rect);
    // The check glyph of menus and check boxes (m_sizeCheckGlyph), centred.
    void DrawCheckGlyph(HDC dc, const RECT& rect, BOOL disabled);
    // Active unless a WM_NCACTIVATE stored otherwise; FALSE for no window.
    BOOL GetFrameActiveState(HWND window) const;
    // SM_CYFRAME and SM_CXFRAME, 1 less each when reduced.
    SIZE GetFrameBorderSize(BOOL reduced) const;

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
    // The program's interface style (1 unless start-up sets another): hot buttons other than 1 get a
    // frame of their own.
    int m_nInterfaceStyle = 1;
    SIZE m_sizeCheckIcon{11, 9};
    CPen m_penButtonSeparator, m_penMenuSeparator, m_penWhite, m_penBlack;
    CBrush m_brMenuBackground, m_brMenuLabel;
    CFont m_fontCaption, m_fontMarlett;
    BYTE m_nTopMargin = 0, m_nBottomMargin = 0;

private:
    // The dark and custom themes draw the caption row in the bar's colours (the white theme keeps the
    // system's caption).
    bool IsCaptionThemed() const;
    void DrawThemedCaptionButton(HDC dc, const RECT& rect, UINT command, int state, BOOL active);
    void ReadThemeSwitches(int mode);
    void FillSystemDependentEntries(bool highContrast);
    void ApplyCustomOverrides();
    void RebuildDrawingObjects();
    void ComputeScrollBarLook(bool highContrast);
    ScrollBarLook m_scrollLook{};
};
