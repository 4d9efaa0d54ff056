/*
 * Takes a new password typed twice and gives it to the caller in m_password, which is set just
 * before the dialog ends with IDOK. OnOK tests for an empty entry, then a mismatch, then the
 * database's current password; the first two keep the dialog open.
 */
#include "ui/wizards/CDatabasePasswordSet.h"

#include "core/windowing/MessageBoxes.h"
#include "dbman/CDbManager.h"
#include "framework/ControlMessages.h"
#include "ui/wizards/WizardTools.h"

CDatabasePasswordSet::CDatabasePasswordSet(const CDbManager* db, CWnd* parent) : CDialog(kTemplateId, parent), m_db(db)
{
    wizard::RegisterControlClasses();
}

BOOL CDatabasePasswordSet::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    // EM_LIMITTEXT bounds what the user can type, here to 255 characters in either edit.
    for (int id : {kNewPassword, kVerifyPassword})
        ::SendMessageW(::GetDlgItem(m_hWnd, id), EM_LIMITTEXT, 255, 0);
    return TRUE;
}

void CDatabasePasswordSet::ClearBoth()
{
    SetDlgItemText(kNewPassword, u"");
    SetDlgItemText(kVerifyPassword, u"");
    GotoDlgCtrl(GetDlgItem(kNewPassword));
}

void CDatabasePasswordSet::OnOK()
{
    CString typed, verified;
    GetDlgItem(kNewPassword)->GetWindowText(typed);
    GetDlgItem(kVerifyPassword)->GetWindowText(verified);
    // Tested before the comparison, since two empty edits would otherwise pass as identical.
    if (typed.IsEmpty()) {
        ClearBoth();
        WarningMessageBox(u"Please type a password", m_hWnd);
        return;
    }
    if (typed != verified) {
        ClearBoth();
        WarningMessageBox(u"The New password and Verify Password entries must be identical.", m_hWnd);
        return;
    }
    if (m_db && m_db->HasCryptKey() && m_db->GetCryptKeyPassword() == typed) {
        EndDialog(IDCANCEL);
        return;
    }
    m_password = typed;
    EndDialog(IDOK);
}
