/*
 * Runs a modal prompt that hands the typed password back through m_password. OnInitDialog starts
 * with OK disabled, and OnCommand then keeps the button in step with the length of the edit's
 * text. OnOK must copy the text before the dialog ends, because the edit's window is gone by the
 * time DoModal returns and Ask reads the member.
 */
#include "ui/wizards/CDatabasePasswordGet.h"

#include "core/windowing/CoreWindows.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/ControlMessages.h"
#include "ui/wizards/WizardTools.h"

CDatabasePasswordGet::CDatabasePasswordGet(bool backup, CWnd* parent) : CDialog(kTemplateId, parent), m_backup(backup)
{
    wizard::RegisterControlClasses();
}

BOOL CDatabasePasswordGet::OnInitDialog()
{
    CDialog::OnInitDialog();
    ApplyRtlLayout(m_hWnd);
    const HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    if (!owner || owner == GetCoreWindows().mainWindow)
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW);
    // Without the flag the prompt text of the template stays.
    if (m_backup)
        SetDlgItemText(kPrompt, u"Please type the current password for your backup.");
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
    return TRUE;
}

BOOL CDatabasePasswordGet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kPassword && HIWORD(wParam) == EN_CHANGE) {
        // Blanks count as typed, since the length alone is looked at.
        const bool typed = ::GetWindowTextLengthW(::GetDlgItem(m_hWnd, kPassword)) > 0;
        ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), typed ? TRUE : FALSE);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CDatabasePasswordGet::OnOK()
{
    if (CWnd* edit = GetDlgItem(kPassword))
        edit->GetWindowText(m_password);
    EndDialog(IDOK);
}

bool CDatabasePasswordPrompt::Ask(HWND parent, CString& password)
{
    CDatabasePasswordGet dialog(false, parent ? CWnd::FromHandle(parent) : nullptr);
    // On Cancel the caller's string is left as it was, so it has a meaning only after a true
    // result.
    if (dialog.DoModal() != IDOK)
        return false;
    password = dialog.m_password;
    return true;
}
