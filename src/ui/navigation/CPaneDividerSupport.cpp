#include "ui/navigation/CPaneDividerSupport.h"

#include "featurepack/CDockablePane.h"
#include "featurepack/CDockingManager.h"
#include "featurepack/CPaneContainerManager.h"
#include "featurepack/CFrameWndEx.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/navigation/PaneDividerLimits.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPaneDividerSupport, CPaneDivider)

using namespace panedivider;

// Toward the view the room comes from the preview at the right while it shows, else from the view;
// toward the support pane it keeps 120 pixels.
void CPaneDividerSupport::LimitOffsets(int& minOffset, int& maxOffset)
{
    IMainFrame* main = GetMainFrame();
    bool atRight = false;
    CDockablePane* preview = ShownPreview(main, atRight);
    if (preview && atRight)
        minOffset = std::max(minOffset, -PaneSpare(preview, true));
    else if (CWnd* canvas = Canvas(main))
        minOffset = std::max(minOffset, -std::max(0, WindowRect(canvas).Width() - kMinCanvasWidth));
    int spare = 0;
    bool found = false;
    if (CPaneContainerManager* manager = GetContainerManager())
        for (CDockablePane* pane : manager->GetPanes())
            if (pane && pane->GetSafeHwnd() && pane->IsWindowVisible()) {
                spare = std::max(spare, WindowRect(pane).Width() - kMinSupportWidth);
                found = true;
            }
    if (found)
        maxOffset = std::min(maxOffset, std::max(0, spare));
}

LRESULT CPaneDividerSupport::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_MOUSEMOVE || !IsTracking())
        return CPaneDivider::WindowProc(message, wParam, lParam);
    // What the support pane gains the preview at the right gives, so the view keeps its width.
    const int before = WindowRect(this).left;
    const LRESULT result = CPaneDivider::WindowProc(message, wParam, lParam);
    const int delta = WindowRect(this).left - before;
    bool atRight = false;
    CDockablePane* preview = delta != 0 ? ShownPreview(GetMainFrame(), atRight) : nullptr;
    auto* frame = dynamic_cast<CFrameWndEx*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
    if (preview && atRight && frame && preview->GetDefaultPaneDivider())
        frame->GetDockingManager()->MoveDefaultDivider(preview->GetDefaultPaneDivider(), -delta);
    return result;
}
