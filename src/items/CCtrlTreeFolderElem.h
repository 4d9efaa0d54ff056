// CCtrlTreeFolderElem: what an item of a folder tree control carries (the navigation trees, the folder
// dialogs): the folder's identity, what kind of tree item it is, its state when the tree was built,
// the colours it is drawn in, a count shown after its name, and the name. Each tree item owns one;
// the tree's owner deletes it when the tree reports the item gone.
#pragma once

#include "items/CFolderInfo.h"
#include "items/LibraryExport.h"
#include "platform/base/CStringT.h"

// What a tree item stands for.
namespace treeitemkind {
constexpr int kRoot = 1;         // a root of folders
constexpr int kFolderGroup = 2;  // a folder group
constexpr int kFolder = 3;       // a folder
constexpr int kContactGroup = 4; // a Google contact group below a contacts folder
} // namespace treeitemkind

// The item's state when the tree was built.
namespace treeitemstate {
constexpr int kChecked = 0x1000;
constexpr int kDisabled = 0x2000;
constexpr int kDefaultFolder = 0x8000; // the default folder of its type
} // namespace treeitemstate

class QRVN_ITEMS_EXPORT CCtrlTreeFolderElem : public CFolderInfo {
public:
    CCtrlTreeFolderElem() = default;
    CCtrlTreeFolderElem(int itemKind, int uid, int secondId, int categoryUid, int stateFlags, int folderFlags,
                        int rootType, int elementKind, int folderType, LPCWSTR name, COLORREF textColor,
                        COLORREF folderColor, COLORREF frameColor);
    // The item of a folder-tree element: its folder fields, the item kind, no state, no colours, no name.
    CCtrlTreeFolderElem(const CFolderInfo& folder, int itemKind);
    CCtrlTreeFolderElem(const CCtrlTreeFolderElem&) = default;
    CCtrlTreeFolderElem& operator=(const CCtrlTreeFolderElem&) = default;
    ~CCtrlTreeFolderElem() override = default;

    void SetName(LPCWSTR name) { m_name = name ? name : u""; }

    int m_itemKind = 0;
    int m_stateFlags = 0;
    COLORREF m_textColor = 0;
    COLORREF m_folderColor = COLORREF(-1); // the colour box's fill; -1 for none
    COLORREF m_frameColor = 0;
    int m_count = 0; // drawn after the name when not 0
    CString m_name;
};

// The tree item kind that stands for an element of the folder tree: a top-level entry is a root of
// folders, an entry of element kind 13 (a contact group inside a contacts folder) an entry below a
// contacts folder, anything else a folder. Folder groups come from the group list, never from here.
QRVN_ITEMS_EXPORT int TreeItemKindOf(const CFolderInfo& folder);

// A sort order of folder ids: -1, 0 or 1 as a is below, equal to or above b.
QRVN_ITEMS_EXPORT int CompareFolderIds(int a, int b);
// Whether an item of the type may be filed in a folder of the type index (folder type − 2, 0..4):
// Deleted Items take every item, the others only their own kind.
QRVN_ITEMS_EXPORT bool ItemTypeFitsFolderType(int itemType, int folderTypeIndex);
