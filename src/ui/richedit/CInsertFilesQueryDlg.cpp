/*
 * Asks whether dropped files become links or attachments. The caller may preset m_choice, which
 * OnInitDialog turns into a radio button, and reads it back after IDOK.
 */
#include "ui/richedit/CInsertFilesQueryDlg.h"

#include "framework/DialogManager.h"
#include "ui/richedit/DialogHeadings.h"

CInsertFilesQueryDlg::CInsertFilesQueryDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

CInsertFilesQueryDlg::~CInsertFilesQueryDlg() = default;

BOOL CInsertFilesQueryDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_heading.SubclassDlgItem(kHeading, this);
    BoldenHeadings(*this, m_boldFont, {&m_heading, GetDlgItem(kAsLinks), GetDlgItem(kAsAttachments)});
    ::CheckRadioButton(m_hWnd, kAsLinks, kAsAttachments, m_choice ? kAsAttachments : kAsLinks);
    return TRUE;
}

void CInsertFilesQueryDlg::OnOK()
{
    // Only OK writes the choice, so cancelling leaves the preset value.
    m_choice = ::IsDlgButtonChecked(m_hWnd, kAsAttachments) ? 1 : 0;
    EndDialog(IDOK);
}
