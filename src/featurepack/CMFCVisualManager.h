// CMFCVisualManager: the framework's visual manager, the one object every bar, menu, pane, tab and
// drawn control asks to paint its surfaces. One manager is active at a time: constructing one (not
// temporary) makes it the active manager, destroying it leaves none. The base draws plainly from
// the system colours; the program's manager overrides the hooks it restyles.
#pragma once

#include "controls/Themes.h"
#include "draw/GdiTypes.h"
#include "featurepack/CMFCToolTipInfo.h"
#include "featurepack/LibraryExport.h"
#include "framework/CObject.h"
#include "framework/Geometry.h"
#include "platform/base/CStringT.h"

class CBasePane;
class CWnd;
class CMFCRibbonBar;
class CMFCRibbonBaseElement;
class CMFCRibbonButton;
class CMFCRibbonButtonsGroup;
class CMFCRibbonCaptionButton;
class CMFCRibbonCategory;
class CMFCRibbonContextCaption;
class CMFCRibbonGalleryIcon;
class CMFCRibbonPanel;
class CMFCRibbonPanelMenuBar;
class CMFCRibbonStatusBarPane;
class CMFCRibbonTab;

// A status-bar pane style: the pane is disabled.
constexpr UINT kStatusPaneDisabled = 0x04000000;

class QRVN_FEATUREPACK_EXPORT CMFCVisualManager : public CObject {
    DECLARE_DYNCREATE(CMFCVisualManager)
public:
    explicit CMFCVisualManager(BOOL temporary = FALSE);
    ~CMFCVisualManager() override;
    CMFCVisualManager(const CMFCVisualManager&) = delete;
    CMFCVisualManager& operator=(const CMFCVisualManager&) = delete;

    // The active manager, or null.
    static CMFCVisualManager* GetInstance();
    // Makes a manager of the class active (deleting the one before) and updates its colours; null
    // for the base manager.
    static CMFCVisualManager* SetDefaultManager(const CRuntimeClass* managerClass);
    // Deletes the active manager.
    static void DestroyInstance();

    // System colours or themes changed: reopen the theme handles and recompute colours.
    virtual void OnUpdateSystemColors();
    // The tooltip look for a kind of tooltip; FALSE: the framework's default look.
    virtual BOOL GetToolTipInfo(CMFCToolTipInfo& params, UINT type = 0);
    // The background of a framework tooltip whose look names no fill; sets its text and border colours.
    virtual void OnFillTooltip(HDC dc, CWnd* toolTip, const RECT& rect, COLORREF& text, COLORREF& line);
    // 1: the VS 2005 style of docking markers, 2: the VS 2008 style.
    virtual int GetSmartDockingTheme();
    // The fill of a ribbon context category of the colour (1..7); (COLORREF)-1 for the default.
    virtual COLORREF RibbonCategoryColorToRGB(int categoryColor);
    // The drop-down button of a combo box on a bar.
    virtual void OnDrawComboDropButton(HDC dc, const RECT& rect, BOOL disabled, BOOL droppedDown, BOOL highlighted,
                                       void* button);
    virtual void OnDrawComboBorder(HDC dc, const RECT& rect, BOOL disabled, BOOL droppedDown, BOOL highlighted,
                                   void* button);
    virtual void OnDrawEditBorder(HDC dc, const RECT& rect, BOOL disabled, BOOL highlighted, void* button);

    // A bar's background: the client rectangle, the part to paint (empty: all of it), and whether the
    // non-client area is being painted.
    virtual void OnFillBarBackground(HDC dc, CBasePane* bar, const RECT& rectClient, const RECT& rectClip,
                                     BOOL ncArea = FALSE);
    // A separator on a bar; horizontal: the bar is laid out horizontally (the separator is upright).
    virtual void OnDrawSeparator(HDC dc, CBasePane* bar, const RECT& rect, BOOL horizontal);

