/*
 * Runs a ribbon pop-up window that shows either one panel as a list of items or, when no panel is
 * given, a whole category. Show lays the content out in client coordinates, creates the window to
 * fit and takes the mouse capture; WindowProc then feeds painting, mouse and keys to the content.
 * The highlight is kept in the elements themselves, so mouse and keyboard share it. Every way of
 * closing goes through Close, which hides the window and posts a message to the ribbon, and
 * m_bClosing makes that happen once.
 */
#include "featurepack/CMFCRibbonPanelMenu.h"

#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonSeparator.h"
#include "featurepack/CMFCVisualManager.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CMFCRibbonPanelMenu, CWnd)

namespace {
// The halves are read as signed, since a captured mouse can be left of or above the window: 0xFFFB
// means -5, not 65531.
CPoint MenuPointOf(LPARAM lParam)
{
    return CPoint(int16_t(LOWORD(WPARAM(lParam))), int16_t(HIWORD(WPARAM(lParam))));
}
} // namespace

// A panel takes precedence and the category is then not used; with a null panel the category must
// be valid. The pointers are borrowed and have to outlive the pop-up.
CMFCRibbonPanelMenu::CMFCRibbonPanelMenu(CMFCRibbonBar* ribbon, CMFCRibbonCategory* category, CMFCRibbonPanel* panel)
    : m_pRibbon(ribbon), m_pCategory(category), m_pPanel(panel)
{
}

// The flag is set first so that a capture change during destruction does not make the pop-up post
// another close message.
CMFCRibbonPanelMenu::~CMFCRibbonPanelMenu()
{
    m_bClosing = TRUE;
    if (m_hWnd)
        DestroyWindow();
}

// Does not delete the object: the ribbon owns it, and the destructor itself destroys the window,
// so deleting here would free it twice.
void CMFCRibbonPanelMenu::PostNcDestroy() {}

// The layout comes before the window because it decides the size, so it is measured in the
// ribbon's device context with the ribbon's font. The width counts only for a category; a panel
// brings its own size.
BOOL CMFCRibbonPanelMenu::Show(CPoint screenTopLeft, int width)
{
    HDC dc = GetDC(m_pRibbon->GetSafeHwnd());
    HGDIOBJ old = SelectObject(dc, m_pRibbon->GetFont());
    CSize size;
    // The items start inside the border, which is added on both sides: with a border of 2, a panel
    // of 200 by 120 gets a window of 204 by 124.
    if (m_pPanel) {
        const int border = RibbonScale(2);
        size = m_pPanel->RepositionMenu(dc, CPoint(border, border));
        size.cx += 2 * border;
        size.cy += 2 * border;
    } else {
        size = CSize(width, CMFCRibbonCategory::GetCategoryHeight(dc));
        m_pCategory->RecalcLayout(dc, CRect(0, 0, size.cx, size.cy));
    }
    SelectObject(dc, old);
    ReleaseDC(m_pRibbon->GetSafeHwnd(), dc);
    // The window is shown without being activated, so the active window stays as it is. The
    // capture then brings clicks outside the pop-up to WindowProc, which closes on them.
    if (!CreateEx(0, nullptr, u"", WS_POPUP, CRect(screenTopLeft, size), m_pRibbon, 0))
        return FALSE;
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    ::UpdateWindow(m_hWnd);
    ::SetCapture(m_hWnd);
    return TRUE;
}

std::vector<CMFCRibbonBaseElement*> CMFCRibbonPanelMenu::Items() const
{
    return m_pPanel ? m_pPanel->GetMenuElements() : std::vector<CMFCRibbonBaseElement*>();
}

// Asks the menu elements one by one instead of the panel, so it reaches whatever an overridden
// GetMenuElements adds. Disabled items are returned too; callers check for them.
CMFCRibbonBaseElement* CMFCRibbonPanelMenu::HitTest(CPoint point) const
{
    if (m_pPanel) {
        for (CMFCRibbonBaseElement* item : Items())
            if (CMFCRibbonBaseElement* hit = item->HitTest(point))
                return hit;
        return nullptr;
    }
    return m_pCategory->HitTest(point);
}

