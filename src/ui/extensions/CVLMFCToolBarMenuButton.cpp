/*
 * Opens a tool-bar button's menu and decides the arrow's shade and the pop-up's place.
 * OpenPopupMenu either hands over to the framework or loads a menu resource, tracks one of its
 * pop-ups at PopupPosition and destroys the menu afterwards.
 */
#include "ui/extensions/CVLMFCToolBarMenuButton.h"

#include "featurepack/CMFCPopupMenuBar.h"
#include "featurepack/CMFCVisualManager.h"
#include "featurepack/CMenuImages.h"
#include "framework/MenuHandles.h"
#include "framework/Resources.h"
#include "platform/window/MessageCore.h"
#include "ui/common/ColorMaths.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

namespace {
// The framework's gap between a pop-up menu and the menu opened beside it.
constexpr int kPopupMenuGap = 1;
} // namespace

CVLMFCToolBarMenuButton::~CVLMFCToolBarMenuButton() = default;

void CVLMFCToolBarMenuButton::DrawMenuArrow(HDC dc, CMFCToolBar* bar, const CRect& rect)
{
    CMenuImages::IMAGE_STATE state = CMenuImages::ImageGray;
    if (!(m_nStyle & TBBS_DISABLED)) {
        CMFCVisualManager* manager = CMFCVisualManager::GetInstance();
        // Without a manager the text counts as black, which gives the black arrow.
        const COLORREF text = manager ? manager->GetToolbarButtonTextColor(bar, 0, FALSE, FALSE, FALSE) : COLORREF(0);
        state = IsDarkColor(text) ? CMenuImages::ImageBlack : CMenuImages::ImageWhite;
    }
    CMenuImages::Draw(dc, CMenuImages::IdArrowDown, rect, state);
}

CPoint CVLMFCToolBarMenuButton::PopupPosition(CWnd* parent) const
{
    HWND bar = parent ? parent->GetSafeHwnd() : nullptr;
    if (bar && dynamic_cast<CMFCPopupMenuBar*>(parent)) {
        // Beside the pop-up window the bar lies in.
        CRect popup;
        ::GetWindowRect(::GetAncestor(bar, GA_ROOT), &popup);
        // The top is two pixels above the button, in the bar's client coordinates: a button at 24
        // gives 22, then converted to the screen.
        CPoint top(0, m_rect.top - 2);
        ::ClientToScreen(bar, &top);
        // A mirrored bar opens its menu to the left of the pop-up window, others to the right.
        const BOOL rightToLeft = (::GetWindowLongPtrW(bar, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
        return CPoint(rightToLeft ? popup.left - kPopupMenuGap : popup.right + kPopupMenuGap, top.y);
    }
    return CMFCToolBarMenuButton::PopupPosition(parent);
}

BOOL CVLMFCToolBarMenuButton::OpenPopupMenu(CWnd* parent)
{
    // Null when another visual manager is active; the plain menu then opens even with
    // m_bThemedPopup set.
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    if (m_bThemedPopup && manager && manager->m_bThemeOptions && manager->m_bOEW && manager->m_bOEB)
        return CMFCToolBarMenuButton::OpenPopupMenu(parent);
    if (m_bPopupOpen || !parent)
        return FALSE;
    HMENU menu = LoadMenuW(nullptr, kViewModeMenuResource);
    HMENU modes = menu ? GetSubMenu(menu, 1) : nullptr;
    // The loaded menu is freed on this path too, when it has no second pop-up.
    if (!modes) {
        if (menu)
            DestroyMenu(menu);
        return FALSE;
    }
    HWND bar = parent->GetSafeHwnd();
    TrackMenu(modes, PopupPosition(parent), bar, bar);
    // Destroying the loaded menu also destroys the pop-up taken from it, so this has to wait until
    // tracking has ended.
    DestroyMenu(menu);
    return TRUE;
}
