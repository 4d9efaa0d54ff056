#include "ui/extensions/CVLMFCToolBar.h"

#include "draw/Gdi.h"
#include "draw/ImageLists.h"
#include "platform/window/Cursors.h"
#include "platform/window/Icons.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemMetrics.h"

IMPLEMENT_DYNCREATE(CVLMFCToolBar, CMFCToolBar)
IMPLEMENT_DYNCREATE(CVLMFCMenuBar, CMFCMenuBar)

void CVLMFCToolBar::SetImagesFromResource(UINT bitmapResource, int imageWidth)
{
    HIMAGELIST list = ImageList_LoadImageW(nullptr, MAKEINTRESOURCEW(bitmapResource), imageWidth, 0, RGB(0, 0, 0),
                                           IMAGE_BITMAP, 0);
    if (!list)
        return;
    // The set keeps its locked size: the icons are drawn at it.
    m_Images.Clear();
    m_Images.AddImageList(list);
    ImageList_Destroy(list);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

BOOL CVLMFCToolBar::LoadToolBar(UINT resourceId, const std::vector<UINT>& commands, int imageWidth, BOOL locked)
{
    // Forgotten first, so that the bitmap is loaded again.
    m_nResourceID = 0;
    m_Images.Clear();
    return CMFCToolBar::LoadToolBar(resourceId, commands, imageWidth, locked);
}

BOOL CVLMFCToolBar::TranslateChar(UINT character)
{
    if (!m_hWnd || !::IsWindowVisible(m_hWnd))
        return FALSE;
    return CMFCToolBar::TranslateChar(character);
}

BOOL CVLMFCToolBar::OnEraseBkgnd(HDC dc)
{
    // The switch belongs to the owner: read at every erase.
    if (FillsOwnBackground()) {
        CRect client;
        ::GetClientRect(m_hWnd, &client);
        HBRUSH brush = CreateSolidBrush(m_clrBackground);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
    }
    return TRUE;
}

BOOL CVLMFCToolBar::IsButtonHighlighted(int index) const
{
    POINT cursor{-1, -1};
    GetCursorPos(&cursor);
    ::ScreenToClient(m_hWnd, &cursor);
    if (index == HitTest(cursor))
        return CMFCToolBar::IsButtonHighlighted(index);
    return (m_arButtons[size_t(index)]->m_nStyle & TBBS_PRESSED) != 0;
}

void CVLMFCToolBar::OnMouseMove(UINT flags, CPoint point)
{
    // A focused bar keeps its highlight over no button only while it has no hot button.
    m_bKeepHighlightOnFocus = m_iHot < 0;
    CMFCToolBar::OnMouseMove(flags, point);
    m_bKeepHighlightOnFocus = TRUE;
}

void CVLMFCToolBar::OnMouseLeave()
{
    m_bTracked = FALSE;
    if (m_iPressed >= 0)
        return;
    OnChangeHot(-1);
}

int CVLMFCMenuBar::GetRowHeight() const
{
    return CMFCMenuBar::GetRowHeight() + MulDiv(3, int(GetDpiForSystem()), 96);
}