// BeginPaint and EndPaint must both run, or Windows keeps sending WM_PAINT. The frame is filled
// before the items because nothing has erased the background.
void CMFCRibbonPanelMenu::Paint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    HGDIOBJ old = SelectObject(dc, m_pRibbon->GetFont());
    SetBkMode(dc, TRANSPARENT);
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    CMFCVisualManager* manager = CMFCVisualManager::GetInstance();
    if (m_pPanel) {
        if (manager)
            manager->OnFillRibbonMenuFrame(dc, client);
        m_pPanel->DrawMenu(dc);
        if (manager && m_pRibbon->AreKeyTipsShown())
            for (const auto& [element, keys] : m_pRibbon->GetShownKeyTips()) {
                // The tip sits at the item's lower left. At a scale of 1, an item from (2, 30) to
                // (202, 52) with text of 7 by 13 gets a tip from (6, 37) to (21, 52).
                SIZE size{0, 0};
                GetTextExtentPoint32W(dc, keys.GetString(), keys.GetLength(), &size);
                const CRect r = element->GetRect();
                const int w = size.cx + RibbonScale(8), h = size.cy + RibbonScale(2);
                CRect tip(r.left + RibbonScale(4), r.bottom - h, r.left + RibbonScale(4) + w, r.bottom);
                manager->OnDrawRibbonKeyTip(dc, element, tip, keys);
            }
    } else {
        m_pCategory->OnDraw(dc);
        // The key tips of the category's elements while the ribbon shows its second level.
        if (manager && m_pRibbon->AreKeyTipsShown())
            for (const auto& [element, keys] : m_pRibbon->GetShownKeyTips())
                manager->OnDrawRibbonKeyTip(dc, element, m_pRibbon->GetKeyTipRect(dc, element, keys), keys);
    }
    SelectObject(dc, old);
    EndPaint(m_hWnd, &paint);
}

// Null, or a disabled item, leaves nothing highlighted. Only items whose state changes are
// redrawn, so moving within one item costs no painting.
void CMFCRibbonPanelMenu::HighlightItem(CMFCRibbonBaseElement* item)
{
    for (CMFCRibbonBaseElement* element : Items()) {
        const BOOL on = element == item && !element->IsDisabled();
        if (element->IsHighlighted() != on) {
            element->SetHighlighted(on);
            element->Redraw();
        }
    }
}

CMFCRibbonBaseElement* CMFCRibbonPanelMenu::GetHighlighted() const
{
    for (CMFCRibbonBaseElement* element : Items())
        if (element->IsHighlighted())
            return element;
    return nullptr;
}

// The item must not be null. An item with a menu opens it and leaves this pop-up up; otherwise ids
// 0 and -1 count as no command and do nothing.
void CMFCRibbonPanelMenu::RunItem(CMFCRibbonBaseElement* item)
{
    auto* button = dynamic_cast<CMFCRibbonButton*>(item);
    if (button && button->HasMenu() && button->GetSubItemCount() > 0) {
        m_pRibbon->ShowElementMenu(button);
        return;
    }
    if (item->IsDisabled() || item->GetID() == 0 || item->GetID() == UINT(-1))
        return;
    // The command runs after the pop-up is gone.
    item->NotifyCommand();
    Close();
}

// Takes the keys only for a panel that is not closing. Hidden, disabled and empty items and
// separators are skipped, so the arrows step over them.
BOOL CMFCRibbonPanelMenu::OnMenuKey(UINT key)
{
    if (!m_pPanel || m_bClosing)
        return FALSE;
    std::vector<CMFCRibbonBaseElement*> reachable;
    for (CMFCRibbonBaseElement* item : Items())
        if (!item->IsDisabled() && item->IsVisible() && !item->GetRect().IsRectEmpty() &&
            !item->IsKindOf(RUNTIME_CLASS(CMFCRibbonSeparator)))
            reachable.push_back(item);
    CMFCRibbonBaseElement* current = GetHighlighted();
    const auto at = std::find(reachable.begin(), reachable.end(), current);
    switch (key) {
    case VK_ESCAPE: Close(); return TRUE;
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END: {
        if (reachable.empty())
            return TRUE;
        // The arrows wrap around. Up adds n - 1 instead of subtracting 1, to keep the remainder
        // from going negative: with 4 items, Up from 0 gives 3, and Down from 3 gives 0. With
        // nothing highlighted, Up starts at the last item and Down at the first.
        const int n = int(reachable.size());
        int index = 0;
        if (key == VK_END || (key == VK_UP && at == reachable.end()))
            index = n - 1;
        else if (key == VK_HOME || at == reachable.end())
            index = 0;
        else
            index = (int(at - reachable.begin()) + (key == VK_DOWN ? 1 : n - 1)) % n;
        HighlightItem(reachable[size_t(index)]);
        return TRUE;
    }
    // Right opens a submenu but never runs a plain command; the key counts as taken either way.
    case VK_RIGHT:
        if (auto* button = dynamic_cast<CMFCRibbonButton*>(current);
            button && button->HasMenu() && button->GetSubItemCount() > 0)
            RunItem(button);
        return TRUE;
    case VK_RETURN:
    case VK_SPACE:
        if (current)
            RunItem(current);
        return TRUE;
    default: return FALSE;
    }
}

