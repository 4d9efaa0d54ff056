/*
 * Keeps icon handles by index and destroys them when cleared; whatever the icons measure, drawing
 * scales them to the set's one size.
 */
#include "featurepack/CMFCToolBarImages.h"

#include "draw/Gdi.h"
#include "platform/window/Icons.h"

int CMFCToolBarImages::AddIcon(HICON icon)
{
    if (!icon)
        return -1;
    m_icons.push_back(icon);
    return int(m_icons.size()) - 1;
}

void CMFCToolBarImages::AddImageList(HIMAGELIST list)
{
    const int count = ImageList_GetImageCount(list);
    // ImageList_GetIcon makes a new icon for each cell, so the set can own it without touching the
    // list.
    for (int i = 0; i < count; ++i)
        AddIcon(ImageList_GetIcon(list, i, ILD_NORMAL));
}

void CMFCToolBarImages::Clear()
{
    for (HICON icon : m_icons)
        DestroyIcon(icon);
    m_icons.clear();
}

BOOL CMFCToolBarImages::Draw(HDC dc, int index, POINT topLeft) const
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    return DrawIconEx(dc, topLeft.x, topLeft.y, m_icons[size_t(index)], m_sizeImage.cx, m_sizeImage.cy, 0, nullptr,
                      DI_NORMAL);
}
