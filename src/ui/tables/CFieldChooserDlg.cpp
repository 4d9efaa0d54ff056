/*
 * Lets the user choose and order a table's columns in a checked list. m_columns is the store
 * behind the rows: each row carries an index into it as item data, and moving a row changes only
 * the list, not the store. OnInitDialog and Restore fill both together, checked columns first and
 * the offered fields after them. OnOK walks the rows in their current order, follows the indexes
 * back and replaces m_columns with the result.
 */
#include "ui/tables/CFieldChooserDlg.h"

#include "controls/MessageBoxWindow.h"
#include "ui/controls/PageDialogColors.h"

#include "controls/ListViewStyles.h"
#include "core/text/CStringTable.h"
#include "items/CCustomColumnMan.h"
#include "items/FieldIds.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/SystemMetrics.h"
#include "ui/tables/ColumnHeaderItems.h"

#include <algorithm>

namespace {

constexpr UINT kListId = 1126;
constexpr UINT kMoveUpButton = 1256;
constexpr UINT kMoveDownButton = 1257;
constexpr UINT kRestoreButton = 1032;
constexpr UINT kIconSuffix = 58258; // " ( icon )"

// Gives 0 for a field the header builder does not know.
int DefaultWidth(UINT fieldId)
{
    HDITEMW item{};
    return BuildColumnHeaderItem(fieldId, item) ? item.cxy : 0;
}

} // namespace

CString GetColumnListName(UINT fieldId)
{
    // The buffer is zeroed so that it reads as an empty name if the builder reports success
    // without writing text. Callers use an empty name as the sign to leave a field out.
    char16_t text[80] = {};
    HDITEMW item{};
    item.pszText = text;
    item.cchTextMax = 80;
    if (!BuildColumnHeaderItem(fieldId, item))
        return CString();
    CString name(text);
    if (item.fmt & HDF_IMAGE)
        name += LoadResourceString(kIconSuffix);
    return name;
}

CFieldChooserDlg::CFieldChooserDlg(BOOL printMode, CBaseTableReport* table, CWnd* parent)
    : CDialog(kTemplateId, parent), m_printMode(printMode), m_table(table)
{
}

void CFieldChooserDlg::AddRow(int index, bool checked)
{
    const int row = m_list.InsertItem(m_list.GetItemCount(), GetColumnListName(m_columns[size_t(index)].fieldId).GetString());
    // The index must travel with the row, because after a move the row number no longer matches
    // the position in m_columns.
    m_list.SetItemData(row, uintptr_t(index));
    m_list.SetCheck(row, checked);
}

void CFieldChooserDlg::AddOfferedFields(const CUIntArray& fieldIds, bool contactsMode)
{
    struct Offered {
        CString name;
        UINT fieldId;
        int width;
    };
    std::vector<Offered> offered;
    const CCustomColumnMan* custom = GetFieldNameCustomColumns();
    for (UINT id : fieldIds) {
        if (std::any_of(m_columns.begin(), m_columns.end(), [id](const CDisplayingColumnInfo& c) { return c.fieldId == id; }))
            continue;
        const CString name = GetColumnListName(id);
        if (name.IsEmpty())
            continue;
        // In a contacts table, a custom column that is not in use is left out; without a custom
        // column manager this filter does nothing.
        if (contactsMode && custom && custom->FindColumn(id) && custom->IsFieldInUse(id) == 0)
            continue;
        offered.push_back({name, id, DefaultWidth(id)});
    }
    std::stable_sort(offered.begin(), offered.end(),
                     [](const Offered& a, const Offered& b) { return a.name.CompareNoCase(b.name) < 0; });
    for (const Offered& field : offered) {
        // The column has to be stored before AddRow runs, since AddRow looks up its name by that
        // index.
        m_columns.push_back({field.fieldId, field.width});
        AddRow(int(m_columns.size()) - 1, false);
    }
}

