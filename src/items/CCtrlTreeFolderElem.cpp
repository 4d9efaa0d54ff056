/*
 * Builds the data record carried by a folder tree item, either from separate values or from an
 * existing folder element, and adds small helpers that pick the item kind, order ids and match
 * items to folders.
 */
#include "items/CCtrlTreeFolderElem.h"

CCtrlTreeFolderElem::CCtrlTreeFolderElem(int itemKind, int uid, int secondId, int categoryUid, int stateFlags,
                                         int folderFlags, int rootType, int elementKind, int folderType, LPCWSTR name,
                                         COLORREF textColor, COLORREF folderColor, COLORREF frameColor)
    : m_itemKind(itemKind), m_stateFlags(stateFlags), m_textColor(textColor), m_folderColor(folderColor),
      m_frameColor(frameColor), m_name(name ? name : u"")
{
    // These fields belong to the base class, so the initializer list above cannot name them.
    m_uid = uid;
    m_secondId = secondId;
    m_categoryUid = categoryUid;
    m_flags = folderFlags;
    m_rootType = rootType;
    m_kind = elementKind;
    m_folderType = folderType;
}

CCtrlTreeFolderElem::CCtrlTreeFolderElem(const CFolderInfo& folder, int itemKind) : m_itemKind(itemKind)
{
    CopyFolderInfo(folder);
}

int TreeItemKindOf(const CFolderInfo& folder)
{
    switch (folder.m_kind) {
    case folderkind::kStorage:
    case folderkind::kRootEntry:
        return treeitemkind::kRoot;
    case folderkind::kLinkedFolder:
        return treeitemkind::kContactGroup;
    default:
        return treeitemkind::kFolder;
    }
}

// Compares instead of subtracting, because the difference of two ints can overflow and turn the
// order round.
int CompareFolderIds(int a, int b)
{
    // Equal ids compare equal: a comparator that never answers 0 is no valid order for a sort.
    return a < b ? -1 : a > b ? 1 : 0;
}

bool ItemTypeFitsFolderType(int itemType, int folderTypeIndex)
{
    if (folderTypeIndex == 0)
        return true;
    // Index 1 takes item type 3 and index 4 takes type 6; an index outside 0..4 takes nothing.
    return folderTypeIndex >= 1 && folderTypeIndex <= 4 && itemType == folderTypeIndex + 2;
}