    // Menus, tool bars, panes, tabs and task panes.
    // Whether a highlighted menu item is highlighted across its whole row (image gutter included).
    virtual BOOL IsHighlightWholeMenuItem();
    virtual COLORREF GetHighlightedMenuItemTextColor();
    // The text colour of a status-bar pane of the style, whose own colour is paneColor (-1: none).
    virtual COLORREF GetStatusBarPaneTextColor(UINT paneStyle, COLORREF paneColor);
    // A page button of the Outlook bar; answers its text colour.
    virtual COLORREF OnFillOutlookPageButton(HDC dc, const RECT& rect, BOOL highlighted, BOOL pressed);
    virtual COLORREF GetToolbarDisabledTextColor();
    // The text colour of a tool-bar button on the bar: state 0 normal, 1 highlighted, 2 pressed; dropped
    // down (its menu open); customizing (the tool bars are being customized).
    virtual COLORREF GetToolbarButtonTextColor(CBasePane* bar, int state, BOOL disabled, BOOL droppedDown,
                                               BOOL customizing);
    // A tool-bar or menu-bar button's fill: state 1 highlighted, 2 pressed; checked.
    virtual void OnFillToolBarButton(HDC dc, CBasePane* bar, const RECT& rect, int state, BOOL checked);
    // Whether 3D tab controls highlight the tab under the mouse.
    virtual BOOL AlwaysHighlight3DTabs();
    // The size of the buttons drawn in the non-client area.
    virtual SIZE GetNcBtnSize(BOOL small);
    // Moves a tab's text rectangle where the look wants it.
    virtual void AdjustTabTextRect(RECT& rect);
    // A docked pane's caption; answers its text colour.
    virtual COLORREF OnDrawPaneCaption(HDC dc, CBasePane* pane, BOOL active, const RECT& rectCaption,
                                       const RECT& rectButtons);
    // A floating mini frame's caption; answers its text colour.
    virtual COLORREF OnFillMiniFrameCaption(HDC dc, const RECT& rectCaption, BOOL active, BOOL holdsToolBar);
    // The divider between a menu item and its button part.
    virtual void OnDrawMenuItemButton(HDC dc, const RECT& rectButton, BOOL highlighted);
    // The scroll button of a tab or bar pointing up or down (the arrow's direction as CMenuImages').
    virtual void OnDrawScrollButtons(HDC dc, const RECT& rect, int imageId);
    // A task of a task pane that is a separator.
    virtual void OnDrawTaskSeparator(HDC dc, const RECT& rect);

