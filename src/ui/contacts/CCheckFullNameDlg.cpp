/*
 * Carries the five name parts between a contact and its edit boxes. Loading and storing both walk
 * kParts, which keeps each box paired with its field. The contact is held by reference, so it must
 * outlive the dialog.
 */
#include "ui/contacts/CCheckFullNameDlg.h"

#include "framework/DialogManager.h"
#include "controls/ButtonControl.h"
#include "controls/ControlStyles.h"
#include "controls/EditControl.h"
#include "controls/StaticControl.h"
#include "core/windowing/MessageBoxes.h"
#include "items/CContactObj.h"

CCheckFullNameDlg::CCheckFullNameDlg(CContactObj& contact, CWnd* parent)
    : CDialog(kTemplateId, parent), m_contact(contact)
{
    // The window classes the template uses must exist before the dialog window is created.
    RegisterButtonClass();
    RegisterEditClass();
    RegisterStaticClass();
}

BOOL CCheckFullNameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    m_heading.SubclassDlgItem(kHeadingId, this);
    for (const auto& part : kParts) {
        ::SendDlgItemMessageW(m_hWnd, part.controlId, EM_LIMITTEXT, 127, 0);
        ::SetDlgItemTextW(m_hWnd, part.controlId, m_contact.GetFieldText(part.field).GetString());
    }
    return TRUE;
}

void CCheckFullNameDlg::OnOK()
{
    for (const auto& part : kParts) {
        CString text;
        if (CWnd* box = GetDlgItem(part.controlId))
            text = box->GetWindowText();
        text.Trim();
        // A cleared box stores an empty text, which removes that name part.
        m_contact.SetFieldText(part.field, text);
    }
    EndDialog(IDOK);
}
