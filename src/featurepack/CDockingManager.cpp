/*
 * Lays out a frame by cutting one band and one divider bar per strip from the client rectangle, in
 * list order, and giving the rest to the view. DockPane builds a strip: a divider, the container
 * manager it owns, and a wanted extent. Showing, redocking, resizing and dragging change that
 * state and then call RecalcLayout, which does all the positioning. Drag limits and moves start
 * from the rectangles the last layout left, so they depend on it having run.
 */
#include "featurepack/CDockingManager.h"

#include "featurepack/CDockablePane.h"
#include "featurepack/CFrameWndEx.h"
#include "featurepack/CPaneContainerManager.h"
#include "featurepack/CPaneDivider.h"

#include <algorithm>

CDockingManager::~CDockingManager()
{
    // Deleting a divider also releases the container manager it owns; the panes themselves are not
    // deleted here.
    for (Strip& strip : m_strips)
        delete strip.divider;
}

BOOL CDockingManager::AddPane(CBasePane* pane)
{
    // Null and duplicates are refused, so a pane is listed at most once.
    if (!pane || std::find(m_panes.begin(), m_panes.end(), pane) != m_panes.end())
        return FALSE;
    m_panes.push_back(pane);
    return TRUE;
}

BOOL CDockingManager::DockPane(CDockablePane* pane, DWORD alignment)
{
    // Exactly one side bit is accepted; a combination such as left and top together fails all four
    // comparisons.
    const bool oneSide = alignment == CBRS_ALIGN_LEFT || alignment == CBRS_ALIGN_TOP ||
                         alignment == CBRS_ALIGN_RIGHT || alignment == CBRS_ALIGN_BOTTOM;
    // A pane that already has a default divider is docked, and a second strip for it is refused.
    if (!pane || !pane->GetSafeHwnd() || !oneSide || !(m_dwEnabledAlignment & alignment) ||
        pane->GetDefaultPaneDivider())
        return FALSE;
    // The answer is ignored because the pane may already have been added by the caller.
    AddPane(pane);
    UINT id = 0;
    // Without a factory, or when the factory returns null, the framework's own divider is used.
    CPaneDivider* divider = CPaneDivider::GetFactory() ? CPaneDivider::GetFactory()(pane, id) : nullptr;
    if (!divider)
        divider = new CPaneDivider;
    // A strip at the left or right needs a vertical divider, hence the negation.
    if (!divider->CreateEx(!IsVertical(alignment), CRect(0, 0, 0, 0), m_pSite, id, nullptr)) {
        delete divider;
        return FALSE;
    }
    std::unique_ptr<CPaneContainerManager> manager = m_pSite->CreatePaneContainerManager();
    manager->Create(m_pSite, divider);
    manager->AddPane(pane);
    // From here the divider owns the manager, so the strip needs to keep only the divider pointer.
    divider->SetOwnedContainerManager(std::move(manager));
    pane->SetDefaultPaneDivider(divider);
    pane->SetCurrentAlignment(alignment);
    CRect rect;
    pane->GetWindowRect(&rect);
    // The pane's current window size becomes the strip's wanted extent: a pane 250 wide docked
    // left starts with 250, its height playing no part.
    m_strips.push_back(Strip{alignment, divider, IsVertical(alignment) ? rect.Width() : rect.Height()});
    RecalcLayout();
    return TRUE;
}

void CDockingManager::ShowPane(CBasePane* pane, BOOL show, BOOL delay)
{
    if (!pane || !pane->GetSafeHwnd())
        return;
    pane->ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
    // With delay set, the old layout stays until something calls RecalcLayout, which lets a caller
    // switch several panes and lay out once.
    if (!delay)
        RecalcLayout();
}

BOOL CDockingManager::RedockPane(const CDockablePane* pane, DWORD alignment, int extent)
{
    const auto found = std::find_if(m_strips.begin(), m_strips.end(), [&](const Strip& strip) {
        return strip.divider->GetContainerManager()->Contains(pane);
    });
    if (found == m_strips.end() || !(m_dwEnabledAlignment & alignment))
        return FALSE;
    // The strip is copied before the erase invalidates the iterator; pushing the copy back puts it
    // last in the layout order.
    Strip strip = *found;
    m_strips.erase(found);
    strip.alignment = alignment;
    strip.extent = extent;
    strip.divider->SetHorizontal(!IsVertical(alignment));
    m_strips.push_back(strip);
    const_cast<CDockablePane*>(pane)->SetCurrentAlignment(alignment);
    RecalcLayout();
    return TRUE;
}

void CDockingManager::SetStripExtent(const CDockablePane* pane, int extent)
{
    for (Strip& strip : m_strips)
        if (strip.divider->GetContainerManager()->Contains(pane)) {
            strip.extent = extent;
            RecalcLayout();
            return;
        }
}

CPaneContainerManager* CDockingManager::FindContainerManager(const CDockablePane* pane) const
{
    for (const Strip& strip : m_strips)
        if (CPaneContainerManager* manager = strip.divider->GetContainerManager(); manager->Contains(pane))
            return manager;
    return nullptr;
}

const CDockingManager::Strip* CDockingManager::FindStrip(const CPaneDivider* divider) const
{
    for (const Strip& strip : m_strips)
        if (strip.divider == divider)
            return &strip;
    return nullptr;
}

int CDockingManager::MinExtent(const Strip& strip) const
{
    CSize size;
    strip.divider->GetContainerManager()->GetMinSize(size);
    return IsVertical(strip.alignment) ? size.cx : size.cy;
}

