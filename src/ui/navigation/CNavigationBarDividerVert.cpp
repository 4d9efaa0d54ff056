/*
 * Picks the divider object for a docked pane and, for the navigation pane's own divider, bounds
 * its drag and paints it. LimitOffsets only tightens the range it is handed, by measuring the
 * windows on both sides at that moment. The flag stored by SetExtended is read at the next
 * WM_PAINT; setting it does not repaint.
 */
#include "ui/navigation/CNavigationBarDividerVert.h"

#include "core/windowing/WindowHelpers.h"
#include "draw/CDC.h"
#include "draw/FlatShapes.h"
#include "featurepack/CPaneContainerManager.h"
#include "platform/window/SystemColors.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/extensions/IDetailsBar.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/navigation/CNavigationBar.h"
#include "ui/navigation/CPaneDividerForDetails.h"
#include "ui/navigation/CPaneDividerSupport.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CNavigationBarDividerVert, CPaneDividerEx)

CPaneDivider* CNavigationBarDividerVert::CreatePaneDivider(CDockablePane* pane, UINT& id)
{
    // Matched by type, so this works before the pane has a window; the id matches below need one.
    // A null pane fails every test, and id is written only when a divider is returned.
    if (dynamic_cast<CNavigationBar*>(pane)) {
        id = kControlId;
        return new CNavigationBarDividerVert;
    }
    // The preview and support panes are known by their control ids (their classes live above).
    const UINT paneId = pane && pane->GetSafeHwnd() ? UINT(pane->GetDlgCtrlID()) : 0;
    if (paneId == IDetailsBar::kControlId) {
        id = CPaneDividerForDetails::kControlId;
        return new CPaneDividerForDetails;
    }
    if (paneId == supportpart::kFirstControlId) {
        id = CPaneDividerSupport::kControlId;
        return new CPaneDividerSupport;
    }
    return nullptr;
}

// Offsets count from where the divider is: the pane keeps its minimum width to the left, the view its
// 299 pixels (at 96 DPI) to the right.
void CNavigationBarDividerVert::LimitOffsets(int& minOffset, int& maxOffset)
{
    CPaneContainerManager* manager = GetContainerManager();
    const std::vector<CDockablePane*> panes = manager ? manager->GetPanes() : std::vector<CDockablePane*>();
    for (CDockablePane* pane : panes)
        if (pane && pane->GetSafeHwnd() && pane->IsWindowVisible()) {
            CRect rect;
            pane->GetWindowRect(&rect);
            CSize minimum;
            pane->GetMinSize(minimum);
            // The pane with the least room to shrink decides: 250 wide with a minimum of 180 gives
            // -70. One already below its minimum gives 0, not a forced move right.
            minOffset = std::max(minOffset, -std::max(0, rect.Width() - int(minimum.cx)));
        }
    IMainFrame* main = GetMainFrame();
    CWnd* canvas = main && main->GetCanvas() ? main->GetCanvas()->GetWnd() : nullptr;
    if (canvas && canvas->GetSafeHwnd()) {
        CRect rect;
        canvas->GetWindowRect(&rect);
        // At 96 DPI a canvas 800 wide allows 501; one narrower than 299 allows 0.
        maxOffset = std::min(maxOffset, std::max(0, rect.Width() - ScaleWidthToScreen(kMinCanvasWidth)));
    }
}

LRESULT CNavigationBarDividerVert::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // CPaintDC validates the update region, so the base class must not paint again.
    if (message == WM_PAINT && m_extended) {
        CPaintDC dc(m_hWnd);
        CRect client;
        GetClientRect(&client);
        FillSolid(dc.GetSafeHdc(), client, GetSysColor(COLOR_BTNSHADOW));
        return 0;
    }
    return CPaneDividerEx::WindowProc(message, wParam, lParam);
}
