/*
 * Lets a caller walk one tree control through opaque item pointers, which are turned back into
 * tree handles before each question is passed on. Item questions asked with null answer null or 0,
 * so a walk can run off the last sibling without a check.
 */
#include "ui/navigation/CNavigationTreeState.h"

#include "ui/navigation/CNavigationTreeCtrl.h"

namespace {

HTREEITEM ItemOf(NavigationTreeItem item)
{
    return static_cast<HTREEITEM>(const_cast<void*>(item));
}

} // namespace

bool CNavigationTreeState::IsInUse() const
{
    // The window is tested first, so IsGroupTree is asked only of a control that has one.
    return m_tree->GetSafeHwnd() && m_tree->IsGroupTree();
}

NavigationTreeItem CNavigationTreeState::GetFirstItem() const
{
    return m_tree->GetSafeHwnd() ? m_tree->GetRootItem() : nullptr;
}

NavigationTreeItem CNavigationTreeState::GetFirstChild(NavigationTreeItem item) const
{
    return item ? m_tree->GetChildItem(ItemOf(item)) : nullptr;
}

NavigationTreeItem CNavigationTreeState::GetNextSibling(NavigationTreeItem item) const
{
    return item ? m_tree->GetNextSiblingItem(ItemOf(item)) : nullptr;
}

UINT CNavigationTreeState::GetItemState(NavigationTreeItem item) const
{
    return item ? m_tree->GetItemState(ItemOf(item), TVIS_EXPANDED) : 0;
}

CFolderInfo* CNavigationTreeState::GetItemRecord(NavigationTreeItem item) const
{
    return item ? m_tree->GetFolderData(ItemOf(item)) : nullptr;
}
