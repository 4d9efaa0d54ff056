/*
 * Moves eight hot key words between the profile, the page's controls and the frame. LoadOptions
 * fills m_values, OnInitDialog shows them and OnKillActive reads the controls back; SaveOptions
 * works from m_values alone, so an edit counts only once OnKillActive has run.
 */
#include "ui/options/COptionsKeyboardPage.h"

#include "controls/HotKeyControl.h"
#include "core/paths/Profile.h"
#include "ui/options/IOptionsHost.h"

COptionsKeyboardPage::COptionsKeyboardPage(IOptionsHost& host) : COptionsPage(kTemplateId, host) {}

void COptionsKeyboardPage::LoadOptions()
{
    for (size_t i = 0; i < kRows.size(); ++i)
        m_values[i] = WORD(GetProfileInt(u"Common", kRows[i].key, 0));
}

BOOL COptionsKeyboardPage::OnInitDialog()
{
    COptionsPage::OnInitDialog();
    LoadOptions();
    ApplyHeadingFont({1022});
    for (size_t i = 0; i < kRows.size(); ++i) {
        CHotKeyCtrl& control = m_controls[i];
        control.SubclassDlgItem(kRows[i].control, this);
        control.SetRules(HKCOMB_NONE, HOTKEYF_CONTROL | HOTKEYF_ALT);
        // The low byte is the virtual key and the high byte the HOTKEYF_ flags: 0x0641 is
        // Ctrl+Alt+A.
        control.SetHotKey(LOBYTE(m_values[i]), HIBYTE(m_values[i]));
    }
    m_bInitialized = TRUE;
    return TRUE;
}

BOOL COptionsKeyboardPage::OnKillActive()
{
    for (size_t i = 0; i < kRows.size(); ++i)
        m_values[i] = WORD(m_controls[i].GetHotKey());
    return COptionsPage::OnKillActive();
}

BOOL COptionsKeyboardPage::SaveOptions()
{
    if (!m_bInitialized || !m_host.HasHotKeyFrame())
        return TRUE;
    for (size_t i = 0; i < kRows.size(); ++i)
        if (m_host.UpdateHotKey(kRows[i].id, m_values[i]))
            WriteProfileInt(u"Common", kRows[i].key, m_values[i]);
    return TRUE;
}
