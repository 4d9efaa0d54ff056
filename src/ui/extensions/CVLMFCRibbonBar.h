// CVLMFCRibbonBar: the program's ribbon, on the framework's. It measures the quick-access tool bar by
// its own buttons at high DPI, cuts it before a context caption, draws a border line under a
// minimized ribbon and under a tool bar below it, erases only when its owner's switch says so, lets
// a pressed button look released while the pointer is off it, switches tabs by the wheel only over
// itself, and builds its own context menu, print-preview category and "Search Tools" categories.
// Beside it the image functions of the windows that build ribbons, and the application button,
// which draws nothing but what the visual manager draws for it.
#pragma once

#include "draw/ImageLists.h"
#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/CMFCRibbonButton.h"
#include "featurepack/CMFCToolBarImages.h"
#include "ui/extensions/LibraryExport.h"

class CMFCRibbonButtonsGroup;

class QRVN_UIEXTENSIONS_EXPORT CVLMFCRibbonBar : public CMFCRibbonBar {
    DECLARE_DYNAMIC(CVLMFCRibbonBar)
public:
    CVLMFCRibbonBar(UINT qatImagesAbove, UINT qatImagesBelow);

    using CMFCRibbonBar::Create;
    // The window at the top of a framework frame; FALSE for no window or another parent.
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_RIBBON_BAR) override;
    CMFCRibbonCategory* AddPrintPreviewCategory() override;
    // One hidden "Search Tools" context category of the context (never 0: raises).
    void AddSearchCategory(UINT contextId, SIZE smallImage, SIZE largeImage);
    // The hidden last category's small images from the strip of the tool bar's place (dark windows).
    void GetThemedImageList(BOOL above);
    virtual void SetEraseSwitch(const BOOL* eraseSwitch) { m_pEraseSwitch = eraseSwitch; }

    void RecalcLayout() override;
    CSize CalcQuickAccessToolbarSize(HDC dc) override;
    int GetCaptionHeightFor() const override;
    void DoPaint(HDC dc) override;
    // The context menu for the hit element (public for the windows that show it themselves).
    HMENU BuildContextMenu(CMFCRibbonBaseElement* hit, BOOL fromCustomizeButton) override;

protected:
    BOOL OnEraseBkgnd(HDC dc) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint screenPoint) override;
    BOOL RunContextCommand(int command, CMFCRibbonBaseElement* hit, BOOL& relayout) override;

    UINT m_nQatImagesAbove;
    UINT m_nQatImagesBelow;
    const BOOL* m_pEraseSwitch = nullptr;
};

// The application button: the visual manager's drawing is all that shows; a double click does nothing.
class QRVN_UIEXTENSIONS_EXPORT CVLMFCRibbonApplicationButton : public CMFCRibbonButton {
    DECLARE_DYNAMIC(CVLMFCRibbonApplicationButton)
public:
    CVLMFCRibbonApplicationButton() = default;
    void DrawImage(HDC, RibbonImageType, CRect) override {}
    void OnDraw(HDC) override {}
    void OnLButtonDblClk(CPoint) override {}
};

// The command text of a string resource: the part after its first line break, without ampersands.
QRVN_UIEXTENSIONS_EXPORT CString GetRibbonCommandText(UINT commandId);
// The category's image sets reloaded from the bitmap strips at the sizes (nothing for no category).
QRVN_UIEXTENSIONS_EXPORT void LoadRibbonCategoryImages(CMFCRibbonCategory* category, UINT largeResource, UINT smallResource,
                              int largeSourceWidth, int largeSourceHeight, int largeWidth, int largeHeight,
                              int smallSourceWidth, int smallSourceHeight, int smallWidth, int smallHeight);
QRVN_UIEXTENSIONS_EXPORT BOOL SetImagesFromImageList(CMFCToolBarImages& images, HIMAGELIST list, int width, int height);
QRVN_UIEXTENSIONS_EXPORT BOOL SetButtonsGroupImages(CMFCRibbonButtonsGroup* group, HIMAGELIST list);
