/*
 * Moves the settings of the day and week views between the profile and the page's controls.
 * LoadSettings fills each combo box before it selects an entry, and SaveSettings turns the
 * selections back into the same stored numbers. Both test for kind 68, so the week views neither
 * read nor write "MDN".
 */
#include "ui/options/CCustomizeViewDayPage.h"

#include "core/paths/Profile.h"
#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "platform/window/WindowMessages.h"

#include <algorithm>

CCustomizeViewDayPage::CCustomizeViewDayPage(int viewKind) : CCustomizeViewBasePage(kTemplateId, viewKind) {}

BOOL CCustomizeViewDayPage::OnInitDialog()
{
    CCustomizeViewBasePage::OnInitDialog();
    const char16_t* caption = m_nViewKind == 69 ? u"Work week " : m_nViewKind == 70 ? u"Full week" : u"Day";
    ::SetDlgItemTextW(m_hWnd, kCaption, caption);
    return TRUE;
}

BOOL CCustomizeViewDayPage::LoadSettings()
{
    CCustomizeViewBasePage::LoadSettings();
    const CString section = GetSection();
    if (m_nViewKind == 68) {
        FillCombo(kShowAs, {u"1 day", u"2 days", u"3 days", u"4 days", u"5 days", u"6 days", u"7 days", u"8 days",
                            u"9 days", u"10 days", u"11 days", u"12 days", u"13 days", u"14 days"});
        // Entry 0 means one day, so the stored count is clamped first and then lowered by one: 20
        // becomes 14 and selects entry 13, "14 days".
        SelectCombo(kShowAs, std::clamp(int(GetProfileInt(section, u"MDN", 1)), 1, 14) - 1);
    } else {
        FillCombo(kShowAs, {m_nViewKind == 69 ? u"Work week " : u"Full week"});
        // The only entry is selected although the box gets disabled, because Validate rejects a
        // combo box without a selection.
        SelectCombo(kShowAs, 0);
        EnableControl(kShowAs, FALSE);
    }
    FillCombo(kTimeScale, {u"5 minutes", u"6 minutes", u"10 minutes", u"15 minutes", u"30 minutes", u"60 minutes"});
    // The profile holds the entry's index, not the minutes: the default 4 selects "30 minutes".
    SelectCombo(kTimeScale, std::clamp(int(GetProfileInt(section, u"TimeScale", 4)), 0, 5));
    SetChecked(kWorkHoursOnly, GetProfileInt(section, u"WTO", 0) != 0);
    SetChecked(kWeekNumbers, GetProfileInt(section, u"SWN", 1) != 0);
    SetChecked(kWrapText, TRUE);
    EnableControl(kWrapText, FALSE);
    return TRUE;
}

BOOL CCustomizeViewDayPage::Validate()
{
    for (int id : {kShowAs, kTimeScale})
        if (ComboSelection(id) < 0) {
            ::SetFocus(::GetDlgItem(m_hWnd, id));
            return FALSE;
        }
    return TRUE;
}

BOOL CCustomizeViewDayPage::SaveSettings()
{
    if (!CCustomizeViewBasePage::SaveSettings())
        return FALSE;
    const CString section = GetSection();
    if (m_nViewKind == 68)
        WriteProfileInt(section, u"MDN", std::max(0, ComboSelection(kShowAs)) + 1);
    WriteProfileInt(section, u"TimeScale", std::max(0, ComboSelection(kTimeScale)));
    WriteProfileInt(section, u"WTO", IsChecked(kWorkHoursOnly) ? 1 : 0);
    WriteProfileInt(section, u"SWN", IsChecked(kWeekNumbers) ? 1 : 0);
    WriteProfileInt(section, u"WT", IsChecked(kWrapText) ? 1 : 0);
    // Set without comparing old and new values; the sheet copies the flag after a successful save.
    m_bChanged = TRUE;
    return TRUE;
}
