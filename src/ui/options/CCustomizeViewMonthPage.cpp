/*
 * Moves the month view's settings between the profile and the page's controls. Two combo boxes
 * each stand for a pair of stored values, which LoadSettings folds into one entry and SaveSettings
 * splits again, so the order of the entries is part of the stored format. The notes box depends on
 * the wrap box, both after loading and on every click.
 */
#include "ui/options/CCustomizeViewMonthPage.h"

#include "core/paths/Profile.h"
#include "framework/ControlMessages.h"
#include "framework/DialogManager.h"
#include "platform/window/WindowMessages.h"

#include <algorithm>

CCustomizeViewMonthPage::CCustomizeViewMonthPage() : CCustomizeViewBasePage(kTemplateId, 73) {}

BOOL CCustomizeViewMonthPage::OnInitDialog()
{
    CCustomizeViewBasePage::OnInitDialog();
    ::SetDlgItemTextW(m_hWnd, kCaption, u"Month");
    return TRUE;
}

BOOL CCustomizeViewMonthPage::LoadSettings()
{
    CCustomizeViewBasePage::LoadSettings();
    const CString section = GetSection();
    FillCombo(kWeeks, {u"Full month", u"1 weeks", u"2 weeks", u"3 weeks", u"4 weeks", u"5 weeks", u"6 weeks",
                       u"7 weeks", u"8 weeks", u"9 weeks", u"10 weeks"});
    // Entry 0 is the full month and any other entry's index equals its number of weeks. With "SM"
    // set, an "SW" of 20 is clamped to 10 and selects "10 weeks"; with "SM" at 0, "SW" is not
    // looked at.
    SelectCombo(kWeeks,
                GetProfileInt(section, u"SM", 0) != 0 ? std::clamp(int(GetProfileInt(section, u"SW", 5)), 1, 10) : 0);
    FillCombo(kDays, {u"All days", u"Weekdays only", u"Weekends only"});
    const bool weekdays = GetProfileInt(section, u"VWD", 1) != 0, weekends = GetProfileInt(section, u"VWE", 1) != 0;
    // Equal flags select "All days", so a profile with both at 0 shows the whole week instead of
    // nothing.
    SelectCombo(kDays, weekdays == weekends ? 0 : weekdays ? 1 : 2);
    SetChecked(kBoldDates, GetProfileInt(section, u"BCD", 0) != 0);
    SetChecked(kWeekNumbers, GetProfileInt(section, u"SWN", 1) != 0);
    SetChecked(kShadeWeekends, GetProfileInt(section, u"SWD", 0) != 0);
    SetChecked(kShadeMonths, GetProfileInt(section, u"SAM", 0) != 0);
    SetChecked(kWrapText, GetProfileInt(section, u"WT", 0) != 0);
    // Has to follow the loading of the wrap box, whose state it reads.
    ApplyWrapRule();
    return TRUE;
}

// Turning wrapping off also clears the notes box, and turning it on again only enables that box
// without restoring its check.
void CCustomizeViewMonthPage::ApplyWrapRule()
{
    const BOOL wrap = IsChecked(kWrapText);
    if (!wrap)
        SetChecked(kShowNotes, FALSE);
    EnableControl(kShowNotes, wrap);
}

BOOL CCustomizeViewMonthPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kWrapText && HIWORD(wParam) == BN_CLICKED) {
        ApplyWrapRule();
        return TRUE;
    }
    return CCustomizeViewBasePage::OnCommand(wParam, lParam);
}

BOOL CCustomizeViewMonthPage::Validate()
{
    for (int id : {kWeeks, kDays})
        if (ComboSelection(id) < 0) {
            ::SetFocus(::GetDlgItem(m_hWnd, id));
            return FALSE;
        }
    return TRUE;
}

BOOL CCustomizeViewMonthPage::SaveSettings()
{
    if (!CCustomizeViewBasePage::SaveSettings())
        return FALSE;
    const CString section = GetSection();
    // A missing selection (-1) is treated as entry 0, the full month.
    const int weeks = std::max(0, ComboSelection(kWeeks));
    WriteProfileInt(section, u"SM", weeks != 0 ? 1 : 0);
    // "Full month" keeps the number of weeks last chosen.
    if (weeks != 0)
        WriteProfileInt(section, u"SW", weeks);
    const int days = ComboSelection(kDays);
    // "All days" sets both flags, entry 1 only "VWD" and entry 2 only "VWE"; a missing selection
    // counts as all days, so the two are never both written as 0.
    WriteProfileInt(section, u"VWD", days < 0 || days == 0 || days == 1 ? 1 : 0);
    WriteProfileInt(section, u"VWE", days < 0 || days == 0 || days == 2 ? 1 : 0);
    WriteProfileInt(section, u"BCD", IsChecked(kBoldDates) ? 1 : 0);
    WriteProfileInt(section, u"SWN", IsChecked(kWeekNumbers) ? 1 : 0);
    WriteProfileInt(section, u"SWD", IsChecked(kShadeWeekends) ? 1 : 0);
    WriteProfileInt(section, u"SAM", IsChecked(kShadeMonths) ? 1 : 0);
    WriteProfileInt(section, u"WT", IsChecked(kWrapText) ? 1 : 0);
    m_bChanged = TRUE;
    return TRUE;
}
