/*
 * Puts a per-category switch on top of the shared sound dialog. The check box decides, at opening
 * and at each click, whether the base's fields can be used, and at OK whether the base stores them
 * or only the own-setting flag is cleared. The record is edited by reference, so it must outlive
 * the dialog.
 */
#include "ui/reminders/CSoundCategoryDlg.h"

#include "controls/ControlStyles.h"
#include "core/paths/Profile.h"

CSoundCategoryDlg::CSoundCategoryDlg(CSoundSettings& settings, BOOL soundEnabled, CWnd* parent)
    : CSoundDialogBase(kTemplate, settings, soundEnabled, parent)
{
}

BOOL CSoundCategoryDlg::OnInitDialog()
{
    CSoundDialogBase::OnInitDialog();
    ::CheckDlgButton(m_hWnd, kCustom, (m_settings.m_flags & soundflag::kOwnSetting) ? BST_CHECKED : BST_UNCHECKED);
    // Runs last because the base's start-up enables fields by sound kind alone.
    ApplyCustomRule();
    return TRUE;
}

void CSoundCategoryDlg::ApplyCustomRule()
{
    if (IsChecked(kCustom)) {
        // ApplyEnableRule leaves the kind radios as they are, so they are enabled here.
        for (UINT id : {kNoSound, kBeep, kFile})
            Enable(id, true);
        ApplyEnableRule();
        return;
    }
    for (UINT id : {kNoSound, kBeep, kFile, kRepeat, kFiles, kBrowse, kPlay, kMinutes, kMinutesSpin, kMinutesLabel,
                    kSeconds, kSecondsSpin, kSecondsLabel})
        Enable(id, false);
    m_player.Stop();
}

bool CSoundCategoryDlg::StoreChoice()
{
    if (!IsChecked(kCustom)) {
        m_settings.m_flags &= WORD(~soundflag::kOwnSetting);
        return true;
    }
    if (!CSoundDialogBase::StoreChoice())
        return false;
    // The base replaces the whole flag word, so this bit is added after it.
    m_settings.m_flags |= soundflag::kOwnSetting;
    return true;
}

BOOL CSoundCategoryDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kCustom && HIWORD(wParam) == BN_CLICKED) {
        ApplyCustomRule();
        return TRUE;
    }
    return CSoundDialogBase::OnCommand(wParam, lParam);
}

INT_PTR CSoundCategoryDlg::Run(CSoundSettings& settings, HWND owner)
{
    // The reminder window's switch as the profile keeps it ("Reminders"/"SoundE").
    const BOOL enabled = GetProfileInt(u"Reminders", u"SoundE", 1) != 0;
    CSoundCategoryDlg dialog(settings, enabled, owner ? CWnd::FromHandle(owner) : nullptr);
    return dialog.DoModal();
}
