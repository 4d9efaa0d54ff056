// CEditActionSlot: one undo or redo step: the action's type and one entry per item it touched, in the
// order they were added. A step never holds two entries of one item. Copying a step copies its entries
// and their kept copies.
#pragma once

#include "itemman/CEditObjInfo.h"
#include "itemman/LibraryExport.h"

#include <vector>

// The action types of the steps (the names are CEditActionManager::GetActionName's).
namespace editaction {
constexpr int kCreate = 1;
constexpr int kEdit = 2;
constexpr int kDelete = 3;
constexpr int kRestore = 4;        // never carried out
constexpr int kAccept = 5;
constexpr int kSnooze = 6;
constexpr int kDragCopy = 7;
constexpr int kDragMove = 8;
constexpr int kCopyToFolder = 9;
constexpr int kMoveToFolder = 10;  // carried out as one reversed transfer
constexpr int kPasteCopy = 11;
constexpr int kPasteMove = 12;
// Undoing a copy cannot be redone: the step is dropped and the redo list emptied.
inline bool IsCopy(int type) { return type == kDragCopy || type == kCopyToFolder || type == kPasteCopy; }
} // namespace editaction

class QRVN_ITEMMAN_EXPORT CEditActionSlot {
public:
    explicit CEditActionSlot(int type = 0) : m_type(type) {}

    // Adds a filled entry. When the step already holds an entry of the same item (by identifier), that
    // entry takes the new copy's modification time and the new code, the new entry is dropped and 0 is
    // returned: the first entry's kept parts win. 1 when the entry was appended.
    int AddObjInfo(CEditObjInfo&& entry);

    int m_type;
    std::vector<CEditObjInfo> m_entries;
};
