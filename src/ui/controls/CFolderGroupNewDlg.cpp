/*
 * Takes the name of a new folder group, checks it and has the item manager insert the group. OnOK
 * tests the cleaned name against the caller's list first, then judges the insertion by its return
 * code and by the group's target folder id. The dialog closes only when every test passes.
 */
#include "ui/controls/CFolderGroupNewDlg.h"

#include "core/log/CLogMan.h"
#include "core/windowing/MessageBoxes.h"
#include "itemman/CItemObjMan.h"
#include "ui/controls/CFolderNewDlg.h"

IMPLEMENT_DYNAMIC(CFolderGroupNewDlg, CDialogSpecial)

CFolderGroupNewDlg::CFolderGroupNewDlg(CItemObjMan& items, CWnd* parent)
    : CDialogSpecial(IDD_FOLDER_GROUP_NEW, parent), m_items(items)
{
    m_group.m_sectionType = 255;
}

BOOL CFolderGroupNewDlg::OnInitDialog()
{
    CDialogSpecial::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    return TRUE;
}

void CFolderGroupNewDlg::OnOK()
{
    CString name;
    if (CWnd* field = GetDlgItem(IDC_FOLDER_NAME))
        field->GetWindowText(name);
    name.Replace(u'\t', u' ');
    name.Trim();
    // The cleaned name goes back into the field, so that a refusal shows the text that was tested.
    SetDlgItemText(IDC_FOLDER_NAME, name);
    CWnd* field = GetDlgItem(IDC_FOLDER_NAME);
    if (name.IsEmpty()) {
        if (field)
            field->SetFocus();
        WarningMessageBox(CString(u"Please specify a name."), m_hWnd);
        return;
    }
    // The database compares group names without case; so does the question here.
    for (const CString& taken : m_takenNames)
        if (taken.CompareNoCase(name) == 0) {
            if (field)
                field->SetFocus();
            WarningMessageBox(CString(u"A folder group with this name already exists. Use another name."), m_hWnd);
            return;
        }
    m_group.m_name = name;
    m_group.m_uid = 0;
    if (const HRESULT hr = m_items.InsertFolderGroup(m_group); hr != 0) {
        ShowErrorCodeMessage(hr, m_hWnd);
        return;
    }
    // The insertion can return 0 and still leave no target folder; that counts as a refusal too,
    // so the return code alone is not enough.
    if (m_group.GetTargetFolderId() == 0) {
        QLOG_LINE(u"A predefined group holds the name " + name, 1);
        WarningMessageBox(CString(u"A predefined group with this name already exists. Use another name."), m_hWnd);
        return;
    }
    CDialogSpecial::OnOK();
}
