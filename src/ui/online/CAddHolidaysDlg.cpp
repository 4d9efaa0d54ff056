/*
 * Shows the holiday calendars as rows with check boxes and hands the user's checks back to
 * m_holidays, which does the storing. The caller runs LoadHolidayList first and, if that fails,
 * can report it without a dialog window. OnInitDialog then turns the lines into rows, and OnOK
 * finds each row's line again through the index kept as item data.
 */
#include "ui/online/CAddHolidaysDlg.h"

#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"

#include "controls/ListViewStyles.h"
#include "core/log/ResultCodesSync.h"
#include "core/windowing/MessageBoxes.h"
#include "dbman/CDbManager.h"
#include "items/CDbTreeFolderStorage.h"
#include "platform/window/SystemMetrics.h"
#include "ui/controls/PageDialogColors.h"

CAddHolidaysDlg::CAddHolidaysDlg(CDbManager& db, CDbTreeFolderStorage& tree, CWnd* parent)
    : CDialog(kTemplate, parent), m_db(db), m_tree(tree)
{
}

HRESULT CAddHolidaysDlg::LoadHolidayList(DWORD& status)
{
    return m_holidays.LoadHolidayList(status);
}

void CAddHolidaysDlg::ReportLoadFailure(HRESULT hr, DWORD status, HWND owner)
{
    CString text;
    if (hr == QRVN_E_HTTP_TRANSPORT)
        text.Format(u"Unable to get data from the internet.  Error %d.", int(status));
    else if (hr == QRVN_E_NO_CONNECTION)
        text = u"Please connect to the internet to load holidays.";
    if (text.IsEmpty())
        ShowErrorCodeMessage(hr, owner);
    else
        WarningMessageBox(text, owner);
}

BOOL CAddHolidaysDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    m_holidays.FillList(m_db);
    m_list.SubclassDlgItem(kList, this);
    RECT client{};
    m_list.GetClientRect(&client);
    // Leaves room for the vertical scroll bar: a client width of 300 with a bar of 17 gives a
    // column of 283.
    m_list.InsertColumn(0, u"Name", LVCFMT_LEFT, int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL));
    // A mask of 0 makes the message replace the whole set of extended styles, not just these two.
    m_list.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LPARAM(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES));
    TakeDialogFieldColors(m_list);
    // One group per category, its index as the group's id.
    m_list.EnableGroupView(m_holidays.m_grouped);
    if (m_holidays.m_grouped)
        for (int category = 0; category < m_holidays.m_categories.GetSize(); ++category)
            m_list.InsertGroup(-1, category, m_holidays.m_categories[category]);
    const auto& lines = m_holidays.m_lines;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int item = m_list.InsertItemInGroup(lines[i].text, LPARAM(i), m_holidays.m_grouped ? lines[i].group : I_GROUPIDNONE);
        m_list.SetCheck(item, FALSE);
    }
    if (m_list.GetItemCount() > 0)
        m_list.SetItemState(0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    m_list.SetFocus();
    // FALSE keeps the focus just given to the list; TRUE would let the dialog manager choose the
    // control.
    return FALSE;
}

void CAddHolidaysDlg::OnOK()
{
    auto& lines = m_holidays.m_lines;
    // Unchecked rows are written back too, so a line's earlier check cannot outlast the user
    // clearing it.
    for (int item = 0; item < m_list.GetItemCount(); ++item) {
        const size_t line = size_t(m_list.GetItemData(item));
        if (line < lines.size())
            lines[line].checked = m_list.GetCheck(item) != FALSE;
    }
    const HRESULT hr = m_holidays.AddCheckedHolidays(m_db, m_tree);
    // After a failure the dialog still closes, but with IDCANCEL, so IDOK tells the caller that
    // the adding succeeded.
    if (hr != 0) {
        ShowWarningCodeMessage(hr, m_hWnd);
        EndDialog(IDCANCEL);
        return;
    }
    EndDialog(IDOK);
}
