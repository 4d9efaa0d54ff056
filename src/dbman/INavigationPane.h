// INavigationPane, INavigationTree: what the database manager reads of the navigation pane when it
// stores which folders and folder groups the user expanded (CDbManager::SaveNavigationTreeState). The
// pane lives far above the database layer; it implements these two small interfaces over its folder
// tree and its four folder-group trees, and the manager only walks them.
#pragma once

#include "dbman/LibraryExport.h"
#include "items/CFolderInfo.h"
#include "platform/base/PlatformTypes.h"

// One item of a tree, as the tree hands it out; null is no item.
using NavigationTreeItem = const void*;

// The tree-item state bit of an expanded item.
constexpr UINT kNavigationItemExpanded = 0x20;
// The bit of a folder record's flags (and of a folder element's) that marks it expanded in the pane.
constexpr int kFolderFlagExpanded = 0x4000;

class QRVN_DBMAN_EXPORT INavigationTree {
public:
    virtual ~INavigationTree() = default;

    // Whether the tree is in use (a group tree of a section without groups is not); only group trees
    // are asked.
    virtual bool IsInUse() const = 0;
    // The first top-level item; the first child of an item; the next item of the same parent. Null
    // when there is none.
    virtual NavigationTreeItem GetFirstItem() const = 0;
    virtual NavigationTreeItem GetFirstChild(NavigationTreeItem item) const = 0;
    virtual NavigationTreeItem GetNextSibling(NavigationTreeItem item) const = 0;
    // The item's state bits (kNavigationItemExpanded).
    virtual UINT GetItemState(NavigationTreeItem item) const = 0;
    // The folder record the item stands for, which the pane owns: a folder element in the folder tree,
    // a folder group (CDbFolderGroupObj) at the top of a group tree and its folders (CDbFolderObj)
    // below. Null for an item without one.
    virtual CFolderInfo* GetItemRecord(NavigationTreeItem item) const = 0;
};

class QRVN_DBMAN_EXPORT INavigationPane {
public:
    virtual ~INavigationPane() = default;

    static constexpr int kGroupTreeCount = 4;
    // The index of the contacts' group tree.
    static constexpr int kContactGroupTree = 1;

    virtual INavigationTree& GetFolderTree() = 0;
    // The group tree of the index (0 to kGroupTreeCount - 1).
    virtual INavigationTree& GetGroupTree(int index) = 0;
};
