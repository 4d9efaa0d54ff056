// CMFCRibbonGalleryIcon: one icon of a ribbon gallery; the first and last of a row sit against the
// gallery's border. A disabled icon stands as a separator between groups of icons.
#pragma once

#include "featurepack/CMFCRibbonBaseElement.h"
#include "featurepack/LibraryExport.h"

class CMFCRibbonGallery;

class QRVN_FEATUREPACK_EXPORT CMFCRibbonGalleryIcon : public CMFCRibbonBaseElement {
    DECLARE_DYNAMIC(CMFCRibbonGalleryIcon)
public:
    CMFCRibbonGalleryIcon() = default;
    // Icon index of its gallery.
    CMFCRibbonGalleryIcon(CMFCRibbonGallery* owner, int index) : m_pOwner(owner), m_nIndex(index) {}

    CMFCRibbonGallery* GetOwner() const { return m_pOwner; }
    int GetIndex() const { return m_nIndex; }
    // Chosen: selects the icon in its gallery and runs the gallery's command.
    BOOL NotifyCommand() override;
    void OnDraw(HDC dc) override;
    BOOL IsChecked() const override;
    // The selected icon looks pressed, so the palette shows which one is chosen.
    BOOL IsPressed() const override { return m_bIsPressed || IsChecked(); }

    BOOL IsFirst() const { return m_bIsFirst; }
    BOOL IsLast() const { return m_bIsLast; }
    void SetRowEnds(BOOL first, BOOL last)
    {
        m_bIsFirst = first;
        m_bIsLast = last;
    }

private:
    BOOL m_bIsFirst = FALSE, m_bIsLast = FALSE;
    CMFCRibbonGallery* m_pOwner = nullptr;
    int m_nIndex = -1;
};
