/*
 * Keeps two lists of ribbon elements, lays them out from opposite ends of the bar, paints them and
 * passes mouse input to the one under the pointer. RecalcLayout writes the rectangles that
 * painting and hit testing then work from, so it has to run after elements are added or change
 * size. Both layout methods measure with the font that DoPaint draws with, which keeps sizes and
 * text in step.
 */
#include "featurepack/CMFCRibbonStatusBar.h"

#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "featurepack/CMFCVisualManager.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"

#include <algorithm>

void CMFCRibbonStatusBar::AddElement(CMFCRibbonBaseElement* element, LPCWSTR label)
{
    if (!element)
        return;
    element->SetParents(this, nullptr, nullptr);
    // The label is only a fallback for an element without text of its own. Adding does not lay the
    // bar out.
    if (label && element->GetText().IsEmpty())
        element->SetText(label);
    m_arMain.emplace_back(element);
}

void CMFCRibbonStatusBar::AddExtendedElement(CMFCRibbonBaseElement* element, LPCWSTR label)
{
    if (!element)
        return;
    element->SetParents(this, nullptr, nullptr);
    if (label && element->GetText().IsEmpty())
        element->SetText(label);
    m_arExtended.emplace_back(element);
}

CSize CMFCRibbonStatusBar::CalcFixedLayout(BOOL, BOOL)
{
    // Without a window there is no device context to measure with, so the height is 0. The width
    // 32767 asks for all the room there is.
    if (!m_hWnd)
        return CSize(32767, 0);
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, GetFont());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // The font sets the least height. At scale 1 a text height of 16 gives 24, and an element 22
    // high raises that to 26.
    int height = metrics.tmHeight + RibbonScale(8);
    for (const auto& element : m_arMain)
        height = std::max<int>(height, element->GetSize(dc).cy + RibbonScale(4));
    for (const auto& element : m_arExtended)
        height = std::max<int>(height, element->GetSize(dc).cy + RibbonScale(4));
    SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    return CSize(32767, height);
}

void CMFCRibbonStatusBar::RecalcLayout()
{
    if (!m_hWnd)
        return;
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, GetFont());
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    const int gap = RibbonScale(6);
    int right = client.right - gap;
    // Walked backwards, so the element added last sits at the right edge. In a client 400 wide
    // with a gap of 6, an element 100 wide spans 294 to 394 and leaves 288 as the next right edge.
    for (auto it = m_arExtended.rbegin(); it != m_arExtended.rend(); ++it) {
        const CSize size = (*it)->GetSize(dc);
        const int top = (client.Height() - size.cy) / 2;
        (*it)->SetRect(CRect(right - size.cx, top, right, top + size.cy));
        (*it)->OnAfterChangeRect(dc);
        right -= size.cx + gap;
    }
    int left = gap;
    for (const auto& element : m_arMain) {
        const CSize size = element->GetSize(dc);
        const int top = (client.Height() - size.cy) / 2;
        // The main area gets what the extended one left over. An element that does not fit is
        // emptied, but left still advances, so those after it stay out as well.
        element->SetRect(left + size.cx <= right ? CRect(left, top, left + size.cx, top + size.cy) : CRect());
        element->OnAfterChangeRect(dc);
        left += size.cx + gap;
    }
    SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
}

void CMFCRibbonStatusBar::DoPaint(HDC dc)
{
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    HGDIOBJ oldFont = SelectObject(dc, GetFont());
    // Transparent text keeps the background painted below from being covered by boxes behind the
    // letters.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    if (CMFCVisualManager* manager = CMFCVisualManager::GetInstance())
        manager->OnFillBarBackground(dc, this, client, client);
    for (const auto& element : m_arMain)
        element->OnDraw(dc);
    for (const auto& element : m_arExtended)
        element->OnDraw(dc);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

CMFCRibbonBaseElement* CMFCRibbonStatusBar::StatusHitTest(CPoint point) const
{
    for (const auto& element : m_arMain)
        if (CMFCRibbonBaseElement* hit = element->HitTest(point))
            return hit;
    for (const auto& element : m_arExtended)
        if (CMFCRibbonBaseElement* hit = element->HitTest(point))
            return hit;
    return nullptr;
}

LRESULT CMFCRibbonStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The elements' commands go on to the frame.
    if (message == WM_COMMAND && ::GetParent(m_hWnd))
        return ::SendMessageW(::GetParent(m_hWnd), message, wParam, lParam);
    return CMFCRibbonBar::WindowProc(message, wParam, lParam);
}

void CMFCRibbonStatusBar::OnLButtonDblClk(UINT, CPoint point)
{
    if (CMFCRibbonBaseElement* hit = StatusHitTest(point))
        hit->OnLButtonDblClk(point);
}

void CMFCRibbonStatusBar::OnMouseMove(UINT flags, CPoint point)
{
    // A null hit is passed on too, so the highlight also hears that the pointer is over no
    // element.
    SetHighlighted(StatusHitTest(point), point);
    (void)flags;
}

void CMFCRibbonStatusBar::OnLButtonDown(UINT, CPoint point)
{
    if (CMFCRibbonBaseElement* hit = StatusHitTest(point))
        hit->OnLButtonDown(point);
}

void CMFCRibbonStatusBar::OnLButtonUp(UINT, CPoint point)
{
    if (CMFCRibbonBaseElement* hit = StatusHitTest(point))
        hit->OnLButtonUp(point);
}
