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
