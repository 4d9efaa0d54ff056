/*
 * Runs the modal question for a day. AskDate copies the caller's date into the dialog,
 * OnInitDialog shows it in the field, OnOK stores the day read back, and the caller's date is
 * overwritten only after IDOK, so a cancel leaves it as it was.
 */
#include "ui/calendar/CGoToDateDlg.h"

#include "controls/ButtonControl.h"
#include "controls/DateTimeControl.h"
#include "core/dates/DateTimeUtils.h"
#include "core/windowing/MessageBoxes.h"
#include "platform/base/LocaleData.h"
#include "platform/window/WindowMessages.h"

CGoToDateDlg::CGoToDateDlg(CWnd* parent) : CDialog(kTemplateId, parent)
{
    // The template names the date picker's and the buttons' classes, which exist once registered; the
    // program registers no control class up front.
    RegisterDateTimeClass();
    RegisterButtonClass();
}

BOOL CGoToDateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    m_dateField.SubclassDlgItem(kDateField, this);
    const auto locale = platform::GetUserLocaleData();
    // Without a long date pattern the field keeps the format it already has.
    if (locale && !locale->longDate.empty())
        m_dateField.SetFormat(reinterpret_cast<LPCWSTR>(locale->longDate.c_str()));
    if (m_date.GetStatus() == COleDateTime::valid)
        m_dateField.SetDateTime(GetDatePart(m_date));
    return TRUE;
}

void CGoToDateDlg::OnOK()
{
    COleDateTime chosen;
    // Both the read and the status must succeed; otherwise the focus goes back to the field and
    // the dialog stays open.
    if (m_dateField.GetTime(chosen) && chosen.GetStatus() == COleDateTime::valid) {
        m_date = GetDatePart(chosen);
        EndDialog(IDOK);
        return;
    }
    ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, WPARAM(m_dateField.m_hWnd), TRUE);
    WarningMessageBox(CString(u"Please specify a valid date."), m_hWnd);
}

bool CGoToDatePrompt::AskDate(HWND owner, COleDateTime& date)
{
    CGoToDateDlg dialog(CWnd::FromHandle(owner));
    dialog.m_date = date;
    if (dialog.DoModal() != IDOK)
        return false;
    date = dialog.m_date;
    return true;
}
