/*
 * Edits a table's sort keys through four pairs of combo boxes, one for the field and one for the
 * direction. OnInitDialog fills them from the table's sortable fields and current keys, and
 * OnFieldChanged then keeps the levels dependent on each other, for user choices and for
 * ChooseField alike. OnOK collects the levels from first to last into m_sortingColumns and
 * m_fieldsToShow, which the caller reads afterwards; the table itself is not changed here.
 */
#include "ui/tables/CFieldSortOrderDlg.h"

#include "core/text/CStringTable.h"
#include "platform/window/MessageBoxPresenter.h"
#include "ui/tables/CBaseTableReport.h"
#include "ui/tables/CFieldChooserDlg.h"
#include "ui/tables/ColumnHeaderItems.h"

#include <algorithm>

namespace {

// Control ids alternate between field and direction: level 0 uses 1006 and 1007, level 3 uses 1012
// and 1013.
constexpr UINT kFirstFieldList = 1006;
constexpr UINT kClearAllButton = 1053;
constexpr char16_t kNone[] = u"(none)";
constexpr char16_t kNotShownQuestion[] =
    u"The field \"%s\" that you want to sort by is not shown in the view. Do you want to show it?";

} // namespace

CFieldSortOrderDlg::CFieldSortOrderDlg(CBaseTable* table, CWnd* parent)
    : CDialog(kTemplateId, parent), m_table(table)
{
}

BOOL CFieldSortOrderDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int level = 0; level < kLevels; ++level) {
        m_fields[level].SubclassDlgItem(kFirstFieldList + 2 * level, this);
        m_directions[level].SubclassDlgItem(kFirstFieldList + 2 * level + 1, this);
        // "(none)" carries field id 0 and has to stay at index 0, because the rest of the dialog
        // treats a selection above 0 as a chosen field. In the direction lists, index 0 is
        // ascending and 1 descending.
        m_fields[level].SetItemData(m_fields[level].AddString(kNone), 0);
        m_fields[level].SetCurSel(0);
        m_directions[level].AddString(u"Ascending");
        m_directions[level].AddString(u"Descending");
        m_directions[level].SetCurSel(0);
    }
    int keys = 0;
    if (m_table) {
        CUIntArray offered;
        m_table->GetSortFieldIds(offered);
        struct Offered {
            UINT fieldId;
            CString name;
        };
        std::vector<Offered> fields;
        for (UINT id : offered) {
            CString name = GetColumnListName(id);
            if (!name.IsEmpty())
                fields.push_back({id, name});
        }
        std::stable_sort(fields.begin(), fields.end(),
                         [](const Offered& a, const Offered& b) { return a.name.CompareNoCase(b.name) < 0; });
        for (const Offered& field : fields)
            for (CComboBox& list : m_fields)
                list.SetItemData(list.AddString(field.name.GetString()), field.fieldId);
        for (const CSortingColumnInfo& key : m_table->GetSortingColumns()) {
            if (keys == kLevels)
                break;
            // The lookup goes by text, so it must use the same GetColumnListName that produced the
            // entries. A key whose field is not listed is skipped without using up a level: keys
            // A, X, B with X unlisted fill levels 0 and 1 with A and B.
            const int index = m_fields[keys].FindStringExact(-1, GetColumnListName(UINT(key.m_nColumn)).GetString());
            if (index < 0)
                continue;
            m_fields[keys].SetCurSel(index);
            m_directions[keys].SetCurSel(key.m_nDirection == kSortAscending ? 0 : 1);
            ++keys;
        }
    }
    // With two keys, field lists 0 to 2 and directions 0 and 1 are enabled, and level 3 is reset
    // and closed. The first free level is open for a further key.
    for (int level = 0; level < kLevels; ++level) {
        if (level > keys)
            ResetLevel(level, false);
        m_fields[level].EnableWindow(level <= keys);
        m_directions[level].EnableWindow(level < keys);
    }
    return TRUE;
}

void CFieldSortOrderDlg::ResetLevel(int level, bool enableField)
{
    m_fields[level].SetCurSel(0);
    m_directions[level].SetCurSel(0);
    m_fields[level].EnableWindow(enableField);
    m_directions[level].EnableWindow(FALSE);
}

