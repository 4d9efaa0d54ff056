// CFolderDialogTreeCtrl: the folder tree of the folder dialogs (new folder, select folder, move and
// copy). Each item holds a copy of its folder's record (CFolderInfo) that the tree owns and frees with
// the tree; items are inserted in the stored order of the program's folder tree, each expanded.
#pragma once

#include "items/CFolderInfo.h"
#include "ui/controls/CFolderTreeCtrl.h"
#include "ui/controls/LibraryExport.h"

#include <functional>
#include <memory>
#include <vector>

class CDbTreeFolderElem;

class QRVN_UICONTROLS_EXPORT CFolderDialogTreeCtrl : public CFolderTreeCtrl {
public:
    // Which children of an inserted element join it (and, recursively, theirs).
    using ChildFilter = std::function<bool(const CDbTreeFolderElem& child)>;

    // Inserts the element last below parent (TVI_ROOT for the top level) with its children that pass
    // the filter; the item of selectUid (0: none) is selected when met. Null when an item could not be
    // inserted (logged with code 1; the filling stops).
    HTREEITEM InsertElement(HTREEITEM parent, const CDbTreeFolderElem& element, const ChildFilter& children,
                            int selectUid);
    // Inserts one item with a copy of the record (no children); null on failure (logged).
    HTREEITEM InsertRecord(HTREEITEM parent, const CString& name, const CFolderInfo& record);
    // Every item and every record gone.
    void DeleteAllFolders();
    // The item whose record has the uid, depth first over the whole tree; null when none.
    HTREEITEM FindItemByUid(int uid) const;
    // The record of the selected item; null without a selection.
    const CFolderInfo* GetSelectedFolder() const;
    // Makes the first top-level item visible, selects the item of the uid (else the first top-level
    // item when nothing is selected) and shows the selection.
    void SelectAfterFill(int uid);

private:
    std::vector<std::unique_ptr<CFolderInfo>> m_records;
};
