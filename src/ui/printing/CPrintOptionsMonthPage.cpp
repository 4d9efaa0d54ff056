/*
 * Maps three drop-down lists and two check boxes to the monthly style's settings and back. The
 * meaning of a choice lies in its list index, so the order in which LoadPage adds entries must
 * agree with the index tests in SavePage and EnableSameWidth. ValidatePage insists on a selection
 * in all three lists, while SavePage still falls back to the first entry when one is missing.
 */
#include "ui/printing/CPrintOptionsMonthPage.h"

#include "core/paths/Profile.h"
#include "framework/ControlMessages.h"

#include <algorithm>

// Gives -1 (CB_ERR) when nothing is selected, which callers must allow for.
int CPrintOptionsMonthPage::Selection(int id) const
{
    return int(::SendMessageW(::GetDlgItem(m_hWnd, id), CB_GETCURSEL, 0, 0));
}

void CPrintOptionsMonthPage::EnableSameWidth()
{
    ::EnableWindow(::GetDlgItem(m_hWnd, kSameWidth), Selection(kLayout) == 1);
}

BOOL CPrintOptionsMonthPage::LoadPage()
{
    if (!CPrintOptionsBasePage::LoadPage())
        return FALSE;
    const CString section = GetSettingsSection(m_nStyle);
    auto fill = [this](int id, std::initializer_list<const char16_t*> entries) {
        HWND list = ::GetDlgItem(m_hWnd, id);
        ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
        for (const char16_t* entry : entries)
            ::SendMessageW(list, CB_ADDSTRING, 0, LPARAM(entry));
        return list;
    };
    HWND layout = fill(kLayout, {u"1 page/month", u"2 pages/month"});
    ::SendMessageW(layout, CB_SETCURSEL, GetProfileInt(section, u"P2", 0) != 0 ? 1 : 0, 0);
    // "Full month" takes index 0, so the index of every later entry equals its number of weeks.
    // With "MO" set and "SW" at 3, index 3 is selected; with "MO" at 0 the stored count is
    // ignored.
    HWND weeks = fill(kWeeks, {u"Full month"});
    for (int count = 1; count <= 10; ++count) {
        CString entry;
        entry.Format(u"%d weeks per page", count);
        ::SendMessageW(weeks, CB_ADDSTRING, 0, LPARAM(entry.GetString()));
    }
    const int weekCount = std::clamp(int(GetProfileInt(section, u"SW", 5)), 1, 10);
    ::SendMessageW(weeks, CB_SETCURSEL, GetProfileInt(section, u"MO", 0) != 0 ? WPARAM(weekCount) : 0, 0);
    HWND days = fill(kDays, {u"All days", u"Weekdays only", u"Weekends only"});
    const bool weekdays = GetProfileInt(section, u"VWD", 1) != 0, weekends = GetProfileInt(section, u"VWE", 1) != 0;
    ::SendMessageW(days, CB_SETCURSEL, weekdays && !weekends ? 1 : (weekends && !weekdays ? 2 : 0), 0);
    SetChecked(kWeekNumbers, GetProfileInt(section, u"SWN", 1) != 0);
    SetChecked(kSameWidth, GetProfileInt(section, u"ECW", 1) != 0);
    // Selecting by message sends no CBN_SELCHANGE, so the check box has to be brought in line by
    // hand.
    EnableSameWidth();
    return TRUE;
}

BOOL CPrintOptionsMonthPage::ValidatePage()
{
    for (int id : {kLayout, kWeeks, kDays})
        if (Selection(id) < 0) {
            ::SetFocus(::GetDlgItem(m_hWnd, id));
            return FALSE;
        }
    return TRUE;
}

BOOL CPrintOptionsMonthPage::SavePage()
{
    if (!CPrintOptionsBasePage::SavePage())
        return FALSE;
    const CString section = GetSettingsSection(m_nStyle);
    WriteProfileInt(section, u"P2", Selection(kLayout) == 1 ? 1 : 0);
    const int weeks = std::max(0, Selection(kWeeks));
    if (StoreChanged(section, u"MO", weeks > 0 ? 1 : 0, 0))
        m_bLayoutChanged = TRUE;
    // The count is left alone for a full month, so the earlier number of weeks survives in the
    // settings.
    if (weeks > 0 && StoreChanged(section, u"SW", std::clamp(weeks, 1, 10), 5))
        m_bLayoutChanged = TRUE;
    const int days = std::max(0, Selection(kDays));
    // Index 0 sets both values, index 1 just "VWD" and index 2 just "VWE", the reverse of the
    // selection in LoadPage.
    WriteProfileInt(section, u"VWD", days == 0 || days == 1 ? 1 : 0);
    WriteProfileInt(section, u"VWE", days == 0 || days == 2 ? 1 : 0);
    WriteProfileInt(section, u"SWN", IsChecked(kWeekNumbers) ? 1 : 0);
    WriteProfileInt(section, u"ECW", IsChecked(kSameWidth) ? 1 : 0);
    return TRUE;
}

BOOL CPrintOptionsMonthPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The list already reports the new selection at this notification; the message still goes on
    // to the base page.
    if (LOWORD(wParam) == kLayout && HIWORD(wParam) == CBN_SELCHANGE)
        EnableSameWidth();
    return CPrintOptionsBasePage::OnCommand(wParam, lParam);
}
