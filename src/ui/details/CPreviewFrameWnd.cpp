/*
 * Shares a frame's client area between a canvas and a dockable preview pane, and stores the layout
 * in a profile section. Showing and fitting rest on one sum: the client size less the canvas
 * minimum and the divider is the most the pane may take. On WM_SIZE the base class lays out first,
 * then the pane is fitted, the layout redone and the canvas size recorded. m_ownLayout mutes that
 * path while ShowPreview rearranges the pane, and m_hiddenByFit marks a pane hidden for want of
 * room. CreatePreviewPane must come before RestorePreviewState, which uses the pane untested.
 */
#include "ui/details/CPreviewFrameWnd.h"

#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "featurepack/CDockablePane.h"
#include "featurepack/CPaneDivider.h"
#include "platform/window/Display.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowMessages.h"
#include "ui/common/StoredWindowPlacement.h"
#include "ui/details/CDetailsBar.h"

#include <algorithm>

namespace {

constexpr const char16_t* kPlacementEntry = u"Item0";

int PaneSplitter() { return CPaneDivider::m_nDefaultWidth; }

bool PaneIsInside(HWND window, HWND focus) { return window && focus && (window == focus || ::IsChild(window, focus)); }

// The outer size, borders included; a null window gives 0 x 0 because the rectangle stays zeroed.
SIZE WindowSize(HWND window)
{
    RECT rect{};
    if (window)
        ::GetWindowRect(window, &rect);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

} // namespace

CPreviewFrameWnd::CPreviewFrameWnd(const char16_t* section) : m_section(section)
{
    // The window's owner keeps it.
    m_bAutoDelete = FALSE;
}

CPreviewFrameWnd::~CPreviewFrameWnd() = default;

BOOL CPreviewFrameWnd::CreatePreviewPane(CItemObjMan* items)
{
    if (!m_preview)
        m_preview = std::make_unique<CDetailsBar>(items);
    EnableDocking(CBRS_ALIGN_ANY);
    // The starting size is given for 96 DPI and scaled: at 144 DPI it becomes 375 x 300.
    const int width = MulDiv(250, int(GetDpiForSystem()), 96), height = MulDiv(200, int(GetDpiForSystem()), 96);
    if (!m_preview->Create(this, CRect(0, 0, width, height), IDetailsBar::kControlId)) {
        QLOG_ERROR(E_FAIL, CString(u"ANew\\PreviewFrameWnd: the preview pane could not be created."));
        return FALSE;
    }
    ShowPane(m_preview->GetPane(), FALSE, FALSE, FALSE);
    return TRUE;
}

// ---- Placement ----

void CPreviewFrameWnd::TrackNormalRect()
{
    // Skipped while minimised or maximised, so m_normalRect keeps the last rectangle the window
    // had in its normal state.
    if (m_hWnd && !::IsIconic(m_hWnd) && !::IsZoomed(m_hWnd))
        GetWindowRect(&m_normalRect);
}

std::optional<StoredWindowPlacement> CPreviewFrameWnd::ReadPlacement() const
{
    std::vector<BYTE> bytes;
    std::optional<StoredWindowPlacement> placement;
    if (GetProfileBinary(m_section, kPlacementEntry, bytes))
        placement = StoredWindowPlacement::FromBytes(bytes);
    // A rectangle on a monitor that is gone would open the window out of reach; the caller gets
    // the same empty result as for a missing entry.
    if (placement && !IsOnSomeMonitor(placement->normal))
        placement.reset();
    return placement;
}

void CPreviewFrameWnd::ApplyPlacement(const StoredWindowPlacement& placement, BOOL show)
{
    const RECT& normal = placement.normal;
    ::SetWindowPos(m_hWnd, nullptr, normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    m_normalRect = normal;
    // Set only after the move above: SetWindowPos can send WM_SIZE with SIZE_RESTORED, and that
    // handler clears m_restoreMaximized.
    const UINT command = placement.RestoredShowCommand();
    m_restoreMaximized = command == SW_SHOWMAXIMIZED;
    if (show)
        ShowWindow(int(command));
}

void CPreviewFrameWnd::RestorePreviewState(BOOL bottomOnly)
{
    m_preview->LoadState(m_section);
    // Two sizes in one number, width in the low word and height in the high: 0x012C0190 is 400
    // wide and 300 high. A zero half leaves the bar's own value alone.
    const UINT sizes = GetProfileInt(m_section, u"PCS", 0);
    if (const int width = int(sizes & 0xFFFF); width > 0)
        m_preview->SetCanvasWidth(width);
    if (const int height = int(sizes >> 16); height > 0)
        m_preview->SetCanvasHeight(height);
    const bool right = !bottomOnly && GetProfileInt(m_section, u"DBL", 0) != 0;
    // The side is set before showing, so ShowPreview sees no change of side; it is called quiet so
    // that a small window raises no message box here.
    m_preview->SetDockSide(right ? previewside::kRight : previewside::kBottom);
    if (m_preview->GetShownOnLoad())
        ShowPreview(m_preview->GetDockSide(), TRUE);
    else
        HidePreview();
}

void CPreviewFrameWnd::SavePlacement()
{
    if (!m_hWnd)
        return;
    TrackNormalRect();
    StoredWindowPlacement placement;
    placement.normal = m_normalRect;
    if (::IsIconic(m_hWnd)) {
        placement.showCmd = SW_SHOWMINIMIZED;
        // Minimising leaves m_restoreMaximized as it was, so a window minimised from maximised is
        // stored as one that restores to maximised.
        if (m_restoreMaximized)
            placement.flags |= WPF_RESTORETOMAXIMIZED;
    } else if (::IsZoomed(m_hWnd)) {
        placement.showCmd = SW_SHOWMAXIMIZED;
    }
    const std::vector<BYTE> bytes = placement.ToBytes();
    WriteProfileBinary(m_section, kPlacementEntry, bytes.data(), UINT(bytes.size()));
    if (m_preview)
        m_preview->SaveState(m_section);
}

// ---- The preview pane ----

SIZE CPreviewFrameWnd::PreviewMinimum() const
{
    CSize minimum;
    if (m_preview)
        const_cast<CDetailsBar&>(*m_preview).GetPane()->GetMinSize(minimum);
    return SIZE{minimum.cx, minimum.cy};
}

SIZE CPreviewFrameWnd::GetCanvasRoom() const
{
    CRect client;
    GetClientRect(&client);
    const SIZE minimum = GetMinCanvas();
    // With a client 1000 wide, a canvas minimum of 400 and a divider of 4, the room is 596. It
    // goes negative when the client is smaller than the canvas minimum.
    return SIZE{client.Width() - minimum.cx - PaneSplitter(), client.Height() - minimum.cy - PaneSplitter()};
}

BOOL CPreviewFrameWnd::IsPreviewVisible() const
{
    CDockablePane* pane = m_preview ? const_cast<CDetailsBar&>(*m_preview).GetPane() : nullptr;
    // Tests the pane's own style bit, so the answer does not depend on whether the frame itself is
    // on screen.
    return pane && pane->GetSafeHwnd() && (pane->GetStyle() & WS_VISIBLE);
}

int CPreviewFrameWnd::GetPreviewSide() const { return m_preview ? m_preview->GetDockSide() : previewside::kBottom; }

// Called before the pane is hidden, as the keyboard focus would otherwise be left in a window the
// user can't see.
void CPreviewFrameWnd::FocusCanvasIfInPreview()
{
    if (IsPreviewVisible() && PaneIsInside(m_preview->GetPane()->GetSafeHwnd(), ::GetFocus()))
        if (CWnd* canvas = GetPreviewCanvas(); canvas && canvas->m_hWnd)
            canvas->SetFocus();
}

void CPreviewFrameWnd::RememberCanvasSize()
{
    CWnd* canvas = GetPreviewCanvas();
    if (!canvas || !canvas->m_hWnd || !IsPreviewVisible())
        return;
    const SIZE size = WindowSize(canvas->m_hWnd);
    // Only the size across the divider is recorded, so the bottom and right layouts each keep
    // their own canvas size.
    if (m_preview->GetDockSide() == previewside::kBottom)
        m_preview->SetCanvasHeight(size.cy);
    else
        m_preview->SetCanvasWidth(size.cx);
}

BOOL CPreviewFrameWnd::ShowPreview(int side, BOOL quiet)
{
    if (!m_preview || !m_preview->GetPane()->GetSafeHwnd())
        return FALSE;
    CDockablePane* pane = m_preview->GetPane();
    const bool visible = IsPreviewVisible();
    if (visible && m_preview->GetDockSide() == side)
        return TRUE;
    // Room is checked before anything is changed, so a refusal leaves the pane as it was.
    const SIZE room = GetCanvasRoom();
    const SIZE minimum = PreviewMinimum();
    if ((side == previewside::kRight && room.cx < minimum.cx) || (side == previewside::kBottom && room.cy < minimum.cy)) {
        CString text;
        text.Format(u"Not enough room for the preview pane: %d x %d", int(room.cx), int(room.cy));
        QLOG_LINE(text, 2);
        if (!quiet)
            ::MessageBoxW(m_hWnd, u"There is not enough room to show the Preview pane. Please resize the window.",
                          u"Quorvane", MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    // A pane still visible here is about to change sides; its state is saved while the bar holds
    // the old one.
    if (visible)
        m_preview->SaveState(m_section);
    CRect client;
    GetClientRect(&client);
    // The pane gets what the remembered canvas size leaves: client 1000, canvas 600 and divider 4
    // give 396. If that falls below the pane's minimum it is raised to it, which the room check
    // has shown to fit.
    int extent = side == previewside::kRight
                     ? client.Width() - std::max<int>(m_preview->GetCanvasWidth(), GetMinCanvas().cx) - PaneSplitter()
                     : client.Height() - std::max<int>(m_preview->GetCanvasHeight(), GetMinCanvas().cy) - PaneSplitter();
    extent = std::max(extent, int(side == previewside::kRight ? minimum.cx : minimum.cy));
    // Docking and showing can resize windows; without this flag a WM_SIZE in between would fit the
    // pane and record a canvas size from a half-made layout.
    m_ownLayout = TRUE;
    const DWORD alignment = side == previewside::kRight ? CBRS_ALIGN_RIGHT : CBRS_ALIGN_BOTTOM;
    if (pane->GetCurrentAlignment() != alignment)
        GetDockingManager()->RedockPane(pane, alignment, extent);
    const BOOL sideChanged = m_preview->GetDockSide() != side;
    m_preview->SetDockSide(side);
    if (sideChanged)
        m_preview->ShowItemDetails(nullptr); // the other side's dialog is made for the next item
    if (!visible)
        ShowPane(pane, TRUE, FALSE, FALSE);
    GetDockingManager()->SetStripExtent(pane, extent);
    m_ownLayout = FALSE;
    m_hiddenByFit = FALSE;
    // Kept before fitting, so a pane later hidden by a narrow window can return at this extent.
    m_wantedExtent = extent;
    FitPreviewPane(client.Width(), client.Height());
    RecalcLayout();
    RememberCanvasSize();
    OnPreviewShown();
    return TRUE;
}

void CPreviewFrameWnd::HidePreview()
{
    if (!IsPreviewVisible())
        return;
    FocusCanvasIfInPreview();
    ShowPane(m_preview->GetPane(), FALSE, FALSE, FALSE);
    m_preview->ShowItemDetails(nullptr);
    // A pane closed on request must not be brought back by FitPreviewPane when the window grows.
    m_hiddenByFit = FALSE;
    RecalcLayout();
}

void CPreviewFrameWnd::TogglePreview()
{
    // A pane hidden for lack of room counts as hidden, so the toggle tries to show it and may give
    // the warning.
    if (IsPreviewVisible())
        HidePreview();
    else
        ShowPreview(m_preview ? m_preview->GetDockSide() : previewside::kBottom);
}

// Shrinks, hides or brings back the pane for a client size. Say the canvas minimum is 400, the
// divider 4, the pane's minimum 200 and its extent 350: at width 700 it shrinks to 296, at 550
// only 146 is left and it hides, and a jump to 900 brings it back at 350.
void CPreviewFrameWnd::FitPreviewPane(int width, int height)
{
    if (!m_preview || !m_preview->GetPane()->GetSafeHwnd() || width <= 0 || height <= 0)
        return;
    CDockablePane* pane = m_preview->GetPane();
    const bool right = m_preview->GetDockSide() == previewside::kRight;
    const SIZE minimumPane = PreviewMinimum();
    const int least = right ? minimumPane.cx : minimumPane.cy;
    // The most the pane may take and leave the canvas its minimum.
    const int most = (right ? width - GetMinCanvas().cx : height - GetMinCanvas().cy) - PaneSplitter();
    if (IsPreviewVisible()) {
        const SIZE size = WindowSize(pane->GetSafeHwnd());
        const int now = right ? size.cx : size.cy;
        // A pane that fits is left alone, so one squeezed earlier does not widen again as the
        // window grows.
        if (now <= most)
            return;
        if (most >= least) {
            GetDockingManager()->SetStripExtent(pane, most);
            return;
        }
        FocusCanvasIfInPreview();
        ShowPane(pane, FALSE, FALSE, FALSE);
        m_hiddenByFit = TRUE;
        return;
    }
    if (m_hiddenByFit && most >= least) {
        m_hiddenByFit = FALSE;
        ShowPane(pane, TRUE, FALSE, FALSE);
        GetDockingManager()->SetStripExtent(pane, std::clamp(m_wantedExtent, least, most));
        OnPreviewShown();
    }
}

void CPreviewFrameWnd::RecalcLayout() { CFrameWndEx::RecalcLayout(); }

LRESULT CPreviewFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        const LRESULT result = CFrameWndEx::WindowProc(message, wParam, lParam);
        const int width = LOWORD(lParam), height = HIWORD(lParam);
        // A minimised window has no useful client size; fitting to it would hide the pane.
        if (wParam != SIZE_MINIMIZED && width > 0 && height > 0 && !m_ownLayout) {
            FitPreviewPane(width, height);
            RecalcLayout();
            RememberCanvasSize();
        }
        // SIZE_MINIMIZED matches neither branch, which lets m_restoreMaximized outlive minimising
        // for SavePlacement.
        if (wParam == SIZE_RESTORED) {
            TrackNormalRect();
            m_restoreMaximized = FALSE;
        } else if (wParam == SIZE_MAXIMIZED) {
            m_restoreMaximized = TRUE;
        }
        return result;
    }
    case WM_MOVE:
        TrackNormalRect();
        return CFrameWndEx::WindowProc(message, wParam, lParam);
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        // The larger value wins, so a minimum left at 0 keeps the system's own.
        info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, m_minTrackWidth);
        info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, m_minTrackHeight);
        return 0;
    }
    default:
        return CFrameWndEx::WindowProc(message, wParam, lParam);
    }
}
