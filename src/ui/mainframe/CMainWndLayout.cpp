// Pane layout: the ribbon and the status bar around the docking area, fitting the panes to a new
// client size, the room left for the preview and support panes, and the pane commands.
#include "ui/mainframe/CMainWnd.h"

#include "platform/window/Cursors.h"
#include "platform/window/Icons.h"
#include "platform/window/NotifyIcons.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/WindowPaint.h"
#include "framework/CWinApp.h"
#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "featurepack/CPaneDivider.h"
#include "platform/window/MessageBoxPresenter.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/IDetailsBar.h"
#include "ui/extensions/IInfoPane.h"
#include "ui/extensions/INavigationBar.h"
#include "ui/extensions/ISectionsBar.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/mainframe/IMainWndHost.h"
#include "ui/extensions/MainCommands.h"

#include <algorithm>

namespace {

// The least width of the support pane's bars, in pixels at 96 DPI.
constexpr int kMinSupportWidth = 120;

int MinSupportWidth()
{
    return ScaleWidthToScreen(kMinSupportWidth);
}

int Splitter()
{
    return CPaneDivider::m_nDefaultWidth;
}

int BarHeight(CWnd* bar)
{
    if (!bar || !bar->GetSafeHwnd() || !(bar->GetStyle() & WS_VISIBLE))
        return 0;
    CRect rect;
    bar->GetWindowRect(&rect);
    return rect.Height();
}

} // namespace

// Reads the pane's own WS_VISIBLE style, not IsWindowVisible, which is also false while a parent
// is hidden: a pane counts as shown even when the main window is not.
bool CMainWnd::IsPaneVisible(CWnd* pane) const
{
    return pane && pane->GetSafeHwnd() && (pane->GetStyle() & WS_VISIBLE);
}

// Gives 0 for a hidden pane, so a width that is still needed must be read before the pane is
// hidden.
int CMainWnd::PaneWidth(CWnd* pane) const
{
    if (!IsPaneVisible(pane))
        return 0;
    CRect rect;
    pane->GetWindowRect(&rect);
    return rect.Width();
}

int CMainWnd::PaneHeight(CWnd* pane) const
{
    if (!IsPaneVisible(pane))
        return 0;
    CRect rect;
    pane->GetWindowRect(&rect);
    return rect.Height();
}

// The offset is in screen direction: a positive one moves the divider right or down, which widens
// the navigation pane at the left but narrows the preview pane at the right or bottom. A pane
// without a default divider is left as it is.
void CMainWnd::MovePaneDivider(CWnd* pane, int offset)
{
    auto* docked = dynamic_cast<CBasePane*>(pane);
    if (docked && docked->GetDefaultPaneDivider() && offset != 0)
        GetDockingManager()->MoveDefaultDividerUnmirrored(docked->GetDefaultPaneDivider(), offset);
}

