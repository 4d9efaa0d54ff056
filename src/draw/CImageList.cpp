/*
 * Keeps one list handle and passes its ownership in and out. Create and Attach refuse while a list
 * is held, Detach gives it up undestroyed, and DeleteImageList clears the member whatever the
 * result, so a list is not destroyed twice.
 */
#include "draw/CImageList.h"

#include "draw/CDC.h"

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow)
{
    if (m_hImageList)
        return FALSE;
    m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
    return m_hImageList != nullptr;
}

BOOL CImageList::Attach(HIMAGELIST list)
{
    if (m_hImageList || !list)
        return FALSE;
    m_hImageList = list;
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST list = m_hImageList;
    m_hImageList = nullptr;
    return list;
}

BOOL CImageList::DeleteImageList()
{
    if (!m_hImageList)
        return FALSE;
    BOOL done = ImageList_Destroy(m_hImageList);
    m_hImageList = nullptr;
    return done;
}

// A null dc gives FALSE before its m_hDC is read.
BOOL CImageList::Draw(CDC* dc, int image, POINT point, UINT style)
{
    return dc && ImageList_Draw(m_hImageList, image, dc->m_hDC, point.x, point.y, style);
}