BOOL CFieldChooserDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(kListId, this);
    // In a dark or custom theme the list takes the dialog's field colours.
    if (const ControlColorSet* colors = DialogControlColors())
        m_list.SetColors(colors, MessageBoxThemeColors().field);
    RECT client;
    m_list.GetClientRect(&client);
    // Leaves room for a vertical scroll bar: a client width of 300 with a 17 pixel bar gives a
    // column of 283.
    m_list.InsertColumn(0, u"Column", LVCFMT_LEFT, client.right - GetSystemMetrics(SM_CXVSCROLL));
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    m_list.SetIndicatorRectCode(LVIR_LABEL);
    const bool contactsMode = m_table && m_table->m_nTableType == tabletype::kContacts;

    // Columns without a name are dropped before any row is made, so the row indexes match
    // m_columns. They are therefore also missing from the result after OK.
    CDisplayingColumnInfoArray shown;
    for (const CDisplayingColumnInfo& column : m_columns)
        if (!GetColumnListName(column.fieldId).IsEmpty())
            shown.push_back(column);
    m_columns = shown;
    for (int i = 0; i < int(m_columns.size()); ++i)
        AddRow(i, true);

    CUIntArray offered;
    if (m_table) {
        if (m_printMode) {
            m_table->GetPrintTableFieldIds(offered);
        } else {
            // Only the field list is wanted here; the sorting column the call also fills in is
            // discarded.
            CSortingColumnInfo sorting;
            m_table->GetDefaultSortingColumn(1, sorting, offered);
        }
    }
    if (contactsMode)
        if (const CCustomColumnMan* custom = GetFieldNameCustomColumns()) {
            CUIntArray used;
            custom->GetUsedUserFieldIds(used);
            for (UINT id : used)
                offered.Add(id);
        }
    AddOfferedFields(offered, contactsMode);
    SelectRow(0);
    return TRUE;
}

int CFieldChooserDlg::SelectedRow() const
{
    // Searching from -1 starts at the first row; the result is -1 when nothing is selected, which
    // MoveUp and MoveDown test for.
    return m_list.GetNextItem(-1, LVNI_SELECTED);
}

void CFieldChooserDlg::SelectRow(int row)
{
    // The range check also covers SelectRow(0) on an empty list.
    if (row < 0 || row >= m_list.GetItemCount())
        return;
    m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.EnsureVisible(row, FALSE);
}

void CFieldChooserDlg::MoveUp()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    if (row == 0) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    SelectRow(m_list.MoveRow(row, row - 1));
}

void CFieldChooserDlg::MoveDown()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    if (row == m_list.GetItemCount() - 1) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    // The target passed is two rows further, not one: row 1 asks for 3, while MoveUp asks for row
    // - 1. The selection then follows the index MoveRow returns.
    SelectRow(m_list.MoveRow(row, row + 2));
}

void CFieldChooserDlg::Restore()
{
    // Rows and columns are cleared together because the rows' item data index into m_columns.
    // Without a table both stay empty, and OK then yields the title column alone.
    m_list.DeleteAllItems();
    m_columns.clear();
    if (!m_table)
        return;
    CSortingColumnInfo sorting;
    CUIntArray defaults, all;
    m_table->GetDefaultSortingColumn(0, sorting, defaults);
    for (UINT id : defaults)
        if (!GetColumnListName(id).IsEmpty()) {
            // Restored columns get their default widths, so widths passed in with the original
            // columns are lost.
            m_columns.push_back({id, DefaultWidth(id)});
            AddRow(int(m_columns.size()) - 1, true);
        }
    m_table->GetDefaultSortingColumn(1, sorting, all);
    AddOfferedFields(all, false);
    SelectRow(0);
}

void CFieldChooserDlg::OnOK()
{
    CDisplayingColumnInfoArray chosen;
    // With stored columns A, B, C and rows reordered to C, A, B, the item data read 2, 0, 1; if B
    // is unchecked, the result is C, A.
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        if (m_list.GetCheck(row))
            chosen.push_back(m_columns[size_t(m_list.GetItemData(row))]);
    if (chosen.empty())
        chosen.push_back({fieldid::kTitle, 200});
    // Replaced only after the loop, which still needs the old positions. From here on the rows'
    // indexes no longer fit m_columns.
    m_columns = chosen;
    EndDialog(IDOK);
}

BOOL CFieldChooserDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kMoveUpButton:
        MoveUp();
        return TRUE;
    case kMoveDownButton:
        MoveDown();
        return TRUE;
    case kRestoreButton:
        Restore();
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}
