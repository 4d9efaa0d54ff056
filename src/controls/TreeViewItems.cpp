/*
 * Keeps the items as doubly linked sibling lists under a hidden root, with a set of live pointers
 * to check handles against and a flat list of rows derived from the tree. Changes to the tree only
 * mark the row list dirty; the next call to Rows walks the expanded levels and numbers what it
 * meets. Code that changes expansion from outside has to call RowsChanged, or Rows keeps returning
 * the old list.
 */
#include "controls/TreeViewItems.h"

#include "platform/base/CStringT.h"

CTreeViewItems::CTreeViewItems()
{
    // Insert gives a child its parent's level plus one, so -1 here puts the top items at level 0.
    m_root.level = -1;
    m_root.state = TVIS_EXPANDED;
}

CTreeViewItems::~CTreeViewItems()
{
    while (m_root.first)
        Remove(m_root.first, [](TreeItem*) {});
}

TreeItem* CTreeViewItems::Find(HTREEITEM handle) const
{
    // The cast pointer is only looked up in the set, not followed, so a freed handle or a TVI_
    // constant can be passed in.
    auto* item = reinterpret_cast<TreeItem*>(handle);
    return m_live.count(item) ? item : nullptr;
}

TreeItem* CTreeViewItems::Insert(HTREEITEM parentHandle, HTREEITEM after, const std::u16string& text)
{
    TreeItem* parent = (!parentHandle || parentHandle == TVI_ROOT) ? &m_root : Find(parentHandle);
    if (!parent)
        return nullptr;
    TreeItem* sibling = nullptr; // the item to follow; null for the first place
    if (after == TVI_LAST || !after) {
        sibling = parent->last;
    } else if (after == TVI_FIRST) {
        sibling = nullptr;
    } else if (after == TVI_SORT) {
        // Texts given in order go to the end at once; others look for their place from the start.
        if (parent->last && platform::Collate(parent->last->text, text, true) <= 0)
            sibling = parent->last;
        else
            for (TreeItem* c = parent->first; c && platform::Collate(c->text, text, true) <= 0; c = c->next)
                sibling = c;
    } else {
        sibling = Find(after);
        // Without the parent test, the new item would be spliced into another parent's list while
        // its parent field names this one.
        if (!sibling || sibling->parent != parent)
            sibling = parent->last; // the platform appends when the sibling is not a child of the parent
    }
    auto* item = new TreeItem();
    item->text = text;
    item->parent = parent;
    item->level = parent->level + 1;
    item->prev = sibling;
    // The next link is read before the sibling or parent is redirected to the new item; afterwards
    // the old successor would be lost.
    item->next = sibling ? sibling->next : parent->first;
    if (item->next)
        item->next->prev = item;
    else
        parent->last = item;
    if (sibling)
        sibling->next = item;
    else
        parent->first = item;
    m_live.insert(item);
    // Only a 0 is raised to 1, so an I_CHILDRENCALLBACK set by the program survives.
    if (parent != &m_root && parent->children == 0)
        parent->children = 1;
    m_rowsDirty = true;
    return item;
}

// Repairs only the neighbours' and parent's links; Remove calls it once the item has no children,
// then drops the handle, frees the item and invalidates the rows.
void CTreeViewItems::Unlink(TreeItem* item)
{
    TreeItem* parent = item->parent;
    if (item->prev)
        item->prev->next = item->next;
    else
        parent->first = item->next;
    if (item->next)
        item->next->prev = item->prev;
    else
        parent->last = item->prev;
    // An item that lost its last child is no longer expanded, so children inserted later stay
    // hidden until it is expanded again.
    if (!parent->first && parent != &m_root) {
        parent->children = 0;
        parent->state &= ~TVIS_EXPANDED;
    }
}

bool CTreeViewItems::IsShown(const TreeItem* item) const
{
    for (const TreeItem* p = item->parent; p && p != &m_root; p = p->parent)
        if (!(p->state & TVIS_EXPANDED))
            return false;
    return true;
}

bool CTreeViewItems::IsWithin(const TreeItem* item, const TreeItem* ancestor)
{
    for (const TreeItem* p = item; p; p = p->parent)
        if (p == ancestor)
            return true;
    return false;
}

// Depth first, parent before children: expanded A with children B and C, followed by D, gives rows
// 0, 1, 2 and 3. Recursion goes as deep as the expanded levels.
void CTreeViewItems::AddRows(TreeItem* parent)
{
    for (TreeItem* c = parent->first; c; c = c->next) {
        c->row = int(m_rows.size());
        m_rows.push_back(c);
        if ((c->state & TVIS_EXPANDED) && c->first)
            AddRows(c);
    }
}

const std::vector<TreeItem*>& CTreeViewItems::Rows()
{
    if (!m_rowsDirty)
        return m_rows;
    m_rows.clear();
    AddRows(&m_root);
    m_rowsDirty = false;
    return m_rows;
}

int CTreeViewItems::RowOf(const TreeItem* item)
{
    const auto& rows = Rows();
    // Hidden items keep the row number of an earlier walk, so the number counts only if that slot
    // still holds this item. A child last at row 2 gives -1 once its parent is collapsed and
    // another item has row 2.
    return item->row >= 0 && item->row < int(rows.size()) && rows[size_t(item->row)] == item ? item->row : -1;
}
