// CImportOutlookTreeCtrl: the check-box tree of the Outlook folders page. Folder rows carry a check box
// and the small icon of their item kind; data-file rows neither. A click on a folder's box toggles it,
// and a collapsed folder hands its new state to its whole subtree (an expanded one leaves its
// subfolders as they are); Space does the same for the row with the caret.
#pragma once

#include "controls/CTreeCtrl.h"
#include "ui/wizards/LibraryExport.h"

class COutlookTreeFolderInfo;

class QRVN_UIWIZARDS_EXPORT CImportOutlookTreeCtrl : public CTreeCtrl {
public:
    // Sets the row's check state (wParam the row, lParam the state).
    static constexpr UINT kSetCheckMessage = WM_APP + 1;

    // The row's info, or null.
    COutlookTreeFolderInfo* RowInfo(HTREEITEM item) const;
    // Toggles a folder row; a collapsed one gives all its descendants the new state.
    void ToggleCheck(HTREEITEM item);
    void SetChildrenCheck(HTREEITEM item, BOOL check);
    bool IsExpanded(HTREEITEM item) const { return (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; }

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // True when the click was the check box's and is done with.
    bool OnLButtonDown(POINT point);
    // True when Space is swallowed (the caret on a data-file row).
    bool OnSpace();
};