// Over no item or panel the highlight goes out. In a category the panels left behind are cleared
// before the new one is lit.
void CMFCRibbonPanelMenu::Track(CPoint point)
{
    if (m_pPanel) {
        HighlightItem(HitTest(point));
        return;
    }
    CMFCRibbonPanel* panel = m_pCategory->PanelFromPoint(point);
    for (int i = 0; i < m_pCategory->GetPanelCount(); ++i)
        if (m_pCategory->GetPanel(i) != panel && m_pCategory->GetPanel(i)->IsHighlighted())
            m_pCategory->GetPanel(i)->Highlight(FALSE, point);
    if (panel)
        panel->Highlight(TRUE, point);
}

void CMFCRibbonPanelMenu::Close()
{
    if (m_bClosing)
        return;
    // Set before hiding and releasing the capture, as both can send WM_CAPTURECHANGED straight
    // back into WindowProc, which would call Close again.
    m_bClosing = TRUE;
    // The ribbon owns the pop-up and destroys it, after this message is done with it.
    ::ShowWindow(m_hWnd, SW_HIDE);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    ::PostMessageW(m_pRibbon->GetSafeHwnd(), kRibbonClosePopup, 0, 0);
}

LRESULT CMFCRibbonPanelMenu::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: Paint(); return 0;
    // Claims the erasing is done, since Paint covers the background itself; this avoids flicker.
    case WM_ERASEBKGND: return TRUE;
    case WM_MOUSEMOVE: Track(MenuPointOf(lParam)); return 0;
    case WM_LBUTTONDOWN: {
        const CPoint point = MenuPointOf(lParam);
        CRect client;
        ::GetClientRect(m_hWnd, &client);
        if (!client.PtInRect(point)) {
            Close();
            return 0;
        }
        // In a panel, a submenu opens on the press. Anything else is only marked as pressed here
        // and waits for the button to be released.
        CMFCRibbonBaseElement* hit = HitTest(point);
        if (auto* button = dynamic_cast<CMFCRibbonButton*>(hit); m_pPanel && button && !button->IsDisabled() &&
                                                                  button->HasMenu() && button->GetSubItemCount() > 0) {
            // An item with items of its own opens them beside it at once.
            RunItem(button);
            return 0;
        }
        if (hit && !hit->IsDisabled()) {
            m_pPressed = hit;
            hit->SetPressed(TRUE);
            hit->Redraw();
            hit->OnLButtonDown(point);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        const CPoint point = MenuPointOf(lParam);
        // The pressed element is forgotten first, so each press is answered once. The command runs
        // only if the release is over the same element; dragging off it cancels and just redraws
        // it.
        CMFCRibbonBaseElement* pressed = m_pPressed;
        m_pPressed = nullptr;
        if (!pressed)
            return 0;
        pressed->SetPressed(FALSE);
        if (HitTest(point) == pressed && !pressed->IsDisabled() && pressed->GetID() != 0) {
            // The command runs after the pop-up is gone.
            pressed->NotifyCommand();
            Close();
            return 0;
        }
        pressed->Redraw();
        return 0;
    }
    case WM_KEYDOWN:
        // OnMenuKey does its own closing for a panel, while a category reacts to Escape alone.
        // Other keys go on to the base class.
        if (m_pPanel ? OnMenuKey(UINT(wParam)) : wParam == VK_ESCAPE) {
            if (!m_pPanel)
                Close();
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window closes the pop-up, except while key tips are shown
        // or when it is closing already.
        if (HWND(lParam) != m_hWnd && !m_bClosing && !m_pRibbon->AreKeyTipsShown()) {
            Close();
            return 0;
        }
        break;
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
