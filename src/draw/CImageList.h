// CImageList: an image list as the framework wraps it; owns its list unless detached.
#pragma once

#include "draw/ImageLists.h"
#include "draw/LibraryExport.h"

// A declaration is enough for the pointer in Draw; the source file includes the full class, where
// it reads m_hDC.
class CDC;

class QRVN_DRAW_EXPORT CImageList {
public:
    CImageList() = default;
    // Does nothing when the list was detached or never made.
    ~CImageList() { DeleteImageList(); }
    // Two copies would each destroy the same list.
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    operator HIMAGELIST() const { return m_hImageList; }
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    BOOL Attach(HIMAGELIST list);
    HIMAGELIST Detach();
    BOOL DeleteImageList();
    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    int Add(HBITMAP bitmap, HBITMAP mask) { return ImageList_Add(m_hImageList, bitmap, mask); }
    // The type of the second argument picks the overload: here a colour names the pixels that
    // become transparent, while the HBITMAP form takes a ready mask.
    int Add(HBITMAP bitmap, COLORREF mask) { return ImageList_AddMasked(m_hImageList, bitmap, mask); }
    int Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
    BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
    BOOL Draw(CDC* dc, int image, POINT point, UINT style);
    BOOL GetImageInfo(int image, IMAGEINFO* info) const { return ImageList_GetImageInfo(m_hImageList, image, info); }
    // Each call makes a new icon, which the caller must destroy.
    HICON ExtractIcon(int image) { return ImageList_GetIcon(m_hImageList, image, ILD_NORMAL); }
};
