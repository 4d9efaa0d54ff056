/*
 * Lays out a strip as a binary tree: each node splits its rectangle between two parts, and a part
 * passes its share to a pane window or to a nested container. Visibility and minimum sizes are
 * gathered from the leaves upward, and Layout uses them on the way down to place the divider. The
 * tree grows through AddSubPaneContainer, which swaps a pane for a node that also holds that pane.
 * Nodes own their nested containers, while panes and dividers are plain pointers that the tree
 * never deletes.
 */
#include "featurepack/CPaneContainer.h"

#include "featurepack/CPaneDivider.h"

#include <algorithm>

CPaneContainer::CPaneContainer(CBasePane* first, CBasePane* second, CPaneDivider* divider) : m_pDivider(divider)
{
    m_first.pane = first;
    m_second.pane = second;
}

CPaneContainer::~CPaneContainer() = default;

BOOL CPaneContainer::Part::IsVisible() const
{
    // A nested container takes precedence over the pane pointer, here and in the other methods of
    // a part.
    if (container)
        return container->IsVisible();
    return pane && pane->GetSafeHwnd() && pane->IsWindowVisible();
}

void CPaneContainer::Part::GetMinSize(CSize& size) const
{
    // A hidden part keeps this zero size, so it reserves no room in its parent.
    size = CSize(0, 0);
    if (container)
        container->GetMinSize(size);
    else if (IsVisible())
        pane->GetMinSize(size);
}

void CPaneContainer::Part::Layout(const CRect& rect) const
{
    if (container)
        container->Layout(rect);
    else if (pane && pane->GetSafeHwnd())
        ::SetWindowPos(pane->m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

CBasePane* CPaneContainer::GetPaneBeforeDivider() const
{
    // The pane of the first part that touches the divider: the last one down its second branches.
    const CPaneContainer* node = this;
    const Part* part = &node->m_first;
    while (part->container) {
        node = part->container.get();
        // The second part touches the outer divider, so the walk prefers it and takes the first
        // only when the second is empty. If the first part holds A | B, the answer is B.
        part = node->m_second.pane || node->m_second.container ? &node->m_second : &node->m_first;
    }
    return part->pane;
}

BOOL CPaneContainer::AddSubPaneContainer(std::unique_ptr<CPaneContainer> sub, BOOL rightNode)
{
    if (!sub)
        return FALSE;
    // An empty root takes over everything the new node holds, including divider, rectangle and
    // extent. Only the emptied shell of the node is destroyed on return.
    if (!m_first.pane && !m_first.container && !m_second.pane && !m_second.container) {
        m_first.pane = sub->m_first.pane;
        m_first.container = std::move(sub->m_first.container);
        m_second.pane = sub->m_second.pane;
        m_second.container = std::move(sub->m_second.container);
        m_pDivider = sub->m_pDivider;
        m_rect = sub->m_rect;
        m_nFirstExtent = sub->m_nFirstExtent;
        return TRUE;
    }
    // The shared pane is already in this tree and also in the new node. To put N left of A, the
    // node is (N, A) with rightNode 0, so A is read from its second part; to put N right of A, it
    // is (A, N) and A is read from the first.
    CBasePane* shared = rightNode ? sub->m_first.pane : sub->m_second.pane;
    return PutInPlaceOf(shared, sub);
}

// Searches depth first, the first part before the second. The node is passed by reference and
// moved from only on a match, so a failed branch leaves it whole for the next one.
BOOL CPaneContainer::PutInPlaceOf(CBasePane* shared, std::unique_ptr<CPaneContainer>& sub)
{
    for (Part* part : {&m_first, &m_second}) {
        // Without the test for null, a missing shared pane would match the first part that has no
        // pane, such as one holding a container.
        if (shared && part->pane == shared) {
            part->pane = nullptr;
            part->container = std::move(sub);
            return TRUE;
        }
        if (part->container && part->container->PutInPlaceOf(shared, sub))
            return TRUE;
    }
    return FALSE;
}

CPaneContainer* CPaneContainer::FindContainerOf(const CPaneDivider* divider)
{
    if (m_pDivider == divider)
        return this;
    for (Part* part : {&m_first, &m_second})
        if (part->container)
            if (CPaneContainer* found = part->container->FindContainerOf(divider))
                return found;
    return nullptr;
}

BOOL CPaneContainer::IsVisible() const { return m_first.IsVisible() || m_second.IsVisible(); }

void CPaneContainer::GetMinSize(CSize& size) const
{
    CSize a, b;
    m_first.GetMinSize(a);
    m_second.GetMinSize(b);
    // The divider takes room only when both parts show, as Layout hides it otherwise. Minimums of
    // 100 by 50 and 80 by 60 with a horizontal divider of 4 give 100 by 114.
    const BOOL both = m_first.IsVisible() && m_second.IsVisible();
    const int between = both && m_pDivider ? m_pDivider->GetWidth() : 0;
    if (m_pDivider && m_pDivider->IsHorizontal())
        size = CSize(std::max(a.cx, b.cx), a.cy + b.cy + between);
    else
        size = CSize(a.cx + b.cx + between, std::max(a.cy, b.cy));
}

void CPaneContainer::Layout(const CRect& rect)
{
    // Kept even when nothing is visible; the manager reads it back to find a divider's bounds and
    // to lay out this node alone.
    m_rect = rect;
    const BOOL firstShown = m_first.IsVisible(), secondShown = m_second.IsVisible();
    if (!m_pDivider || !firstShown || !secondShown) {
        if (m_pDivider && m_pDivider->GetSafeHwnd())
            m_pDivider->ShowWindow(SW_HIDE);
        if (firstShown)
            m_first.Layout(rect);
        else if (secondShown)
            m_second.Layout(rect);
        return;
    }
    const bool horizontal = m_pDivider->IsHorizontal();
    const int total = horizontal ? rect.bottom - rect.top : rect.right - rect.left;
    const int width = m_pDivider->GetWidth();
    CSize minFirst, minSecond;
    m_first.GetMinSize(minFirst);
    m_second.GetMinSize(minSecond);
    const int low = horizontal ? minFirst.cy : minFirst.cx;
    // The upper limit is what remains after the divider and the second minimum. With total 300,
    // width 4 and a second minimum of 100 it is 196, so a remembered 250 is drawn as 196, and so
    // is a first minimum of 220. A total of 80 gives -24, raised to 0. The remembered extent is
    // not overwritten, so the first part gets its room back when the strip grows.
    const int high = total - width - (horizontal ? minSecond.cy : minSecond.cx);
    // The second part gives way first; when even that is not enough the first shrinks below its minimum.
    const int extent = std::max(0, std::min(std::max(m_nFirstExtent, low), high));
    // The three rectangles share their edges. For a horizontal divider of 4, top 0, bottom 300 and
    // extent 196, the first part is 0 to 196, the bar 196 to 200 and the second part 200 to 300.
    CRect first = rect, bar = rect, second = rect;
    if (horizontal) {
        first.bottom = rect.top + extent;
        bar.top = first.bottom;
        bar.bottom = bar.top + width;
        second.top = bar.bottom;
    } else {
        first.right = rect.left + extent;
        bar.left = first.right;
        bar.right = bar.left + width;
        second.left = bar.right;
    }
    m_first.Layout(first);
    // The divider window is shown as it is moved, because an earlier pass with a hidden part may
    // have hidden it.
    m_second.Layout(second);
    ::SetWindowPos(m_pDivider->m_hWnd, nullptr, bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}
