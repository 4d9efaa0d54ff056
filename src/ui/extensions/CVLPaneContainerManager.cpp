/*
 * Splits the room of a docked pane to make place for a new one, and limits how far the divider
 * between two panes may travel. InsertPane shares out the target's rectangle, moves both panes,
 * creates the divider and hangs a container node for the three into the tree under the root
 * container. GetMinMaxOffset later finds that node by its divider and asks the upper pane for its
 * row height and slack.
 */
#include "ui/extensions/CVLPaneContainerManager.h"

#include "featurepack/CDockablePane.h"
#include "featurepack/CPaneDivider.h"
#include "ui/extensions/CVLDockablePane.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CVLPaneContainerManager, CPaneContainerManager)

namespace {

// The result is in the site's client coordinates, which SetWindowPos in MovePane expects for a
// child of the site.
CRect RectInSite(CWnd* pane, CWnd* site)
{
    CRect rect;
    pane->GetWindowRect(&rect);
    site->ScreenToClient(&rect);
    return rect;
}

void MovePane(CWnd* pane, const CRect& rect)
{
    ::SetWindowPos(pane->m_hWnd, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

BOOL CVLPaneContainerManager::InsertPane(CDockablePane* pane, CDockablePane* target, DWORD alignment)
{
    if (!m_pRootContainer || !m_pDockSite || !pane || !target || !Contains(target))
        return FALSE;
    if (alignment != CBRS_ALIGN_LEFT && alignment != CBRS_ALIGN_TOP && alignment != CBRS_ALIGN_RIGHT &&
        alignment != CBRS_ALIGN_BOTTOM)
        return FALSE;
    auto at = std::find(m_lstPanes.begin(), m_lstPanes.end(), target);
    // The list follows the order on screen: a pane put left of or above the target goes before it,
    // otherwise after it.
    const bool before = alignment == CBRS_ALIGN_LEFT || alignment == CBRS_ALIGN_TOP;
    m_lstPanes.insert(before ? at : at + 1, pane);

    CSize minNew, minTarget;
    pane->GetMinSize(minNew);
    target->GetMinSize(minTarget);
    CRect targetRect = RectInSite(target, m_pDockSite);
    CRect newRect = RectInSite(pane, m_pDockSite);
    // The new pane is first raised to its minimum size; the limit of half the target is applied
    // afterwards and wins.
    newRect.right = std::max(newRect.right, newRect.left + int(minNew.cx));
    newRect.bottom = std::max(newRect.bottom, newRect.top + int(minNew.cy));

    const bool vertical = alignment == CBRS_ALIGN_TOP || alignment == CBRS_ALIGN_BOTTOM; // stacked
    // A target 400 wide and a new pane 300 wide give a share of 200; a new pane 120 wide keeps its
    // 120.
    const int share = vertical ? std::min(targetRect.Height() / 2, newRect.Height())
                               : std::min(targetRect.Width() / 2, newRect.Width());
    DWORD side = alignment;
    // A mirrored dock site measures x from its right edge, so left and right trade places while
    // top and bottom stay.
    if (m_pDockSite->GetExStyle() & WS_EX_LAYOUTRTL) {
        if (side == CBRS_ALIGN_LEFT)
            side = CBRS_ALIGN_RIGHT;
        else if (side == CBRS_ALIGN_RIGHT)
            side = CBRS_ALIGN_LEFT;
    }
    const int width = CPaneDivider::m_nDefaultWidth;
    CRect placed = targetRect, bar = targetRect;
    CDockablePane *first = pane, *second = target;
    switch (side) {
    case CBRS_ALIGN_LEFT:
        // With a target from 0 to 400, a share of 200 and a divider 4 wide, the new pane gets 0 to
        // 200, the bar 200 to 204 and the target 204 to 400. The other sides work the same way.
        placed.right = targetRect.left + share;
        bar.left = placed.right;
        bar.right = bar.left + width;
        targetRect.left = bar.right;
        break;
    case CBRS_ALIGN_TOP:
        placed.bottom = targetRect.top + share;
        bar.top = placed.bottom;
        bar.bottom = bar.top + width;
        targetRect.top = bar.bottom;
        break;
    case CBRS_ALIGN_RIGHT:
        placed.left = targetRect.right - share;
        bar.right = placed.left;
        bar.left = bar.right - width;
        targetRect.right = bar.left;
        first = target;
        second = pane;
        break;
    default:
        placed.top = targetRect.bottom - share;
        bar.bottom = placed.top;
        bar.top = bar.bottom - width;
        targetRect.bottom = bar.top;
        first = target;
        second = pane;
        break;
    }
    MovePane(pane, placed);
    MovePane(target, targetRect);

    CPaneDivider* divider = target->CreateInsertedDivider();
    if (!divider || !divider->CreateEx(vertical, bar, m_pDockSite, NextDividerId(), this)) {
        // A divider whose window could not be made has not been added to the manager yet, so it is
        // deleted here; for null the delete does nothing.
        delete divider;
        return FALSE;
    }
    divider->ShowWindow(SW_SHOWNOACTIVATE);
    AddDivider(divider);

    const CRect firstRect = first == pane ? placed : targetRect;
    auto node = std::make_unique<CPaneContainer>(first, second, divider);
    node->SetFirstExtent(vertical ? firstRect.Height() : firstRect.Width());
    // The union of both panes spans the divider between them too, and so equals the rectangle the
    // target had before the split.
    CRect whole;
    whole.left = std::min(placed.left, targetRect.left);
    whole.top = std::min(placed.top, targetRect.top);
    whole.right = std::max(placed.right, targetRect.right);
    whole.bottom = std::max(placed.bottom, targetRect.bottom);
    node->SetRect(whole);
    const BOOL rightNode = side == CBRS_ALIGN_RIGHT || side == CBRS_ALIGN_BOTTOM;
    return m_pRootContainer->AddSubPaneContainer(std::move(node), rightNode);
}

void CVLPaneContainerManager::GetMinMaxOffset(CPaneDivider* divider, int& minOffset, int& maxOffset, int& step)
{
    // The base limits come first; they stand unchanged for vertical dividers and for an upper pane
    // that is not a CVLDockablePane.
    CPaneContainerManager::GetMinMaxOffset(divider, minOffset, maxOffset, step);
    if (!divider || !divider->IsHorizontal() || !m_pRootContainer)
        return;
    const CPaneContainer* node = m_pRootContainer->FindContainerOf(divider);
    auto* upper = node ? dynamic_cast<CVLDockablePane*>(node->GetPaneBeforeDivider()) : nullptr;
    if (!upper)
        return;
    if (const int row = upper->GetHeightHint(); row > 0) {
        // Whole month rows of the navigator, each with half a divider of spacing.
        const int width = divider->GetWidth();
        step = row + width / 2;
        const CRect rect = RectInSite(upper, m_pDockSite);
        // The lowest offset leaves the pane one row plus the divider width. With row 150, divider
        // 4 and height 458 the step is 152 and the minimum -304, two steps up; a maximum of 500 is
        // cut to 456, three steps down.
        minOffset = width + rect.top + row - rect.bottom;
        maxOffset -= maxOffset % step;
    }
    // Slack is added after the rounding, so the ends of the range may lie off the step grid.
    if (const int slack = upper->GetDividerSlack(); slack > 0) {
        minOffset -= slack;
        maxOffset += slack;
    }
}
