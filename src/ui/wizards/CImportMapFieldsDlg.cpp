/*
 * Offers the mappable fields in a combo box whose item data holds each field's number, so that
 * OnInitDialog can preselect m_field and OnOK can read the user's pick back into it.
 */
#include "ui/wizards/CImportMapFieldsDlg.h"

#include "controls/ControlStyles.h"
#include "core/windowing/MessageBoxes.h"
#include "platform/window/MessageBoxPresenter.h"
#include "ui/wizards/ImportFieldNames.h"
#include "ui/wizards/WizardTools.h"

CImportMapFieldsDlg::CImportMapFieldsDlg(const std::vector<int>& offered, int field, const CString& columnText, CWnd* parent)
    : CDialog(kTemplateId, parent), m_field(field), m_offered(offered), m_columnText(columnText)
{
    wizard::RegisterControlClasses();
}

BOOL CImportMapFieldsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    SetDlgItemText(kColumnText, m_columnText);
    HWND combo = ::GetDlgItem(m_hWnd, kFields);
    for (int field : m_offered) {
        const CString name = GetImportFieldName(field);
        if (name.IsEmpty())
            continue;
        // In a sorted combo the new string need not land at the end, so the number is attached at
        // the index CB_ADDSTRING returns; a negative index is an error.
        const LRESULT at = ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
        if (at >= 0)
            ::SendMessageW(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(field));
    }
    // Looked up only after the last insert, since a sorted insert can shift earlier rows. A value
    // that matches none leaves the combo without a selection.
    const LRESULT count = ::SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (int(::SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0)) == m_field)
            ::SendMessageW(combo, CB_SETCURSEL, WPARAM(i), 0);
    return TRUE;
}

void CImportMapFieldsDlg::OnOK()
{
    HWND combo = ::GetDlgItem(m_hWnd, kFields);
    const LRESULT selected = ::SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (selected < 0) {
        MessageBeep(MB_ICONERROR);
        return;
    }
    m_field = int(::SendMessageW(combo, CB_GETITEMDATA, WPARAM(selected), 0));
    EndDialog(IDOK);
}
