// CSharedControlsSheet: a top-level window with a check list of categories and a search bar in the flat
// manager's theme, and beside them the columns of a table in a list reordered by dragging. The gallery shows it; the journeys drive it display-less and read what its owner
// heard.
#pragma once

#include "framework/CWnd.h"
#include "ui/controls/CCheckListBoxEx.h"
#include "ui/controls/CDragListCtrl.h"
#include "ui/controls/CEditSearchDialogBar.h"

#include <vector>

class CVLMFCVisualManagerFlat;

class CSharedControlsSheet : public CWnd {
public:
    static constexpr UINT kListId = 21;
    static constexpr UINT kSearchBarId = 22;
    static constexpr UINT kOrderId = 23;

    // At the screen position (device pixels), shown at once; makes the flat visual manager when none
    // is active.
    CSharedControlsSheet(int dpi, POINT origin);
    ~CSharedControlsSheet() override;

    CCheckListBoxEx m_list;
    CEditSearchDialogBar m_search;
    int m_checkChanges = 0;
    std::vector<UINT> m_searchNotes; // the search bar's notification codes in order
    CDragListCtrl m_order;
    std::vector<int> m_moves; // the new indexes the drag list told

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    CVLMFCVisualManagerFlat* m_manager = nullptr;
    bool m_ownsManager = false;
    HFONT m_font = nullptr;
};
