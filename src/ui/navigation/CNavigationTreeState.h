// CNavigationTreeState: one navigation tree as the database manager walks it when it stores which
// folders and folder groups the user left expanded. The records are the trees' own item data.
#pragma once

#include "dbman/INavigationPane.h"
#include "ui/navigation/LibraryExport.h"

class CNavigationTreeCtrl;

class QRVN_UINAVIGATION_EXPORT CNavigationTreeState : public INavigationTree {
public:
    explicit CNavigationTreeState(CNavigationTreeCtrl& tree) : m_tree(&tree) {}

    // A group tree in use: made, and a tree of folder groups (the notes tree has none).
    bool IsInUse() const override;
    NavigationTreeItem GetFirstItem() const override;
    NavigationTreeItem GetFirstChild(NavigationTreeItem item) const override;
    NavigationTreeItem GetNextSibling(NavigationTreeItem item) const override;
    UINT GetItemState(NavigationTreeItem item) const override;
    CFolderInfo* GetItemRecord(NavigationTreeItem item) const override;

private:
    CNavigationTreeCtrl* m_tree;
};
