// CMFCRibbonButton: a ribbon button. A split button has two parts, the command and its menu, each
// highlighted on its own; the parts sit side by side on a small button and stacked on a large one.
// The button that stands for a collapsed panel is the panel's default button.
// Large, a button shows its large image with the label below it, on two lines split at the word
// break that makes it narrowest; intermediate, its small image with the label beside it; compact,
// the small image alone. Its images are its own icons or its category's image sets.
#pragma once

#include "featurepack/CMFCRibbonBaseElement.h"
#include "featurepack/LibraryExport.h"

#include <memory>
#include <vector>

class CMFCToolBarImages;

class QRVN_FEATUREPACK_EXPORT CMFCRibbonButton : public CMFCRibbonBaseElement {
    DECLARE_DYNAMIC(CMFCRibbonButton)
public:
    CMFCRibbonButton() = default;
    CMFCRibbonButton(UINT id, LPCWSTR text, int smallImage = -1, int largeImage = -1,
                     BOOL alwaysShowDescription = FALSE);
    // A button drawing icons (owned when autoDestroy is set).
    CMFCRibbonButton(UINT id, LPCWSTR text, HICON icon, BOOL alwaysShowDescription = FALSE, HICON smallIcon = nullptr,
                     BOOL autoDestroy = FALSE, BOOL alphaBlend = FALSE);
    ~CMFCRibbonButton() override;

    // A menu part apart from the command (a split button).
    BOOL HasSeparateMenuPart() const { return m_bSplit; }
    BOOL ArePartsStacked() const { return m_bStacked; }
    CRect GetCommandRect() const { return m_rectCommand; }
    CRect GetMenuRect() const { return m_rectMenu; }
    BOOL IsCommandAreaHighlighted() const { return m_bCommandHighlighted; }
    BOOL IsMenuAreaHighlighted() const { return m_bMenuHighlighted; }
    BOOL IsDefaultPanelButton() const { return m_bDefaultPanelButton; }
    // The size of the button's large image (its small one when it has no large one).
    CSize GetImageSize() const { return m_sizeImage; }

    void SetSplit(const RECT& command, const RECT& menu, BOOL stacked)
    {
        m_bSplit = TRUE;
        m_rectCommand = command;
        m_rectMenu = menu;
        m_bStacked = stacked;
    }
    void SetPartsHighlighted(BOOL command, BOOL menu)
    {
        m_bCommandHighlighted = command;
        m_bMenuHighlighted = menu;
        m_bIsHighlighted = command || menu;
    }
    void SetDefaultPanelButton(BOOL on) { m_bDefaultPanelButton = on; }
    void SetImageSize(SIZE size) { m_sizeImage = size; }

    // The label's word breaks: the positions of the spaces it may be split at under a large image.
    const std::vector<int>& GetWordBreaks() const { return m_arWordIndexes; }
    void SetText(LPCWSTR text) override;
    int GetSmallImageIndex() const { return m_nSmallImageIndex; }
    int GetLargeImageIndex() const { return m_nLargeImageIndex; }
    HICON GetIcon(BOOL large = TRUE) const { return large ? m_hIcon : m_hIconSmall; }
    // Lets go of the icons without destroying them (their owner destroyed them).
    void ForgetIcons()
    {
        m_hIcon = nullptr;
        m_hIconSmall = nullptr;
    }
    BOOL IsAlwaysShowDescription() const { return m_bAlwaysShowDescription; }
    void SetAlwaysShowDescription(BOOL on) { m_bAlwaysShowDescription = on; }
    void SetToolTipText(LPCWSTR text) { m_strToolTip = text; }
    // The drop-down menu of the button: items it owns. A button with a command and a menu is split.
    void AddSubItem(CMFCRibbonBaseElement* item);
    void RemoveAllSubItems() { m_arSubItems.clear(); }
    int GetSubItemCount() const { return int(m_arSubItems.size()); }
    CMFCRibbonBaseElement* GetSubItem(int i) const { return m_arSubItems[size_t(i)].get(); }
    BOOL HasMenu() const { return !m_arSubItems.empty() || m_bHasMenu; }
    void SetHasMenu(BOOL on) { m_bHasMenu = on; }
    void SetDefaultCommand(BOOL on) { m_bIsDefaultCommand = on; }
    // The label forced to the right of the image even in a large layout (menu items).
    void SetTextAlwaysOnRight(BOOL on) { m_bTextAlwaysOnRight = on; }
    // Draw the images at their large or small size only, from the category's sets.
    BOOL HasLargeImage() const { return m_nLargeImageIndex >= 0 || m_hIcon != nullptr; }

    BOOL CanBeLarge() const override { return HasLargeImage(); }
    CSize GetRegularSize(HDC dc) override;
    CSize GetCompactSize(HDC dc) override;
    CSize GetIntermediateSize(HDC dc) override;
    void OnAfterChangeRect(HDC dc) override;
    void OnDraw(HDC dc) override;
    CString GetToolTipText() const override;
    void OnMouseMove(CPoint point) override;
    CMFCRibbonBaseElement* CreateQuickAccessCopy() const override;

    // The image of the size (TRUE: large) with its top-left corner in the rectangle.
    enum RibbonImageType { RibbonImageLarge, RibbonImageSmall };
    virtual void DrawImage(HDC dc, RibbonImageType type, CRect rectImage);
    // The drop-down arrow in the rectangle.
    virtual void DrawDropDownArrow(HDC dc, const CRect& rect, BOOL large);
    // The label under a large image, on one line or two, with the arrow of a menu.
    virtual void DrawBottomText(HDC dc, BOOL measureOnly);
    // The top of the label's first line under a large image, and the left of the label beside a small
    // image (pixels of the ribbon).
    int GetBottomLabelTop() const;
    // How far the second line of a label under a large image lies below the first, in the font of the metrics.
    static int GetBottomLabelPitch(const TEXTMETRICW& metrics);
    int GetSideLabelLeft() const;
    // The image sizes at this DPI.
    CSize GetSmallImageSize() const;
    CSize GetLargeImageSize() const;
    // The margins around image and label.
    CSize m_szMargin;

protected:
    // The label's two lines: the split position that makes the widest line narrowest (-1: one line).
    int BestWordBreak(HDC dc, CSize* lineOne, CSize* lineTwo) const;
    void ComputeWordBreaks();
    const CMFCToolBarImages* ImageSet(BOOL large) const;
    int ArrowWidth() const;

    BOOL m_bSplit = FALSE, m_bStacked = FALSE, m_bCommandHighlighted = FALSE, m_bMenuHighlighted = FALSE,
         m_bDefaultPanelButton = FALSE;
    CRect m_rectCommand, m_rectMenu;
    CSize m_sizeImage{32, 32};
    int m_nSmallImageIndex = -1, m_nLargeImageIndex = -1;
    HICON m_hIcon = nullptr, m_hIconSmall = nullptr;
    BOOL m_bAutoDestroyIcon = FALSE, m_bAlphaBlendIcon = FALSE, m_bAlwaysShowDescription = FALSE,
         m_bHasMenu = FALSE, m_bIsDefaultCommand = TRUE, m_bTextAlwaysOnRight = FALSE;
    CString m_strToolTip;
    std::vector<int> m_arWordIndexes;
    std::vector<std::unique_ptr<CMFCRibbonBaseElement>> m_arSubItems;
    // The category whose image sets the indexes name (a quick-access copy keeps its original's).
    CMFCRibbonCategory* m_pImageCategory = nullptr;
};
