/*
 * Shows the exceptions of a series as rows of a report list and marks the selected ones for
 * removal. OnInitDialog builds the rows and stores a pointer to the event's own CEventInstance in
 * each; sorting and undoing read the exception back through that pointer, so the event must keep
 * its exceptions in place while the dialog is open. A header click goes from OnNotify through
 * SortBy to CompareRows. The undo button goes from OnCommand to OnUndoChanges, which sets the
 * flags and closes the dialog.
 */
#include "ui/editors/CEditEventExceptionsDlg.h"

#include "controls/ButtonControl.h"
#include "controls/CommonControls.h"
#include "controls/ListViewStyles.h"
#include "core/dates/DateTimeTexts.h"
#include "framework/ControlMessages.h"
#include "items/CEventObj.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowMessages.h"

#include <cmath>

namespace {

int CompareDates(const COleDateTime& a, const COleDateTime& b)
{
    // Dates are day counts held as doubles, so the difference times 86400 is in seconds. Under
    // half a second counts as equal, which keeps rounding noise from ordering two equal dates.
    if (std::fabs(double(a.m_dt) - double(b.m_dt)) * 86400.0 < 0.5)
        return 0;
    return a < b ? -1 : 1;
}

struct SortOrder {
    int column;
    bool ascending;
};

int CALLBACK CompareListRows(LPARAM a, LPARAM b, LPARAM order)
{
    // Points at the SortOrder on SortBy's stack, which is still alive because the list sorts
    // before SortItems returns.
    const auto* sort = reinterpret_cast<const SortOrder*>(order);
    return CEditEventExceptionsDlg::CompareRows(*reinterpret_cast<const CEventInstance*>(a),
                                                *reinterpret_cast<const CEventInstance*>(b), sort->column,
                                                sort->ascending);
}

} // namespace

CEditEventExceptionsDlg::CEditEventExceptionsDlg(CEventObj& event, BOOL readOnly, CWnd* parent)
    : CDialog(kTemplateId, parent), m_readOnly(readOnly), m_event(event)
{
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&init);
    RegisterButtonClass();
}

int CEditEventExceptionsDlg::CompareRows(const CEventInstance& a, const CEventInstance& b, int column, bool ascending)
{
    int result = 0;
    const bool aDeleted = a.IsDeleted(), bDeleted = b.IsDeleted();
    switch (column) {
    case kStatusColumn:
        // Ascending: the modified rows, then the deleted ones.
        result = aDeleted != bDeleted ? (aDeleted ? 1 : -1) : CompareDates(a.GetInstanceDate(), b.GetInstanceDate());
        break;
    case kNewDateColumn:
        // Ascending: the deleted rows (no new date) first.
        if (aDeleted != bDeleted)
            result = aDeleted ? -1 : 1;
        else if (aDeleted)
            result = CompareDates(a.GetInstanceDate(), b.GetInstanceDate());
        else
            result = CompareDates(a.GetStart(), b.GetStart());
        break;
    default:
        result = CompareDates(a.GetInstanceDate(), b.GetInstanceDate());
        break;
    }
    // Negating turns the whole order round, tie-breaking dates included, and leaves 0 as a tie.
    return ascending ? result : -result;
}

void CEditEventExceptionsDlg::InsertColumns()
{
    RECT client{};
    m_list.GetClientRect(&client);
    // The columns take 2, 3 and 3 eighths, with room kept for a vertical scroll bar: a client
    // width of 417 and a 17-pixel bar give w = 50 and columns of 100, 150 and 150.
    const int w = (client.right - client.left - GetSystemMetrics(SM_CXVSCROLL)) / 8;
    m_list.InsertColumn(kStatusColumn, u"Status", LVCFMT_LEFT, 2 * w);
    m_list.InsertColumn(kDateColumn, u"Date", LVCFMT_LEFT, 3 * w);
    m_list.InsertColumn(kNewDateColumn, u"New Date", LVCFMT_LEFT, 3 * w);
}

BOOL CEditEventExceptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(kList, this);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    InsertColumns();
    for (int i = 0; i < m_event.GetExceptionCount(); ++i) {
        CEventInstance* exception = m_event.GetExceptionAt(i);
        const DWORD change = exception->GetChangeFlags();
        // Exceptions already marked stay out of the list, so they cannot be chosen a second time.
        if (!(change & exceptionchange::kStored) || (change & exceptionchange::kMarkedForRemoval))
            continue;
        const bool deleted = exception->IsDeleted();
        const int row = m_list.InsertItem(m_list.GetItemCount(), deleted ? u"Deleted" : u"Modified");
        m_list.SetItemText(row, kDateColumn, FormatDateWithWeekday(exception->GetInstanceDate()));
        if (!deleted)
            m_list.SetItemText(row, kNewDateColumn, FormatDateWithWeekday(exception->GetStart()));
        m_list.SetItemData(row, reinterpret_cast<uintptr_t>(exception));
    }
    if (m_readOnly)
        ::EnableWindow(::GetDlgItem(m_hWnd, kUndo), FALSE);
    return TRUE;
}

void CEditEventExceptionsDlg::SortBy(int column)
{
    // The sort starts as date ascending, so a first click on the Date header already turns it to
    // descending.
    if (column == m_sortColumn) {
        m_ascending = !m_ascending;
    } else {
        m_sortColumn = column;
        m_ascending = true;
    }
    SortOrder order{m_sortColumn, m_ascending};
    m_list.SortItems(CompareListRows, reinterpret_cast<uintptr_t>(&order));
}

void CEditEventExceptionsDlg::OnUndoChanges()
{
    int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    // Marking neither moves nor deselects rows, so the search can go on from the current one. The
    // marks must be set before EndDialog, as IDOK tells the caller that they are there.
    for (; row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED))
        reinterpret_cast<CEventInstance*>(m_list.GetItemData(row))->SetChangeFlags(exceptionchange::kMarkedForRemoval);
    EndDialog(IDOK);
}

BOOL CEditEventExceptionsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kUndo && HIWORD(wParam) == BN_CLICKED) {
        OnUndoChanges();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CEditEventExceptionsDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (int(header->idFrom) == kList && header->code == LVN_COLUMNCLICK) {
        SortBy(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}
