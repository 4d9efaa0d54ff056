#include "featurepack/CMFCCustomizeButton.h"

#include "draw/FlatShapes.h"
#include "featurepack/CMFCVisualManager.h"
#include "featurepack/CMenuImages.h"
#include "framework/CWnd.h"
#include "framework/MenuHandles.h"
#include "framework/MenuTracking.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>

CMFCCustomizeButton::CMFCCustomizeButton(UINT customizeCommand, LPCWSTR customizeText)
    : CMFCToolBarButton(0, -1, nullptr), m_uiCustomizeCmdId(customizeCommand)
{
    m_strCustomizeText = customizeText ? customizeText : u"";
}

HMENU CMFCCustomizeButton::CreatePopupMenu()
{
    HMENU menu = ::CreatePopupMenu();
    for (const CMFCToolBarButton& hidden : m_hidden)
        if (!hidden.IsSeparator())
            AppendMenuW(menu, MF_STRING, hidden.m_nID, hidden.m_strText.GetString());
    if (m_uiCustomizeCmdId == 0)
        return menu;
    if (GetMenuItemCount(menu) > 0)
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, m_uiCustomizeCmdId, m_strCustomizeText.GetString());
    return menu;
}

BOOL CMFCCustomizeButton::OpenPopupMenu(CWnd* bar)
{
    if (!bar || !bar->GetSafeHwnd())
        return FALSE;
    HMENU menu = CreatePopupMenu();
    if (GetMenuItemCount(menu) <= 0) {
        DestroyMenu(menu);
        return TRUE;
    }
    m_nStyle |= TBBS_PRESSED;
    ::InvalidateRect(bar->m_hWnd, &m_rect, TRUE);
    // Below the button, its left edge under the menu's; above it where the screen ends.
    RECT button = m_rect;
    ::MapWindowPoints(bar->m_hWnd, nullptr, reinterpret_cast<POINT*>(&button), 2);
    const TPMPARAMS params{sizeof(TPMPARAMS), button};
    // The menu belongs to the bar's top-level window (its menu loop's idle messages go there) but its
    // items are the bar's own, always enabled: no update pass of the frame (TPM_NONOTIFY). The
    // command goes to the bar's owner.
    HWND owner = ::GetParent(bar->m_hWnd);
    HWND root = ::GetAncestor(bar->m_hWnd, GA_ROOT);
    const UINT chosen = UINT(TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_LEFTBUTTON | TPM_NONOTIFY, button.left, button.bottom,
                                              root ? root : bar->m_hWnd, &params));
    DestroyMenu(menu);
    m_nStyle &= ~TBBS_PRESSED;
    if (::IsWindow(bar->m_hWnd))
        ::InvalidateRect(bar->m_hWnd, nullptr, TRUE);
    if (chosen && owner)
        ::SendMessageW(owner, WM_COMMAND, WPARAM(chosen), LPARAM(bar->m_hWnd));
    return TRUE;
}

void CMFCCustomizeButton::OnDraw(HDC dc, CMFCToolBar* bar, BOOL highlighted)
{
    const BOOL pressed = (m_nStyle & TBBS_PRESSED) != 0;
    if (CMFCVisualManager* manager = CMFCVisualManager::GetInstance(); manager && (pressed || highlighted))
        manager->OnFillToolBarButton(dc, bar, m_rect, pressed ? 2 : 1, FALSE);
    // "More buttons" (two small right arrows) above a down arrow, centred one below the other.
    const int height = m_rect.Height(), glyph = std::max(6, height / 3);
    const int cx = m_rect.CenterPoint().x, top = m_rect.top + (height - 2 * glyph) / 2;
    const auto state = CMenuImages::IMAGE_STATE(m_nGlyphState);
    CMenuImages::Draw(dc, CMenuImages::IdArrowRight, RECT{cx - glyph + 1, top, cx + 1, top + glyph}, state);
    CMenuImages::Draw(dc, CMenuImages::IdArrowRight, RECT{cx - 1, top, cx + glyph - 1, top + glyph}, state);
    CMenuImages::Draw(dc, CMenuImages::IdArrowDown, RECT{cx - glyph / 2 - 1, top + glyph, cx + glyph / 2 + 1, top + 2 * glyph},
                      state);
}
