// CMFCRibbonGallery: a gallery (palette) of the ribbon: equally sized icons in rows, split into
// labelled groups. Large on its panel it shows as many rows of its first icons as the panel has
// room for, with a drop button at its right; in button mode, or smaller, it is a button. Either
// drops the whole palette as a pop-up, its groups under their labels. Choosing an icon selects it
// and runs the gallery's command; the owner asks which with GetSelectedItem.
#pragma once

#include "featurepack/CMFCRibbonButton.h"
#include "featurepack/CMFCRibbonGalleryIcon.h"
#include "featurepack/CMFCToolBarImages.h"

#include <memory>
#include <vector>

class CMFCRibbonPanel;

class QRVN_FEATUREPACK_EXPORT CMFCRibbonGallery : public CMFCRibbonButton {
    DECLARE_DYNAMIC(CMFCRibbonGallery)
public:
    // iconSize at 96 DPI; the icons' pictures come from GetPaletteImages (an empty frame where one is missing).
    CMFCRibbonGallery(UINT id, LPCWSTR text, int smallImage, int largeImage, SIZE iconSize, int iconCount);
    ~CMFCRibbonGallery() override;

    // The next iconCount icons form a group under the label (icons before the first group have none).
    void AddGroup(LPCWSTR label, int iconCount);
    int GetGroupCount() const { return int(m_arGroups.size()); }
    void SetIconsInRow(int count) { m_nIconsInRow = count > 0 ? count : 1; }
    int GetIconsInRow() const { return m_nIconsInRow; }
    // The palette's icons in a row (0: as on the ribbon).
    void SetPaletteIconsInRow(int count) { m_nPaletteIconsInRow = count; }
    void SetButtonMode(BOOL on = TRUE) { m_bButtonMode = on; }
    BOOL IsButtonMode() const { return m_bButtonMode; }
    int GetIconCount() const { return m_nIconCount; }
    void SelectItem(int index) { m_nSelected = index >= 0 && index < m_nIconCount ? index : -1; }
    int GetSelectedItem() const { return m_nSelected; }
    CMFCToolBarImages& GetPaletteImages() { return m_Images; }
    CSize GetIconSize() const;

    // The icons shown on the ribbon now, and the drop button beside them.
    int GetShownIconCount() const { return int(m_arIcons.size()); }
    CMFCRibbonGalleryIcon* GetShownIcon(int i) const { return m_arIcons[size_t(i)].get(); }
    CRect GetDropButtonRect() const { return m_rectDrop; }
    BOOL IsShownInRibbon() const { return !m_bButtonMode && IsLargeMode(); }
    // Drops the palette under the gallery (over it when shown on the ribbon).
    void DropDown();
    // The palette's panel while it is dropped (null otherwise).
    CMFCRibbonPanel* GetPalette() const { return m_pPalette.get(); }
    // Draws the icon's picture in its rectangle.
    void DrawIcon(HDC dc, const CMFCRibbonGalleryIcon& icon);

    CSize GetRegularSize(HDC dc) override;
    void OnAfterChangeRect(HDC dc) override;
    void OnDraw(HDC dc) override;
    CMFCRibbonBaseElement* HitTest(CPoint point) override;
    BOOL CanBeLarge() const override { return !m_bButtonMode || CMFCRibbonButton::CanBeLarge(); }
    CMFCRibbonBaseElement* CreateQuickAccessCopy() const override { return nullptr; }

private:
    struct Group {
        CString label;
        int first, count;
    };
    friend class CGalleryPalettePanel;

    CMFCToolBarImages m_Images;
    CSize m_sizeIcon;
    int m_nIconCount = 0, m_nIconsInRow = 4, m_nPaletteIconsInRow = 0, m_nSelected = -1;
    BOOL m_bButtonMode = FALSE;
    std::vector<Group> m_arGroups;
    std::vector<std::unique_ptr<CMFCRibbonGalleryIcon>> m_arIcons;
    std::unique_ptr<CMFCRibbonPanel> m_pPalette;
    CRect m_rectDrop;
};
