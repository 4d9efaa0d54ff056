// CImportOutlookTreeCtrl: the check-box tree of the Outlook folders page. Folder rows carry a check box
// and the small icon of their item kind; data-file rows neither. A click on a folder's box toggles it,
// and a collapsed folder hands its new state to its whole subtree (an expanded one leaves its
// subfolders as they are); Space does the same for the row with the caret.
#pragma once

#include "controls/CTreeCtrl.h"
#include "draw/CGdiObject.h"
#include "ui/wizards/LibraryExport.h"

struct NMTVCUSTOMDRAW;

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
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    // The bold font and the expander's size, from the control's font and row height.
    void UpdateMetrics();
    LRESULT OnCustomDraw(NMTVCUSTOMDRAW& draw);
    // Draws one row whole: fill, expander, check box, item-kind icon and label, in the theme's colours.
    void DrawRow(HDC dc, HTREEITEM item, const RECT& row, UINT state);

    CFont m_boldFont;
    int m_expanderSize = 9;
    // True when the click was the check box's and is done with.
    bool OnLButtonDown(POINT point);
    // True when Space is swallowed (the caret on a data-file row).
    bool OnSpace();
};
