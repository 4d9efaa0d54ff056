// CEditEventExceptionsDlg: the "Exceptions" dialog (301) that lists a series' stored changed and
// deleted occurrences and marks the chosen ones for undoing (exceptionchange::kMarkedForRemoval); the
// save of the event removes them. It changes nothing else. IDOK after a mark, IDCANCEL from Close.
#pragma once

#include "controls/CListCtrl.h"
#include "framework/CDialog.h"
#include "ui/editors/LibraryExport.h"

class CEventInstance;
class CEventObj;

class QRVN_UIEDITORS_EXPORT CEditEventExceptionsDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 301;
    static constexpr int kList = 1162, kUndo = 1032;
    enum Column { kStatusColumn = 0, kDateColumn = 1, kNewDateColumn = 2 };

    CEditEventExceptionsDlg(CEventObj& event, BOOL readOnly, CWnd* parent);

    BOOL OnInitDialog() override;
    CListCtrl& List() { return m_list; }
    int GetSortColumn() const { return m_sortColumn; }
    bool IsAscending() const { return m_ascending; }

    // The rows' order for a column: negative when a comes first, 0 when the column cannot tell them
    // apart (the list's stable sort then keeps their order).
    static int CompareRows(const CEventInstance& a, const CEventInstance& b, int column, bool ascending);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void InsertColumns();
    void SortBy(int column);
    void OnUndoChanges();

    CListCtrl m_list;
    int m_sortColumn = kDateColumn;
    bool m_ascending = true;
    BOOL m_readOnly;
    CEventObj& m_event;
};