void CFieldSortOrderDlg::OnFieldChanged(int level)
{
    const bool chosen = m_fields[level].GetCurSel() > 0;
    m_directions[level].EnableWindow(chosen);
    // The last level has no later one to open or reset.
    if (level == kLevels - 1)
        return;
    if (chosen) {
        m_fields[level + 1].EnableWindow(TRUE);
        // The next level's direction stays closed until that level names a field itself.
        m_directions[level + 1].EnableWindow(m_fields[level + 1].GetCurSel() > 0);
        return;
    }
    for (int later = level + 1; later < kLevels; ++later)
        ResetLevel(later, false);
}

void CFieldSortOrderDlg::ChooseField(int level, UINT fieldId)
{
    CComboBox& list = m_fields[level];
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetItemData(i) == fieldId) {
            list.SetCurSel(i);
            break;
        }
    // SetCurSel sends no CBN_SELCHANGE, so the consequences have to be applied by hand. An id that
    // is not in the list leaves the selection as it was.
    OnFieldChanged(level);
}

void CFieldSortOrderDlg::ChooseDirection(int level, bool descending)
{
    m_directions[level].SetCurSel(descending ? 1 : 0);
}

void CFieldSortOrderDlg::ClearAll()
{
    // The focus moves first, because the control holding it may be disabled by the resets below,
    // and a disabled window does not hand its focus on.
    m_fields[0].SetFocus();
    for (int level = kLevels - 1; level >= 1; --level)
        ResetLevel(level, false);
    ResetLevel(0, true);
}

bool CFieldSortOrderDlg::CollectLevel(int level)
{
    const int selected = m_fields[level].GetCurSel();
    if (!m_table || selected <= 0)
        return true;
    const UINT fieldId = UINT(m_fields[level].GetItemData(selected));
    if (fieldId == 0)
        return true;
    const int direction = m_directions[level].GetCurSel() == 1 ? kSortDescending : kSortAscending;
    // A field already taken at an earlier level is dropped here, before the question below, so the
    // user is not asked about it twice.
    for (const CSortingColumnInfo& key : m_sortingColumns)
        if (UINT(key.m_nColumn) == fieldId)
            return true;
    CSortingColumnInfo key;
    key.m_nColumn = int(fieldId);
    key.m_nDirection = direction;
    // The key is added before the question, so answering No still sorts by the hidden field.
    m_sortingColumns.push_back(key);

    auto* report = dynamic_cast<CBaseTableReport*>(m_table->AsReportTable());
    if (!report)
        return true;
    CDisplayingColumnInfoArray layout;
    report->GetColumnLayout(layout);
    for (const CDisplayingColumnInfo& column : layout)
        if (column.fieldId == fieldId)
            return true;
    CString name;
    m_fields[level].GetLBText(selected, name);
    CString question;
    question.Format(kNotShownQuestion, name.GetString());
    // Cancel, or closing the box, returns false; OnOK then stops and leaves the dialog open.
    switch (MessageBoxW(m_hWnd, question.GetString(), u"Sort Order", MB_ICONWARNING | MB_YESNOCANCEL)) {
    case IDYES:
        m_fieldsToShow.push_back(fieldId);
        return true;
    case IDNO:
        return true;
    default:
        return false;
    }
}

void CFieldSortOrderDlg::OnOK()
{
    // An earlier OK that was cancelled halfway may have left partial results, so every attempt
    // starts empty.
    m_sortingColumns.clear();
    m_fieldsToShow.clear();
    for (int level = 0; level < kLevels; ++level)
        if (!CollectLevel(level))
            return;
    EndDialog(IDOK);
}

BOOL CFieldSortOrderDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id == kClearAllButton) {
        ClearAll();
        return TRUE;
    }
    // Only the even offsets are field lists: 1008 is offset 2 and so level 1, while 1009 is a
    // direction list and goes to the base class.
    if (HIWORD(wParam) == CBN_SELCHANGE && id >= kFirstFieldList && id < kFirstFieldList + 2 * kLevels &&
        (id - kFirstFieldList) % 2 == 0) {
        OnFieldChanged(int(id - kFirstFieldList) / 2);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}
