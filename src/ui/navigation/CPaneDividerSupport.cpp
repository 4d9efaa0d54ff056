#include "ui/navigation/CPaneDividerSupport.h"

#include "core/windowing/WindowHelpers.h"
#include "featurepack/CDockablePane.h"
#include "featurepack/CDockingManager.h"
#include "featurepack/CPaneContainerManager.h"
#include "featurepack/CFrameWndEx.h"
#include "platform/window/WindowPaint.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/navigation/PaneDividerLimits.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPaneDividerSupport, CPaneDividerEx)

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
        minOffset = std::max(minOffset, -std::max(0, WindowRect(canvas).Width() - ScaleWidthToScreen(kMinCanvasWidth)));
    int spare = 0;
    bool found = false;
    if (CPaneContainerManager* manager = GetContainerManager())
        for (CDockablePane* pane : manager->GetPanes())
            if (pane && pane->GetSafeHwnd() && pane->IsWindowVisible()) {
                spare = std::max(spare, WindowRect(pane).Width() - ScaleWidthToScreen(kMinSupportWidth));
                found = true;
            }
    if (found)
        maxOffset = std::min(maxOffset, std::max(0, spare));
}

void CPaneDividerSupport::OnBeforeReleaseMove(int offset)
{
    // What the support pane gains the preview at the right gives, so the view keeps its width.
    bool atRight = false;
    CDockablePane* preview = offset != 0 ? ShownPreview(GetMainFrame(), atRight) : nullptr;
    auto* frame = dynamic_cast<CFrameWndEx*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
    if (preview && atRight && frame && preview->GetDefaultPaneDivider()) {
        frame->GetDockingManager()->MoveDefaultDivider(preview->GetDefaultPaneDivider(), -offset);
        ::RedrawWindow(preview->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
}
