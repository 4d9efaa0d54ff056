// CMFCRibbonGalleryIcon: one icon of a ribbon gallery; the first and last of a row sit against the
// gallery's border. A disabled icon stands as a separator between groups of icons.
#pragma once

#include "featurepack/CMFCRibbonBaseElement.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CMFCRibbonGalleryIcon : public CMFCRibbonBaseElement {
    DECLARE_DYNAMIC(CMFCRibbonGalleryIcon)
public:
    CMFCRibbonGalleryIcon() = default;

    BOOL IsFirst() const { return m_bIsFirst; }
    BOOL IsLast() const { return m_bIsLast; }
    void SetRowEnds(BOOL first, BOOL last)
    {
        m_bIsFirst = first;
        m_bIsLast = last;
    }

private:
    BOOL m_bIsFirst = FALSE, m_bIsLast = FALSE;
};
