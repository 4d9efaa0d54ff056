#include "featurepack/CMFCRibbonPanelMenu.h"

#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCVisualManager.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"

IMPLEMENT_DYNAMIC(CMFCRibbonPanelMenu, CWnd)

namespace {
CPoint MenuPointOf(LPARAM lParam)
{
    return CPoint(int16_t(LOWORD(WPARAM(lParam))), int16_t(HIWORD(WPARAM(lParam))));
}
} // namespace

CMFCRibbonPanelMenu::CMFCRibbonPanelMenu(CMFCRibbonBar* ribbon, CMFCRibbonCategory* category, CMFCRibbonPanel* panel)
    : m_pRibbon(ribbon), m_pCategory(category), m_pPanel(panel)
{
}

CMFCRibbonPanelMenu::~CMFCRibbonPanelMenu()
{
    m_bClosing = TRUE;
    if (m_hWnd)
        DestroyWindow();
}

void CMFCRibbonPanelMenu::PostNcDestroy() {}

BOOL CMFCRibbonPanelMenu::Show(CPoint screenTopLeft, int width)
{
    HDC dc = GetDC(m_pRibbon->GetSafeHwnd());
    HGDIOBJ old = SelectObject(dc, m_pRibbon->GetFont());
    CSize size;
    if (m_pPanel) {
        const int border = RibbonScale(2);
        size = m_pPanel->RepositionAsMenu(dc, CPoint(border, border));
        size.cx += 2 * border;
        size.cy += 2 * border;
    } else {
        size = CSize(width, CMFCRibbonCategory::GetCategoryHeight(dc));
        m_pCategory->RecalcLayout(dc, CRect(0, 0, size.cx, size.cy));
    }
    SelectObject(dc, old);
    ReleaseDC(m_pRibbon->GetSafeHwnd(), dc);
    if (!CreateEx(0, nullptr, u"", WS_POPUP, CRect(screenTopLeft, size), m_pRibbon, 0))
        return FALSE;
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    ::UpdateWindow(m_hWnd);
    ::SetCapture(m_hWnd);
    return TRUE;
}

CMFCRibbonBaseElement* CMFCRibbonPanelMenu::HitTest(CPoint point) const
{
    if (m_pPanel) {
        for (int i = 0; i < m_pPanel->GetCount(); ++i)
            if (CMFCRibbonBaseElement* hit = m_pPanel->GetElement(i)->HitTest(point))
                return hit;
        return nullptr;
    }
    return m_pCategory->HitTest(point);
}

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
        for (int i = 0; i < m_pPanel->GetCount(); ++i)
            m_pPanel->GetElement(i)->OnDraw(dc);
    } else {
        m_pCategory->OnDraw(dc);
        // The key tips of the category's elements while the ribbon shows its second level.
        if (manager && m_pRibbon->AreKeyTipsShown())
            for (const auto& [element, keys] : m_pRibbon->GetShownKeyTips()) {
                SIZE size{0, 0};
                GetTextExtentPoint32W(dc, keys.GetString(), keys.GetLength(), &size);
                const CRect r = element->GetRect();
                const int w = size.cx + RibbonScale(8), h = size.cy + RibbonScale(2);
                CRect tip(r.CenterPoint().x - w / 2, r.bottom - h, r.CenterPoint().x - w / 2 + w, r.bottom);
                manager->OnDrawRibbonKeyTip(dc, element, tip, keys);
            }
    }
    SelectObject(dc, old);
    EndPaint(m_hWnd, &paint);
}

void CMFCRibbonPanelMenu::Track(CPoint point)
{
    if (m_pPanel) {
        CMFCRibbonBaseElement* hit = HitTest(point);
        for (int i = 0; i < m_pPanel->GetCount(); ++i) {
            CMFCRibbonBaseElement* element = m_pPanel->GetElement(i);
            const BOOL on = element == hit && !element->IsDisabled();
            if (element->IsHighlighted() != on) {
                element->SetHighlighted(on);
                element->Redraw();
            }
        }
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
        CMFCRibbonBaseElement* hit = HitTest(point);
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
        if (wParam == VK_ESCAPE) {
            Close();
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        if (HWND(lParam) != m_hWnd && !m_bClosing && !m_pRibbon->AreKeyTipsShown()) {
            Close();
            return 0;
        }
        break;
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
