// CMFCToolBarImages: a set of equally sized images of a tool bar or a ribbon category, held as icons
// the set owns. A locked set keeps the size it was given whatever the images added to it measure:
// they are drawn scaled to it.
#pragma once

#include "draw/GdiTypes.h"
#include "draw/ImageLists.h"
#include "featurepack/LibraryExport.h"
#include "framework/Geometry.h"

#include <vector>

class QRVN_FEATUREPACK_EXPORT CMFCToolBarImages {
public:
    CMFCToolBarImages() = default;
    ~CMFCToolBarImages() { Clear(); }
    CMFCToolBarImages(const CMFCToolBarImages&) = delete;
    CMFCToolBarImages& operator=(const CMFCToolBarImages&) = delete;

    void SetImageSize(SIZE size) { m_sizeImage = size; }
    CSize GetImageSize() const { return m_sizeImage; }
    int GetCount() const { return int(m_icons.size()); }
    BOOL IsLocked() const { return m_bLocked; }
    void SetLocked(BOOL on) { m_bLocked = on; }
    // Takes the icon over; answers its index.
    int AddIcon(HICON icon);
    // Copies of every image of the list.
    void AddImageList(HIMAGELIST list);
    void Clear();
    // The image at its set size with its top-left corner at the point; FALSE for no such image.
    BOOL Draw(HDC dc, int index, POINT topLeft) const;

private:
    std::vector<HICON> m_icons;
    CSize m_sizeImage{16, 16};
    BOOL m_bLocked = FALSE;
};
