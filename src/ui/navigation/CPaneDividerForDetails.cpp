/*
 * Adds limits, follow-up and painting to the dragged divider for two settings: directly under the
 * main frame, or in another window beside a list. The limits only narrow the range passed in, and
 * never widen it. When a drag ends, the view is measured and its size handed to the details bar.
 * Painting bypasses the base class, while the other messages still go there, since tracking
 * depends on them.
 */
#include "ui/navigation/CPaneDividerForDetails.h"

#include "core/windowing/WindowHelpers.h"
#include "draw/BufferedPaint.h"
#include "draw/CDC.h"
#include "draw/FlatShapes.h"
#include "featurepack/CDockablePane.h"
#include "featurepack/CDockingManager.h"
#include "featurepack/CPaneContainerManager.h"
#include "featurepack/CFrameWndEx.h"
#include "platform/window/SystemColors.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "platform/window/WindowPaint.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/IDetailsBar.h"
#include "ui/extensions/IInfoPane.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/navigation/PaneDividerLimits.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPaneDividerForDetails, CPaneDividerEx)

using namespace panedivider;

// Offsets count from where the divider is: toward the view (negative) the view keeps its minimum,
// toward the preview the preview keeps its own.
void CPaneDividerForDetails::LimitOffsets(int& minOffset, int& maxOffset)
{
    if (!InMainWindow()) {
        LimitOffsetsBesideList(minOffset, maxOffset);
        return;
    }
    IMainFrame* main = GetMainFrame();
    CWnd* canvas = Canvas(main);
    IDetailsBar* details = main ? main->GetDetailsBar() : nullptr;
    // Without a view or a details bar the limits passed in stand as they are.
    if (!canvas || !details)
        return;
    const CRect view = WindowRect(canvas);
    CDockablePane* preview = details->GetPane();
    if (IsHorizontal()) {
        // At 96 DPI a view 600 high with a visible information pane of 40 keeps 341 + 40 = 381, so
        // the divider may go up by 219. A view already smaller than that gives 0, which stops the
        // drag that way instead of forcing the divider back.
        int keep = ScaleHeightToScreen(kMinCanvasHeight);
        if (IInfoPane* info = main->GetCanvas()->GetInfoPane(); info && info->IsPaneVisible())
            keep += info->GetPaneHeight();
        minOffset = std::max(minOffset, -std::max(0, view.Height() - keep));
        maxOffset = std::min(maxOffset, PaneSpare(preview, false));
    } else {
        minOffset = std::max(minOffset, -std::max(0, view.Width() - ScaleWidthToScreen(kMinCanvasWidth)));
        maxOffset = std::min(maxOffset, PaneSpare(preview, true));
    }
}

// The list is the frame's view, before the preview (above it or at its left); the preview is the pane the
// divider sizes.
void CPaneDividerForDetails::LimitOffsetsBesideList(int& minOffset, int& maxOffset)
{
    // The list is looked up by the frame's first-pane id among the children of the divider's own
    // parent.
    const CWnd* list = CWnd::FromHandle(::GetDlgItem(::GetParent(m_hWnd), int(AFX_IDW_PANE_FIRST)));
    if (list && list->GetSafeHwnd()) {
        const CRect rect = WindowRect(list);
        // At 96 DPI a list 800 wide has 800 - 671 = 129 to spare, so minOffset rises to at least
        // -129.
        const int spare = IsHorizontal() ? rect.Height() - ScaleHeightToScreen(kMinListHeight) : rect.Width() - ScaleWidthToScreen(kMinListWidth);
        minOffset = std::max(minOffset, -std::max(0, spare));
    }
    const CPaneContainerManager* manager = GetContainerManager();
    // Only the container's first pane is measured; an empty container leaves maxOffset alone.
    if (manager && !manager->GetPanes().empty())
        maxOffset = std::min(maxOffset, PaneSpare(manager->GetPanes().front(), !IsHorizontal()));
}

