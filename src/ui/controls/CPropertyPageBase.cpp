/*
 * Links a page to the dialog two levels up, above its sheet, by passing on Cancel and reporting
 * activation, and lets the page refuse to be left.
 */
#include "ui/controls/CPropertyPageBase.h"

#include "framework/DialogManager.h"
#include "platform/window/MessageBoxPresenter.h"

IMPLEMENT_DYNAMIC(CPropertyPageBase, CPropertyPage)

namespace {
// The dialog that hosts the page's sheet.
HWND HostOf(HWND page)
{
    HWND sheet = GetParent(page);
    return sheet ? GetParent(sheet) : nullptr;
}
} // namespace

BOOL CPropertyPageBase::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDCANCEL) {
        if (HWND host = HostOf(m_hWnd))
            ::SendMessageW(host, WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CPropertyPageBase::OnSetActive()
{
    if (HWND host = HostOf(m_hWnd))
        PostMessageW(host, kPageActivatedMessage, 1, 0);
    return CPropertyPage::OnSetActive();
}

BOOL CPropertyPageBase::OnKillActive()
{
    // ValidatePage runs only after the base class has agreed.
    return CPropertyPage::OnKillActive() && ValidatePage();
}
