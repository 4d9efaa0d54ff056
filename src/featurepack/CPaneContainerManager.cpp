/*
 * Holds one strip's panes and dividers in flat lists and leaves their geometry to a tree of
 * containers. Create must come first, since it makes the empty root that AddPane fills and Layout
 * walks. For a drag, the divider asks GetMinMaxOffset for its bounds and then calls MoveDivider,
 * which changes the extent of the node holding that divider and lays out that node again. Tree
 * rectangles are in the dock site's client coordinates, so divider positions read from the screen
 * are converted before use.
 */
#include "featurepack/CPaneContainerManager.h"

#include "featurepack/CDockablePane.h"
#include "featurepack/CPaneDivider.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPaneContainerManager, CObject)

CPaneContainerManager::CPaneContainerManager() = default;

// Registered dividers are owned here, so their windows and objects both go. A divider may have
// lost its window already, hence the handle test. Panes are only referenced and stay alive.
CPaneContainerManager::~CPaneContainerManager()
{
    for (CPaneDivider* divider : m_lstDividers) {
        if (divider->GetSafeHwnd())
            divider->DestroyWindow();
        delete divider;
    }
}

BOOL CPaneContainerManager::Create(CWnd* dockSite, CPaneDivider* defaultDivider)
{
    m_pDockSite = dockSite;
    m_pDefaultDivider = defaultDivider;
    // The empty root is made even without a dock site, though the result is then FALSE.
    m_pRootContainer = std::make_unique<CPaneContainer>(nullptr, nullptr, nullptr);
    return dockSite != nullptr;
}

void CPaneContainerManager::AddPane(CDockablePane* pane)
{
    if (!m_pRootContainer || !pane || Contains(pane))
        return;
    m_lstPanes.push_back(pane);
    auto single = std::make_unique<CPaneContainer>(pane, nullptr, nullptr);
    // The single-pane node shares no pane with the tree, so it is taken only while the root is
    // still empty.
    m_pRootContainer->AddSubPaneContainer(std::move(single), FALSE);
}

BOOL CPaneContainerManager::InsertPane(CDockablePane*, CDockablePane*, DWORD) { return FALSE; }

BOOL CPaneContainerManager::Contains(const CDockablePane* pane) const
{
    return std::find(m_lstPanes.begin(), m_lstPanes.end(), pane) != m_lstPanes.end();
}

void CPaneContainerManager::GetMinMaxOffset(CPaneDivider* divider, int& minOffset, int& maxOffset, int& step)
{
    minOffset = maxOffset = 0;
    step = 1;
    CPaneContainer* node = m_pRootContainer ? m_pRootContainer->FindContainerOf(divider) : nullptr;
    // The offsets stay at 0 here, which holds an unknown or windowless divider where it is.
    if (!node || !divider->GetSafeHwnd())
        return;
    // The room each side has beyond its minimum, measured from where the divider is now.
    CRect bar;
    divider->GetWindowRect(&bar);
    m_pDockSite->ScreenToClient(&bar);
    const CRect& whole = node->GetRect();
    CSize minFirst, minSecond;
    if (CPaneContainer* first = node->GetFirstContainer())
        first->GetMinSize(minFirst);
    else if (node->GetFirstPane())
        node->GetFirstPane()->GetMinSize(minFirst);
    if (CPaneContainer* second = node->GetSecondContainer())
        second->GetMinSize(minSecond);
    else if (node->GetSecondPane())
        node->GetSecondPane()->GetMinSize(minSecond);
    if (divider->IsHorizontal()) {
        // With the strip from 0 to 300, minimums of 50 and 100 and the bar at 150 to 154, the
        // offsets run from 50 - 150 = -100 to 300 - 100 - 154 = 46. The limits at 0 keep the
        // present position allowed even when a side is already below its minimum.
        minOffset = std::min(0, whole.top + int(minFirst.cy) - int(bar.top));
        maxOffset = std::max(0, whole.bottom - int(minSecond.cy) - int(bar.bottom));
    } else {
        minOffset = std::min(0, whole.left + int(minFirst.cx) - int(bar.left));
        maxOffset = std::max(0, whole.right - int(minSecond.cx) - int(bar.right));
    }
}

void CPaneContainerManager::AddPanesToList(std::vector<CDockablePane*>* panes,
                                           std::vector<CPaneDivider*>* dividers) const
{
    // Entries are added at the end and the lists are not cleared, so one pair of lists can collect
    // from several managers.
    if (panes)
        panes->insert(panes->end(), m_lstPanes.begin(), m_lstPanes.end());
    if (dividers)
        dividers->insert(dividers->end(), m_lstDividers.begin(), m_lstDividers.end());
}

void CPaneContainerManager::MoveDivider(CPaneDivider* divider, int offset)
{
    CPaneContainer* node = m_pRootContainer ? m_pRootContainer->FindContainerOf(divider) : nullptr;
    if (!node || offset == 0)
        return;
    // The first part starts where it is drawn now (a layout may have held it above its remembered room).
    CRect bar;
    divider->GetWindowRect(&bar);
    m_pDockSite->ScreenToClient(&bar);
    const CRect& whole = node->GetRect();
    const int now = divider->IsHorizontal() ? bar.top - whole.top : bar.left - whole.left;
    // A bar drawn at 150 and moved by 20 gives an extent of 170. The node's Layout still holds the
    // drawn position within the minimums.
    node->SetFirstExtent(now + offset);
    // Laying out the node in its own unchanged rectangle leaves the rest of the strip in place.
    node->Layout(whole);
}

void CPaneContainerManager::Layout(const CRect& rect)
{
    if (m_pRootContainer)
        m_pRootContainer->Layout(rect);
}

void CPaneContainerManager::GetMinSize(CSize& size) const
{
    size = CSize(0, 0);
    if (m_pRootContainer)
        m_pRootContainer->GetMinSize(size);
}

// The manager takes ownership: the divider must be allocated with new and must not be deleted
// elsewhere.
void CPaneContainerManager::AddDivider(CPaneDivider* divider) { m_lstDividers.push_back(divider); }

UINT CPaneContainerManager::NextDividerId() const
{
    // One counter for the process, so dividers of different strips differ too.
    static UINT counter = 0;
    // A divider can carry an id that did not come from the counter, so each candidate is checked.
    // Dividers without a window have no control id to compare.
    auto used = [this](UINT id) {
        return std::any_of(m_lstDividers.begin(), m_lstDividers.end(),
                           [id](const CPaneDivider* d) { return d->GetSafeHwnd() && UINT(d->GetDlgCtrlID()) == id; });
    };
    do
        ++counter;
    while (used(counter));
    return counter;
}