void CPaneDividerForDetails::RememberCanvasSize()
{
    IMainFrame* main = GetMainFrame();
    CWnd* canvas = Canvas(main);
    bool atRight = false;
    CDockablePane* preview = ShownPreview(main, atRight);
    if (!canvas || !preview)
        return;
    // Only the size across the divider is stored; the other one is left untouched. In a release
    // this runs after the divider has moved but before LayoutPanesAfterDrag.
    const CRect view = WindowRect(canvas);
    if (IsHorizontal())
        main->GetDetailsBar()->SetCanvasHeight(view.Height());
    else
        main->GetDetailsBar()->SetCanvasWidth(view.Width());
    ::RedrawWindow(preview->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// Cancelled drags come here too and store the size the view has then.
void CPaneDividerForDetails::OnTrackingStopped() { RememberCanvasSize(); }

// Hides the base's function of the same name rather than overriding it: Release in the base keeps
// calling its own, so a change here does not reach it.
bool CPaneDividerForDetails::InMainWindow() const
{
    IMainFrame* main = GetMainFrame();
    return main && main->GetFrameWnd() && ::GetParent(m_hWnd) == main->GetFrameWnd()->GetSafeHwnd();
}

// The theme's border and pane colours while the program's flat look is in force, else the system's
// frame and face colours.
void CPaneDividerForDetails::Paint(HDC dc, const CRect& client)
{
    CVLMFCVisualManagerFlat* flat = CVLMFCVisualManagerFlat::GetActive();
    const bool main = InMainWindow();
    const bool themed = flat != nullptr;
    const COLORREF line = themed ? flat->m_clrBorder : GetSysColor(COLOR_WINDOWFRAME);
    const COLORREF face = themed ? flat->GetPaneBackgroundColor() : GetSysColor(COLOR_BTNFACE);
    if (IsHorizontal()) {
        if (main) {
            FrameSolid(dc, client, line);
            // The face is inset by one pixel on each side so that it does not cover the frame just
            // drawn.
            FillSolid(dc, CRect(client.left + 1, client.top + 1, client.right - 1, client.bottom - 1), face);
        } else {
            // The face goes down first and the lines over it, at the top, left and right; the
            // bottom edge stays open.
            FillSolid(dc, client, face);
            FillSolid(dc, CRect(client.left, client.top, client.right, client.top + 1), line);
            FillSolid(dc, CRect(client.left, client.top, client.left + 1, client.bottom), line);
            FillSolid(dc, CRect(client.right - 1, client.top, client.right, client.bottom), line);
        }
    } else if (main) {
        // The last pixel column is left out of the background and kept for the border line. In a
        // client 6 wide the background covers columns 0 to 4 and the line column 5.
        const CRect rest(client.left, client.top, client.right - 1, client.bottom);
        if (CMFCVisualManager* manager = CMFCVisualManager::GetInstance())
            manager->OnFillBarBackground(dc, this, rest, rest);
        else
            FillSolid(dc, rest, face);
        FillSolid(dc, CRect(client.right - 1, client.top, client.right, client.bottom), line);
    } else {
        FillSolid(dc, client, face);
        FillSolid(dc, CRect(client.left, client.top, client.left + 1, client.bottom), line);
    }
}

LRESULT CPaneDividerForDetails::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return CPaneDividerEx::WindowProc(message, wParam, lParam);
    // Made even if buffering fails, since it validates the update region; otherwise WM_PAINT would
    // keep coming.
    CPaintDC dc(m_hWnd);
    CRect client;
    GetClientRect(&client);
    HDC buffer = nullptr;
    // If no buffer can be had, the drawing goes straight to the window. Only a buffer that was
    // begun is ended, and TRUE copies it to the window.
    HPAINTBUFFER painting = BeginBufferedPaint(dc.GetSafeHdc(), &client, BPBF_TOPDOWNDIB, nullptr, &buffer);
    Paint(painting ? buffer : dc.GetSafeHdc(), client);
    if (painting)
        EndBufferedPaint(painting, TRUE);
    return 0;
}
