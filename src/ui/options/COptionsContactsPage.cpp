/*
 * Lets the user pick how contacts are filed and opens the custom fields dialog. OnInitDialog
 * copies the option into m_fileAs and the combo, OnCommand keeps m_fileAs in step with the combo,
 * and SaveOptions writes it to the profile and the shared options.
 */
#include "ui/options/COptionsContactsPage.h"

#include "core/log/CGlobalOptionsData.h"
#include "core/paths/Profile.h"
#include "core/windowing/CWindowManager.h"
#include "framework/ControlMessages.h"
#include "itemman/CItemObjMan.h"
#include "platform/window/WindowMessages.h"
#include "ui/options/CCustomColumnsDlg.h"
#include "ui/options/IOptionsHost.h"

COptionsContactsPage::COptionsContactsPage(IOptionsHost& host) : COptionsPage(kTemplateId, host) {}

BOOL COptionsContactsPage::OnInitDialog()
{
    COptionsPage::OnInitDialog();
    ApplyHeadingFont({1022, 1024});
    // The list index doubles as the stored value, so any nonzero format is shown as entry 1.
    m_fileAs = m_host.GetOptions().m_fileAsFormat != 0 ? 1 : 0;
    HWND combo = ::GetDlgItem(m_hWnd, kFileAs);
    ::SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(u"Last, First"));
    ::SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(u"First Last"));
    ::SendMessageW(combo, CB_SETCURSEL, WPARAM(m_fileAs), 0);
    CItemObjMan& items = m_host.GetItemManager();
    EnableControl(kCustomFields, items.IsConnected() && !items.GetDbManager().IsReadOnly());
    m_bInitialized = TRUE;
    return TRUE;
}

BOOL COptionsContactsPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // CB_GETCURSEL returns -1 without a selection; max turns that into entry 0.
    if (LOWORD(wParam) == kFileAs && HIWORD(wParam) == CBN_SELENDOK)
        m_fileAs = std::max(0, int(::SendMessageW(::GetDlgItem(m_hWnd, kFileAs), CB_GETCURSEL, 0, 0)));
    else if (LOWORD(wParam) == kCustomFields && HIWORD(wParam) == BN_CLICKED)
        OnCustomFields();
    return COptionsPage::OnCommand(wParam, lParam);
}

void COptionsContactsPage::OnCustomFields()
{
    EnterModalState modal(m_hWnd);
    CCustomColumnsDlg dialog(m_host.GetItemManager(), this);
    dialog.DoModal();
}

BOOL COptionsContactsPage::SaveOptions()
{
    // Until OnInitDialog has run, m_fileAs is only its default and must not overwrite the stored
    // option.
    if (!m_bInitialized)
        return TRUE;
    CGlobalOptionsData& options = m_host.GetOptions();
    if (m_fileAs != options.m_fileAsFormat) {
        WriteProfileInt(u"Common", u"FFA", m_fileAs);
        options.m_fileAsFormat = BYTE(m_fileAs);
        // Publish last, so that it sees the new format.
        options.PublishCoreOptions();
    }
    return TRUE;
}
