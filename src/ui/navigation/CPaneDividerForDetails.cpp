#include "ui/navigation/CPaneDividerForDetails.h"

#include "featurepack/CDockablePane.h"
#include "platform/window/WindowPaint.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/IDetailsBar.h"
#include "ui/extensions/IInfoPane.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/navigation/PaneDividerLimits.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPaneDividerForDetails, CPaneDivider)

using namespace panedivider;

// Offsets count from where the divider is: toward the view (negative) the view keeps its minimum,
// toward the preview the preview keeps its own.
void CPaneDividerForDetails::LimitOffsets(int& minOffset, int& maxOffset)
{
    IMainFrame* main = GetMainFrame();
    CWnd* canvas = Canvas(main);
    IDetailsBar* details = main ? main->GetDetailsBar() : nullptr;
    if (!canvas || !details)
        return;
    const CRect view = WindowRect(canvas);
    CDockablePane* preview = details->GetPane();
    if (IsHorizontal()) {
        int keep = kMinCanvasHeight;
        if (IInfoPane* info = main->GetCanvas()->GetInfoPane(); info && info->IsPaneVisible())
            keep += info->GetPaneHeight();
        minOffset = std::max(minOffset, -std::max(0, view.Height() - keep));
        maxOffset = std::min(maxOffset, PaneSpare(preview, false));
    } else {
        minOffset = std::max(minOffset, -std::max(0, view.Width() - kMinCanvasWidth));
        maxOffset = std::min(maxOffset, PaneSpare(preview, true));
    }
}

void CPaneDividerForDetails::RememberCanvasSize()
{
    IMainFrame* main = GetMainFrame();
    CWnd* canvas = Canvas(main);
    bool atRight = false;
    CDockablePane* preview = ShownPreview(main, atRight);
    if (!canvas || !preview)
        return;
    const CRect view = WindowRect(canvas);
    if (IsHorizontal())
        main->GetDetailsBar()->SetCanvasHeight(view.Height());
    else
        main->GetDetailsBar()->SetCanvasWidth(view.Width());
    ::RedrawWindow(preview->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

LRESULT CPaneDividerForDetails::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool ending = IsTracking() && (message == WM_LBUTTONUP || message == WM_CAPTURECHANGED ||
                                         (message == WM_KEYDOWN && wParam == VK_ESCAPE));
    const LRESULT result = CPaneDivider::WindowProc(message, wParam, lParam);
    if (ending && !IsTracking())
        RememberCanvasSize();
    return result;
}