    // The ribbon. The hooks that answer a COLORREF give the text colour of what they drew; -1
    // (0xFFFFFFFF) leaves the colour to the element.
    virtual COLORREF OnDrawRibbonTabsFrame(HDC dc, CMFCRibbonBar* ribbon, const RECT& rectTabs);
    virtual void OnDrawRibbonApplicationButton(HDC dc, CMFCRibbonButton* button);
    virtual void OnDrawRibbonCategory(HDC dc, CMFCRibbonCategory* category, const RECT& rectCategory);
    virtual COLORREF OnDrawRibbonCategoryTab(HDC dc, CMFCRibbonTab* tab, BOOL active);
    // The arrow that scrolls the categories' tabs (or a category's panels) left or right.
    virtual void OnDrawRibbonCategoryScroll(HDC dc, const RECT& rect, BOOL left, BOOL rightToLeft);
    virtual COLORREF OnDrawRibbonPanel(HDC dc, CMFCRibbonPanel* panel, RECT& rectPanel, const RECT& rectCaption);
    virtual void OnDrawRibbonPanelCaption(HDC dc, CMFCRibbonPanel* panel, const RECT& rectCaption);
    // The button a collapsed panel shows in its place, with the panel's large image.
    virtual void OnDrawRibbonDefaultPaneButton(HDC dc, CMFCRibbonButton* button);
    virtual void OnDrawRibbonDefaultPaneButtonIndicator(HDC dc, CMFCRibbonButton* button, const RECT& rect,
                                                        BOOL selected, BOOL highlighted);
    virtual COLORREF OnFillRibbonButton(HDC dc, CMFCRibbonButton* button);
    // The edit control of a ribbon edit: its fill, and the colours of its text and selection.
    virtual void OnFillRibbonEdit(HDC dc, const RECT& rect, BOOL highlighted, BOOL paneHighlighted, BOOL disabled,
                                  COLORREF& text, COLORREF& selectionBackground, COLORREF& selectionText);
    virtual void OnDrawRibbonButtonBorder(HDC dc, CMFCRibbonButton* button);
    virtual void OnDrawRibbonMenuCheckFrame(HDC dc, CMFCRibbonButton* button, const RECT& rect);
    virtual COLORREF OnFillRibbonMainPanelButton(HDC dc, CMFCRibbonButton* button);
    virtual void OnDrawRibbonMainPanelButtonBorder(HDC dc, CMFCRibbonButton* button);
    virtual void OnDrawRibbonCaption(HDC dc, CMFCRibbonBar* ribbon, const RECT& rectCaption, const RECT& rectText);
    virtual int GetRibbonQuickAccessToolBarChevronOffset();
    virtual COLORREF GetRibbonQuickAccessToolBarTextColor(BOOL disabled = FALSE);
    virtual void OnDrawRibbonCaptionButton(HDC dc, CMFCRibbonCaptionButton* button);
    virtual COLORREF OnDrawRibbonButtonsGroup(HDC dc, CMFCRibbonButtonsGroup* group, const RECT& rectGroup);
    virtual void OnDrawDefaultRibbonImage(HDC dc, const RECT& rectImage, BOOL disabled = FALSE, BOOL pressed = FALSE,
                                          BOOL highlighted = FALSE);
    // Draws the picture of a button that has none of its own (the program's command pictures); FALSE
    // leaves the stand-in of OnDrawDefaultRibbonImage to be drawn.
    virtual BOOL OnDrawRibbonButtonImage(HDC dc, CMFCRibbonButton* button, const RECT& rectImage, BOOL large);
    virtual void OnFillRibbonMenuFrame(HDC dc, const RECT& rect);
    virtual void OnDrawRibbonRecentFilesFrame(HDC dc, const RECT& rect);
    virtual void OnDrawRibbonPaletteButton(HDC dc, CMFCRibbonGalleryIcon* icon);
    virtual void OnDrawRibbonPaletteBorder(HDC dc, const RECT& rectBorder);
    virtual COLORREF OnDrawRibbonCategoryCaption(HDC dc, CMFCRibbonContextCaption* caption);
    virtual COLORREF OnDrawRibbonStatusBarPane(HDC dc, CMFCRibbonStatusBarPane* pane);
    virtual void OnDrawRibbonSliderZoomButton(HDC dc, CMFCRibbonBaseElement* slider, const RECT& rect, BOOL zoomIn,
                                              BOOL highlighted, BOOL pressed, BOOL disabled);
    virtual void OnDrawRibbonSliderThumb(HDC dc, CMFCRibbonBaseElement* slider, const RECT& rect, BOOL highlighted,
                                         BOOL pressed, BOOL disabled);
    virtual void OnDrawRibbonProgressBar(HDC dc, CMFCRibbonBaseElement* progress, const RECT& rectProgress,
                                         const RECT& rectChunk, BOOL infinite);
    virtual void OnFillRibbonQuickAccessToolBarPopup(HDC dc, CMFCRibbonPanelMenuBar* menuBar, const RECT& rect);
    virtual int GetRibbonPopupBorderSize(const CMFCRibbonPanelMenuBar* menuBar) const;
    virtual BOOL IsLayeredRibbonKeyTip() const;
    virtual void OnDrawRibbonKeyTip(HDC dc, CMFCRibbonBaseElement* element, const RECT& rect, const CString& text);
    virtual void OnDrawRibbonCheckBoxOnList(HDC dc, CMFCRibbonBaseElement* checkBox, const RECT& rect, BOOL selected,
                                            BOOL highlighted);
    virtual COLORREF GetRibbonHyperlinkTextColor(CMFCRibbonBaseElement* link);
    // A check box's box: state 0 clear, 1 checked, 2 indeterminate.
    virtual void OnDrawCheckBoxEx(HDC dc, const RECT& rect, int state, BOOL highlighted, BOOL pressed, BOOL enabled);
    // The label of a check box on the ribbon (or on its quick access tool bar).
    virtual COLORREF GetRibbonCheckBoxTextColor(CMFCRibbonBaseElement* checkBox);
    virtual COLORREF GetRibbonStatusBarTextColor();
    virtual COLORREF GetRibbonEditBackgroundColor(BOOL highlighted, BOOL paneHighlighted, BOOL disabled);

    // The framework's look switches, which the program's manager sets in its constructor.
    BOOL m_bMenuFlatLook = FALSE;
    BOOL m_bOfficeXPStyleMenus = FALSE;
    BOOL m_bEmbossDisabledImage = TRUE;
    BOOL m_bFadeInactiveImage = FALSE;
    BOOL m_bShadowHighlightedImage = FALSE;
    BOOL m_bActiveCaptions = TRUE;
    int m_nMenuShadowDepth = 6;
    int m_nVertMargin = 12;
    int m_nHorzMargin = 12;
    int m_nGroupVertOffset = 15;
    int m_nGroupCaptionHeight = 25;
    int m_nGroupCaptionHorzOffset = 13;
    int m_nGroupCaptionVertOffset = 7;
    int m_nTasksHorzOffset = 12;
    int m_nTasksIconHorzOffset = 5;
    int m_nTasksIconVertOffset = 4;
    int m_nMenuBorderSize = 2;
    POINT m_ptRibbonMainImageOffset{0, 0};
    COLORREF m_clrMenuShadowBase = 0xFFFFFFFF;

protected:
    // The theme handles of the window classes; null while themes are off.
    HTHEME m_hThemeWindow = nullptr;
    HTHEME m_hThemeButton = nullptr;
    HTHEME m_hThemeComboBox = nullptr;
    HTHEME m_hThemeTreeView = nullptr;
    HTHEME m_hThemeTab = nullptr;

private:
    void OpenThemes();
    void CloseThemes();
    BOOL m_bTemporary;
};