DWORD CDockingManager::ShownAlignment(const Strip& strip) const
{
    // Only left and right swap in a mirrored frame; top and bottom strips keep their side.
    const bool mirrored = m_pSite && m_pSite->GetSafeHwnd() && (m_pSite->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    if (!mirrored || !IsVertical(strip.alignment))
        return strip.alignment;
    return strip.alignment == CBRS_ALIGN_LEFT ? CBRS_ALIGN_RIGHT : CBRS_ALIGN_LEFT;
}

void CDockingManager::RecalcLayout()
{
    if (!m_pSite->GetSafeHwnd())
        return;
    CRect area;
    m_pSite->GetClientRect(&area);
    // The frame may adjust the rectangle before any strip takes its share.
    m_pSite->AdjustDockingArea(area);
    for (Strip& strip : m_strips) {
        CPaneContainerManager* manager = strip.divider->GetContainerManager();
        if (!manager->IsVisible()) {
            // Skipping the rest leaves the area uncut, and the extent is kept for when a pane is
            // shown again.
            strip.divider->ShowWindow(SW_HIDE);
            continue;
        }
        const int width = strip.divider->GetWidth();
        const int room = (IsVertical(strip.alignment) ? area.Width() : area.Height()) - width;
        // The minimum wins over the wanted extent, and the available room wins over both. Wanting
        // 50 with a minimum of 100 gives 100, but only 60 if the room is 60, and 0 if the room is
        // negative. The result is not stored in the strip, so a strip squeezed by a small frame
        // regains its wanted extent when the frame grows.
        const int extent = std::max(0, std::min(std::max(strip.extent, MinExtent(strip)), room));
        CRect band = area, bar = area;
        switch (ShownAlignment(strip)) {
        case CBRS_ALIGN_LEFT:
            // With an area from 0 to 1000, an extent of 200 and a divider 4 wide, the band covers
            // 0 to 200, the bar 200 to 204, and the next strip starts at 204.
            band.right = area.left + extent;
            bar.left = band.right;
            bar.right = bar.left + width;
            area.left = bar.right;
            break;
        case CBRS_ALIGN_RIGHT:
            band.left = area.right - extent;
            bar.right = band.left;
            bar.left = bar.right - width;
            area.right = bar.left;
            break;
        case CBRS_ALIGN_TOP:
            band.bottom = area.top + extent;
            bar.top = band.bottom;
            bar.bottom = bar.top + width;
            area.top = bar.bottom;
            break;
        default:
            band.top = area.bottom - extent;
            bar.bottom = band.top;
            bar.top = bar.bottom - width;
            area.bottom = bar.top;
            break;
        }
        manager->Layout(band);
        ::SetWindowPos(strip.divider->m_hWnd, nullptr, bar.left, bar.top, bar.Width(), bar.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    // Kept because GetMinMaxOffset uses it as the room a strip can still grow into.
    m_rectClientArea = area;
    if (HWND view = ::GetDlgItem(m_pSite->m_hWnd, int(AFX_IDW_PANE_FIRST)))
        ::SetWindowPos(view, nullptr, area.left, area.top, area.Width(), area.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDockingManager::GetMinMaxOffset(const CPaneDivider* divider, int& minOffset, int& maxOffset) const
{
    // An unknown divider gets the range 0 to 0, so it cannot be dragged.
    minOffset = maxOffset = 0;
    const Strip* strip = FindStrip(divider);
    if (!strip)
        return;
    // The strip may shrink to its panes' minimum and grow over the whole client area.
    const CRect& band = strip->divider->GetContainerManager()->GetRootContainer()->GetRect();
    const int now = IsVertical(strip->alignment) ? band.Width() : band.Height();
    const int shrink = std::max(0, now - MinExtent(*strip));
    const int grow = IsVertical(strip->alignment) ? m_rectClientArea.Width() : m_rectClientArea.Height();
    const DWORD shown = ShownAlignment(*strip);
    // The sign follows the side shown. For a band 200 wide with a minimum of 50 and a client area
    // 600 wide, a strip shown left may move from -150 to 600, one shown right from -600 to 150.
    if (shown == CBRS_ALIGN_LEFT || shown == CBRS_ALIGN_TOP) {
        minOffset = -shrink;
        maxOffset = grow;
    } else {
        minOffset = -grow;
        maxOffset = shrink;
    }
}

void CDockingManager::MoveDefaultDividerUnmirrored(const CPaneDivider* divider, int offset)
{
    const bool mirrored = m_pSite && m_pSite->GetSafeHwnd() && (m_pSite->GetExStyle() & WS_EX_LAYOUTRTL) != 0;
    // In a mirrored frame the sign is flipped for every divider, so 30 is passed on as -30.
    MoveDefaultDivider(divider, mirrored ? -offset : offset);
}

void CDockingManager::MoveDefaultDivider(const CPaneDivider* divider, int offset)
{
    for (Strip& strip : m_strips)
        if (strip.divider == divider) {
            const CRect& band = strip.divider->GetContainerManager()->GetRootContainer()->GetRect();
            // Starts from the size laid out, not the stored extent, which may have been clamped;
            // otherwise the drag would first have to use up the difference.
            const int now = IsVertical(strip.alignment) ? band.Width() : band.Height();
            const DWORD shown = ShownAlignment(strip);
            const bool growsWithOffset = shown == CBRS_ALIGN_LEFT || shown == CBRS_ALIGN_TOP;
            // An offset of 30 turns a 200 wide strip into 230 when shown left and 170 when shown
            // right. RecalcLayout applies the limits.
            strip.extent = now + (growsWithOffset ? offset : -offset);
            RecalcLayout();
            return;
        }
}
