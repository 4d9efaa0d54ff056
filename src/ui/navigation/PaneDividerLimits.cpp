/*
 * Small queries about the main window's canvas, its preview pane and the room a pane can give up.
 * They accept null pointers and check for a real window, so callers get null or 0 instead of
 * having to test each step.
 */
#include "ui/navigation/PaneDividerLimits.h"

#include "featurepack/CDockablePane.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/IDetailsBar.h"
#include "ui/extensions/IMainFrame.h"

#include <algorithm>

namespace panedivider {

CWnd* Canvas(IMainFrame* main)
{
    CWnd* canvas = main && main->GetCanvas() ? main->GetCanvas()->GetWnd() : nullptr;
    return canvas && canvas->GetSafeHwnd() ? canvas : nullptr;
}

CDockablePane* ShownPreview(IMainFrame* main, bool& atRight)
{
    IDetailsBar* details = main ? main->GetDetailsBar() : nullptr;
    CDockablePane* pane = details ? details->GetPane() : nullptr;
    // Set even when null is returned, so a hidden preview still reports its side.
    atRight = details && details->GetDockSide() == previewside::kRight;
    return pane && pane->GetSafeHwnd() && pane->IsWindowVisible() ? pane : nullptr;
}

CRect WindowRect(const CWnd* wnd)
{
    CRect rect;
    if (wnd && wnd->GetSafeHwnd())
        wnd->GetWindowRect(&rect);
    return rect;
}

int PaneSpare(const CDockablePane* pane, bool width)
{
    if (!pane)
        return 0;
    CSize minimum;
    pane->GetMinSize(minimum);
    const CRect rect = WindowRect(pane);
    // A pane 300 wide with a minimum of 220 can spare 80; one already below its minimum spares 0,
    // not a negative amount.
    return std::max(0, width ? rect.Width() - int(minimum.cx) : rect.Height() - int(minimum.cy));
}

} // namespace panedivider
