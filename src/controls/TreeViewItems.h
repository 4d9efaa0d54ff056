// TreeViewItems: the items of one tree view: a tree of linked siblings under a hidden root, the
// handles the program holds (checked before use, so a stale handle is refused rather than
// followed), and the rows the expanded items show, rebuilt only when asked for after a change.
#pragma once

#include "controls/TreeViewStyles.h"

#include <string>
#include <unordered_set>
#include <vector>

struct TreeItem {
    TreeItem* parent = nullptr;
    TreeItem* first = nullptr;
    TreeItem* last = nullptr;
    TreeItem* next = nullptr;
    TreeItem* prev = nullptr;
    std::u16string text;
    bool textCallback = false;
    int image = 0;
    int selectedImage = 0;
    int children = 0; // cChildren as given: 0, 1 or I_CHILDRENCALLBACK; real children count too
    UINT state = 0;
    LPARAM param = 0;
    int level = 0;   // 0 for the items at the root
    int row = -1;    // its row when it was last shown (see CTreeViewItems::RowOf)
};

class CTreeViewItems {
public:
    CTreeViewItems();
    ~CTreeViewItems();
    CTreeViewItems(const CTreeViewItems&) = delete;
    CTreeViewItems& operator=(const CTreeViewItems&) = delete;

    TreeItem* Root() { return &m_root; }
    // The item of a handle; null for a handle that is not a live item of this tree (TVI_ROOT too).
    TreeItem* Find(HTREEITEM handle) const;
    static HTREEITEM Handle(const TreeItem* item) { return reinterpret_cast<HTREEITEM>(const_cast<TreeItem*>(item)); }
    size_t Count() const { return m_live.size(); }

    // Links a new item with the text under the parent after the given sibling (or TVI_FIRST,
    // TVI_LAST, TVI_SORT: by the collation of the texts, after equal ones). Null when the parent is
    // unknown; a sibling that is not a child of the parent appends.
    TreeItem* Insert(HTREEITEM parent, HTREEITEM after, const std::u16string& text);
    // Unlinks and frees an item and its descendants, calling gone for each, children first, while the
    // item is still readable.
    template <class F>
    void Remove(TreeItem* item, F gone)
    {
        while (item->first)
            Remove(item->first, gone);
        gone(item);
        Unlink(item);
        m_live.erase(item);
        delete item;
        m_rows.clear();
        m_rowsDirty = true;
    }
    // Re-orders an item's children (stable) by the comparison.
    template <class Less>
    void SortChildren(TreeItem* parent, Less less);

    bool HasChildren(const TreeItem* item) const { return item->first || item->children != 0; }
    bool IsShown(const TreeItem* item) const; // every ancestor expanded

    // The rows of the shown items, top to bottom.
    const std::vector<TreeItem*>& Rows();
    // The item's row, -1 while it is inside a collapsed item.
    int RowOf(const TreeItem* item);
    void RowsChanged() { m_rowsDirty = true; }
    // Whether the rows are derived and current (no change since): an item's row is then known
    // without deriving them again.
    bool RowsKnown() const { return !m_rowsDirty; }
    // Whether the item or one of its ancestors is the other item.
    static bool IsWithin(const TreeItem* item, const TreeItem* ancestor);

private:
    void Unlink(TreeItem* item);
    void AddRows(TreeItem* parent);

    TreeItem m_root;
    std::unordered_set<const TreeItem*> m_live;
    std::vector<TreeItem*> m_rows;
    bool m_rowsDirty = true;
};

template <class Less>
void CTreeViewItems::SortChildren(TreeItem* parent, Less less)
{
    std::vector<TreeItem*> children;
    for (TreeItem* c = parent->first; c; c = c->next)
        children.push_back(c);
    std::stable_sort(children.begin(), children.end(), less);
    parent->first = parent->last = nullptr;
    for (TreeItem* c : children) {
        c->prev = parent->last;
        c->next = nullptr;
        if (parent->last)
            parent->last->next = c;
        else
            parent->first = c;
        parent->last = c;
    }
    m_rowsDirty = true;
}