// Places the ribbon along the top and the status bar along the bottom, and cuts their heights off
// the area passed in, so the caller gets back what is left between them.
void CMainWnd::AdjustDockingArea(CRect& area)
{
    if (m_ribbon && m_ribbon->GetSafeHwnd() && (m_ribbon->GetStyle() & WS_VISIBLE)) {
        const int height = m_ribbon->CalcFixedLayout(TRUE, TRUE).cy;
        ::SetWindowPos(m_ribbon->m_hWnd, nullptr, area.left, area.top, area.Width(), height, SWP_NOZORDER | SWP_NOACTIVATE);
        area.top += height;
    }
    if (m_statusBar.GetSafeHwnd() && (m_statusBar.GetStyle() & WS_VISIBLE)) {
        const int height = m_statusBar.CalcFixedLayout(TRUE, TRUE).cy;
        ::SetWindowPos(m_statusBar.m_hWnd, nullptr, area.left, area.bottom - height, area.Width(), height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        area.bottom -= height;
    }
}

void CMainWnd::RecalcLayout()
{
    // Laying out the bars can ask for another layout; a nested call returns at once instead of
    // recursing.
    if (m_inRecalcLayout)
        return;
    m_inRecalcLayout = TRUE;
    CFrameWndEx::RecalcLayout();
    // While OnSize runs, the width is left alone here: OnSize stores it itself once the base class
    // has laid everything out.
    if (!(m_stateFlags & mainwnd::kInSize)) {
        CRect client;
        GetClientRect(&client);
        m_lastLayoutWidth = client.Width();
    }
    // The print preview fills what the ribbon and the status bar leave, so it is placed again
    // after each layout.
    if (m_printPreview && m_printPreview->GetSafeHwnd()) {
        CRect area;
        GetClientRect(&area);
        AdjustDockingArea(area);
        ::SetWindowPos(m_printPreview->m_hWnd, nullptr, area.left, area.top, area.Width(), area.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_inRecalcLayout = FALSE;
}

// The result is in client coordinates and still includes the preview and support panes; only the
// bars above and below and the panes at the left are cut off. When a part is missing it is an
// empty rectangle and FALSE.
BOOL CMainWnd::GetViewAreaRect(CRect& rect)
{
    rect.SetRect(0, 0, 0, 0);
    if (!m_ribbon || !m_statusBar.GetSafeHwnd() || !m_navigation)
        return FALSE;
    GetClientRect(&rect);
    rect.top += BarHeight(m_ribbon.get());
    rect.bottom -= BarHeight(&m_statusBar);
    if (m_sectionsBar && IsPaneVisible(m_sectionsBar->GetPane()))
        rect.left += PaneWidth(m_sectionsBar->GetPane()) + Splitter();
    if (IsPaneVisible(m_navigation->GetPane()))
        rect.left += PaneWidth(m_navigation->GetPane()) + Splitter();
    return TRUE;
}

// The client's width less the sections bar, the navigation pane at its smallest and the canvas at its
// smallest with their dividers: what the panes on the right may take.
int CMainWnd::WidthBesideNavigationAndCanvas(const CRect& client)
{
    int width = client.Width();
    if (m_sectionsBar && IsPaneVisible(m_sectionsBar->GetPane()))
        width -= PaneWidth(m_sectionsBar->GetPane());
    if (IsPaneVisible(m_navigation->GetPane())) {
        CSize minimum;
        m_navigation->GetPane()->GetMinSize(minimum);
        width -= minimum.cx + Splitter();
    }
    // The result can be negative; callers compare it with a minimum width, so that reads as no
    // room. With a client of 1200, no sections bar, a navigation minimum of 150, a canvas minimum
    // of 300 and dividers of 4, it is 1200 - 154 - 300 - 4 = 742. Callers must have checked
    // m_navigation.
    return width - mainwnd::MinCanvasWidth() - Splitter();
}

// Gives the width a preview at the right could have and the height one at the bottom could have,
// whichever side is meant. The support pane counts with its minimum width, since LayoutPanes can
// shrink it that far. Both stay 0 when a part is missing.
void CMainWnd::GetPreviewRoom(int& width, int& height)
{
    width = height = 0;
    if (!m_ribbon || !m_statusBar.GetSafeHwnd() || !m_navigation || !m_preview)
        return;
    CRect client;
    GetClientRect(&client);
    width = WidthBesideNavigationAndCanvas(client);
    if (m_support && m_support->IsPaneVisible()) {
        CSize minimum;
        m_support->GetMinSize(minimum);
        width -= minimum.cx + Splitter();
    }
    height = client.Height() - BarHeight(m_ribbon.get()) - BarHeight(&m_statusBar) - Splitter() - mainwnd::MinCanvasHeight();
    if (IInfoPane* info = m_canvas ? m_canvas->GetInfoPane() : nullptr; info && info->IsPaneVisible())
        height -= info->GetPaneHeight();
}

void CMainWnd::GetSupportRoom(int& width, int& height)
{
    width = height = 0;
    if (!m_ribbon || !m_statusBar.GetSafeHwnd() || !m_navigation || !m_preview)
        return;
    CRect client;
    GetClientRect(&client);
    width = WidthBesideNavigationAndCanvas(client);
    // Only a preview at the right costs width; one at the bottom lies under the canvas. The least
    // canvas height is not taken off the height below, so callers compare with it themselves.
    if (IsPaneVisible(m_preview->GetPane()) && m_preview->GetDockSide() == previewside::kRight) {
        CSize minimum;
        m_preview->GetPane()->GetMinSize(minimum);
        width -= minimum.cx + Splitter();
    }
    height = client.Height() - BarHeight(m_ribbon.get()) - BarHeight(&m_statusBar);
}

// Called before a pane is hidden, so the keyboard focus does not stay in a window that can't be
// seen. IsChild is false for the window itself, hence the separate comparison.
void CMainWnd::FocusViewIfInside(CWnd* pane)
{
    const HWND focus = ::GetFocus();
    if (pane && pane->GetSafeHwnd() && focus && (focus == pane->m_hWnd || ::IsChild(pane->m_hWnd, focus)))
        if (m_canvas && m_canvas->GetWnd()->GetSafeHwnd())
            m_canvas->GetWnd()->SetFocus();
}

// Fits the panes to a client size that is passed in, because OnSize calls this before the base
// class has laid out the new size. Too little width is taken from the panes in a fixed order,
// first by narrowing and then by hiding them; extra width is handed back. Height matters only for
// a preview at the bottom. FALSE means that nothing was touched.
BOOL CMainWnd::LayoutPanes(int width, int height, const CWnd* divider)
{
    if (!(m_stateFlags & mainwnd::kDatabaseShown) || !m_navigation || !m_canvas || !m_preview || !m_support)
        return FALSE;
    // A divider is passed only after a drag; with the navigation pane extended such a call changes
    // nothing.
    if (divider && m_navigation->IsExtended())
        return FALSE;
    CDockablePane* navigation = m_navigation->GetPane();
    CDockablePane* preview = m_preview->GetPane();
    CWnd* canvas = m_canvas->GetWnd();
    const bool previewShown = IsPaneVisible(preview);
    const bool previewRight = previewShown && m_preview->GetDockSide() == previewside::kRight;
    const bool previewBottom = previewShown && !previewRight;
    const bool inSize = (m_stateFlags & mainwnd::kInSize) != 0;
    CRect canvasRect;
    canvas->GetWindowRect(&canvasRect);
    int minCanvasHeight = mainwnd::MinCanvasHeight();
    if (IInfoPane* info = m_canvas->GetInfoPane(); info && info->IsPaneVisible())
        minCanvasHeight += info->GetPaneHeight();
    const int available = height - BarHeight(m_ribbon.get()) - BarHeight(&m_statusBar);

    // Painting is off while several dividers move, so the steps between are not seen. Redrawing
    // and m_ownLayout are both restored only at the end: a return added in between would leave the
    // window frozen.
    SendMessage(WM_SETREDRAW, FALSE);
    m_ownLayout = TRUE;
    // Everything beside the canvas as the last layout placed it (panes, their dividers, the sections
    // bar), so the dividers are counted exactly.
    const int fixed = std::max(0, m_lastLayoutWidth - canvasRect.Width());
    // While the window is being sized with the preview at the right, the canvas claims its present
    // width, so the overflow is just what the window lost and the preview is asked first.
    // Otherwise the canvas claims only its minimum.
    const int canvasNeeded = inSize && previewRight ? canvasRect.Width() : mainwnd::MinCanvasWidth();
    // If the last layout was 1000 wide with a canvas of 500, fixed is 500. At a new width of 700
    // and a canvas minimum of 300 the overflow is 100: a navigation pane of 200 with a minimum of
    // 150 gives 50, and the support pane is asked for the other 50.
    int overflow = fixed + canvasNeeded - width;

    if (overflow > 0) {
        // a. The preview pane at the right first, then the canvas down to its minimum.
        if (previewRight) {
            CSize minimum;
            preview->GetMinSize(minimum);
            const int spare = PaneWidth(preview) - minimum.cx;
            if (spare >= overflow) {
                MovePaneDivider(preview, overflow);
                overflow = 0;
            } else {
                const int atCurrent = fixed + canvasRect.Width() - width;
                // The preview can't cover the overflow alone. If the canvas can lose the whole
                // difference and keep its minimum, the preview keeps its width: a canvas of 600
                // that is 200 too wide becomes 400, enough for a minimum of 300.
                if (canvasRect.Width() - atCurrent > mainwnd::MinCanvasWidth() - 1) {
                    overflow = 0; // the canvas alone narrows: the docking gives it what is left
                } else {
                    MovePaneDivider(preview, spare);
                    // Counted anew with the preview and the canvas both at their minimum. With
                    // fixed 600, spare 50, a canvas minimum of 300 and a width of 830, 20 are
                    // still missing and go on to the navigation pane.
                    overflow = fixed - spare + mainwnd::MinCanvasWidth() - width;
                    if (overflow <= 0)
                        overflow = 0;
                }
            }
        }
        // b. The navigation pane, c. the support pane, not below their minimum widths.
        if (overflow > 0 && IsPaneVisible(navigation)) {
            CSize minimum;
            navigation->GetMinSize(minimum);
            // The lower bound of 0 covers a pane already narrower than its minimum, which would
            // otherwise be widened here.
            const int give = std::min(overflow, std::max(0, PaneWidth(navigation) - int(minimum.cx)));
            MovePaneDivider(navigation, -give);
            // Adds up over several layouts what the pane gave way, so that a growing window can
            // return just that much. No such sum is kept for the support pane.
            m_navigationGiven += give;
            overflow -= give;
        }
        if (overflow > 0 && m_support->IsPaneVisible()) {
            CSize minimum;
            m_support->GetMinSize(minimum);
            const int give = std::min(overflow, std::max(0, m_support->GetPaneWidth() - int(minimum.cx)));
            m_support->ShrinkBy(give);
            overflow -= give;
        }
        // d-f. Then whole panes go: support, preview at the right, navigation.
        if (overflow > 0 && m_support->IsPaneVisible()) {
            for (int part = 0; part < supportpart::kCount; ++part)
                FocusViewIfInside(m_support->GetPartWnd(part));
            overflow -= m_support->GetPaneWidth() + Splitter();
            // The first argument says whether the pane is to show, as in OnSupportPane.
            m_support->RecalcLayout(FALSE, FALSE, FALSE);
        }
        if (overflow > 0 && previewRight && IsPaneVisible(preview)) {
            FocusViewIfInside(preview);
            // Subtracted before the pane is hidden, as PaneWidth gives 0 afterwards. Panes hidden
            // in these steps stay hidden when the window grows: nothing in this method shows a
            // pane again.
            overflow -= PaneWidth(preview) + Splitter();
            ShowPane(preview, FALSE, FALSE, FALSE);
        }
        if (overflow > 0 && IsPaneVisible(navigation)) {
            FocusViewIfInside(navigation);
            overflow -= PaneWidth(navigation) + Splitter();
            ShowPane(navigation, FALSE, FALSE, FALSE);
        }
    } else if (overflow < 0) {
        // The window grew: the navigation pane takes back what it gave way; with the preview pane at
        // the right the canvas keeps its width and the preview pane takes the rest.
        const int back = IsPaneVisible(navigation) ? std::min(-overflow, m_navigationGiven) : 0;
        // With 80 to spare and 50 given way earlier, the pane gets 50 back and the sum returns to
        // 0.
        if (back > 0) {
            MovePaneDivider(navigation, back);
            m_navigationGiven -= back;
        }
        if (previewRight) {
            const int keep = inSize ? canvasRect.Width() : std::max(m_preview->GetCanvasWidth(), mainwnd::MinCanvasWidth());
            // fixed was measured before the navigation pane's divider moved, so what went back to
            // that pane is taken off too. A width of 1300 with fixed 600, back 50 and a canvas of
            // 500 leaves 150 for the preview.
            const int free = width - fixed - back - keep;
            if (free > 0)
                MovePaneDivider(preview, -free);
        }
    }

    if (previewBottom) {
        const int canvasHeight = inSize ? canvasRect.Height() : std::max(m_preview->GetCanvasHeight(), minCanvasHeight);
        // Positive when the canvas, the divider and the preview together are too high. A canvas of
        // 400, a preview of 200 and a divider of 4 in 550 are 54 too much, which the preview gives
        // down to its minimum height.
        const int vertical = canvasHeight + PaneHeight(preview) + Splitter() - available;
        if (vertical > 0) {
            CSize minimum;
            preview->GetMinSize(minimum);
            const int give = std::min(vertical, std::max(0, PaneHeight(preview) - int(minimum.cy)));
            MovePaneDivider(preview, give);
            // The preview's height is read again after the move. If the canvas would still fall
            // below its least height, info pane included, the preview is hidden altogether.
            if (available - (PaneHeight(preview) + Splitter()) < minCanvasHeight) {
                FocusViewIfInside(preview);
                ShowPane(preview, FALSE, FALSE, FALSE);
            }
        } else if (vertical < 0) {
            // The offset is negative, so the divider moves up and the preview takes the free
            // height.
            MovePaneDivider(preview, vertical);
        }
    }
    m_ownLayout = FALSE;
    // Outside OnSize this also stores the width that the next call measures fixed against.
    RecalcLayout();
    SendMessage(WM_SETREDRAW, TRUE);
    Invalidate();
    return TRUE;
}

BOOL CMainWnd::LayoutPanesAfterDrag(const CWnd* divider)
{
    if (m_host.IsStartingUp())
        return FALSE;
    // The width the user gave the navigation pane is the one it keeps.
    if (m_navigation && divider && divider == m_navigation->GetPane()->GetDefaultPaneDivider())
        m_navigationGiven = 0;
    CRect client;
    GetClientRect(&client);
    return LayoutPanes(client.Width(), client.Height(), divider);
}

void CMainWnd::OnSize(UINT type, int cx, int cy)
{
    // Stays set through this method's own layout and the base class's, and must be cleared on the
    // way out: LayoutPanes and RecalcLayout both act differently while it is set.
    SetStateFlag(mainwnd::kInSize, true);
    // Must come before the base class, since LayoutPanes measures the canvas as the previous size
    // left it. A minimized window reports no client area, for which every pane would be narrowed
    // or hidden.
    if (type != SIZE_MINIMIZED && !(m_stateFlags & mainwnd::kLayoutSuspended))
        LayoutPanes(cx, cy, nullptr);
    CFrameWndEx::OnSize(type, cx, cy);
    if (m_canvas && m_canvas->GetWnd()->GetSafeHwnd() && (!m_host.IsDatabaseOpen() || !GetActiveView()))
        m_canvas->GetWnd()->Invalidate();
    if (type != SIZE_MINIMIZED && m_support)
        m_support->OnMainWndSize();
    // Not taken from a minimized window, so restoring compares with the last real width.
    if (type != SIZE_MINIMIZED)
        m_lastLayoutWidth = cx;
    if (type == SIZE_RESTORED)
        TrackNormalRect();
    else if (type == SIZE_MAXIMIZED)
        m_restoreMaximized = TRUE;
    SetStateFlag(mainwnd::kInSize, false);
}

// Keeps the canvas size in the direction the preview divides: the height with the preview at the
// bottom, otherwise the width. LayoutPanes and DockPreview read it back as the size to keep, so it
// is called once a layout has settled.
void CMainWnd::RememberCanvasSize()
{
    if (!m_canvas || !m_preview || !m_canvas->GetWnd()->GetSafeHwnd())
        return;
    CRect rect;
    m_canvas->GetWnd()->GetWindowRect(&rect);
    if (m_preview->GetDockSide() == previewside::kBottom)
        m_preview->SetCanvasHeight(rect.Height());
    else
        m_preview->SetCanvasWidth(rect.Width());
}

// Says nothing during startup, when a message box would hold up the opening of the window.
void CMainWnd::TellNotEnoughRoom(const CString& what)
{
    if (m_host.IsStartingUp())
        return;
    CString text;
    text.Format(u"There is not enough room to show %s. Please resize the main window.", what.GetString());
    ::MessageBoxW(m_hWnd, text.GetString(), u"Quorvane", MB_OK | MB_ICONWARNING);
}

void CMainWnd::OnNavigationPane()
{
    if (!m_navigation)
        return;
    CDockablePane* pane = m_navigation->GetPane();
    const bool visible = IsPaneVisible(pane);
    if (visible)
        FocusViewIfInside(pane);
    SendMessage(WM_SETREDRAW, FALSE);
    // A hidden pane has no width to read, so 200 stands in for it when the pane is about to show.
    const int width = PaneWidth(pane) > 0 ? PaneWidth(pane) : 200;
    // A preview at the right makes up for the change. On hiding it widens by the freed width and
    // divider; on showing it narrows. With 200 for the navigation pane and a divider of 4, a
    // preview of 500 gives up 204, while one of 300 gives up only 100 and keeps 200.
    if (m_preview && IsPaneVisible(m_preview->GetPane()) && m_preview->GetDockSide() == previewside::kRight)
        MovePaneDivider(m_preview->GetPane(), visible ? -(width + Splitter()) : std::min(width + Splitter(), PaneWidth(m_preview->GetPane()) - width));
    ShowPane(pane, visible ? FALSE : TRUE, FALSE, FALSE);
    // Only showing the pane can make the others too wide, so only then are they fitted again.
    if (!visible && !(m_stateFlags & mainwnd::kLayoutSuspended)) {
        CRect client;
        GetClientRect(&client);
        LayoutPanes(client.Width(), client.Height(), nullptr);
    }
    RecalcLayout();
    if (m_preview && IsPaneVisible(m_preview->GetPane()))
        RememberCanvasSize();
    SendMessage(WM_SETREDRAW, TRUE);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASE);
}

void CMainWnd::OnSupportPane()
{
    if (!m_support)
        return;
    const BOOL show = !m_support->IsPaneVisible();
    if (show) {
        // The pane needs the height of the least canvas beside it and a bar's width.
        int width = 0, height = 0;
        // Checked before anything changes, so a refusal leaves the panes and the stored setting as
        // they were.
        GetSupportRoom(width, height);
        if (height < mainwnd::MinCanvasHeight() || width < MinSupportWidth()) {
            CString text;
            text.Format(u"Not enough room for the Support pane: %d x %d, at least %d x %d", width, height,
                        MinSupportWidth(), mainwnd::MinCanvasHeight());
            QLOG_LINE(text, 2);
            TellNotEnoughRoom(u"the Support pane");
            return;
        }
    }
    m_support->RecalcLayout(show, FALSE, TRUE);
    if (m_preview && IsPaneVisible(m_preview->GetPane())) {
        if (show)
            RememberCanvasSize();
        m_preview->GetPane()->Invalidate();
    }
    // Remembered for each section on its own; without an active section there is nowhere to store
    // it.
    if (GetActiveSection())
        WriteProfileInt(GetSectionProfileKey(GetActiveSection()).GetString(), u"SB", show ? 1 : 0);
}

void CMainWnd::OnSupportPart(UINT id)
{
    if (!m_support || !m_support->IsPaneVisible())
        return;
    // The part's index is the command's distance from kDateNavigator, so the three commands must
    // have consecutive ids in the order of names: kDateNavigator gives 0, the next one 1 for the
    // Agenda.
    const int part = int(id - cmd::kDateNavigator);
    static const char16_t* const names[] = {u"Date Navigator", u"Agenda", u"TaskPad"};
    if (m_support->IsPartShown(part)) {
        CWnd* wnd = m_support->GetPartWnd(part);
        const HWND focus = ::GetFocus();
        // Noted before the part is hidden, because hiding it can move the focus. Only a part that
        // held the focus hands it to the view.
        const bool hadFocus = wnd && focus && (focus == wnd->m_hWnd || ::IsChild(wnd->m_hWnd, focus));
        m_support->ShowPart(part, FALSE);
        if (hadFocus && GetActiveView()) {
            if (CWnd* view = GetActiveView()->GetViewWnd())
                view->SetFocus();
            GetActiveView()->UpdatePreview();
        }
        return;
    }
    int width = 0, height = 0;
    GetSupportRoom(width, height);
    const int needed = m_support->GetPartMinHeight(part) + mainwnd::MinCanvasHeight();
    if (height < needed || width < MinSupportWidth()) {
        CString text;
        text.Format(u"Not enough room for the %s: %d x %d", names[part], width, height);
        QLOG_LINE(text, 2);
        TellNotEnoughRoom(names[part]);
        return;
    }
    m_support->ShowPart(part, TRUE);
    RecalcLayout();
}

// Does not store the section's state: callers that want the pane remembered as switched off call
// SaveState afterwards.
void CMainWnd::HidePreview()
{
    if (!m_preview)
        return;
    FocusViewIfInside(m_preview->GetPane());
    ShowPane(m_preview->GetPane(), FALSE, FALSE, FALSE);
    m_preview->ShowItemDetails(nullptr);
}

void CMainWnd::OnPreviewPane()
{
    const int section = GetActiveSection();
    if (!m_preview || !CanShowPreview(section))
        return;
    if (IsPaneVisible(m_preview->GetPane())) {
        HidePreview();
        m_preview->SaveState(GetSectionProfileKey(section));
        return;
    }
    int width = 0, height = 0;
    GetPreviewRoom(width, height);
    CSize minimum;
    m_preview->GetPane()->GetMinSize(minimum);
    // Room is needed in both directions here, as the side is read only afterwards; DockPreview
    // checks again for its own side alone.
    if (height < minimum.cy || width < minimum.cx) {
        CString text;
        text.Format(u"Not enough room for the preview pane: %d x %d", width, height);
        QLOG_LINE(text, 2);
        if (!m_host.IsStartingUp())
            ::MessageBoxW(m_hWnd, u"There is not enough room to show the Preview pane. Please resize the main window.",
                          u"Quorvane", MB_OK | MB_ICONWARNING);
        return;
    }
    // A section without a stored value gets the preview at the right; a stored 0 puts it at the
    // bottom.
    DockPreview(GetProfileInt(GetSectionProfileKey(section).GetString(), u"DBL", 1) != 0 ? previewside::kRight
                                                                                       : previewside::kBottom);
}

// Shows the preview at the given side or moves it there, and does nothing if it is already visible
// on that side. The extent worked out below is the pane's width at the right and its height at the
// bottom.
void CMainWnd::DockPreview(int side)
{
    const int section = GetActiveSection();
    if (!m_preview || !CanShowPreview(section))
        return;
    CDockablePane* pane = m_preview->GetPane();
    const bool visible = IsPaneVisible(pane);
    if (visible && m_preview->GetDockSide() == side)
        return;
    int width = 0, height = 0;
    GetPreviewRoom(width, height);
    CSize minimum;
    pane->GetMinSize(minimum);
    if ((side == previewside::kRight && width < minimum.cx) || (side == previewside::kBottom && height < minimum.cy)) {
        CString text;
        text.Format(u"Not enough room for the preview pane: %d x %d", width, height);
        QLOG_LINE(text, 2);
        if (!m_host.IsStartingUp())
            ::MessageBoxW(m_hWnd, u"There is not enough room to show the Preview pane. Please resize the main window.",
                          u"Quorvane", MB_OK | MB_ICONWARNING);
        return;
    }
    // Stored while the pane is still on its old side, before any of its values change.
    if (visible)
        m_preview->SaveState(GetSectionProfileKey(section));
    if (GetActiveView() && GetActiveView()->GetViewWnd())
        GetActiveView()->GetViewWnd()->SetFocus();

    CRect area;
    GetViewAreaRect(area);
    if (m_support && m_support->IsPaneVisible())
        area.right -= m_support->GetPaneWidth() + Splitter();
    CRect canvas;
    m_canvas->GetWnd()->GetWindowRect(&canvas);
    int extent;
    if (side == previewside::kRight) {
        // The preview gets what the kept canvas width leaves: an area of 900 with a canvas of 500
        // and a divider of 4 gives 396.
        extent = area.Width() - std::max(m_preview->GetCanvasWidth(), mainwnd::MinCanvasWidth()) - Splitter();
    } else {
        const int canvasHeight = canvas.Height();
        if (m_preview->GetCanvasHeight() > 0) {
            const int keep = std::max(m_preview->GetCanvasHeight(), mainwnd::MinCanvasHeight());
            extent = canvasHeight - keep - Splitter();
        } else {
            // With no height remembered, the preview takes a third of the canvas but at least its
            // minimum, and less again if the canvas would get too low. A canvas of 600 gives 200
            // and keeps 396; were its minimum 420, the preview would get 600 - 420 - 4 = 176.
            extent = std::max(canvasHeight / 3, int(minimum.cy));
            if (canvasHeight - extent - Splitter() < mainwnd::MinCanvasHeight())
                extent = canvasHeight - mainwnd::MinCanvasHeight() - Splitter();
        }
        // LayoutPanes below reads this height as the one to keep; without it the canvas could drop
        // to its minimum.
        m_preview->SetCanvasHeight(canvasHeight - extent - Splitter());
    }
    // A canvas size remembered from a larger window can leave too little or even a negative
    // extent: an area of 700 less 650 and a divider of 4 is 46, which is raised to the pane's
    // minimum.
    extent = std::max(extent, side == previewside::kRight ? int(minimum.cx) : int(minimum.cy));

    m_ownLayout = TRUE;
    const DWORD alignment = side == previewside::kRight ? CBRS_ALIGN_RIGHT : CBRS_ALIGN_BOTTOM;
    if (pane->GetCurrentAlignment() != alignment || !pane->GetDefaultPaneDivider()) {
        // Docked again on the other side: a strip of its own there.
        GetDockingManager()->RedockPane(pane, alignment, extent);
    } else {
        const int now = side == previewside::kRight ? PaneWidth(pane) : PaneHeight(pane);
        // Positive when the pane is too large, which narrows it: 400 now and 300 wanted moves the
        // divider by 100. A hidden pane measures 0 and gets its extent after it is shown.
        if (now > 0)
            MovePaneDivider(pane, now - extent);
    }
    // Set before the layout, since LayoutPanes and RememberCanvasSize ask for the side to choose
    // between width and height.
    m_preview->SetDockSide(side);
    if (!visible) {
        ShowPane(pane, TRUE, FALSE, FALSE);
        GetDockingManager()->SetStripExtent(pane, extent);
    } else {
        m_preview->ShowItemDetails(nullptr);
    }
    m_ownLayout = FALSE;
    if (!(m_stateFlags & mainwnd::kLayoutSuspended)) {
        CRect client;
        GetClientRect(&client);
        LayoutPanes(client.Width(), client.Height(), nullptr);
    }
    RecalcLayout();
    // Comes after the last layout, so the size stored for the new side is the one the canvas
    // really got.
    RememberCanvasSize();
    RestartFocusTimer();
}

void CMainWnd::OnPreviewRight()
{
    DockPreview(previewside::kRight);
}

void CMainWnd::OnPreviewBottom()
{
    DockPreview(previewside::kBottom);
}

void CMainWnd::OnPreviewOff()
{
    if (!m_preview)
        return;
    // Saved once hidden, so the section remembers the pane switched off.
    HidePreview();
    m_preview->SaveState(GetSectionProfileKey(GetActiveSection()));
    RecalcLayout();
}
