/*
 * Asks for a field name and turns it into a field id through the column registry. OnInitDialog
 * prepares the heading and the name box; OnOK cleans the name, registers it, saves the definitions
 * and then checks for predefined fields. Each failing step returns without EndDialog, so the user
 * can correct the name and try again.
 */
#include "ui/contacts/CAddCustomFieldDlg.h"

#include "framework/DialogManager.h"
#include "controls/ButtonControl.h"
#include "controls/ControlStyles.h"
#include "controls/EditControl.h"
#include "controls/StaticControl.h"
#include "core/log/CLogMan.h"
#include "core/windowing/MessageBoxes.h"
#include "items/CCustomColumnMan.h"
#include "items/FieldIds.h"
#include "platform/window/MessageBoxPresenter.h"

CAddCustomFieldDlg::CAddCustomFieldDlg(CCustomColumnMan& columns, ICustomFieldStore* store, BOOL checkPredefined,
                                       int group, CWnd* parent)
    : CDialog(kTemplateId, parent), m_columns(columns), m_store(store), m_checkPredefined(checkPredefined),
      m_group(group)
{
    // The control classes are registered here so that they exist before the dialog's controls are
    // created.
    RegisterButtonClass();
    RegisterEditClass();
    RegisterStaticClass();
}

CString CAddCustomFieldDlg::GroupHeading(int group)
{
    constexpr const char16_t* headings[] = {u"Phone number", u"Email address", u"Web address", u"Messenger", u"Address"};
    return group >= 0 && group < int(std::size(headings)) ? CString(headings[group]) : CString();
}

BOOL CAddCustomFieldDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    m_heading.SubclassDlgItem(kHeadingId, this);
    m_heading.SetWindowText(GroupHeading(m_group));
    ::SendDlgItemMessageW(m_hWnd, kNameId, EM_LIMITTEXT, kNameLimit, 0);
    return TRUE;
}

void CAddCustomFieldDlg::OnOK()
{
    CWnd* box = GetDlgItem(kNameId);
    CString name = box ? box->GetWindowText() : CString();
    // Tabs become spaces first, so that the trim, which strips only spaces, removes them at the
    // ends as well.
    name.Replace(u'\t', u' ');
    name.Trim(u' ');
    if (name.IsEmpty()) {
        // Writing the emptied name back clears a box that held only blanks.
        if (box)
            box->SetWindowText(name);
        MessageBeep(MB_ICONWARNING);
        return;
    }
    // The id is set before the save and the predefined check, so it counts as a result only once
    // the dialog ended with IDOK.
    m_fieldId = m_columns.GetOrCreateColumnId(m_group, name, true, true);
    if (m_fieldId == 0) {
        QLOG_LINE(u"AddCustomFieldDlg: the registry gave no id for the name", 1);
        MessageBeep(MB_ICONWARNING);
        return;
    }
    if (m_store) {
        const HRESULT hr = m_columns.SaveCustomFields(*m_store);
        if (hr != S_OK) {
            ShowErrorCodeMessage(hr, m_hWnd);
            return;
        }
    }
    // This test works on the id, so it can only follow the registration.
    if (m_checkPredefined && (IsPredefinedHashedFieldId(m_fieldId) || IsReservedFieldId(m_fieldId))) {
        CString text;
        text.Format(u"A predefined field called '%s' already exists.", m_columns.GetFieldName(m_fieldId, true).GetString());
        InfoMessageBox(text, m_hWnd);
        return;
    }
    EndDialog(IDOK);
}
