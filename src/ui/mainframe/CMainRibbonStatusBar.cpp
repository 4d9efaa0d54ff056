/*
 * Finds the status bar's panes by command id, changes their text or visibility and brings the
 * window up to date. A change normally runs through FindElement, the setter and Relayout, because
 * a pane's width follows its text. A pane that is not found makes the call do nothing, and without
 * a window the new text is kept but nothing is drawn.
 */
#include "ui/mainframe/CMainRibbonStatusBar.h"

#include "platform/window/Cursors.h"
#include "platform/window/Icons.h"
#include "platform/window/NotifyIcons.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/WindowPaint.h"
#include "framework/CWinApp.h"
#include "featurepack/CMFCVisualManager.h"
#include "platform/window/MessageCore.h"
#include "ui/extensions/MainCommands.h"

IMPLEMENT_DYNAMIC(CMainRibbonStatusBar, CMFCRibbonStatusBar)

CMFCRibbonBaseElement* CMainRibbonStatusBar::FindElement(UINT id) const
{
    // The main area is searched before the extended one, so an id present in both gives the main
    // area's element.
    for (int i = 0; i < GetCount(); ++i)
        if (GetElement(i)->GetID() == id)
            return GetElement(i);
    for (int i = 0; i < GetExCount(); ++i)
        if (GetExElement(i)->GetID() == id)
            return GetExElement(i);
    return nullptr;
}

void CMainRibbonStatusBar::RedrawElement(CMFCRibbonBaseElement* element)
{
    if (!GetSafeHwnd())
        return;
    // Only the element's present rectangle is repainted; nothing is laid out, so a pane whose
    // width must change needs Relayout instead.
    const CRect rect = element->GetRect();
    ::InvalidateRect(m_hWnd, &rect, TRUE);
    ::UpdateWindow(m_hWnd);
}

void CMainRibbonStatusBar::Relayout()
{
    if (!GetSafeHwnd())
        return;
    RecalcLayout();
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    ::UpdateWindow(m_hWnd);
}

void CMainRibbonStatusBar::SetSyncPaneVisible(int visible)
{
    CMFCRibbonBaseElement* pane = FindElement(cmd::kSyncNow);
    if (!pane)
        return;
    pane->SetVisible(visible != 0);
    Relayout();
}

void CMainRibbonStatusBar::SetPreviewMode(int entering)
{
    // Entering empties the items pane, but leaving does not put its text back: a later call of
    // SetItemCount or SetInfoText has to do that. Redrawing the pane alone is enough here, as
    // SetSyncPaneVisible lays out the bar next when it finds its pane.
    if (entering)
        if (CMFCRibbonBaseElement* items = FindElement(cmd::kStatusItems)) {
            items->SetText(u"");
            RedrawElement(items);
        }
    SetSyncPaneVisible(entering ? 0 : 1);
}

void CMainRibbonStatusBar::SetInfoText(const CString& text)
{
    CMFCRibbonBaseElement* items = FindElement(cmd::kStatusItems);
    if (!items)
        return;
    items->SetText(text.GetString());
    // The pane takes the width of its text: a longer count ("26 items" after "") is laid out again, not
    // drawn cut in the width of the last one.
    Relayout();
}

void CMainRibbonStatusBar::SetItemCountText(const CString& text, UINT pane)
{
    if (CMFCRibbonBaseElement* element = FindElement(pane)) {
        element->SetText(text.GetString());
        Relayout();
    }
}

void CMainRibbonStatusBar::SetItemCount(int count, UINT pane)
{
    CMFCRibbonBaseElement* element = FindElement(pane);
    if (!element)
        return;
    CString text;
    // 1 gives "1 item", 0 gives "0 items", and a negative count falls through both cases and
    // leaves the text empty.
    if (count == 1)
        text = u"1 item";
    else if (count >= 0)
        text.Format(u"%d items", count);
    element->SetText(text.GetString());
    Relayout();
}

LRESULT CMainRibbonStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The status bar offers no customization menu.
    if (message == WM_CONTEXTMENU)
        return 0;
    return CMFCRibbonStatusBar::WindowProc(message, wParam, lParam);
}
