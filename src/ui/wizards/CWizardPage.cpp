/*
 * Wraps the Win32 calls the wizard pages need, so that they work by control id. A control that
 * does not exist reads as empty or unchecked, and requests to check, enable or focus it are
 * skipped. Clicks and other notifications arrive at OnCommand and go to the virtual handlers,
 * falling through to the base page when those return false.
 */
#include "ui/wizards/CWizardPage.h"

#include "controls/ButtonControl.h"
#include "controls/PropertySheetTypes.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/ControlMessages.h"
#include "draw/Gdi.h"
#include "framework/DialogTheme.h"
#include "ui/wizards/WizardTools.h"

CString CWizardPage::ItemText(int id) const
{
    CString text;
    if (CWnd* item = GetDlgItem(id))
        item->GetWindowText(text);
    return text;
}

void CWizardPage::SetItemText(int id, const CString& text) { SetDlgItemText(id, text); }

bool CWizardPage::IsChecked(int id) const
{
    HWND item = ::GetDlgItem(m_hWnd, id);
    // The indeterminate state counts as unchecked.
    return item && ::SendMessageW(item, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CWizardPage::SetChecked(int id, bool checked)
{
    if (HWND item = ::GetDlgItem(m_hWnd, id))
        ::SendMessageW(item, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CWizardPage::EnableItem(int id, bool enable)
{
    if (HWND item = ::GetDlgItem(m_hWnd, id))
        ::EnableWindow(item, enable ? TRUE : FALSE);
}

void CWizardPage::FocusItem(int id)
{
    // Unlike a plain SetFocus, this message also updates the default button; TRUE says that wParam
    // is a window handle.
    if (HWND item = ::GetDlgItem(m_hWnd, id))
        ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, WPARAM(item), TRUE);
}

void CWizardPage::Warn(const CString& text, int focusId)
{
    // The box takes the focus while it is open, so the move has to follow it.
    WarningMessageBox(text, SheetWindow());
    if (focusId)
        FocusItem(focusId);
}

void CWizardPage::SetWizardButtons(DWORD buttons)
{
    // Posted, so it takes effect after the activation handler that calls this has returned.
    if (HWND sheet = SheetWindow())
        ::PostMessageW(sheet, PSM_SETWIZBUTTONS, 0, LPARAM(buttons));
}

HWND CWizardPage::SheetWindow() const { return m_hWnd ? ::GetParent(m_hWnd) : nullptr; }

BOOL CWizardPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // lParam is 0 for menus and accelerators; a menu's code of 0 would otherwise look like
    // BN_CLICKED.
    if (lParam && code == BN_CLICKED && OnButton(id))
        return TRUE;
    if (lParam && code != BN_CLICKED && OnControlCommand(id, code))
        return TRUE;
    return CPropertyPage::OnCommand(wParam, lParam);
}

LRESULT CWizardPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsDialogThemeMessage(message))
        if (DialogThemeHook hook = GetDialogThemeHook()) {
            LRESULT result = 0;
            if (HWND sheet = SheetWindow(); sheet && hook(sheet, message, wParam, lParam, result)) {
                // An erase goes on to fill the page itself, through the device context that wParam
                // carries.
                if (message != WM_ERASEBKGND)
                    return result;
                // The sheet's colour over the page's own area.
                RECT client;
                ::GetClientRect(m_hWnd, &client);
                auto brush = reinterpret_cast<HBRUSH>(::SendMessageW(sheet, WM_CTLCOLORDLG, wParam, LPARAM(sheet)));
                if (brush)
                    ::FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
                // Tells Windows the background is done, so it is not erased again.
                return 1;
            }
        }
    return CPropertyPage::WindowProc(message, wParam, lParam);
}
