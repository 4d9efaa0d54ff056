/*
 * Widens a button by a strip for an arrow and runs its menu modally. The size calculation adds the
 * strip and drawing takes it off again, so both rely on the same ArrowWidth. Opening works out a
 * screen point, tracks the menu with the bar as owner, and then sends the chosen command to the
 * bar's parent.
 */
#include "featurepack/CMFCToolBarMenuButton.h"

#include "featurepack/CMFCRibbonBaseElement.h"
#include "featurepack/CMenuImages.h"
#include "framework/MenuHandles.h"
#include "framework/MenuTracking.h"
#include "platform/window/MessageCore.h"

CMFCToolBarMenuButton::CMFCToolBarMenuButton(UINT id, HMENU menu, int image, LPCWSTR text)
    : CMFCToolBarButton(id, image, text), m_hMenu(menu)
{
}

CMFCToolBarMenuButton::~CMFCToolBarMenuButton()
{
    if (m_hMenu)
        DestroyMenu(m_hMenu);
}

int CMFCToolBarMenuButton::ArrowWidth()
{
    return RibbonScale(10);
}

SIZE CMFCToolBarMenuButton::OnCalculateSize(HDC dc, CMFCToolBar* bar)
{
    SIZE size = CMFCToolBarButton::OnCalculateSize(dc, bar);
    size.cx += ArrowWidth();
    return size;
}

void CMFCToolBarMenuButton::OnDraw(HDC dc, CMFCToolBar* bar, BOOL highlighted)
{
    // The image or text in the button less the arrow's part; the arrow right of it.
    const CRect whole = m_rect;
    // The base drawing is given no rectangle, so m_rect itself is narrowed for the call and put
    // back afterwards.
    m_rect.right -= ArrowWidth();
    CMFCToolBarButton::OnDraw(dc, bar, highlighted || m_bPopupOpen);
    m_rect = whole;
    DrawMenuArrow(dc, bar, CRect(whole.right - ArrowWidth(), whole.top, whole.right - RibbonScale(2), whole.bottom));
}

void CMFCToolBarMenuButton::DrawMenuArrow(HDC dc, CMFCToolBar*, const CRect& rect)
{
    CMenuImages::Draw(dc, CMenuImages::IdArrowDown, rect,
                      (m_nStyle & TBBS_DISABLED) ? CMenuImages::ImageGray : CMenuImages::ImageBlack);
}

CPoint CMFCToolBarMenuButton::PopupPosition(CWnd* parent) const
{
    CPoint at = m_bMenuRight ? CPoint(m_rect.right - 1, m_rect.top) : CPoint(m_rect.left, m_rect.bottom - 1);
    if (parent)
        ::ClientToScreen(parent->GetSafeHwnd(), &at);
    return at;
}

BOOL CMFCToolBarMenuButton::TrackMenu(HMENU menu, CPoint at, HWND owner, HWND target)
{
    m_bPopupOpen = TRUE;
    // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed, instead
    // of posting WM_COMMAND to the owner. The target is tested afterwards because it may be
    // destroyed while the menu runs.
    const int chosen = TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_LEFTALIGN, at.x, at.y, owner, nullptr);
    m_bPopupOpen = FALSE;
    if (chosen > 0 && target && ::IsWindow(target))
        ::SendMessageW(target, WM_COMMAND, WPARAM(chosen), 0);
    return TRUE;
}

BOOL CMFCToolBarMenuButton::OpenPopupMenu(CWnd* parent)
{
    if (!m_hMenu || !parent || m_bPopupOpen)
        return FALSE;
    HWND bar = parent->GetSafeHwnd();
    return TrackMenu(m_hMenu, PopupPosition(parent), bar, ::GetParent(bar));
}
